#pragma once

#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace util {

// Copying, comparing and writing a JSON value recurse once per level; this many levels stay far
// from the end of any thread's stack, and no file of ours comes near them.
inline constexpr std::size_t standaard_max_diepte = 512;

// Reads one JSON document and refuses what the library alone would let through: a key
// given twice in one object, and objects and lists nested deeper than max_diepte (refused
// while reading, so no deeper value is ever built). Syntax errors and trailing text keep the
// library's message, which names line and column.
std::expected<nlohmann::json, std::string> lees_strikte_json(
    std::string_view tekst, std::size_t max_diepte = standaard_max_diepte);

// The JSON text with every \u escape of an unpaired UTF-16 surrogate replaced by \ufffd,
// which the reader would otherwise refuse. JavaScript writes such escapes for broken strings.
std::string vervang_losse_surrogaten(std::string_view tekst);

// The kind of a value as error messages name it: "tekst", "lijst", "getal" and so on.
std::string_view soortnaam(const nlohmann::json& waarde);

// Locations inside a document as they appear in error messages: regels[3].risico_niveau.
std::string json_pad(std::string_view ouder, std::string_view sleutel);
std::string json_pad(std::string_view ouder, std::size_t index);

}  // namespace util
