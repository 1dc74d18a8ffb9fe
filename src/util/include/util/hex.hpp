#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace util {

// Two lower-case digits per byte.
std::string naar_hex(std::span<const unsigned char> bytes);

// Two digits per byte, either case; an odd length or any other character is not hexadecimal.
std::optional<std::vector<unsigned char>> van_hex(std::string_view tekst);

}  // namespace util
