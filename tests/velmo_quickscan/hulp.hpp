/*
 * Shared tools for the tests: reading and writing files, JSON for rules and contracts, and a
 * filled resource folder. The pieces are made to fit one tiny contract, {"a": "b"}: the default
 * rule holds for it and the attention point applies to it, so a test that needs a failing rule
 * passes another check. schrijf_resources brings rules, parameters and the point together on disk,
 * where a scan finds them.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/score_afdrukken.hpp"
#include "support/tijdelijke_map.hpp"
#include "velmo/configuratie.hpp"
#include "velmo_quickscan/scan_sessie.hpp"

namespace velmo_quickscan::test {

// The content of a slot that has not failed.
template <class T>
std::optional<T> inhoud(const Slot<T>& slot) {
    auto lezing = slot.lees();
    // A failed slot throws, so a test cannot take it for a slot that is merely empty.
    if (!lezing) {
        throw std::runtime_error("slot mislukt");
    }
    return std::move(*lezing);
}

using ::TijdelijkeMap;

// Binary mode and the string's own length keep the bytes as they are. An existing file is
// replaced; the folder must already be there. The stream closes on return, so the file can be read
// at once.
inline void schrijf_tekst(const std::filesystem::path& pad, const std::string& tekst) {
    std::ofstream uit(pad, std::ios::binary);
    uit << tekst;
}

// A file that cannot be opened reads as an empty string.
inline std::string lees_tekst(const std::filesystem::path& pad) {
    std::ifstream in(pad, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A field rule; its check is true for a contract with {"a": "b"}.
inline nlohmann::json veldregel(const std::string& rule_id, const std::string& check = "a == b",
                                const std::string& scan_modus = "quick_scan") {
    // The texts carry the id, so a test can find a rule's own text back: R2 gives "Titel R2".
    return {{"rule_id", rule_id},
            {"artikel", "Art. 5"},
            {"titel", "Titel " + rule_id},
            {"check", check},
            {"scan_modus", scan_modus},
            {"risico_niveau", "hoog"},
            {"boete_categorie", "categorie2"},
            {"status_bij_falen", "verkeerd"},
            {"gekoppeld_veld", "a"},
            {"toelichting", "Toelichting " + rule_id},
            {"aanbeveling", "Aanbeveling " + rule_id}};
}

// Starts as a field rule and swaps the linked field for the required document type.
inline nlohmann::json documentregel(const std::string& rule_id, const std::string& document_type) {
    auto regel = veldregel(rule_id, "document", "quick_scan_met_documentcontrole_alleen");
    regel.erase("gekoppeld_veld");
    regel["vereist_document_type"] = document_type;
    return regel;
}

struct LijstDocument {
    std::string document_type;
    std::string bestandsnaam;
    std::filesystem::path bestandspad;
};

// An extended-scan contract with {"a": "b"} (so veldregel holds) listing `documenten`.
inline nlohmann::json uitgebreid_contract(const std::vector<LijstDocument>& documenten) {
    // Starts as an array so that no documents gives [] and not null.
    auto lijst = nlohmann::json::array();
    for (const auto& document : documenten) {
        lijst.push_back({{"document_type", document.document_type},
                         {"bestandsnaam", document.bestandsnaam},
                         {"bestandspad", document.bestandspad.string()}});
    }
    return {{"a", "b"},
            {"scan_configuratie",
             {{"scan_modus", "quick_scan_met_documentcontrole"}, {"deep_dive_documenten", lijst}}}};
}

// An attention-point file with one point, which applies to a contract with {"a": "b"}.
inline const nlohmann::json aandachtspunt_a_is_b = {
    {"versie", "1.0"},
    {"aandachtspunten",
     {{{"id", "a_is_b"},
       {"artikel", "Art. 9 AVG"},
       {"titel", "Titel a"},
       {"toelichting", "Toelichting a"},
       {"aanbeveling", "Aanbeveling a"},
       {"voorwaarde", {{"veld", "a"}, {"gelijk_aan", "b"}}}}}}};

// A resource folder as the program installs it, holding the given rules.
inline void schrijf_resources(const std::filesystem::path& map, const nlohmann::json& regels) {
    const nlohmann::json ruleset = {{"_meta",
                                     {{"ruleset_versie", "test"},
                                      {"gekoppeld_datamodel", "test"},
                                      {"gekoppelde_parameters", "test"}}},
                                    {"regels", regels}};
    const nlohmann::json parameters = {
        {"parameters",
         {{"verwerkingsregister_actualiteit_maanden", {{"waarde", 12}}},
          {"ruleset_actualiteit_dagen", {{"waarde", 30}}}}}};
    // Rules from an earlier call are replaced, which lets a test change the rules between two
    // scans. No logo or sector file is written here.
    schrijf_tekst(map / velmo::configuratie::ruleset_bestand, ruleset.dump());
    schrijf_tekst(map / velmo::configuratie::parameters_bestand, parameters.dump());
    schrijf_tekst(map / velmo::configuratie::aandachtspunten_bestand, aandachtspunt_a_is_b.dump());
}

// Numbers from 1: veldregels(2) gives R1 and R2, and 0 gives an empty list.
inline nlohmann::json veldregels(int aantal) {
    auto regels = nlohmann::json::array();
    for (int i = 1; i <= aantal; ++i) {
        // Appended: GCC 12 at -O3 warns (-Wrestrict) on "R" + temporary.
        regels.push_back(veldregel(std::string{"R"}.append(std::to_string(i))));
    }
    return regels;
}

}  // namespace velmo_quickscan::test
