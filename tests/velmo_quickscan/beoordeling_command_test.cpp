// Saving and opening the assessment as the window does, through the command table, with a chooser
// that answers as the user would; the files are real and read back with the program's reader.
#include "velmo_quickscan/commands/beoordeling_command.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hulp.hpp"
#include "test_app_handle.hpp"
#include "util/moment.hpp"
#include "velmo/configuratie.hpp"
#include "velmo_quickscan/commands/command_namen.hpp"
#include "velmo_quickscan/commands/command_tabel.hpp"
#include "velmo_quickscan/commands/register_command.hpp"
#include "velmo_quickscan/commands/scan_command.hpp"
#include "velmo_quickscan/commands/tussenstand_command.hpp"
#include "velmo_quickscan/rapport_voortgang.hpp"

namespace velmo_quickscan {
namespace {

using nlohmann::json;
using test::inhoud;
using test::lees_tekst;
using test::schrijf_tekst;
using test::TestAppHandle;
using test::TijdelijkeMap;
namespace fs = std::filesystem;

// What the user does in the chooser: a path, or cancel; `ervoor` runs before the answer.
struct Keuze {
    std::optional<fs::path> pad;
    // Lets a test change the disk between the question and the answer, for example by removing the
    // chosen file. Left empty, it does nothing.
    std::function<void()> ervoor{};
};

// The tests expect this page state back unchanged from files and answers.
const json paginastatus = {{"stap", "toegangsrechten"},
                           {"antwoorden", {{"sbi_code_handmatig_omschrijving", "Kaasmakerij"}}}};

// A wizard half way: answered yes/no and text, unanswered yes/no sent as null.
json half_contract() {
    // The nulls fall in two groups on saving: scan_modus and verwerkingen_buiten_eer disappear,
    // while sbi_code_handmatig_omschrijving and encryptie_at_rest remain null.
    return {
        {"metadata", {{"scan_modus", nullptr}}},
        {"organisatie",
         {{"organisatie_naam", "Korenschoof"},
          {"verwerkingen_buiten_eer", nullptr},
          {"sbi_code_handmatig_omschrijving", nullptr}}},
        {"toegangsrechten", {{"mfa_verplicht", true}}},
        {"dataopslag", json::array({{{"systeem_naam", "Exact"}, {"encryptie_at_rest", nullptr}}})}};
}

// A scan's result as another program would save it.
BeoordelingResultaat resultaat_van_elders(std::string datum) {
    // Results from this helper differ only in their date, by which a test tells them apart. They
    // carry one finding, R-elders, which is not a rule in the rulesets used here.
    return {.uitslag = {std::move(datum), 50.0, risk_scorer::ScoreKlasse::Oranje, 1, 0, 0},
            .bevindingen = {{"R-elders", {}}},
            .aandachtspunten = std::nullopt,
            .documentcontroles = {}};
}

// Runs commands by name against a real session and temporary folder. Tests queue the user's
// choices in keuzes_ before a call and afterwards look at the answer, the questions asked, the
// session and the files.
class BeoordelingCommands : public ::testing::Test {
  protected:
    // The callback writes to a local variable by reference, so a command must answer before roep
    // returns. An empty result means that no answer came, for instance because the chooser had no
    // queued choice.
    std::optional<CommandAntwoord> roep(std::string_view naam, const json& argumenten = nullptr) {
        std::optional<CommandAntwoord> antwoord;
        roep_command_aan(omgeving_, naam, argumenten,
                         [&](CommandAntwoord uitkomst) { antwoord = std::move(uitkomst); });
        return antwoord;
    }

    // Wraps the arguments under invoer as the command expects them. With opslaan_als false a
    // session that already has a file saves there without a question; with true it asks again.
    std::optional<CommandAntwoord> bewaar(bool opslaan_als = false,
                                          json contract = half_contract()) {
        return roep(bewaar_beoordeling_naam, {{"invoer",
                                               {{"paginastatus", paginastatus},
                                                {"invoercontract", std::move(contract)},
                                                {"opslaan_als", opslaan_als}}}});
    }

    // Calls the scan function directly instead of through the command table, on the same app_ and
    // sessie_, so later commands see its result. On failure the test is marked failed and a null
    // value is returned, so it runs on.
    nlohmann::ordered_json scan(const json& contract) {
        auto antwoord = voer_scan_uit_command(app_, sessie_, ScanCommandInvoer{contract});
        EXPECT_TRUE(antwoord) << tekstvorm(antwoord.error());
        return antwoord.value_or(nlohmann::ordered_json{});
    }

    // Falls back to an empty assessment, so that "nothing open" can be compared with
    // HuidigeBeoordeling{}.
    HuidigeBeoordeling huidige() {
        return inhoud(sessie_.beoordeling).value_or(HuidigeBeoordeling{});
    }

    // The order of these members matters: app_ needs the folder's path, and omgeving_ takes the
    // app, session and pool, so it must come after them and be destroyed before them.
    TijdelijkeMap map_;
    TestAppHandle app_{map_.pad()};
    ScanSessie sessie_;
    util::TaakPool pool_;
    // Used from the front, one choice for each question. A choice left over causes no failure by
    // itself, so tests count the questions in gevraagd_.
    std::deque<Keuze> keuzes_;
    // Filled together with voorstellen_: the same index in both belongs to the same question.
    std::vector<Keuzesoort> gevraagd_;
    std::vector<std::string> voorstellen_;
    // Tasks handed to the fourth member run at once on the calling thread, and the chooser answers
    // within the call, so a command finishes before roep returns.
    CommandOmgeving omgeving_{
        app_,
        sessie_,
        pool_,
        [](std::function<void()> taak) { taak(); },
        {},
        [this](Keuzesoort soort, const std::string& voorstel, KeuzeAntwoord antwoord) {
            gevraagd_.push_back(soort);
            voorstellen_.push_back(voorstel);
            // ASSERT returns from this lambda without answering. The caller then gets an empty
            // optional, and dereferencing it unchecked would be undefined.
            ASSERT_FALSE(keuzes_.empty()) << "a chooser nobody expected";
            auto keuze = std::move(keuzes_.front());
            // The choice leaves the queue before the answer is given, because the answer runs the
            // rest of the command and a further question must see the next choice.
            keuzes_.pop_front();
            if (keuze.ervoor) keuze.ervoor();
            antwoord(keuze.pad);
        }};
};

TEST_F(BeoordelingCommands, SavingAsksForAFileOnceThenWritesThereUntilSaveAs) {
    const auto eerste = map_.pad() / "korenschoof.json";
    const auto tweede = map_.pad() / "kopie.json";
    // Two choices serve three saves: the second save must not ask. If it did, it would use up
    // tweede and show as an extra entry in gevraagd_.
    keuzes_ = {{eerste}, {tweede}};

    const auto antwoord = bewaar();
    ASSERT_TRUE(antwoord && *antwoord) << tekstvorm(antwoord->error());
    // The answer holds the bare file name, not the path.
    EXPECT_EQ(**antwoord, (nlohmann::ordered_json{{"naam", "korenschoof.json"}}));
    auto gelezen = lees_beoordelingsbestand(eerste);
    ASSERT_TRUE(gelezen) << gelezen.error();
    EXPECT_EQ(gelezen->paginastatus, paginastatus);
    // Unanswered questions are left out; null stays where the answer may be null.
    EXPECT_EQ(
        gelezen->invoercontract,
        (json{{"metadata", json::object()},
              {"organisatie",
               {{"organisatie_naam", "Korenschoof"}, {"sbi_code_handmatig_omschrijving", nullptr}}},
              {"toegangsrechten", {{"mfa_verplicht", true}}},
              {"dataopslag",
               json::array({{{"systeem_naam", "Exact"}, {"encryptie_at_rest", nullptr}}})}}));

    EXPECT_TRUE(bewaar()->has_value());
    EXPECT_EQ(gevraagd_, std::vector{Keuzesoort::BewaarBestand});
    EXPECT_TRUE(bewaar(true)->has_value());
    EXPECT_EQ(gevraagd_.size(), 2u);
    // The chooser offers the organisation's name.
    EXPECT_EQ(voorstellen_, std::vector<std::string>(2, "Beoordeling Korenschoof.json"));
    // Save As moves the session to the new file, so later saves go to tweede and no longer to
    // eerste.
    EXPECT_EQ(huidige().pad, tweede);
    EXPECT_TRUE(lees_beoordelingsbestand(tweede));
}

// The register of the last scan's contract goes where the user chooses, offered under the
// organisation's name; never without a scan, never into the program's own folder.
TEST_F(BeoordelingCommands, TheRegisterIsSavedWhereTheUserChoosesUnderTheOrganisationsName) {
    // Without a scan the command fails before it asks anything, which the empty gevraagd_
    // confirms.
    const auto geen_scan = roep(bewaar_register_naam);
    ASSERT_TRUE(geen_scan && !*geen_scan);
    EXPECT_EQ(geen_scan->error().soort, CommandFoutSoort::RegisterOpslaan);
    EXPECT_TRUE(gevraagd_.empty());

    auto contract = half_contract();
    // The spaces and the tab around the name are trimmed and the slash becomes an underscore, as
    // it would otherwise split the path: the proposal reads Korenschoof_Zoë, with the accented
    // letter kept.
    contract["organisatie"]["organisatie_naam"] = " Korenschoof/Zoë\t ";
    // The register is made from the contract in the session, so setting it here takes the place of
    // a scan.
    sessie_.invoercontract.zet(contract);
    // The target needs a folder of its own, because map_ is the program's folder and saving there
    // is refused.
    const TijdelijkeMap elders;
    const auto doel = elders.pad() / "register.xlsx";
    // In order: cancel, a folder elsewhere, the program's own folder.
    keuzes_ = {{std::nullopt}, {doel}, {map_.pad() / "register.xlsx"}};
    // Cancelling is a success with a null value, not an error; the page can tell it from a save by
    // the missing name.
    EXPECT_EQ(*roep(bewaar_register_naam), CommandAntwoord{nlohmann::ordered_json(nullptr)});
    EXPECT_FALSE(fs::exists(doel));
    const auto antwoord = roep(bewaar_register_naam);
    ASSERT_TRUE(antwoord && *antwoord) << tekstvorm(antwoord->error());
    EXPECT_EQ(**antwoord, (nlohmann::ordered_json{{"naam", "register.xlsx"}}));
    EXPECT_EQ(lees_tekst(doel).substr(0, 2), "PK");  // a zip archive, as every workbook
    // This refusal comes after the question, since only the chosen path shows that it lies in the
    // program's folder. That makes three questions in total.
    const auto eigen_map = roep(bewaar_register_naam);
    ASSERT_TRUE(eigen_map && !*eigen_map);
    EXPECT_EQ(eigen_map->error().soort, CommandFoutSoort::RegisterOpslaan);
    EXPECT_FALSE(fs::exists(map_.pad() / "register.xlsx"));
    EXPECT_EQ(gevraagd_, std::vector(3, Keuzesoort::BewaarRegister));
    EXPECT_EQ(voorstellen_,
              std::vector<std::string>(3, "Verwerkingsregister Korenschoof_Zoë.xlsx"));
    // Without a name the proposal is the bare prefix with no trailing space; a name of only
    // whitespace is treated the same way.
    EXPECT_EQ(voorgestelde_naam(json::object(), "Verwerkingsregister", ".xlsx"),
              "Verwerkingsregister.xlsx");
    EXPECT_EQ(
        voorgestelde_naam({{"organisatie", {{"organisatie_naam", " \n"}}}}, "Beoordeling", ".json"),
        "Beoordeling.json");
}

TEST_F(BeoordelingCommands, ACancelledChooserOrARefusedContractWritesNothing) {
    keuzes_ = {{std::nullopt}};
    EXPECT_EQ(*bewaar(), CommandAntwoord{nlohmann::ordered_json(nullptr)});

    auto contract = half_contract();
    // Text where a yes/no value belongs. The contract is checked before the chooser opens, so the
    // count of questions stays at the one from the cancelled save.
    contract["toegangsrechten"]["mfa_verplicht"] = "ja";
    const auto geweigerd = bewaar(false, contract);
    ASSERT_FALSE(geweigerd->has_value());
    EXPECT_EQ(geweigerd->error().soort, CommandFoutSoort::OngeldigArgument);
    EXPECT_NE(tekstvorm(geweigerd->error()).find("invoercontract.toegangsrechten.mfa_verplicht"),
              std::string::npos);
    EXPECT_EQ(gevraagd_.size(), 1u);
    EXPECT_TRUE(fs::is_empty(map_.pad()));
    // Neither the cancelled nor the refused save leaves anything behind in the session.
    EXPECT_EQ(huidige(), HuidigeBeoordeling{});
}

TEST_F(BeoordelingCommands, OpeningAnswersThePageStateAndKeepsTheFile) {
    const auto pad = map_.pad() / "b.json";
    Beoordeling beoordeling;
    beoordeling.invoercontract = {{"organisatie", {{"organisatie_naam", "K"}}}};
    beoordeling.paginastatus = paginastatus;
    ASSERT_TRUE(schrijf_beoordelingsbestand(pad, beoordeling));
    // The second choice is a cancel, used to check that it keeps the file opened first.
    keuzes_ = {{pad}, {std::nullopt}};

    const auto antwoord = roep(open_beoordeling_naam);
    ASSERT_TRUE(antwoord && *antwoord) << tekstvorm(antwoord->error());
    EXPECT_EQ(**antwoord, (nlohmann::ordered_json{{"naam", "b.json"},
                                                  {"paginastatus", paginastatus},
                                                  {"heeft_resultaat", false},
                                                  {"resultaat", nullptr}}))
        << "the contract repeats the page state's answers";
    // The session holds the full contract although the answer leaves it out; a later save or
    // register works from this copy.
    EXPECT_EQ(huidige(), (HuidigeBeoordeling{beoordeling, pad}));
    EXPECT_EQ(gevraagd_, std::vector{Keuzesoort::OpenBeoordeling});

    EXPECT_EQ(*roep(open_beoordeling_naam), CommandAntwoord{nlohmann::ordered_json(nullptr)});
    EXPECT_EQ(huidige().pad, pad);
    // Starting a new assessment clears the contract, the page state and the path together, so a
    // next save cannot land in the old file.
    EXPECT_EQ(*roep(nieuwe_beoordeling_naam), CommandAntwoord{nlohmann::ordered_json(nullptr)});
    EXPECT_EQ(huidige(), HuidigeBeoordeling{});

    // A file the command line wrote has no page state: the page gets its contract, and of its
    // scans only that there was one; the session holds them all.
    const auto van_cli_pad = map_.pad() / "cli.json";
    Beoordeling van_cli;
    van_cli.invoercontract = beoordeling.invoercontract;
    van_cli.resultaat = resultaat_van_elders("2026-12-01T00:00:00Z");
    // A history entry keeps only the score and the ids of the findings, not the full result.
    van_cli.geschiedenis = {{resultaat_van_elders("2026-06-01T00:00:00Z").uitslag, {"R-elders"}}};
    ASSERT_TRUE(schrijf_beoordelingsbestand(van_cli_pad, van_cli));
    keuzes_ = {{van_cli_pad}};
    const auto van_cli_antwoord = roep(open_beoordeling_naam);
    ASSERT_TRUE(van_cli_antwoord && *van_cli_antwoord);
    // This result lacks the separate rule results, so there is too little to show on screen:
    // heeft_resultaat is true while resultaat is null.
    EXPECT_EQ(**van_cli_antwoord,
              (nlohmann::ordered_json{{"naam", "cli.json"},
                                      {"invoercontract", van_cli.invoercontract},
                                      {"heeft_resultaat", true},
                                      {"resultaat", nullptr}}));
    EXPECT_EQ(huidige(), (HuidigeBeoordeling{van_cli, van_cli_pad}));
}

// An opened file's last scan comes back as its scan answered (the comparison apart), with the
// ruleset's texts and its moment; a file that kept too little of it (written before the rules'
// results were kept) gives null.
TEST_F(BeoordelingCommands, OpeningAFileGivesItsLastScanAsTheScanAnswered) {
    // With a equal to b, R1 holds and R2 fails, so the stored result contains both outcomes.
    test::schrijf_resources(map_.pad(),
                            json::array({test::veldregel("R1"), test::veldregel("R2", "a == c")}));
    const auto pad = map_.pad() / "b.json";
    keuzes_ = {{pad}};
    // Saving first ties the session to a file; without one the scan would not be recorded there.
    ASSERT_TRUE(bewaar()->has_value());
    auto gescand = scan({{"a", "b"}});
    ASSERT_EQ(gescand["beoordeling_bestand"], "b.json");
    // The file name appears only in the scan's answer and datum only in the reopened result. Both
    // are removed so that the rest can be compared as a whole.
    gescand.erase("beoordeling_bestand");
    ASSERT_EQ(gescand["resultaten"].size(), 2u);
    EXPECT_EQ(gescand["resultaten"][1]["toelichting"], "Toelichting R2");

    keuzes_ = {{pad}};
    const auto geopend = roep(open_beoordeling_naam);
    ASSERT_TRUE(geopend && *geopend) << tekstvorm(geopend->error());
    auto resultaat = (**geopend)["resultaat"];
    ASSERT_TRUE(resultaat.is_object()) << resultaat.dump();
    EXPECT_EQ(resultaat["datum"], huidige().beoordeling.resultaat->uitslag.datum);
    resultaat.erase("datum");
    EXPECT_EQ(resultaat, gescand);

    // Clearing regels on disk imitates a file that kept the score and findings but not the results
    // per rule. The scan is still reported as present.
    ASSERT_TRUE(wijzig_beoordelingsbestand(pad, [](Beoordeling& b) {
        b.resultaat->regels.reset();
        return std::expected<void, std::string>{};
    }));
    keuzes_ = {{pad}};
    const auto oud = roep(open_beoordeling_naam);
    ASSERT_TRUE(oud && *oud);
    EXPECT_EQ((**oud)["heeft_resultaat"], true);
    EXPECT_EQ((**oud)["resultaat"], nullptr);
}

TEST_F(BeoordelingCommands, AFileThatCannotBeUsedIsAClearMessageAndChangesNothing) {
    // An assessment already open stays as it was.
    const auto open_pad = map_.pad() / "open.json";
    Beoordeling open;
    open.invoercontract = {{"organisatie", {{"organisatie_naam", "Open"}}}};
    ASSERT_TRUE(schrijf_beoordelingsbestand(open_pad, open));
    keuzes_ = {{open_pad}};
    ASSERT_TRUE(roep(open_beoordeling_naam)->has_value());
    const auto voor = huidige();

    // The cases below start from this valid file and spoil one thing each, so the message can only
    // be about that.
    auto goed = naar_json(open).dump();
    auto nieuwer = naar_json(open);
    nieuwer["formaatversie"] = beoordeling_formaatversie + 1;
    auto verkeerd = naar_json(open);
    verkeerd["invoercontract"]["toegangsrechten"] = {{"mfa_verplicht", "ja"}};
    auto verkeerd_systeem = naar_json(open);
    // The wrong type sits inside a list element, so the message has to name the index,
    // dataopslag[0], as well as the field.
    verkeerd_systeem["invoercontract"]["dataopslag"] = {{{"doorgifte_waarborg", true}}};
    const auto weg = map_.pad() / "weg.json";
    struct Geval {
        const char* naam;
        std::string inhoud;
        std::string melding;
    };
    // A file that is cut off halfway is called damaged, while text that was never an assessment is
    // called foreign: the reader must recognise its own format even when parsing fails. The
    // version in the message is 3, one above the current one.
    const std::vector<Geval> gevallen = {
        {"geen json", "dit is geen JSON", "geen beoordelingsbestand van Velmo Quickscan"},
        {"ander programma", R"({"name": "package", "version": "1.0.0"})",
         "geen beoordelingsbestand van Velmo Quickscan"},
        {"nieuwer", nieuwer.dump(), "nieuwere versie (formaatversie 3)"},
        {"afgekapt", goed.substr(0, goed.size() / 2), "beschadigd"},
        {"verkeerde soort", verkeerd.dump(),
         "invoercontract.toegangsrechten.mfa_verplicht: verwacht ja/nee-waarde"},
        {"verkeerde soort bij een systeem", verkeerd_systeem.dump(),
         "invoercontract.dataopslag[0].doorgifte_waarborg: verwacht tekst of null, gevonden "
         "ja/nee-waarde"},
    };
    for (const auto& geval : gevallen) {
        const auto pad = map_.pad() / (std::string{geval.naam} + ".json");
        schrijf_tekst(pad, geval.inhoud);
        keuzes_ = {{pad}};
        const auto antwoord = roep(open_beoordeling_naam);
        ASSERT_FALSE(antwoord->has_value()) << geval.naam;
        const auto tekst = tekstvorm(antwoord->error());
        // rfind with position 0 can only match at the start, so this checks the prefix with the
        // full path.
        EXPECT_EQ(tekst.rfind("Beoordeling openen mislukt: " + pad.string() + ": ", 0), 0u)
            << tekst;
        EXPECT_NE(tekst.find(geval.melding), std::string::npos) << geval.naam << ": " << tekst;
        EXPECT_EQ(huidige(), voor) << geval.naam;
    }
    schrijf_tekst(weg, goed);
    // The file is there when it is chosen but gone before it is read, so the open itself has to
    // report the failure.
    keuzes_ = {{weg, [&] { fs::remove(weg); }}};
    const auto antwoord = roep(open_beoordeling_naam);
    ASSERT_FALSE(antwoord->has_value());
    EXPECT_NE(tekstvorm(antwoord->error()).find(weg.string()), std::string::npos);
    EXPECT_EQ(huidige(), voor);
}

// Two scans of one assessment saved to a file: the second is compared with the first, and the
// file holds the latest result with the first in its history.
TEST_F(BeoordelingCommands, AScanIsRecordedInTheFileAndComparedWithTheOneBefore) {
    // With a equal to b only R1 holds, and with c only R2. R3 fails both times, so it may appear
    // neither as solved nor as new.
    test::schrijf_resources(map_.pad(),
                            json::array({test::veldregel("R1"), test::veldregel("R2", "a == c"),
                                         test::veldregel("R3", "a == d")}));
    const auto pad = map_.pad() / "b.json";
    keuzes_ = {{pad}};
    ASSERT_TRUE(bewaar()->has_value());

    const auto eerste = scan({{"a", "b"}});
    EXPECT_FALSE(eerste.contains("vergelijking"));
    EXPECT_EQ(eerste["beoordeling_bestand"], "b.json");
    auto bewaard = lees_beoordelingsbestand(pad);
    ASSERT_TRUE(bewaard) << bewaard.error();
    ASSERT_TRUE(bewaard->resultaat);
    EXPECT_EQ(bevinding_ids(*bewaard->resultaat), (std::vector<std::string>{"R2", "R3"}));
    EXPECT_EQ(bewaard->paginastatus, paginastatus);

    // Now R2 holds and R1 fails.
    const auto tweede = scan({{"a", "c"}});
    ASSERT_TRUE(tweede.contains("vergelijking")) << tweede.dump();
    const auto& v = tweede["vergelijking"];
    // bewaard still holds the file as read after the first scan, so vorige is compared with what
    // was stored then and not with the second result.
    EXPECT_EQ(v["vorige"]["compliance_percentage"],
              bewaard->resultaat->uitslag.compliance_percentage);
    EXPECT_EQ(v["opgelost"], json::array({"R2"}));
    EXPECT_EQ(v["nieuw"], json::array({"R1"}));
    EXPECT_EQ(v["vorige"]["conformiteit_tekst"],
              risk_scorer::conformiteit_tekst(bewaard->resultaat->uitslag.compliance_percentage));
    // Named by article and title, as the screen shows them.
    EXPECT_EQ(v["namen"],
              (nlohmann::ordered_json{{"R2", {{"artikel", "Art. 5"}, {"titel", "Titel R2"}}},
                                      {"R1", {{"artikel", "Art. 5"}, {"titel", "Titel R1"}}}}));
    bewaard = lees_beoordelingsbestand(pad);
    ASSERT_TRUE(bewaard) << bewaard.error();
    EXPECT_EQ(bevinding_ids(*bewaard->resultaat), (std::vector<std::string>{"R1", "R3"}));
    ASSERT_EQ(bewaard->geschiedenis.size(), 1u);
    EXPECT_EQ(bewaard->geschiedenis[0].bevindingen, (std::vector<std::string>{"R2", "R3"}));
    // A scan also replaces the contract in the file, here the one from the earlier save, so the
    // stored answers belong to the latest result.
    EXPECT_EQ(bewaard->invoercontract, (json{{"a", "c"}}));
}

// Another program (the CLI) adds a scan to the open file: saving and scanning in the window keep
// it. A file that lost the window's scans was replaced by someone else and is not overwritten.
TEST_F(BeoordelingCommands, ScansAnotherProgramAddedStayAndAReplacedFileIsLeftAlone) {
    test::schrijf_resources(map_.pad(), json::array({test::veldregel("R1", "a == c")}));
    const auto pad = map_.pad() / "klant.json";
    keuzes_ = {{pad}};
    ASSERT_TRUE(bewaar()->has_value());
    EXPECT_EQ(scan({{"a", "b"}})["beoordeling_bestand"], "klant.json");
    const auto elders = resultaat_van_elders("2030-01-01T00:00:00Z");
    // This edits the file without the session knowing, as another process would.
    ASSERT_TRUE(wijzig_beoordelingsbestand(pad, [&](Beoordeling& b) {
        voeg_resultaat_toe(b, elders);
        return std::expected<void, std::string>{};
    }));

    // The save first takes over what was added: elders becomes the latest result, the window's own
    // scan moves to the history, and the page's contract and state are still written.
    ASSERT_TRUE(bewaar()->has_value());
    auto bewaard = lees_beoordelingsbestand(pad);
    ASSERT_TRUE(bewaard) << bewaard.error();
    EXPECT_EQ(bewaard->resultaat, elders);
    EXPECT_EQ(bewaard->geschiedenis.size(), 1u);
    EXPECT_EQ(bewaard->paginastatus, paginastatus);
    EXPECT_EQ(bewaard->invoercontract["organisatie"]["organisatie_naam"], "Korenschoof");
    EXPECT_EQ(scan({{"a", "c"}})["beoordeling_bestand"], "klant.json");
    bewaard = lees_beoordelingsbestand(pad);
    ASSERT_TRUE(bewaard) << bewaard.error();
    // After the second scan in the window the history holds the window's first scan at index 0 and
    // the added one at index 1, oldest first.
    ASSERT_EQ(bewaard->geschiedenis.size(), 2u);
    EXPECT_EQ(bewaard->geschiedenis[1].uitslag, elders.uitslag);
    EXPECT_EQ(huidige().beoordeling, *bewaard);

    // Someone copies another client's assessment over the file.
    Beoordeling ander;
    // The new content lacks the scans that the session knows, and that is how a replaced file is
    // told from one that merely gained a scan.
    voeg_resultaat_toe(ander, resultaat_van_elders("2031-01-01T00:00:00Z"));
    ASSERT_TRUE(schrijf_beoordelingsbestand(pad, ander));
    const auto voor = lees_tekst(pad);
    const auto geweigerd = bewaar();
    ASSERT_FALSE(geweigerd->has_value());
    EXPECT_EQ(tekstvorm(geweigerd->error()),
              "Beoordeling opslaan mislukt: " + pad.string() +
                  ": intussen door een ander programma vervangen, er ontbreken scans van deze "
                  "beoordeling; kies Opslaan als… om je werk in een ander bestand te bewaren");
    // The scan itself succeeds even though it cannot be recorded. The answer then carries
    // beoordeling_fout in place of the file name, so the result is not lost to the user.
    const auto na_scan = scan({{"a", "b"}});
    EXPECT_FALSE(na_scan.contains("beoordeling_bestand"));
    EXPECT_NE(na_scan["beoordeling_fout"].get<std::string>().find("intussen door een ander"),
              std::string::npos);
    EXPECT_EQ(lees_tekst(pad), voor);

    // A file marked read-only is not replaced either.
    keuzes_ = {{pad}};
    // With the foreign file removed, Save As can create the same name afresh, and the session is
    // tied to it again.
    fs::remove(pad);
    ASSERT_TRUE(bewaar(true)->has_value());
    fs::permissions(pad, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto alleen_lezen = lees_tekst(pad);
    const auto ook_geweigerd = bewaar();
    ASSERT_FALSE(ook_geweigerd->has_value());
    EXPECT_NE(tekstvorm(ook_geweigerd->error()).find(pad.string() + ": alleen-lezen"),
              std::string::npos)
        << tekstvorm(ook_geweigerd->error());
    EXPECT_EQ(lees_tekst(pad), alleen_lezen);
}

// A rescan of unchanged answers (only the scan's own record and the report's place differ) takes
// the last scan's place, in the file and on screen; other answers, another ruleset version or a
// scan that kept no record of what it judged (the CLI's) add a step.
TEST_F(BeoordelingCommands, ARescanOfUnchangedAnswersAddsNoHistory) {
    test::schrijf_resources(map_.pad(), json::array({test::veldregel("R1", "a == c")}));
    const auto pad = map_.pad() / "klant.json";
    keuzes_ = {{pad}};
    ASSERT_TRUE(bewaar()->has_value());
    // Also checks that the file and the session have the same history length, so each count below
    // tests both. An unreadable file marks the test as failed and counts as 0.
    const auto aantal_eerder = [&] {
        auto bewaard = lees_beoordelingsbestand(pad);
        EXPECT_TRUE(bewaard) << bewaard.error();
        const auto aantal = bewaard ? bewaard->geschiedenis.size() : 0u;
        EXPECT_EQ(huidige().beoordeling.geschiedenis.size(), aantal);
        return aantal;
    };
    // Three scans that differ only in scan_id, datum_tijd and the two report paths must leave one
    // result and no history.
    for (int keer = 0; keer < 3; ++keer) {
        const auto nummer = std::to_string(keer);
        const json contract = {{"a", "b"},
                               {"metadata", {{"scan_id", "QS-" + nummer}, {"datum_tijd", nummer}}},
                               {"rapport_opslag_locatie", "/tmp/map" + nummer},
                               {"rapport_bestandsnaam", "/tmp/map" + nummer + "/r.pdf"}};
        EXPECT_EQ(scan(contract)["beoordeling_bestand"], "klant.json");
    }
    EXPECT_EQ(aantal_eerder(), 0u);
    ASSERT_TRUE(huidige().beoordeling.resultaat);
    const auto gescand = huidige().beoordeling.resultaat->gescand;
    ASSERT_TRUE(gescand);
    // The stored record leaves out those four fields, and metadata remains as an empty object.
    // Comparing these records decides whether a scan is a repeat.
    EXPECT_EQ(gescand->invoercontract, (json{{"a", "b"}, {"metadata", json::object()}}));
    EXPECT_EQ(gescand->ruleset_versie, "test");

    // The changed answer moves the previous result into the history; the repeat right after it
    // only takes the latest result's place, so the count stays 1.
    scan({{"a", "c"}});
    EXPECT_EQ(aantal_eerder(), 1u);
    scan({{"a", "c"}});
    EXPECT_EQ(aantal_eerder(), 1u);

    const auto ruleset_pad = map_.pad() / velmo::configuratie::ruleset_bestand;
    auto ruleset = json::parse(lees_tekst(ruleset_pad));
    // Only the version text changes and the rule stays the same, yet this must count as a new step
    // because the result was judged by another ruleset.
    ruleset["_meta"]["ruleset_versie"] = "test 2";
    schrijf_tekst(ruleset_pad, ruleset.dump());
    scan({{"a", "c"}});
    EXPECT_EQ(aantal_eerder(), 2u);

    // Adding a copy without gescand brings the history from 2 to 3. The next scan has the same
    // answers but no record to compare with, so it adds a step too and the count becomes 4.
    ASSERT_TRUE(wijzig_beoordelingsbestand(pad, [&](Beoordeling& b) {
        auto van_cli = *b.resultaat;
        van_cli.gescand.reset();
        voeg_resultaat_toe(b, std::move(van_cli));
        return std::expected<void, std::string>{};
    }));
    scan({{"a", "c"}});
    EXPECT_EQ(aantal_eerder(), 4u);
}

TEST_F(BeoordelingCommands, AScanWithoutAFileIsComparedButWritesNothing) {
    test::schrijf_resources(map_.pad(), json::array({test::veldregel("R1", "a == c")}));
    // No choice is queued and no save is done, so the session has no file and keeps the result in
    // memory only. R1 fails here and holds in the second scan, which makes it solved.
    const auto eerste = voer_scan_uit_command(app_, sessie_, ScanCommandInvoer{json{{"a", "b"}}});
    ASSERT_TRUE(eerste);
    EXPECT_FALSE(eerste->contains("beoordeling_bestand"));
    const auto tweede = voer_scan_uit_command(app_, sessie_, ScanCommandInvoer{json{{"a", "c"}}});
    ASSERT_TRUE(tweede);
    EXPECT_EQ((*tweede)["vergelijking"]["opgelost"], json::array({"R1"}));
    EXPECT_EQ(huidige().beoordeling.geschiedenis.size(), 1u);
    EXPECT_EQ(huidige().pad, std::nullopt);
}

// The copy in progress lives under XDG_DATA_HOME, else under HOME; the environment is the
// test's own for the length of one case.
class Tussenstand : public BeoordelingCommands {
  protected:
    // Only variables that are set are stored, so a name missing from bewaard_ means it was unset
    // and TearDown removes it again instead of making it empty.
    void SetUp() override {
        for (const char* naam : {"XDG_DATA_HOME", "HOME"}) {
            if (const char* waarde = std::getenv(naam)) bewaard_[naam] = waarde;
        }
    }
    void TearDown() override {
        for (const char* naam : {"XDG_DATA_HOME", "HOME"}) {
            if (bewaard_.contains(naam))
                setenv(naam, bewaard_[naam].c_str(), 1);
            else
                unsetenv(naam);
        }
    }
    std::map<std::string, std::string> bewaard_;
};

TEST_F(Tussenstand, ThePlaceFollowsTheBaseDirectoryRules) {
    struct Geval {
        const char* xdg;
        const char* home;
        std::optional<fs::path> pad;
    };
    // A null pointer means unset and "" means set but empty. An empty or relative XDG_DATA_HOME is
    // ignored in favour of HOME, and with neither variable there is no place at all.
    for (const auto& geval : std::vector<Geval>{
             {"/data", "/home/anna", fs::path{"/data/velmo-quickscan"}},
             {nullptr, "/home/anna", fs::path{"/home/anna/.local/share/velmo-quickscan"}},
             {"relatief", "/home/anna", fs::path{"/home/anna/.local/share/velmo-quickscan"}},
             {"", "/home/anna", fs::path{"/home/anna/.local/share/velmo-quickscan"}},
             {nullptr, nullptr, std::nullopt},
         }) {
        geval.xdg ? setenv("XDG_DATA_HOME", geval.xdg, 1) : unsetenv("XDG_DATA_HOME");
        geval.home ? setenv("HOME", geval.home, 1) : unsetenv("HOME");
        EXPECT_EQ(tussenstand_map(), geval.pad) << (geval.xdg ? geval.xdg : "-");
    }
}

// Each window writes its own copy; at start only the copy of a window that is gone is offered,
// named by its organisation and time, and it becomes the new window's own.
TEST_F(Tussenstand, OnlyTheCopyOfAWindowThatIsGoneIsOffered) {
    setenv("XDG_DATA_HOME", map_.pad().c_str(), 1);
    // The folder does not exist yet; that is an ordinary null answer, not an error.
    EXPECT_EQ(*roep(lees_tussenstand_naam), CommandAntwoord{nlohmann::ordered_json(nullptr)});

    ASSERT_TRUE(
        roep(bewaar_tussenstand_naam,
             {{"invoer", {{"paginastatus", paginastatus}, {"invoercontract", half_contract()}}}})
            ->has_value());
    const auto map = map_.pad() / "velmo-quickscan";
    // The process id in the name keeps windows that run side by side from overwriting each other's
    // copy.
    const auto eigen = map / ("tussenstand-" + std::to_string(::getpid()) + ".json");
    EXPECT_EQ(tussenstand_pad(), eigen);
    ASSERT_TRUE(lees_beoordelingsbestand(eigen));
    EXPECT_EQ(huidige(), HuidigeBeoordeling{}) << "the copy is no save";
    EXPECT_EQ(*roep(lees_tussenstand_naam), CommandAntwoord{nlohmann::ordered_json(nullptr)})
        << "this window's own copy is not offered to itself";

    // Another window that still runs holds its slot; one that is gone holds none.
    const auto levend = map / "tussenstand-1.json";
    fs::copy_file(eigen, levend);
    // A flock belongs to the open file description, not to the process, so a lock held through
    // this descriptor blocks a new open of the same slot even within this test. It thereby acts as
    // another running window.
    const int slot = ::open((map / "tussenstand-1.slot").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::flock(slot, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(*roep(lees_tussenstand_naam), CommandAntwoord{nlohmann::ordered_json(nullptr)});
    // This copy has no slot file, so no window can be holding it and it may be offered.
    const auto weg = map / "tussenstand-2.json";
    fs::copy_file(eigen, weg);
    // The own copy is removed first, so that finding eigen again further on proves that the other
    // copy was taken over.
    ASSERT_TRUE(verwijder_tussenstand());
    EXPECT_FALSE(fs::exists(eigen));
    EXPECT_TRUE(verwijder_tussenstand()) << "gone already is fine";

    const auto antwoord = roep(lees_tussenstand_naam);
    ASSERT_TRUE(antwoord && *antwoord);
    EXPECT_EQ((**antwoord)["paginastatus"], paginastatus);
    EXPECT_EQ((**antwoord)["heeft_resultaat"], false);
    EXPECT_EQ((**antwoord)["organisatie"], "Korenschoof");
    EXPECT_TRUE(util::lees_rfc3339((**antwoord)["bewaard_op"].get<std::string>()));
    EXPECT_EQ(huidige().beoordeling.paginastatus, paginastatus);
    // The restored work has no path, just like an assessment that was never saved.
    EXPECT_EQ(huidige().pad, std::nullopt);
    EXPECT_FALSE(fs::exists(weg));
    EXPECT_TRUE(lees_beoordelingsbestand(eigen)) << "taken over as this window's own";
    EXPECT_TRUE(lees_beoordelingsbestand(levend)) << "the running window's copy is left alone";
    ::close(slot);

    // A damaged copy is not offered.
    schrijf_tekst(map / "tussenstand-3.json", "{\"formaat\": \"velmo-quickscan-beoordeling\", ");
    // With the slot closed, tussenstand-1 would now be offered as well. Both readable copies are
    // removed, so the null answer can only come from refusing the damaged one.
    fs::remove(levend);
    fs::remove(eigen);
    EXPECT_EQ(*roep(lees_tussenstand_naam), CommandAntwoord{nlohmann::ordered_json(nullptr)});
}

// A copy that cannot be written is an error the page shows; a link at its place is not followed.
TEST_F(Tussenstand, ACopyThatCannotBeWrittenIsAnErrorAndALinkIsNotFollowed) {
    setenv("XDG_DATA_HOME", map_.pad().c_str(), 1);
    const auto bewaar_kopie = [&] {
        return *roep(
            bewaar_tussenstand_naam,
            {{"invoer", {{"paginastatus", paginastatus}, {"invoercontract", half_contract()}}}});
    };
    const auto map = map_.pad() / "velmo-quickscan";
    fs::create_directories(map);
    const auto elders = map_.pad() / "elders.json";
    schrijf_tekst(elders, "van iemand anders");
    // tussenstand_pad() has a value here because XDG_DATA_HOME is set to an absolute path above.
    fs::create_symlink(elders, *tussenstand_pad());
    const auto gelinkt = bewaar_kopie();
    ASSERT_FALSE(gelinkt.has_value());
    EXPECT_EQ(tekstvorm(gelinkt.error()),
              "Tussenstand bewaren mislukt: " + tussenstand_pad()->string() +
                  ": symbolische koppeling, niet gevolgd");
    EXPECT_EQ(lees_tekst(elders), "van iemand anders");

    fs::remove(*tussenstand_pad());
    // A folder at the copy's place makes the write fail in the system itself, and that system
    // message must reach the page.
    fs::create_directory(*tussenstand_pad());
    const auto map_erop = bewaar_kopie();
    ASSERT_FALSE(map_erop.has_value());
    EXPECT_NE(tekstvorm(map_erop.error()).find("Is a directory"), std::string::npos);
}

}  // namespace
}  // namespace velmo_quickscan

namespace velmo_quickscan {
namespace {

TEST(RapportVoortgang, ComparesWithTheScanBeforeAndListsEveryEarlierScan) {
    const auto uitslag = [](std::string datum, double procent) {
        return Scanuitslag{std::move(datum), procent, risk_scorer::ScoreKlasse::Oranje, 1, 2, 3};
    };
    Beoordeling beoordeling;
    // The current rules supply article and title for the findings. R2 is left out on purpose, to
    // show what happens to a finding whose rule no longer exists.
    const std::vector<report_generator::RegelResultaat> regels = {
        {"R1", "Art. 5", "Titel R1", "goed", "hoog", "", "", {}},
        {"R3", "Art. 30", "Titel R3", "verkeerd", "hoog", "", "", {}}};
    EXPECT_EQ(rapport_voortgang(beoordeling, regels), std::nullopt) << "no result";
    beoordeling.resultaat =
        BeoordelingResultaat{uitslag("2026-06-01T00:00:00Z", 80), {{"R3", {}}}, {}, {}};
    EXPECT_EQ(rapport_voortgang(beoordeling, regels), std::nullopt) << "no earlier scan";

    // The history runs from oldest to newest, and only its last entry is compared with. R3 was
    // already found in January but not in March, so it counts as new; R1 and R2 were found in
    // March and are gone now, so they are solved.
    beoordeling.geschiedenis = {{uitslag("2026-01-01T00:00:00Z", 40), {"R1", "R2", "R3"}},
                                {uitslag("2026-03-01T00:00:00Z", 60), {"R1", "R2"}}};
    const auto voortgang = rapport_voortgang(beoordeling, regels);
    ASSERT_TRUE(voortgang);
    EXPECT_EQ(voortgang->vorige,
              (report_generator::Scanstand{"2026-03-01T00:00:00Z", 60, "Oranje", 1, 2, 3}));
    EXPECT_EQ(voortgang->huidige.compliance_percentage, 80);
    // R2 is still listed as solved, but with empty article and title because no current rule
    // provides them.
    EXPECT_EQ(voortgang->opgelost, (std::vector<report_generator::Voortgangsbevinding>{
                                       {"R1", "Art. 5", "Titel R1"}, {"R2", "", ""}}));
    EXPECT_EQ(voortgang->nieuw,
              (std::vector<report_generator::Voortgangsbevinding>{{"R3", "Art. 30", "Titel R3"}}));
    // The list includes the scan that also serves as vorige, and it keeps the oldest first.
    ASSERT_EQ(voortgang->eerdere_scans.size(), 2u);
    EXPECT_EQ(voortgang->eerdere_scans[0].datum, "2026-01-01T00:00:00Z");
}

}  // namespace
}  // namespace velmo_quickscan
