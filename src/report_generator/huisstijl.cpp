/*
 * Maps status, risk and class texts to the fixed house colours and capitalises the first character
 * of a text. The colour functions share no state and compare exact, case-sensitive words, falling
 * back to a default for anything else. kapitaliseer works on decoded code points, so a multi-byte
 * first character is replaced whole.
 */
#include "report_generator/huisstijl.hpp"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <array>

#include "util/utf8.hpp"

namespace report_generator {

namespace {

// Full upper-case mapping without any locale's tailoring, so a Turkish or Lithuanian
// desktop locale cannot change the report.
std::u32string hoofdletter(char32_t c) {
    std::array<UChar, U16_MAX_LENGTH> bron{};
    int32_t bron_lengte = 0;
    // Writes one UTF-16 unit, or a surrogate pair above U+FFFF, and advances bron_lengte to match.
    U16_APPEND_UNSAFE(bron.data(), bron_lengte, static_cast<UChar32>(c));

    std::array<UChar, 16> doel{};  // no full mapping is longer than three characters
    UErrorCode fout = U_ZERO_ERROR;
    const int32_t lengte = u_strToUpper(doel.data(), static_cast<int32_t>(doel.size()), bron.data(),
                                        bron_lengte, "", &fout);
    // A failed mapping keeps the character as it was, so the text never loses its first letter.
    if (U_FAILURE(fout)) return std::u32string(1, c);

    std::u32string uit;
    // U16_NEXT advances i itself, by two for a surrogate pair. For "ß" the mapping is "SS", so
    // lengte is 2 and two characters are returned.
    for (int32_t i = 0; i < lengte;) {
        UChar32 teken = 0;
        U16_NEXT(doel.data(), i, lengte, teken);
        uit.push_back(static_cast<char32_t>(teken));
    }
    return uit;
}

}  // namespace

std::string kapitaliseer(std::string_view tekst) {
    auto tekens = util::utf8::decode(tekst);
    // front() on an empty string is undefined, so this check must come first.
    if (tekens.empty()) return {};
    tekens.replace(0, 1, hoofdletter(tekens.front()));
    return util::utf8::encode(tekens);
}

Kleur kleur_status(std::string_view status) {
    if (status == "goed") return kleur_op_orde;
    if (status == "deels") return kleur_midden;
    if (status == "verkeerd") return kleur_hoog;
    return kleur_tekst;
}

Kleur kleur_risico(std::string_view risico_niveau) {
    if (risico_niveau == "hoog") return kleur_hoog;
    if (risico_niveau == "midden") return kleur_midden;
    if (risico_niveau == "laag") return kleur_laag;
    return kleur_tekst;
}

Kleur kleur_klasse(std::string_view score_klasse) {
    if (score_klasse == "Groen") return kleur_op_orde;
    if (score_klasse == "Oranje") return kleur_midden;
    if (score_klasse == "Rood") return kleur_hoog;
    return kleur_tekst;
}

Kleur tint_balk(std::string_view risico_niveau, std::string_view status) {
    if (risico_niveau == "hoog") return tint_hoog;
    if (risico_niveau == "midden") return tint_midden;
    if (risico_niveau == "laag") return tint_laag;
    // With an unknown risk, "deels" gets the midden tint and every other status the laag tint.
    return status == "deels" ? tint_midden : tint_laag;
}

Kleur streep_balk(std::string_view risico_niveau, std::string_view status) {
    // The known levels are tested here because kleur_risico would give an unknown one the body
    // text colour instead of letting the status decide.
    if (risico_niveau == "hoog" || risico_niveau == "midden" || risico_niveau == "laag") {
        return kleur_risico(risico_niveau);
    }
    return status == "deels" ? kleur_midden : kleur_laag;
}

}  // namespace report_generator
