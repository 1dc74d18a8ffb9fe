#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Small UTF-8 helpers shared by the loader, the evaluator, the error text form and the report.
namespace scan_engine_qs::utf8 {

// Whether the character has the Unicode property White_Space.
bool is_witruimte(char32_t teken);

// Removes leading and trailing characters with the Unicode property White_Space.
// Bytes that are not valid UTF-8 are never white space, so any input is safe.
std::string_view trim(std::string_view tekst);

// The offset of the first white-space character, or the size when there is none.
std::size_t eerste_witruimte(std::string_view tekst);

// The offset of the first byte that is not valid UTF-8, or nothing when all of it is.
// NUL characters are valid.
std::optional<std::size_t> eerste_ongeldige_byte(std::string_view tekst);

}  // namespace scan_engine_qs::utf8
