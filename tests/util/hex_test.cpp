/*
 * Checks that bytes become lowercase hex and that text in either case is read back.
 */
#include "util/hex.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace util {
namespace {

TEST(Hex, HeenEnTerug) {
    const std::vector<unsigned char> bytes{0x00, 0x0f, 0x10, 0xab, 0xff};
    EXPECT_EQ(naar_hex(bytes), "000f10abff");
    EXPECT_EQ(van_hex("000f10abff"), bytes);
    EXPECT_EQ(van_hex("000F10ABFF"), bytes);
    EXPECT_EQ(van_hex(""), std::vector<unsigned char>{});
}

TEST(Hex, GeenHexadecimaal) {
    // Odd length, a wrong digit, and the sign, space and prefix that general number parsers may
    // accept.
    for (const std::string_view tekst : {"abc", "0g", "+1", " 01", "0x01"}) {
        EXPECT_EQ(van_hex(tekst), std::nullopt) << tekst;
    }
}

}  // namespace
}  // namespace util
