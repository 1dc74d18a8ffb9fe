#include "report_generator/builder.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>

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

void sorteer_op_risico(std::vector<RegelResultaat>& lijst) {
    std::ranges::stable_sort(lijst, {},
                             [](const RegelResultaat& r) { return risico_rang(r.risico_niveau); });
}

}  // namespace

int risico_rang(std::string_view risico_niveau) {
    if (risico_niveau == "hoog") return 0;
    if (risico_niveau == "midden") return 1;
    if (risico_niveau == "laag") return 2;
    return 3;
}

Rapport bouw_rapport(const RapportInvoer& invoer) {
    Rapport rapport;
    rapport.voorblad = {invoer.organisatie_naam, invoer.scan_id, invoer.datum, invoer.gebruiker};

    auto top = selecteer(invoer.resultaten,
                         [](const RegelResultaat& r) { return r.status == "verkeerd"; });
    sorteer_op_risico(top);
    if (top.size() > max_top_bevindingen) top.resize(max_top_bevindingen);
    rapport.samenvatting = {std::move(top), invoer.compliance_percentage, invoer.hoog,
                            invoer.midden, invoer.laag};

    // std::string compares as unsigned bytes, which is exactly UTF-8 byte order.
    rapport.bevindingen_per_artikel = invoer.resultaten;
    std::ranges::stable_sort(rapport.bevindingen_per_artikel, {}, &RegelResultaat::artikel);

    rapport.actielijst = selecteer(invoer.resultaten, [](const RegelResultaat& r) {
        return r.status == "deels" || r.status == "verkeerd";
    });
    sorteer_op_risico(rapport.actielijst);
    rapport.aandachtspunten = invoer.aandachtspunten;
    rapport.documenten = invoer.documenten;
    return rapport;
}

}  // namespace report_generator
