/*
 * Converts between UTF-8 and Unicode scalar values with ICU's macros. Decoding and counting share
 * one loop, so the count matches the number of values decoded.
 */
#include "report_generator/utf8.hpp"

#include <cstdint>

#include <unicode/utf8.h>

namespace report_generator::utf8 {

namespace {

// Calls f with each scalar value; ill-formed sequences give U+FFFD.
template <typename F>
void for_each_char(std::string_view text, F&& f) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        UChar32 c = 0;
        // Moves i past what it read, which is what ends the loop.
        U8_NEXT_OR_FFFD(bytes, i, n, c);
        f(static_cast<char32_t>(c));
    }
}

}  // namespace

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
        std::uint8_t buf[U8_MAX_LENGTH];
        std::size_t n = 0;
        // The append macro checks nothing, so surrogates and values above 0x10FFFF are replaced by
        // U+FFFD first.
        const auto scalar = (c > 0x10FFFF || U_IS_SURROGATE(c)) ? UChar32{0xFFFD} : static_cast<UChar32>(c);
        U8_APPEND_UNSAFE(buf, n, scalar);
        out.append(reinterpret_cast<const char*>(buf), n);
    }
    return out;
}

std::size_t length(std::string_view text) {
    std::size_t count = 0;
    for_each_char(text, [&](char32_t) { ++count; });
    return count;
}

}  // namespace report_generator::utf8
