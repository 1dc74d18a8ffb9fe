#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace util {

// Lenient lookups for documents whose shape is not guaranteed: a missing member, a member of
// another kind or a parent that is no object simply gives nothing.

// The member `sleutel` of `object`, or null when `object` is null, no object or lacks it.
const nlohmann::json* json_lid(const nlohmann::json* object, std::string_view sleutel);

// The text under `sleutel`, or nothing when it is absent or not a text.
std::optional<std::string> json_tekst(const nlohmann::json* object, std::string_view sleutel);

}  // namespace util
