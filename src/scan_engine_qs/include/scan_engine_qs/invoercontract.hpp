#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "scan_engine_qs/types.hpp"

namespace scan_engine_qs {

// One record of scan_configuratie.deep_dive_documenten.
struct DocumentRecord {
    std::string document_type;
    std::string bestandspad;
    std::string bestandsnaam;
};

// The input contract's fields that code outside the check language reads. The reading is
// lenient on purpose: a field that is missing or of another type reads as empty text, an empty
// list or zero, and a list entry that is not an object as a record of empty texts.
struct ContractVelden {
    std::string scan_modus;                   // scan_configuratie.scan_modus
    std::vector<DocumentRecord> documenten;   // scan_configuratie.deep_dive_documenten
    std::string organisatie_naam;             // organisatie.organisatie_naam
    std::string kvk_nummer;                   // organisatie.kvk_nummer
    std::string scan_id;                      // metadata.scan_id
    std::size_t aantal_dataopslag_items = 0;  // length of the dataopslag list
};

ContractVelden lees_contract_velden(const nlohmann::json& invoercontract);

// The contract's codes of the scan modes.
inline constexpr std::string_view modus_quick_scan = "quick_scan";
inline constexpr std::string_view modus_met_documentcontrole = "quick_scan_met_documentcontrole";

std::string_view contract_code(ScanModus modus);

// "quick_scan_met_documentcontrole" gives QuickScanMetDocumentcontrole, anything else QuickScan.
ScanModus scan_modus_van(const ContractVelden& velden);

}  // namespace scan_engine_qs
