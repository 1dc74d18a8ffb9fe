/*
 * Writes a compliance percentage and a score class as the Dutch text a reader sees.
 */
#include "risk_scorer/types.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace risk_scorer {

std::string conformiteit_tekst(double compliance_percentage) {
    // Rounded here rather than by printf, whose halves follow the binary value.
    const double tienden = std::round(compliance_percentage * 10.0) / 10.0;
    char uit[32];
    std::snprintf(uit, sizeof uit, "%.1f %%", tienden);
    std::string tekst(uit);
    std::ranges::replace(tekst, '.', ',');
    return tekst;
}

std::string_view tekst(ScoreKlasse klasse) {
    switch (klasse) {
        case ScoreKlasse::Groen:
            return "Groen";
        case ScoreKlasse::Oranje:
            return "Oranje";
        case ScoreKlasse::Rood:
            return "Rood";
    }
    // A value outside the enumeration falls back to the worst class.
    return "Rood";
}

}  // namespace risk_scorer
