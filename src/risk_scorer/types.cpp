#include "risk_scorer/types.hpp"

namespace risk_scorer {

std::string_view tekst(ScoreKlasse klasse) {
    switch (klasse) {
        case ScoreKlasse::Groen:
            return "Groen";
        case ScoreKlasse::Oranje:
            return "Oranje";
        case ScoreKlasse::Rood:
            return "Rood";
    }
    return "Rood";
}

}  // namespace risk_scorer
