/*
 * Builds the JSON that the command line prints from engine and scorer records. ordered_json keeps
 * keys in insertion order, so the order of the pairs written here is the order of the output.
 * scan_uitvoer places the score form from naar_json beside the rule results and document checks.
 */
#include "json_uitvoer.hpp"

#include "beoordeling/json_vorm.hpp"

namespace cli {

using nlohmann::ordered_json;

ordered_json naar_json(const risk_scorer::RisicoScore& score) {
    const auto& boete = score.boete_risico;
    return {{"boete_risico",
             {{"categorie1_omschrijving", boete.categorie1_omschrijving},
              {"categorie2_omschrijving", boete.categorie2_omschrijving},
              {"aantal_categorie1", boete.aantal_categorie1},
              {"aantal_categorie2", boete.aantal_categorie2}}},
            {"bevonden_artikelen", score.bevonden_artikelen},
            {"compliance_percentage", score.compliance_percentage},
            {"laag", score.laag},
            {"midden", score.midden},
            {"hoog", score.hoog},
            {"score_klasse", tekst(score.score_klasse)}};
}

ordered_json scan_uitvoer(
    const std::vector<scan_engine_qs::RegelResultaat>& resultaten,
    const std::vector<scan_engine_qs::DocumentcontroleResultaat>& documentcontroles,
    const risk_scorer::RisicoScore& score) {
    // Made an array explicitly: a default ordered_json is null, so a scan without rule results
    // would print null and not [].
    auto regels = ordered_json::array();
    for (const auto& resultaat : resultaten) {
        regels.push_back(velmo_quickscan::naar_json(resultaat));
    }
    return {{"resultaten", std::move(regels)},
            {"documentcontroles", velmo_quickscan::documentcontroles_json(documentcontroles)},
            {"risico_score", naar_json(score)}};
}

}  // namespace cli
