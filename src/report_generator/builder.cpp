/*
 * Turns the scan's data into the sections of the report, leaving the input unchanged. bouw_rapport
 * selects results by status, sorts them by risk or by article, and converts dates and document
 * types to display text. The action list is made before the summary, because the conclusion is
 * drawn from it. Empty scope fields are shown as "niet opgegeven".
 */
#include "report_generator/builder.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "report_generator/artikelvolgorde.hpp"
#include "report_generator/conclusie.hpp"
#include "report_generator/nederlands.hpp"
#include "scan_engine_qs/vragentabel.hpp"
#include "util/sorteren.hpp"

namespace report_generator {

namespace {

constexpr std::size_t max_top_bevindingen = 3;

template <typename Predicaat>
std::vector<RegelResultaat> selecteer(const std::vector<RegelResultaat>& resultaten,
                                      Predicaat past) {
    std::vector<RegelResultaat> selectie;
    std::ranges::copy_if(resultaten, std::back_inserter(selectie), past);
    return selectie;
}

// Highest risk first; within a risk level in article order.
void sorteer_op_risico(std::vector<RegelResultaat>& lijst) {
    util::sorteer_stabiel(lijst, [](const RegelResultaat& a, const RegelResultaat& b) {
        const int rang_a = risico_rang(a.risico_niveau);
        const int rang_b = risico_rang(b.risico_niveau);
        // Articles decide between equal ranks: of two "hoog" results on "Art. 13" and "Art. 5",
        // the one on "Art. 5" comes first.
        return rang_a != rang_b ? rang_a < rang_b : artikel_eerder(a.artikel, b.artikel);
    });
}

template <typename Record>
void sorteer_op_artikel(std::vector<Record>& lijst) {
    util::sorteer_stabiel(lijst, [](const Record& a, const Record& b) {
        return artikel_eerder(a.artikel, b.artikel);
    });
}

std::string of_niet_opgegeven(const std::string& waarde) {
    return waarde.empty() ? std::string("niet opgegeven") : waarde;
}

std::string sector(const RapportInvoer& invoer) {
    // Avoids printing the code twice when it also serves as the name: code "8621" with name "8621"
    // gives "8621". With an empty name the same code gives "8621 – niet opgegeven".
    if (invoer.sbi_code.empty() || invoer.sector_naam == invoer.sbi_code)
        return of_niet_opgegeven(invoer.sector_naam);
    return invoer.sbi_code + " \u2013 " + of_niet_opgegeven(invoer.sector_naam);
}

std::vector<ScopeRegel> scope(const RapportInvoer& invoer, const std::string& datum) {
    return {{"Organisatie", of_niet_opgegeven(invoer.organisatie_naam)},
            {"KvK-nummer", of_niet_opgegeven(invoer.kvk_nummer)},
            {"Sector", sector(invoer)},
            {"Aantal medewerkers", of_niet_opgegeven(invoer.medewerkers)},
            {"Type scan", of_niet_opgegeven(invoer.scan_type)},
            {"Datum", datum},
            {"Versie regelset", of_niet_opgegeven(invoer.ruleset_versie)},
            {"Uitgevoerd door", of_niet_opgegeven(invoer.uitgevoerd_door)}};
}

}  // namespace

// A lower rank is a higher risk and sorts earlier. The match is exact, so an unknown level, or
// "Hoog" with a capital, gets 3 and ends up last.
int risico_rang(std::string_view risico_niveau) {
    if (risico_niveau == "hoog") return 0;
    if (risico_niveau == "midden") return 1;
    if (risico_niveau == "laag") return 2;
    return 3;
}

Rapport bouw_rapport(const RapportInvoer& invoer) {
    Rapport rapport;
    const std::string datum = datum_nl(invoer.datum);
    // The organisation name goes on the cover as given, even when empty; the scope table does fill
    // in a text for it.
    rapport.voorblad = {invoer.organisatie_naam, invoer.scan_id, datum,
                        of_niet_opgegeven(invoer.uitgevoerd_door)};

    // Takes "verkeerd" alone; results marked "deels" appear in the action list but not among the
    // top findings.
    auto top = selecteer(invoer.resultaten,
                         [](const RegelResultaat& r) { return r.status == "verkeerd"; });
    sorteer_op_risico(top);
    // Cut after sorting, so that of five findings the three with the highest risk remain. The size
    // test matters because resize would fill a shorter list up with empty results.
    if (top.size() > max_top_bevindingen) top.resize(max_top_bevindingen);

    rapport.bevindingen_per_artikel = invoer.resultaten;
    sorteer_op_artikel(rapport.bevindingen_per_artikel);

    rapport.actielijst = selecteer(invoer.resultaten, [](const RegelResultaat& r) {
        return r.status == "deels" || r.status == "verkeerd";
    });
    sorteer_op_risico(rapport.actielijst);
    // The values are matched to the summary's fields by position, so their order has to follow the
    // struct. `top` is moved and must not be used after this.
    rapport.samenvatting = {invoer.score_klasse,
                            conclusie(invoer, rapport.actielijst),
                            scope(invoer, datum),
                            std::move(top),
                            invoer.compliance_percentage,
                            invoer.hoog,
                            invoer.midden,
                            invoer.laag};
    rapport.open_vragen = invoer.open_vragen;
    rapport.aandachtspunten = invoer.aandachtspunten;
    sorteer_op_artikel(rapport.aandachtspunten);
    rapport.documenten = invoer.documenten;
    rapport.verwerkingsregister = invoer.verwerkingsregister;
    // By reference, so that the labels and dates change in the report's own copy.
    for (auto& document : rapport.documenten) {
        document.document_type = scan_engine_qs::documenttype_label(document.document_type);
        document.gewijzigd_op = datum_nl(document.gewijzigd_op);
    }
    if (invoer.voortgang) {
        rapport.voortgang = invoer.voortgang;
        auto& voortgang = *rapport.voortgang;
        // Goes over pointers so that both scans are changed in place; a list of the values would
        // change copies.
        for (auto* stand : {&voortgang.vorige, &voortgang.huidige})
            stand->datum = datum_nl(stand->datum);
        for (auto& stand : voortgang.eerdere_scans) stand.datum = datum_nl(stand.datum);
    }
    return rapport;
}

}  // namespace report_generator
