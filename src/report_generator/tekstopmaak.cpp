#include "report_generator/tekstopmaak.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "util/utf8.hpp"

namespace report_generator {

namespace {

constexpr float inkort_grootte = 8.5F;
constexpr float balk_max_breedte = 468.0F;
constexpr std::size_t balk_regel_tekens = 80;
constexpr char32_t ellips = U'\u2026';

float breedte_van(std::size_t tekens, float grootte) {
    return static_cast<float>(tekens) * grootte * 0.5F;
}

// One text split over two bar lines at the last space that keeps the first line within
// the limit. The label ("Bevinding: ", "Aanbeveling: ") always provides such a space.
std::vector<std::string> splits_in_twee(const std::u32string& tekens) {
    const auto spatie = tekens.find_last_of(U' ', balk_regel_tekens);
    return {util::utf8::encode(tekens.substr(0, spatie)),
            util::utf8::encode(tekens.substr(spatie + 1))};
}

}  // namespace

float geschatte_breedte(std::string_view tekst, float grootte) {
    return breedte_van(util::utf8::length(tekst), grootte);
}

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
            const auto schuine_streep = tekens.find_last_of(U'/', begin + lengte - 1);
            if (schuine_streep != std::u32string::npos && schuine_streep > begin)
                lengte = schuine_streep + 1 - begin;
        }
        regels.push_back(util::utf8::encode(tekens.substr(begin, lengte)));
        begin += lengte;
    }
    return regels;
}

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

std::string inkorten(std::string_view tekst, float max_breedte) {
    const auto tekens = util::utf8::decode(tekst);
    if (max_breedte >= breedte_van(tekens.size(), inkort_grootte)) return std::string(tekst);
    // prefix + next character + ellipsis must fit: at most this many prefix characters.
    std::size_t lengte = 0;
    while (lengte < tekens.size() && breedte_van(lengte + 2, inkort_grootte) <= max_breedte)
        ++lengte;
    return util::utf8::encode(tekens.substr(0, lengte)) +
           util::utf8::encode(std::u32string(1, ellips));
}

std::string betreft(const RegelResultaat& resultaat) {
    std::string tekst;
    for (const auto& systeem : resultaat.betrokken_systemen)
        tekst += (tekst.empty() ? "Betreft: " : ", ") + systeem;
    return tekst;
}

namespace {

BalkInhoud toelichting_en_aanbeveling(const RegelResultaat& resultaat) {
    const bool met_toelichting = !util::utf8::trim(resultaat.toelichting).empty();
    const bool met_aanbeveling = !util::utf8::trim(resultaat.aanbeveling).empty();
    const std::string bevinding = "Bevinding: " + resultaat.toelichting;
    const std::string aanbeveling = "Aanbeveling: " + resultaat.aanbeveling;

    if (met_toelichting && met_aanbeveling) {
        return {{inkorten(bevinding, balk_max_breedte), inkorten(aanbeveling, balk_max_breedte)},
                36.0F,
                11.5F};
    }
    const std::string& tekst = met_aanbeveling ? aanbeveling : bevinding;
    const auto tekens = util::utf8::decode(tekst);
    if (tekens.size() <= balk_regel_tekens) return {{tekst}, 18.0F, 10.0F};
    return {splits_in_twee(tekens), 28.0F, 10.0F};
}

}  // namespace

BalkInhoud balk_inhoud(const RegelResultaat& resultaat) {
    auto balk = toelichting_en_aanbeveling(resultaat);
    if (const auto systemen = betreft(resultaat); !systemen.empty()) {
        balk.regels.push_back(inkorten(systemen, balk_max_breedte));
        balk.hoogte += balk.regelafstand;
    }
    return balk;
}

}  // namespace report_generator
