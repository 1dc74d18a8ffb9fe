/*
 * Turns the codes in a scan contract into the readable scope texts of the report. `lees_sectoren`
 * loads the names of the sectors first; `vul_scope` then combines that table with the contract's
 * organisation and metadata. Reading the list can fail with an error text, whereas gaps in the
 * contract become empty strings and unknown codes are shown as they are.
 */
#include "velmo_quickscan/rapport_scope.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "scan_engine_qs/invoercontract.hpp"
#include "util/bestand.hpp"
#include "util/json_velden.hpp"
#include "util/strikte_json.hpp"
#include "util/utf8.hpp"

namespace velmo_quickscan {

namespace {

// Serves twice: as the sector code in a contract, and as the key in the sector list that holds the
// name of this choice.
constexpr std::string_view code_buiten_nederland = "overig_handmatig";

// A missing text and one of only whitespace both come out empty, so callers need to test only
// `empty()`.
std::string tekst_van(const nlohmann::json* object, std::string_view sleutel) {
    const auto waarde = util::json_tekst(object, sleutel);
    return waarde ? std::string(util::utf8::trim(*waarde)) : std::string();
}

// The organisation's own description goes before the list's general name for this choice. A code
// that is not in the table is returned unchanged.
std::string sector_naam(const nlohmann::json* organisatie, const std::string& code,
                        const Sectoren& sectoren) {
    if (code == code_buiten_nederland) {
        const auto eigen = tekst_van(organisatie, "sbi_code_handmatig_omschrijving");
        return eigen.empty() ? sectoren.buiten_nederland : eigen;
    }
    const auto gevonden = sectoren.namen.find(code);
    return gevonden == sectoren.namen.end() ? code : gevonden->second;
}

// "11_50" becomes "11–50 medewerkers"; a code outside the table, the empty one included, is
// returned unchanged.
std::string medewerkers(const std::string& code) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> labels{{
        {"1_10", "1\u201310 medewerkers"},
        {"11_50", "11\u201350 medewerkers"},
        {"51_250", "51\u2013250 medewerkers"},
        {"251_plus", "meer dan 250 medewerkers"},
    }};
    for (const auto& [sleutel, label] : labels) {
        if (code == sleutel) return std::string(label);
    }
    return code;
}

}  // namespace

std::expected<Sectoren, std::string> lees_sectoren(const std::filesystem::path& pad) {
    const auto tekst = util::lees_bestand(pad);
    if (!tekst) return std::unexpected(tekst.error());
    const auto json = util::lees_strikte_json(*tekst);
    if (!json) return std::unexpected(json.error());
    const auto lijst = json->is_object() ? json->find("sectoren") : json->end();
    // The order matters: `lijst` is dereferenced only once it is known to point at a member.
    if (!json->is_object() || lijst == json->end() || !lijst->is_array()) {
        return std::unexpected("sectorenlijst mist 'sectoren'");
    }
    Sectoren sectoren;
    sectoren.buiten_nederland = tekst_van(&*json, code_buiten_nederland);
    for (const auto& sector : *lijst) {
        auto code = tekst_van(&sector, "code");
        auto naam = tekst_van(&sector, "naam");
        // An entry without a code or a name is skipped rather than failing the whole list.
        // `emplace` keeps the first name when a code occurs twice.
        if (!code.empty() && !naam.empty())
            sectoren.namen.emplace(std::move(code), std::move(naam));
    }
    return sectoren;
}

void vul_scope(report_generator::RapportInvoer& rapport, const nlohmann::json& invoercontract,
               const Sectoren& sectoren) {
    const auto* organisatie = util::json_lid(&invoercontract, "organisatie");
    rapport.sbi_code = tekst_van(organisatie, "sbi_code");
    // Without a code the name stays empty too, so no lookup takes place.
    rapport.sector_naam = rapport.sbi_code.empty()
                              ? std::string()
                              : sector_naam(organisatie, rapport.sbi_code, sectoren);
    rapport.medewerkers = medewerkers(tekst_van(organisatie, "aantal_medewerkers"));
    // The mode comes from the engine's own reading of the contract, not from a second
    // interpretation here. Every mode other than `QuickScan` is labelled as the extended scan.
    const auto velden = scan_engine_qs::lees_contract_velden(invoercontract);
    rapport.scan_type =
        scan_engine_qs::scan_modus_van(velden) == scan_engine_qs::ScanModus::QuickScan
            ? "Snelle scan"
            : "Uitgebreide scan (met documentcontrole)";
    rapport.uitgevoerd_door =
        tekst_van(util::json_lid(&invoercontract, "metadata"), "uitgevoerd_door");
}

}  // namespace velmo_quickscan
