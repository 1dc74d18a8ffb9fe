/*
 * Checks how the scope of a report is filled from an assessment contract, using the sector list in
 * the build's resource directory. The helper reads that list with lees_sectoren, and the table
 * test passes it to vul_scope with one contract per case and compares five text fields of the
 * report. The last test writes unusable lists to a temporary folder and expects lees_sectoren to
 * return an error for them.
 */
#include "velmo_quickscan/rapport_scope.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/tijdelijke_map.hpp"
#include "velmo/configuratie.hpp"

namespace velmo_quickscan {
namespace {

using nlohmann::json;

Sectoren geinstalleerde_sectoren() {
    auto sectoren = lees_sectoren(std::filesystem::path(VELMO_BUILD_RESOURCE_DIR) /
                                  velmo::configuratie::sectoren_bestand);
    EXPECT_TRUE(sectoren.has_value()) << sectoren.error();
    // The failed expectation above does not end the test, so an unreadable list continues as an
    // empty one, on which a later at() throws.
    return sectoren.value_or(Sectoren{});
}

TEST(RapportScope, DeGeinstalleerdeLijstNoemtAlle87Sectoren) {
    const auto sectoren = geinstalleerde_sectoren();
    EXPECT_EQ(sectoren.namen.size(), 87U);
    EXPECT_EQ(sectoren.namen.at("01"),
              "Landbouw, jacht en dienstverlening voor de landbouw en jacht");
    EXPECT_EQ(sectoren.namen.at("99"),
              "Activiteiten van extraterritoriale organisaties en instanties");
    EXPECT_EQ(sectoren.buiten_nederland, "Niet in Nederland gevestigd");
}

TEST(RapportScope, VultSectorOmvangTypeEnUitvoerderUitHetContract) {
    struct Geval {
        const char* naam;
        json contract;
        std::vector<std::string> verwacht;  // sbi_code, sector, medewerkers, scan type, door
    };
    const std::vector<Geval> gevallen{
        {"bekende sector, kleine organisatie",
         {{"organisatie", {{"sbi_code", "47"}, {"aantal_medewerkers", "1_10"}}},
          {"scan_configuratie", {{"scan_modus", "quick_scan"}}},
          {"metadata", {{"uitgevoerd_door", "  Ay\u015Fe Do\u011Fan "}}}},
         {"47", "Detailhandel", "1\u201310 medewerkers", "Snelle scan", "Ay\u015Fe Do\u011Fan"}},
        {"buiten Nederland met eigen omschrijving",
         {{"organisatie",
           {{"sbi_code", "overig_handmatig"},
            {"sbi_code_handmatig_omschrijving", "Houtbewerking in Vlaanderen"},
            {"aantal_medewerkers", "251_plus"}}},
          {"scan_configuratie", {{"scan_modus", "quick_scan_met_documentcontrole"}}}},
         {"overig_handmatig", "Houtbewerking in Vlaanderen", "meer dan 250 medewerkers",
          "Uitgebreide scan (met documentcontrole)", ""}},
        {"buiten Nederland zonder omschrijving",
         {{"organisatie",
           {{"sbi_code", "overig_handmatig"},
            {"sbi_code_handmatig_omschrijving", nullptr},
            {"aantal_medewerkers", "51_250"}}},
          {"metadata", {{"uitgevoerd_door", 42}}}},
         {"overig_handmatig", "Niet in Nederland gevestigd", "51\u2013250 medewerkers",
          "Snelle scan", ""}},
        {"onbekende codes blijven staan",
         {{"organisatie", {{"sbi_code", "00"}, {"aantal_medewerkers", "duizend"}}}},
         {"00", "00", "duizend", "Snelle scan", ""}},
        {"geen organisatie", json::array(), {"", "", "", "Snelle scan", ""}},
    };
    const auto sectoren = geinstalleerde_sectoren();
    for (const auto& geval : gevallen) {
        SCOPED_TRACE(geval.naam);
        // A new report for each case, so an expected empty string cannot be hidden by a value from
        // the case before.
        report_generator::RapportInvoer rapport;
        vul_scope(rapport, geval.contract, sectoren);
        EXPECT_EQ(
            (std::vector<std::string>{rapport.sbi_code, rapport.sector_naam, rapport.medewerkers,
                                      rapport.scan_type, rapport.uitgevoerd_door}),
            geval.verwacht);
    }
}

TEST(RapportScope, EenOnbruikbareLijstIsEenFout) {
    const TijdelijkeMap map;
    // The first text is cut off, the second is valid JSON without sectoren, and the third repeats
    // a key, which the JSON library's plain parse accepts.
    const std::vector<std::pair<std::string, std::string>> gevallen{
        {"kapot.json", "{"},
        {"zonder.json", R"({"versie": "1.0"})"},
        {"dubbel.json", R"({"sectoren": [], "sectoren": []})"}};
    for (const auto& [naam, inhoud] : gevallen) {
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and the file closed before it is read back.
        std::ofstream(map.pad() / naam) << inhoud;
        EXPECT_FALSE(lees_sectoren(map.pad() / naam).has_value()) << naam;
    }
    EXPECT_FALSE(lees_sectoren(map.pad() / "ontbreekt.json").has_value());
}

}  // namespace
}  // namespace velmo_quickscan
