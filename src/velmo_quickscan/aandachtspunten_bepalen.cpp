/*
 * Judges the installed points of attention against an input contract and hands on the outcome, or
 * the load error, as one std::expected. The two helpers take that same value: voeg_scanpunten_toe
 * adds points to it, and met_getelde_punten puts its rule results behind those of the scan.
 */
#include "velmo_quickscan/aandachtspunten_bepalen.hpp"

#include <iterator>
#include <utility>

#include "scan_engine_qs/toepasselijkheid.hpp"
#include "velmo/configuratie.hpp"

namespace velmo_quickscan {

std::expected<scan_engine_qs::AandachtspuntenOordeel, std::string>
beoordeel_geinstalleerde_aandachtspunten(const std::filesystem::path& resource_dir,
                                         nlohmann::json invoercontract) {
    const auto set = scan_engine_qs::laad_aandachtspunten(
        resource_dir / velmo::configuratie::aandachtspunten_bestand);
    if (!set) {
        return std::unexpected(set.error());
    }
    return scan_engine_qs::beoordeel_aandachtspunten(
        *set, scan_engine_qs::als_van_toepassing(std::move(invoercontract)));
}

void voeg_scanpunten_toe(
    std::expected<scan_engine_qs::AandachtspuntenOordeel, std::string>& oordeel,
    std::vector<scan_engine_qs::Aandachtspunt> punten) {
    // On an error the points are dropped and the error stays as it was.
    if (oordeel) {
        oordeel->punten.insert(oordeel->punten.end(), std::make_move_iterator(punten.begin()),
                               std::make_move_iterator(punten.end()));
    }
}

std::vector<scan_engine_qs::RegelResultaat> met_getelde_punten(
    std::vector<scan_engine_qs::RegelResultaat> regels,
    const std::expected<scan_engine_qs::AandachtspuntenOordeel, std::string>& oordeel) {
    if (oordeel) {
        // Copied, not moved: the judgement is const and stays with the caller.
        regels.insert(regels.end(), oordeel->resultaten.begin(), oordeel->resultaten.end());
    }
    return regels;
}

}  // namespace velmo_quickscan
