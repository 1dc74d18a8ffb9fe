/*
 * Writes bytes as hexadecimal through a digit table and reads them back through cijferwaarde,
 * whose -1 for any other character makes van_hex give up on the whole text.
 */
#include "util/hex.hpp"

namespace util {

namespace {

int cijferwaarde(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string naar_hex(std::span<const unsigned char> bytes) {
    static constexpr std::string_view cijfers = "0123456789abcdef";
    std::string uit;
    uit.reserve(bytes.size() * 2);
    for (const auto byte : bytes) {
        // The high half goes first: 0xA7 gives 'a' (0xA7 >> 4 is 10), then '7'.
        uit += cijfers[byte >> 4];
        uit += cijfers[byte & 0x0f];
    }
    return uit;
}

std::optional<std::vector<unsigned char>> van_hex(std::string_view tekst) {
    // An even length keeps tekst[i + 1] in range below; empty text passes and gives an empty
    // vector.
    if (tekst.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> bytes;
    bytes.reserve(tekst.size() / 2);
    for (std::size_t i = 0; i < tekst.size(); i += 2) {
        const int hoog = cijferwaarde(tekst[i]);
        const int laag = cijferwaarde(tekst[i + 1]);
        if (hoog < 0 || laag < 0) return std::nullopt;
        bytes.push_back(static_cast<unsigned char>(hoog * 16 + laag));
    }
    return bytes;
}

}  // namespace util
