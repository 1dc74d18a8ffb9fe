/*
 * Turns rule results, document checks and attention points into ordered JSON. Single records go
 * through the `naar_json` overloads; the two list functions hand their vectors to `lijst`, which
 * picks the overload by element type. No state is shared: each call builds a new value from its
 * arguments.
 */
#include "beoordeling/json_vorm.hpp"

namespace velmo_quickscan {

using nlohmann::ordered_json;

namespace {

// The overloads must be declared before this template, as the header does: the records live in
// `scan_engine_qs`, so argument-dependent lookup would not search this namespace for them.
template <class T>
ordered_json lijst(const std::vector<T>& records) {
    // Starting from an explicit array makes an empty vector come out as [] and not as null.
    auto uit = ordered_json::array();
    for (const auto& record : records) {
        uit.push_back(naar_json(record));
    }
    return uit;
}

}  // namespace

ordered_json naar_json(const scan_engine_qs::RegelResultaat& resultaat) {
    return {{"titel", resultaat.titel},
            {"rule_id", resultaat.rule_id},
            {"artikel", resultaat.artikel},
            {"status", scan_engine_qs::tekst(resultaat.status)},
            {"risico_niveau", scan_engine_qs::tekst(resultaat.risico_niveau)},
            {"boete_categorie", scan_engine_qs::tekst(resultaat.boete_categorie)},
            {"betrokken_systemen", resultaat.betrokken_systemen}};
}

// The field falls back in steps and its key is present in each case: a non-empty `oorzaak_veld`
// wins, else `tekst.gekoppeld_veld`, else null. With "a" and "b" the result is "a"; with an empty
// cause and "b" it is "b".
ordered_json naar_json(const scan_engine_qs::RegelResultaat& resultaat,
                       const Bevindingtekst& tekst) {
    // New keys land at the end because `ordered_json` keeps insertion order, so the order of the
    // assignments below is the order in the output.
    auto uit = naar_json(resultaat);
    uit["toelichting"] = tekst.toelichting;
    uit["aanbeveling"] = tekst.aanbeveling;
    // The answer that made the finding beats the rule's own field.
    uit["gekoppeld_veld"] = !resultaat.oorzaak_veld.empty() ? ordered_json(resultaat.oorzaak_veld)
                            : tekst.gekoppeld_veld          ? ordered_json(*tekst.gekoppeld_veld)
                                                            : ordered_json(nullptr);
    return uit;
}

ordered_json naar_json(const scan_engine_qs::DocumentcontroleResultaat& controle) {
    return {{"document_type", controle.document_type},
            {"bestandsnaam", controle.bestandsnaam},
            {"bestandspad", controle.bestandspad},
            {"gewijzigd_op", controle.gewijzigd_op},
            {"sha256", controle.sha256},
            {"rule_id", controle.rule_id},
            {"status", scan_engine_qs::tekst(controle.status)}};
}

ordered_json naar_json(const scan_engine_qs::Aandachtspunt& punt) {
    // `telt_mee` and `risico_niveau` come from the same optional, so true always goes with a level
    // and false with null.
    return {{"id", punt.id},
            {"artikel", punt.artikel},
            {"titel", punt.titel},
            {"toelichting", punt.toelichting},
            {"aanbeveling", punt.aanbeveling},
            {"telt_mee", punt.risico_niveau.has_value()},
            {"risico_niveau", punt.risico_niveau
                                  ? ordered_json(scan_engine_qs::tekst(*punt.risico_niveau))
                                  : ordered_json(nullptr)},
            {"betrokken_systemen", punt.betrokken_systemen}};
}

ordered_json documentcontroles_json(
    const std::vector<scan_engine_qs::DocumentcontroleResultaat>& controles) {
    return lijst(controles);
}

ordered_json aandachtspunten_json(const std::vector<scan_engine_qs::Aandachtspunt>& punten) {
    return lijst(punten);
}

}  // namespace velmo_quickscan
