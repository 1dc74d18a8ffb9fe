/*
 * Breaks report text into lines and works out the height of the bar under a finding. Text is
 * decoded to characters first, so no cut falls inside a UTF-8 sequence, and each line is encoded
 * again when it is done. Word wrap comes first; only a line that is still too wide goes on to the
 * character cut. The two use different widths: half the font size per character when wrapping, the
 * full font size when cutting.
 */
#include "report_generator/tekstopmaak.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "util/utf8.hpp"

namespace report_generator {

namespace {

constexpr float balk_grootte = 8.5F;
constexpr float balk_max_breedte = 468.0F;
constexpr float balk_regelafstand = 11.5F;
// Room above the first baseline plus room below the last line.
constexpr float balk_rand = 13.0F;

float breedte_van(std::size_t tekens, float grootte) {
    return static_cast<float>(tekens) * grootte * 0.5F;
}

}  // namespace

float geschatte_breedte(std::string_view tekst, float grootte) {
    return breedte_van(util::utf8::length(tekst), grootte);
}

// Words are gathered character by character and placed at the next white space, so runs of white
// space shrink to one space and leading or trailing ones vanish. In the bar, at size 8.5, a
// character counts 4.25 and 110 of them (467.5) fit within 468; a 10-character word after a line
// of 100 makes 111 with its space and starts a new line.
std::vector<std::string> woordafbreking(std::string_view tekst, float max_breedte, float grootte) {
    std::vector<std::string> regels;
    std::u32string regel;
    std::u32string woord;
    const auto plaats_woord = [&] {
        if (woord.empty()) return;
        const std::size_t kandidaat =
            regel.empty() ? woord.size() : regel.size() + 1 + woord.size();
        if (breedte_van(kandidaat, grootte) > max_breedte && !regel.empty()) {
            regels.push_back(util::utf8::encode(regel));
            regel = woord;
        } else {
            if (!regel.empty()) regel.push_back(U' ');
            regel += woord;
        }
        woord.clear();
    };
    for (const char32_t c : util::utf8::decode(tekst)) {
        if (util::utf8::is_witruimte(c)) {
            plaats_woord();
        } else {
            woord.push_back(c);
        }
    }
    // The last word has no white space after it to trigger its placing.
    plaats_woord();
    if (!regel.empty()) regels.push_back(util::utf8::encode(regel));
    return regels;
}

std::vector<std::string> tekenafbreking(std::string_view tekst, float max_breedte, float grootte) {
    const auto tekens = util::utf8::decode(tekst);
    // At least one character per line, however narrow the column.
    std::size_t per_regel = 1;
    while (static_cast<float>(per_regel + 1) * grootte <= max_breedte) ++per_regel;
    std::vector<std::string> regels;
    std::size_t begin = 0;
    while (begin < tekens.size()) {
        std::size_t lengte = std::min(per_regel, tekens.size() - begin);
        // A path breaks between its folders where one ends on the line.
        if (begin + lengte < tekens.size()) {
            // With 6 characters per line "/aaa/bbb/ccc" becomes "/aaa/", "bbb/" and "ccc". A slash
            // at the very start of the line, or before it, does not count, so a line cut at a
            // slash holds at least two characters.
            const auto schuine_streep = tekens.find_last_of(U'/', begin + lengte - 1);
            if (schuine_streep != std::u32string::npos && schuine_streep > begin)
                lengte = schuine_streep + 1 - begin;
        }
        regels.push_back(util::utf8::encode(tekens.substr(begin, lengte)));
        begin += lengte;
    }
    return regels;
}

// A line that is still too wide is a single long word, as the wrap never adds another to it. In
// the bar a word of 111 characters without slashes is cut into 55, 55 and 1.
std::vector<std::string> afbreking_binnen_marge(std::string_view tekst, float max_breedte,
                                                float grootte) {
    std::vector<std::string> regels;
    for (auto& regel : woordafbreking(tekst, max_breedte, grootte)) {
        if (geschatte_breedte(regel, grootte) <= max_breedte) {
            regels.push_back(std::move(regel));
        } else {
            std::ranges::move(tekenafbreking(regel, max_breedte, grootte),
                              std::back_inserter(regels));
        }
    }
    return regels;
}

std::string betreft(const RegelResultaat& resultaat) {
    std::string tekst;
    for (const auto& systeem : resultaat.betrokken_systemen)
        tekst += (tekst.empty() ? "Betreft: " : ", ") + systeem;
    return tekst;
}

float balk_hoogte(std::size_t regels) {
    return balk_rand + static_cast<float>(regels) * balk_regelafstand;
}

BalkInhoud balk_inhoud(const RegelResultaat& resultaat) {
    const bool met_toelichting = !util::utf8::trim(resultaat.toelichting).empty();
    const bool met_aanbeveling = !util::utf8::trim(resultaat.aanbeveling).empty();
    std::vector<std::string> regels;
    const auto voeg_toe = [&regels](const std::string& tekst) {
        std::ranges::move(afbreking_binnen_marge(tekst, balk_max_breedte, balk_grootte),
                          std::back_inserter(regels));
    };
    // Without any text the bar still says there is no explanation.
    if (met_toelichting || !met_aanbeveling) voeg_toe("Bevinding: " + resultaat.toelichting);
    if (met_aanbeveling) voeg_toe("Aanbeveling: " + resultaat.aanbeveling);
    // Without systems this text is empty and adds no line.
    voeg_toe(betreft(resultaat));
    // Taken before the lines are moved out, since the count would be lost afterwards. Three lines
    // give 13 + 3 * 11.5 = 47.5.
    const float hoogte = balk_hoogte(regels.size());
    return {std::move(regels), hoogte, balk_regelafstand};
}

}  // namespace report_generator
