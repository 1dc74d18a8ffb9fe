#include "cli/json_uitvoer.hpp"

namespace cli {

using nlohmann::ordered_json;

ordered_json naar_json(const scan_engine_qs::RegelResultaat& resultaat) {
    return {{"titel", resultaat.titel},
            {"rule_id", resultaat.rule_id},
            {"artikel", resultaat.artikel},
            {"status", tekst(resultaat.status)},
            {"risico_niveau", tekst(resultaat.risico_niveau)},
            {"boete_categorie", tekst(resultaat.boete_categorie)}};
}

ordered_json naar_json(const scan_engine_qs::DocumentcontroleResultaat& controle) {
    return {{"bestandsnaam", controle.bestandsnaam}, {"bestandspad", controle.bestandspad},
            {"gewijzigd_op", controle.gewijzigd_op}, {"sha256", controle.sha256},
            {"rule_id", controle.rule_id},           {"status", tekst(controle.status)}};
}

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

ordered_json naar_json(const scan_engine_qs::Aandachtspunt& punt) {
    return {{"id", punt.id},
            {"artikel", punt.artikel},
            {"titel", punt.titel},
            {"toelichting", punt.toelichting},
            {"aanbeveling", punt.aanbeveling}};
}

namespace {

template <class T>
ordered_json lijst(const std::vector<T>& records) {
    auto uit = ordered_json::array();
    for (const auto& record : records) {
        uit.push_back(naar_json(record));
    }
    return uit;
}

}  // namespace

ordered_json scan_uitvoer(
    const std::vector<scan_engine_qs::RegelResultaat>& resultaten,
    const std::vector<scan_engine_qs::DocumentcontroleResultaat>& documentcontroles,
    const risk_scorer::RisicoScore& score) {
    return {{"resultaten", lijst(resultaten)},
            {"documentcontroles", lijst(documentcontroles)},
            {"risico_score", naar_json(score)}};
}

ordered_json aandachtspunten_uitvoer(const std::vector<scan_engine_qs::Aandachtspunt>& punten) {
    return lijst(punten);
}

}  // namespace cli
