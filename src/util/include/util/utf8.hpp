#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 by Unicode scalar values, never by bytes: trimming, white space and validation for the
// check language and the error texts, decoding and encoding for the report's layout.
namespace util::utf8 {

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

// The scalar values of the text; bytes that are not valid UTF-8 become U+FFFD each.
std::u32string decode(std::string_view text);

// Values that are no scalar value (surrogates, beyond U+10FFFF) become U+FFFD.
std::string encode(std::u32string_view text);

// Number of scalar values, counted as decode counts them.
std::size_t length(std::string_view text);

}  // namespace util::utf8
