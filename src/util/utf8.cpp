/*
 * Trims, searches, validates and converts UTF-8 text. White space is matched as whole byte
 * sequences from one table, which trim, eerste_witruimte and is_witruimte share. Characters are
 * read through ICU's macros: decode and length take U+FFFD for ill-formed input, while
 * eerste_ongeldige_byte reports where such input starts.
 */
#include "util/utf8.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace util::utf8 {

namespace {

// Every White_Space character of Unicode, UTF-8 encoded. Matching whole sequences at the
// ends is exact for valid UTF-8: a complete sequence at the end is always the last character.
constexpr std::array<std::string_view, 25> witruimte{
    "\t",     "\n",     "\v",     "\f",     "\r",     " ",      "\u0085", "\u00A0", "\u1680",
    "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
    "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

// Gives the byte length of the white-space character at the start, or 0 when there is none or the
// text is empty; trim stops on that 0.
std::size_t witruimte_vooraan(std::string_view tekst) {
    const auto* hit = std::ranges::find_if(witruimte, [&](auto w) { return tekst.starts_with(w); });
    return hit == witruimte.end() ? 0 : hit->size();
}

std::size_t witruimte_achteraan(std::string_view tekst) {
    const auto* hit = std::ranges::find_if(witruimte, [&](auto w) { return tekst.ends_with(w); });
    return hit == witruimte.end() ? 0 : hit->size();
}

const std::uint8_t* bytes_van(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// Calls f with each scalar value; ill-formed sequences give U+FFFD.
template <typename F>
void for_each_char(std::string_view text, F&& f) {
    const auto* bytes = bytes_van(text);
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        UChar32 c = 0;
        // The macro moves i past what it read, ill-formed or not, so the loop ends.
        U8_NEXT_OR_FFFD(bytes, i, n, c);
        f(static_cast<char32_t>(c));
    }
}

}  // namespace

bool is_witruimte(char32_t teken) {
    // encode turns a surrogate or a value above 0x10FFFF into U+FFFD, which is not in the table,
    // so such input gives false.
    return std::ranges::find(witruimte, encode(std::u32string_view{&teken, 1})) != witruimte.end();
}

std::string_view trim(std::string_view tekst) {
    // One pass removes one character: U+00A0 followed by a space takes two passes, of 2 bytes and
    // then 1.
    while (const auto n = witruimte_vooraan(tekst)) {
        tekst.remove_prefix(n);
    }
    while (const auto n = witruimte_achteraan(tekst)) {
        tekst.remove_suffix(n);
    }
    return tekst;
}

std::size_t eerste_witruimte(std::string_view tekst) {
    // White-space sequences begin with lead bytes, which never occur inside a character.
    for (std::size_t i = 0; i < tekst.size(); ++i) {
        if (witruimte_vooraan(tekst.substr(i)) > 0) {
            return i;
        }
    }
    return tekst.size();
}

std::optional<std::size_t> eerste_ongeldige_byte(std::string_view tekst) {
    const auto* bytes = bytes_van(tekst);
    const std::size_t n = tekst.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t begin = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, n, c);
        // U8_NEXT gives a negative value for an ill-formed sequence and has moved i by then, hence
        // the saved begin.
        if (c < 0) {
            return begin;
        }
    }
    return std::nullopt;
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    // A character takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    for_each_char(text, [&](char32_t c) { out.push_back(c); });
    return out;
}

std::string encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        std::array<std::uint8_t, U8_MAX_LENGTH> buf{};
        std::size_t n = 0;
        const auto scalar =
            (c > 0x10FFFF || U_IS_SURROGATE(c)) ? UChar32{0xFFFD} : static_cast<UChar32>(c);
        // This macro does not check its input, so the value must be a valid scalar by now.
        U8_APPEND_UNSAFE(buf.data(), n, scalar);
        out.append(reinterpret_cast<const char*>(buf.data()), n);
    }
    return out;
}

// Counts characters, not bytes: U+00E9 takes two bytes and counts as 1.
std::size_t length(std::string_view text) {
    std::size_t count = 0;
    for_each_char(text, [&](char32_t) { ++count; });
    return count;
}

}  // namespace util::utf8
