/*
 * Copies a fixed set of fields from the contract JSON into one plain record, and translates the
 * scan mode between its contract code and the enum. Reading reports no errors: a text that cannot
 * be had becomes empty, and a list that is not there adds nothing. The mode text that
 * lees_contract_velden stores is what scan_modus_van later turns into a mode.
 */
#include "scan_engine_qs/invoercontract.hpp"

#include "util/json_velden.hpp"

namespace scan_engine_qs {

using nlohmann::json;

namespace {

const json* lid(const json& object, std::string_view sleutel) {
    return util::json_lid(&object, sleutel);
}

std::string tekst_in(const json* object, std::string_view sleutel) {
    return util::json_tekst(object, sleutel).value_or("");
}

}  // namespace

ContractVelden lees_contract_velden(const json& invoercontract) {
    ContractVelden velden;
    const json* configuratie = lid(invoercontract, "scan_configuratie");
    velden.scan_modus = tekst_in(configuratie, "scan_modus");
    if (const json* documenten = util::json_lid(configuratie, "deep_dive_documenten");
        documenten != nullptr && documenten->is_array()) {
        for (const auto& record : *documenten) {
            // Each record in the list gives an entry, also when its texts are empty, so count and
            // order match the contract.
            velden.documenten.push_back({tekst_in(&record, "document_type"),
                                         tekst_in(&record, "bestandspad"),
                                         tekst_in(&record, "bestandsnaam")});
        }
    }
    const json* organisatie = lid(invoercontract, "organisatie");
    velden.organisatie_naam = tekst_in(organisatie, "organisatie_naam");
    velden.kvk_nummer = tekst_in(organisatie, "kvk_nummer");
    velden.scan_id = tekst_in(lid(invoercontract, "metadata"), "scan_id");
    if (const json* dataopslag = lid(invoercontract, "dataopslag");
        dataopslag != nullptr && dataopslag->is_array()) {
        velden.aantal_dataopslag_items = dataopslag->size();
    }
    return velden;
}

std::string_view contract_code(ScanModus modus) {
    return modus == ScanModus::QuickScanMetDocumentcontrole ? modus_met_documentcontrole
                                                            : modus_quick_scan;
}

// An empty or unknown code counts as the plain quick scan; only the exact document check code
// gives the other mode.
ScanModus scan_modus_van(const ContractVelden& velden) {
    return velden.scan_modus == modus_met_documentcontrole ? ScanModus::QuickScanMetDocumentcontrole
                                                           : ScanModus::QuickScan;
}

}  // namespace scan_engine_qs
