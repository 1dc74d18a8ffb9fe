#pragma once

#include <nlohmann/json.hpp>

#include "scan_engine_qs/types.hpp"

namespace velmo_quickscan {

// The extended scan runs its document rules only when the user chose it in the wizard:
// "quick_scan_met_documentcontrole" in scan_configuratie.scan_modus, anything else is QuickScan.
scan_engine_qs::ScanModus scan_modus_uit_invoercontract(const nlohmann::json& invoercontract);

}  // namespace velmo_quickscan
