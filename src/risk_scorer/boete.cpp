/*
 * Counts the results that are not Goed per fine category, next to two fixed descriptions; an empty
 * list leaves both counts at zero.
 */
#include "risk_scorer/boete.hpp"

namespace risk_scorer {

BoeteRisico bereken_boete_risico(std::span<const scan_engine_qs::RegelResultaat> resultaten) {
    BoeteRisico risico{
        .categorie1_omschrijving = "€10.000.000 of 2% wereldwijde jaaromzet",
        .categorie2_omschrijving = "€20.000.000 of 4% wereldwijde jaaromzet",
    };
    for (const auto& resultaat : resultaten) {
        if (resultaat.status == scan_engine_qs::RegelStatus::Goed) {
            continue;
        }
        if (resultaat.boete_categorie == scan_engine_qs::BoeteCategorie::Categorie1) {
            ++risico.aantal_categorie1;
        } else {
            // Anything other than Categorie1 lands here, so the two counts add up to all findings.
            ++risico.aantal_categorie2;
        }
    }
    return risico;
}

}  // namespace risk_scorer
