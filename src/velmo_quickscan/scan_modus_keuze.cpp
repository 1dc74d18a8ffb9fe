/*
 * Picks the scan mode by stepping down to scan_configuratie.scan_modus, with QuickScan as the
 * answer whenever a level is missing or has another type.
 */
#include "velmo_quickscan/scan_modus_keuze.hpp"

namespace velmo_quickscan {

scan_engine_qs::ScanModus scan_modus_uit_invoercontract(const nlohmann::json& invoercontract) {
    if (invoercontract.is_object()) {
        const auto config = invoercontract.find("scan_configuratie");
        if (config != invoercontract.end() && config->is_object()) {
            const auto modus = config->find("scan_modus");
            // get_ref throws on a value that is not a string, so is_string has to come first.
            if (modus != config->end() && modus->is_string() &&
                modus->get_ref<const std::string&>() == "quick_scan_met_documentcontrole") {
                return scan_engine_qs::ScanModus::QuickScanMetDocumentcontrole;
            }
        }
    }
    return scan_engine_qs::ScanModus::QuickScan;
}

}  // namespace velmo_quickscan
