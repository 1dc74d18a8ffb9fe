#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Character-level view of UTF-8 text: the report measures, cuts and capitalises by
// Unicode scalar values, never by bytes.
namespace report_generator::utf8 {

// The scalar values of the text; bytes that are not valid UTF-8 become U+FFFD each.
std::u32string decode(std::string_view text);

std::string encode(std::u32string_view text);

// Number of scalar values, counted as decode counts them.
std::size_t length(std::string_view text);

}  // namespace report_generator::utf8
