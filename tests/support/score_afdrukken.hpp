#pragma once

#include <ostream>

#include "risk_scorer/types.hpp"
#include "support/engine_afdrukken.hpp"

// Failing assertions show the scorer's values in their text form (see engine_afdrukken.hpp).
namespace risk_scorer {

inline void PrintTo(ScoreKlasse klasse, std::ostream* uit) {
    *uit << tekst(klasse);
}

// "75% Oranje, hoog 0 midden 2 laag 1, boete 2/0, artikelen [Art. 5, Art. 32]"
inline void PrintTo(const RisicoScore& score, std::ostream* uit) {
    *uit << score.compliance_percentage << "% " << tekst(score.score_klasse) << ", hoog "
         << score.hoog << " midden " << score.midden << " laag " << score.laag << ", boete "
         << score.boete_risico.aantal_categorie1 << '/' << score.boete_risico.aantal_categorie2
         << ", artikelen [";
    const char* scheiding = "";
    for (const auto& artikel : score.bevonden_artikelen) {
        *uit << scheiding << artikel;
        scheiding = ", ";
    }
    *uit << ']';
}

}  // namespace risk_scorer
