#include "scan_engine_qs/utf8.hpp"

#include <glib.h>

#include <algorithm>
#include <array>

namespace scan_engine_qs::utf8 {

namespace {

// Every White_Space character of Unicode, UTF-8 encoded. Matching whole sequences at the
// ends is exact for valid UTF-8: a complete sequence at the end is always the last character.
constexpr std::array<std::string_view, 25> witruimte{
    "\t",     "\n",     "\v",     "\f",     "\r",     " ",      "\u0085", "\u00A0", "\u1680",
    "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
    "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

std::size_t witruimte_vooraan(std::string_view tekst) {
    const auto* hit = std::ranges::find_if(witruimte, [&](auto w) { return tekst.starts_with(w); });
    return hit == witruimte.end() ? 0 : hit->size();
}

std::size_t witruimte_achteraan(std::string_view tekst) {
    const auto* hit = std::ranges::find_if(witruimte, [&](auto w) { return tekst.ends_with(w); });
    return hit == witruimte.end() ? 0 : hit->size();
}

}  // namespace

bool is_witruimte(char32_t teken) {
    std::array<gchar, 6> reeks{};  // the longest sequence GLib writes
    const auto lengte = g_unichar_to_utf8(static_cast<gunichar>(teken), reeks.data());
    const std::string_view gecodeerd{reeks.data(), static_cast<std::size_t>(lengte)};
    return std::ranges::find(witruimte, gecodeerd) != witruimte.end();
}

std::string_view trim(std::string_view tekst) {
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
    std::size_t begin = 0;
    while (begin < tekst.size()) {
        const gchar* eind = nullptr;
        // GLib stops at NUL bytes, which UTF-8 allows: step over them and go on.
        if (g_utf8_validate_len(tekst.data() + begin, tekst.size() - begin, &eind)) {
            return std::nullopt;
        }
        const auto positie = static_cast<std::size_t>(eind - tekst.data());
        if (tekst[positie] != '\0') {
            return positie;
        }
        begin = positie + 1;
    }
    return std::nullopt;
}

}  // namespace scan_engine_qs::utf8
