/*
 * Runs the register subcommand as a separate process and checks the workbooks it writes, as well
 * as the calls it must refuse. One table holds the cases: a fixture, a function that edits the
 * contract, the sheets in order and a choice of cells. The first test writes a workbook per case,
 * has one Python process turn them all into JSON, and then walks the table again to compare header
 * rows, cells and fill colours. The two walks are tied together by index, so they must see the
 * cases in the same order. The second test checks status, message and folder contents after
 * failing calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "cli/contracten.hpp"
#include "support/proces.hpp"
#include "support/tijdelijke_map.hpp"

using testsupport::lees_alles;
using testsupport::voer_uit;

namespace {

using nlohmann::json;

const std::string cli = VELMO_BIN_DIR "/velmo_quickscan_cli";
// Compared as text with the fill that the reader reports for a cell, so the letters and their case
// must match exactly.
constexpr auto geel = "FFFFF2CC";
const std::string lid1 = "Verwerkingen (art. 30 lid 1)";
const std::string lid2 = "Verwerker (art. 30 lid 2)";

// One cell the register must hold: on sheet `blad`, in the row of system `systeem`, under the
// column head `kolom`.
struct Cel {
    std::string blad;
    std::string systeem;
    std::string kolom;
    std::string tekst;
    // Tested in both directions: true demands the yellow fill and false forbids it, so an answered
    // cell that is still marked fails as well.
    bool in_te_vullen;
};

// One run of the subcommand and what its workbook must show. Cells that are not in the list stay
// unchecked, but the list of sheets is complete and in order.
struct Organisatie {
    std::string naam;                     // of the case
    std::string fixture;                  // completed from the table, unless `zonder_aanvulling`
    std::function<void(json&)> antwoord;  // the case's own answers
    std::vector<std::string> bladen;
    std::vector<Cel> cellen;
    // When true the fixture is parsed as it stands on disk instead of going through lees_fixture,
    // so the contract keeps the gaps that the case is about.
    bool zonder_aanvulling = false;
    // Systems that must have no row on a sheet that does exist. The empty default lets a case
    // leave the field out of its designated initialiser.
    std::vector<std::pair<std::string, std::string>> niet_op = {};  // sheet, system
};

// The table is built once, on the first call, and handed out by reference, so index i means the
// same case in both loops of the test. The lambdas change the contract they are given; the table
// itself stays constant.
const std::vector<Organisatie>& organisaties() {
    static const std::vector<Organisatie> gevallen{
        {.naam = "verwerkingsverantwoordelijke",
         .fixture = "contract_basisschool.json",
         .antwoord =
             [](json& c) {
                 c["organisatie"]["rol"] = "verwerkingsverantwoordelijke";
                 // The dash, the accented letters and the four-byte emoji must come back unchanged
                 // from the spreadsheet, which tests the text's path from JSON through the program
                 // to the workbook. The expected cell adds the KvK number in brackets after the
                 // name.
                 c["organisatie"]["organisatie_naam"] = "Basisschool De Regenboog — Ærø 🌈";
                 auto& admin = c["dataopslag"][0];
                 // A braced list of plain strings becomes a JSON array. The code overig does not
                 // reach the sheet as such: the expected cell holds the label of onderwijs, a
                 // comma, and then the free text set on the next line.
                 admin["verwerkingsdoelen"] = {"onderwijs", "overig"};
                 admin["verwerkingsdoelen_anders"] = "Leerlingvolgsysteem voor de zorgcoördinator";
                 admin["ontvangers"] = "DUO, Inspectie van het Onderwijs";
                 admin["uitzondering_art9"] = "wettelijke_grondslag";
                 c["dataopslag"][1]["verwerkingsdoelen"] = {"onderwijs"};
                 // An explicit geen is an answer: the cell must hold that word without the yellow
                 // fill. Leerlingdossiers (papier) gets no answer here, and its recipients are
                 // expected as nog invullen in yellow.
                 c["dataopslag"][1]["ontvangers"] = "geen";
             },
         .bladen = {lid1},
         .cellen =
             {
                 {lid1, "Leerlingadministratie", "Verwerkingsverantwoordelijke",
                  "Basisschool De Regenboog — Ærø 🌈 (KvK 41234562)", false},
                 {lid1, "Leerlingadministratie", "Doeleinden",
                  "Onderwijs en begeleiding van leerlingen, Leerlingvolgsysteem voor de "
                  "zorgcoördinator",
                  false},
                 {lid1, "Leerlingadministratie", "Bijzondere persoonsgegevens",
                  "Gezondheidsgegevens; uitzondering: Een wet of zwaarwegend algemeen belang, "
                  "zoals "
                  "onderwijs of jeugdhulp",
                  false},
                 {lid1, "Leerlingadministratie", "Categorieën persoonsgegevens",
                  "Naam, adres, woonplaats, Contactgegevens, Gezondheidsgegevens, BSN", false},
                 {lid1, "Leerlingadministratie", "Functionaris gegevensbescherming",
                  "Naam en contactgegevens: nog invullen", true},
                 {lid1, "Leerlingadministratie", "Categorieën betrokkenen", "nog invullen", true},
                 {lid1, "Leerlingadministratie", "Ontvangers", "DUO, Inspectie van het Onderwijs",
                  false},
                 {lid1, "Leerlingadministratie", "Grondslag", "Wettelijke verplichting", false},
                 {lid1, "Leerlingadministratie", "Beveiligingsmaatregelen",
                  "Opgeslagen gegevens versleuteld; Verzonden gegevens versleuteld; Toegang per "
                  "functie "
                  "(rollen); Zo min mogelijk toegang; Inloggen in twee stappen verplicht; "
                  "Toegangslogboek aanwezig; Periodieke controle van toegangsrechten: Per kwartaal",
                  false},
                 {lid1, "E-mail en documenten (Google Workspace)", "Doorgifte buiten de EER",
                  "Verenigde Staten; waarborg: nog invullen", true},
                 {lid1, "E-mail en documenten (Google Workspace)", "Verwerker",
                  "Google Cloud EMEA Ltd.; verwerkersovereenkomst aanwezig", false},
                 {lid1, "E-mail en documenten (Google Workspace)", "Opslag",
                  "SaaS-applicatie, Verenigde Staten", false},
                 {lid1, "E-mail en documenten (Google Workspace)", "Ontvangers", "geen", false},
                 {lid1, "E-mail en documenten (Google Workspace)", "Bijzondere persoonsgegevens",
                  "Geen", false},
                 {lid1, "Leerlingdossiers (papier)", "Doeleinden", "nog invullen", true},
                 {lid1, "Leerlingdossiers (papier)", "Ontvangers", "nog invullen", true},
                 {lid1, "Leerlingdossiers (papier)", "Verwerker", "Geen", false},
                 {lid1, "Leerlingdossiers (papier)", "Bewaartermijn", "Onbepaald", false},
                 {lid1, "Leerlingdossiers (papier)", "Doorgifte buiten de EER",
                  "Geen doorgifte buiten de EER", false},
                 {lid1, "Leerlingdossiers (papier)", "Bijzondere persoonsgegevens",
                  "Gezondheidsgegevens; uitzondering: nog invullen", true},
             }},
        {.naam = "verwerker",
         .fixture = "contract_schuldhulp.json",
         .antwoord =
             [](json& c) { c["dataopslag"][0]["verwerkingsdoelen"] = {"dienstverlening_klanten"}; },
         .bladen = {lid2},
         .cellen =
             {
                 {lid2, "Schuldhulpdossiers", "Verwerker",
                  "Stichting Schuldhulp Regio West (KvK 41234568)", false},
                 {lid2, "Schuldhulpdossiers", "Functionaris gegevensbescherming",
                  "Geen functionaris gegevensbescherming aangesteld", false},
                 {lid2, "Schuldhulpdossiers", "Verwerkingsverantwoordelijke (klant)",
                  "nog invullen", true},
                 {lid2, "Schuldhulpdossiers", "Categorieën van verwerkingen",
                  "Diensten die je in opdracht van klanten uitvoert", false},
                 {lid2, "Schuldhulpdossiers", "Categorieën persoonsgegevens",
                  "Naam, adres, woonplaats, Contactgegevens, Financiële gegevens, BSN, "
                  "Gezondheidsgegevens",
                  false},
                 {lid2, "Schuldhulpdossiers", "Subverwerker",
                  "Schuldhulpsoftware B.V.; verwerkersovereenkomst aanwezig", false},
                 {lid2, "Schuldhulpdossiers", "Doorgifte buiten de EER",
                  "Geen doorgifte buiten de EER", false},
             }},
        // The payroll it runs for clients goes on the processor's sheet only, its own client
        // file on the controller's only.
        {.naam = "beide",
         .fixture = "contract_salarisbureau.json",
         .antwoord =
             [](json& c) {
                 // The ampersand has a meaning of its own in the XML inside an .xlsx file, so this
                 // name also shows that the text is escaped on writing and read back whole.
                 c["organisatie"]["organisatie_naam"] =
                     "Loonwerk Administraties – Zoë & Çelik B.V.";
                 auto& salaris = c["dataopslag"][0];
                 salaris["verwerkingsdoelen"] = {"personeels_salarisadministratie"};
                 salaris["ontvangers"] = "Belastingdienst, pensioenfonds";
                 c["dataopslag"][1]["verwerkingsdoelen"] = {"klantenadministratie_facturatie"};
             },
         .bladen = {lid1, lid2},
         .cellen =
             {
                 {lid1, "Klantadministratie", "Verwerkingsverantwoordelijke",
                  "Loonwerk Administraties – Zoë & Çelik B.V. (KvK 59871234)", false},
                 {lid1, "Klantadministratie", "Doeleinden", "Klantenadministratie en facturatie",
                  false},
                 {lid1, "Klantadministratie", "Ontvangers", "nog invullen", true},
                 {lid1, "Klantadministratie", "Verwerker",
                  "Payroll Cloud B.V.; verwerkersovereenkomst aanwezig", false},
                 {lid1, "Klantadministratie", "Categorieën betrokkenen", "Klanten", false},
                 {lid2, "Salarisverwerking", "Verwerker",
                  "Loonwerk Administraties – Zoë & Çelik B.V. (KvK 59871234)", false},
                 {lid2, "Salarisverwerking", "Categorieën van verwerkingen",
                  "Personeels- en salarisadministratie", false},
                 {lid2, "Salarisverwerking", "Categorieën persoonsgegevens",
                  "Naam, adres, woonplaats, Financiële gegevens, BSN, Gezondheidsgegevens", false},
                 {lid2, "Salarisverwerking", "Subverwerker",
                  "Payroll Cloud B.V.; geen verwerkersovereenkomst", false},
                 {lid2, "Salarisverwerking", "Verwerkingsverantwoordelijke (klant)", "nog invullen",
                  true},
             },
         .niet_op = {{lid1, "Salarisverwerking"}, {lid2, "Klantadministratie"}}},
        // A contract from before the purposes and recipients were asked.
        {.naam = "zonder nieuwe vragen",
         .fixture = "contract_midden.json",
         .antwoord = [](json&) {},
         .bladen = {lid1},
         .cellen = {{lid1, "Planning en facturatie", "Doeleinden", "nog invullen", true},
                    {lid1, "Planning en facturatie", "Ontvangers", "nog invullen", true},
                    {lid1, "Personeelsadministratie", "Doeleinden", "nog invullen", true}},
         .zonder_aanvulling = true},
    };
    return gevallen;
}

// Finds a cell by content instead of by address: first a row whose first cell is the system head,
// then the column in that row, then the first row below whose first cell is the system. The result
// refers into blad, which must outlive it, or to a null value when the head, the column or the
// system is not there.
const json& cel_onder(const json& blad, const std::string& systeem, const std::string& kolom) {
    // Static, because the function returns a reference and a local value would be gone by then. A
    // found cell is an object, so null can only mean not found.
    static const json geen;
    const auto& regels = blad["regels"];
    for (std::size_t kop = 0; kop < regels.size(); ++kop) {
        if (regels[kop].empty() || regels[kop][0]["tekst"] != "Verwerking (systeem)") {
            continue;
        }
        for (std::size_t k = 0; k < regels[kop].size(); ++k) {
            if (regels[kop][k]["tekst"] != kolom) {
                continue;
            }
            for (std::size_t r = kop + 1; r < regels.size(); ++r) {
                // A row can be shorter than the head row; the check on its length keeps k inside
                // it, and such a row counts as not found.
                if (regels[r][0]["tekst"] == systeem && k < regels[r].size()) {
                    return regels[r][k];
                }
            }
        }
    }
    return geen;
}

TEST(RegisterCli, DrieOrganisatiesEnEenOudContractGelezenMetEenEchteLezer) {
    const TijdelijkeMap map;
    // The three lists grow by one per case and are later read with the case's index, so each pass
    // of the loop must add to all of them.
    std::vector<std::string> spreadsheets;
    std::vector<std::string> kvk_nummers;
    std::vector<std::string> namen;
    for (const auto& organisatie : organisaties()) {
        auto contract = organisatie.zonder_aanvulling
                            ? json::parse(lees_alles(std::filesystem::path{VELMO_TEST_FIXTURES} /
                                                     organisatie.fixture))
                            : testsupport::lees_fixture(organisatie.fixture);
        organisatie.antwoord(contract);
        const auto invoer = map.schrijf(organisatie.fixture, contract.dump()).string();
        // The number of workbooks so far names the file: 0.xlsx for the first case, 3.xlsx for the
        // fourth.
        const auto xlsx = (map / (std::to_string(spreadsheets.size()) + ".xlsx")).string();
        const auto afloop = voer_uit(cli, {"register", "--xlsx", xlsx, invoer});
        // A failed run ends the test here. Going on would leave the lists shorter than the table
        // and compare a case with another case's workbook.
        ASSERT_EQ(afloop.status, 0) << organisatie.naam << ": " << afloop.fout;
        EXPECT_EQ(afloop.uit, xlsx + "\n");
        spreadsheets.push_back(xlsx);
        kvk_nummers.push_back(contract["organisatie"]["kvk_nummer"]);
        namen.push_back(contract["organisatie"]["organisatie_naam"]);
    }
    auto argumenten = spreadsheets;
    argumenten.insert(argumenten.begin(), VELMO_SPREADSHEET_LEZER);
    const auto gelezen = voer_uit("/usr/bin/python3", argumenten);
    ASSERT_EQ(gelezen.status, 0) << gelezen.fout;
    const auto werkboeken = json::parse(gelezen.uit);

    for (std::size_t i = 0; i < organisaties().size(); ++i) {
        const auto& organisatie = organisaties()[i];
        SCOPED_TRACE(organisatie.naam);
        const auto& bladen = werkboeken[spreadsheets[i]];
        std::vector<std::string> bladnamen;
        for (const auto& blad : bladen) {
            bladnamen.push_back(blad["naam"]);
            // The header block, the frozen row of heads and the system's column, readable widths.
            const auto& regels = blad["regels"];
            EXPECT_EQ(regels[0][0]["tekst"], "Verwerkingsregister (concept)");
            EXPECT_EQ(regels[1][0]["tekst"], "Organisatie");
            EXPECT_EQ(regels[1][1]["tekst"], namen[i]);
            EXPECT_EQ(regels[2][1]["tekst"], kvk_nummers[i]);
            EXPECT_TRUE(std::regex_match(regels[3][1]["tekst"].get<std::string>(),
                                         std::regex(R"(\d{4}-\d{2}-\d{2})")));
            // B9 is the first cell that scrolls: column A and rows 1 to 8 stay in place. Row 8 has
            // index 7 here, the row whose first cell is checked next.
            EXPECT_EQ(blad["bevroren"], "B9");
            EXPECT_EQ(regels[7][0]["tekst"], "Verwerking (systeem)");
            for (const auto& [kolom, breedte] : blad["breedtes"].items()) {
                EXPECT_GE(breedte.get<double>(), 15.0) << kolom;
            }
        }
        EXPECT_EQ(bladnamen, organisatie.bladen);
        for (const auto& verwacht : organisatie.cellen) {
            const auto blad = std::ranges::find(
                bladen, verwacht.blad, [](const json& b) { return b["naam"].get<std::string>(); });
            ASSERT_NE(blad, bladen.end()) << verwacht.blad;
            const auto& cel = cel_onder(*blad, verwacht.systeem, verwacht.kolom);
            ASSERT_FALSE(cel.is_null()) << verwacht.systeem << " / " << verwacht.kolom;
            EXPECT_EQ(cel["tekst"], verwacht.tekst) << verwacht.systeem << " / " << verwacht.kolom;
            EXPECT_EQ(cel["vulling"] == geel, verwacht.in_te_vullen)
                << verwacht.systeem << " / " << verwacht.kolom << ": " << cel["vulling"];
            EXPECT_TRUE(cel["omloop"].get<bool>()) << verwacht.systeem << " / " << verwacht.kolom;
        }
        for (const auto& [bladnaam, systeem] : organisatie.niet_op) {
            const auto blad = std::ranges::find(
                bladen, bladnaam, [](const json& b) { return b["naam"].get<std::string>(); });
            // The sheet itself must be there; a row can only be missing from a sheet that exists.
            ASSERT_NE(blad, bladen.end()) << bladnaam;
            // Asking for the head of the first column returns the system's own name cell, so null
            // means that the sheet has no row for it.
            EXPECT_TRUE(cel_onder(*blad, systeem, "Verwerking (systeem)").is_null())
                << systeem << " on " << bladnaam;
        }
    }
}

TEST(RegisterCli, FoutenLatenGeenBestandAchter) {
    const TijdelijkeMap map;
    const auto invoer = testsupport::schrijf_fixture(map, "contract_hotel.json").string();
    // Read before the first run, to compare after the last: one of the calls names the input as
    // its own output.
    const auto inhoud = lees_alles(invoer);
    const auto xlsx = (map / "register.xlsx").string();
    struct Geval {
        std::vector<std::string> argumenten;
        int status;
        std::string melding;
    };
    // Status 2 goes with a wrong call or an input that cannot be read, status 1 with a workbook
    // that cannot be written. The fifth call gives the same path as input and output and must be
    // refused with the input left as it was; the last points into a folder that does not exist.
    const Geval gevallen[] = {
        {{"register", invoer}, 2, "optie --xlsx ontbreekt"},
        {{"register", "--xlsx", xlsx}, 2, "INVOER ontbreekt"},
        {{"register", "--xlsx", xlsx, invoer, invoer}, 2, "meer dan één INVOER"},
        {{"register", "--xlsx", xlsx, "--modus", "quick_scan", invoer},
         2,
         "onbekende optie: --modus"},
        {{"register", "--xlsx", invoer, invoer}, 2, "zou invoerbestand"},
        {{"register", "--xlsx", xlsx, (map / "weg.json").string()}, 2, "No such file or directory"},
        {{"register", "--xlsx", (map / "geen_map" / "r.xlsx").string(), invoer},
         1,
         "register niet geschreven"},
    };
    for (const auto& geval : gevallen) {
        const auto afloop = voer_uit(cli, geval.argumenten);
        EXPECT_EQ(afloop.status, geval.status) << afloop.fout;
        EXPECT_NE(afloop.fout.find(geval.melding), std::string::npos) << afloop.fout;
        EXPECT_FALSE(std::filesystem::exists(xlsx));
    }
    EXPECT_EQ(lees_alles(invoer), inhoud);
    // Only the input and nothing half-written beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(map.pad()),
                            std::filesystem::directory_iterator{}),
              1);
}

}  // namespace
