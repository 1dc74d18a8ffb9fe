#include "beoordeling/oordeel.hpp"

#include <iterator>
#include <utility>

#include "risk_scorer/risk_scorer.hpp"
#include "scan_engine_qs/invoercontract.hpp"
#include "scan_engine_qs/toepasselijkheid.hpp"

namespace velmo_quickscan {

namespace {

// `toepasselijk`: the contract with applicability already read.
std::expected<scan_engine_qs::AandachtspuntenOordeel, std::string> beoordeel_punten(
    const std::optional<std::filesystem::path>& pad, const nlohmann::json& toepasselijk) {
    if (!pad) {
        return scan_engine_qs::AandachtspuntenOordeel{};
    }
    const auto set = scan_engine_qs::laad_aandachtspunten(*pad);
    if (!set) {
        return std::unexpected(set.error());
    }
    return scan_engine_qs::beoordeel_aandachtspunten(*set, toepasselijk);
}

}  // namespace

std::vector<std::filesystem::path> gelezen_bestanden(const OordeelInvoer& invoer) {
    std::vector<std::filesystem::path> bestanden{invoer.scan.ruleset_pad,
                                                 invoer.scan.parameters_pad};
    if (invoer.aandachtspunten_pad) {
        bestanden.push_back(*invoer.aandachtspunten_pad);
    }
    for (const auto& document :
         scan_engine_qs::lees_contract_velden(invoer.scan.invoercontract).documenten) {
        bestanden.emplace_back(document.bestandspad);
    }
    return bestanden;
}

scan_engine_qs::ScanUitkomst<ScanOordeel> beoordeel(OordeelInvoer invoer) {
    // Applicability is read once, in place, so the points need no copy of a large contract;
    // the engine reads it again, which leaves it as it is. Judged before the engine takes the
    // contract over.
    invoer.scan.invoercontract =
        scan_engine_qs::als_van_toepassing(std::move(invoer.scan.invoercontract));
    auto punten = beoordeel_punten(invoer.aandachtspunten_pad, invoer.scan.invoercontract);
    auto uitvoer = scan_engine_qs::voer_scan_uit(std::move(invoer.scan));
    if (!uitvoer) {
        return std::unexpected(std::move(uitvoer.error()));
    }
    auto resultaten = std::move(uitvoer->resultaten);
    if (punten) {
        resultaten.insert(resultaten.end(), punten->resultaten.begin(), punten->resultaten.end());
        // The scan run's own points (documents no longer current) follow the file's.
        punten->punten.insert(punten->punten.end(),
                              std::make_move_iterator(uitvoer->aandachtspunten.begin()),
                              std::make_move_iterator(uitvoer->aandachtspunten.end()));
    }
    return ScanOordeel{
        risk_scorer::bereken_score(std::move(resultaten)),
        std::move(uitvoer->documentcontroles),
        punten ? AandachtspuntenUitkomst{std::move(punten->punten)}
               : std::unexpected(std::move(punten.error())),
        uitvoer->evaluatie_start,
        uitvoer->evaluatie_eind,
    };
}

}  // namespace velmo_quickscan
