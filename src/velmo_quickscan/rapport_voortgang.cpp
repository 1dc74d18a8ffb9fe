/*
 * Builds the report's progress section by comparing the assessment's current result with the last
 * scan in its history. The comparison yields rule ids, which are joined with the report's rules to
 * get an article and title, and every scan is reduced to the same short summary of score and
 * counts.
 */
#include "velmo_quickscan/rapport_voortgang.hpp"

#include <algorithm>
#include <string>

#include "beoordeling/vergelijking.hpp"

namespace velmo_quickscan {

namespace {

report_generator::Scanstand stand_van(const Scanuitslag& uitslag) {
    return {uitslag.datum,
            uitslag.compliance_percentage,
            std::string{risk_scorer::tekst(uitslag.score_klasse)},
            uitslag.hoog,
            uitslag.midden,
            uitslag.laag};
}

// Keeps the order of `ids`. An id that the report's rules do not contain is still listed, with an
// empty article and title, so no finding drops out of the section.
std::vector<report_generator::Voortgangsbevinding> met_namen(
    const std::vector<std::string>& ids,
    const std::vector<report_generator::RegelResultaat>& regels) {
    std::vector<report_generator::Voortgangsbevinding> lijst;
    for (const auto& id : ids) {
        const auto regel =
            std::ranges::find(regels, id, &report_generator::RegelResultaat::rule_id);
        if (regel == regels.end()) {
            lijst.push_back({id, {}, {}});
        } else {
            lijst.push_back({id, regel->artikel, regel->titel});
        }
    }
    return lijst;
}

}  // namespace

std::optional<report_generator::Voortgang> rapport_voortgang(
    const Beoordeling& beoordeling, const std::vector<report_generator::RegelResultaat>& regels) {
    // This check also guards `back()` below, which needs a non-empty history.
    if (!beoordeling.resultaat || beoordeling.geschiedenis.empty()) {
        return std::nullopt;
    }
    const auto& vorige = beoordeling.geschiedenis.back();
    // `vergelijk` takes two full results, while an earlier scan is used here only for its summary
    // and finding ids; the remaining members are therefore left empty.
    BeoordelingResultaat vorig_resultaat{vorige.uitslag, {}, {}, {}};
    for (const auto& id : vorige.bevindingen) vorig_resultaat.bevindingen.push_back({id, {}});
    const auto vergelijking = vergelijk(vorig_resultaat, *beoordeling.resultaat);

    report_generator::Voortgang voortgang{stand_van(vorige.uitslag),
                                          stand_van(beoordeling.resultaat->uitslag),
                                          met_namen(vergelijking.opgelost, regels),
                                          met_namen(vergelijking.nieuw, regels),
                                          {}};
    // The previous scan is included as well: with three scans in the history, `eerdere_scans` gets
    // three entries, the last equal to the first member of `voortgang`.
    for (const auto& scan : beoordeling.geschiedenis) {
        voortgang.eerdere_scans.push_back(stand_van(scan.uitslag));
    }
    return voortgang;
}

}  // namespace velmo_quickscan
