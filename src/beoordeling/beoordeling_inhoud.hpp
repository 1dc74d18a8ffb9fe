#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Shared by reading and writing an assessment file.
namespace velmo_quickscan {

// What the file cannot carry: contract or page state nested deeper than the reader takes, page
// state that is no object, a contract whose answers are of the wrong kind. The error starts
// with "beschadigd: ".
std::expected<void, std::string> controleer_inhoud(
    const nlohmann::json& invoercontract, const std::optional<nlohmann::json>& paginastatus);

}  // namespace velmo_quickscan
