#include "velmo_quickscan/aandachtspunten_bepalen.hpp"

#include "velmo/configuratie.hpp"

namespace velmo_quickscan {

std::expected<std::vector<scan_engine_qs::Aandachtspunt>, std::string>
bepaal_geinstalleerde_aandachtspunten(const std::filesystem::path& resource_dir,
                                      const nlohmann::json& invoercontract) {
    const auto set = scan_engine_qs::laad_aandachtspunten(
        resource_dir / velmo::configuratie::aandachtspunten_bestand);
    if (!set) {
        return std::unexpected(set.error());
    }
    return scan_engine_qs::bepaal_aandachtspunten(*set, invoercontract);
}

}  // namespace velmo_quickscan
