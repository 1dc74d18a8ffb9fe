/*
 * Exercises the road from a finished scan to a PDF on disk: reading the arguments, gathering the
 * explanations, building the report's input, working out the target path and writing the file. The
 * separate steps are tested first on values made by hand; the RapportCommand fixture then runs a
 * real scan and lets genereer_rapport_command take its results from the same ScanSessie. A scan
 * must come first, because results and scores reach the report only through that session. The PDFs
 * are read back with the outside tools pdftotext and pdfinfo, and failures are checked by their
 * text.
 */
#include "velmo_quickscan/commands/rapport_command.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <regex>

#include "hulp.hpp"
#include "test_app_handle.hpp"
#include "velmo/configuratie.hpp"
#include "velmo_quickscan/commands/scan_command.hpp"

namespace velmo_quickscan {
namespace {

using nlohmann::json;
using scan_engine_qs::RegelResultaat;
using scan_engine_qs::RegelStatus;
using scan_engine_qs::RisicoNiveau;
using test::TestAppHandle;
using test::TijdelijkeMap;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A success gets the prefix "antwoord ", so a comparison with it is not met by an error, and a
// mismatch prints the error's text.
std::string tekst_van(const CommandUitkomst<std::string>& antwoord) {
    return antwoord ? "antwoord " + *antwoord : tekstvorm(antwoord.error());
}

// Runs the command line in a shell and collects its standard output; the exit code is dropped.
// Callers that want to see a tool's complaint in a failed match add 2>&1. If the pipe cannot be
// opened the result is empty.
std::string uitvoer_van(const std::string& opdracht) {
    std::string uitvoer;
    if (FILE* pijp = popen(opdracht.c_str(), "r")) {
        char blok[4096];
        for (std::size_t n; (n = fread(blok, 1, sizeof blok, pijp)) > 0;) {
            uitvoer.append(blok, n);
        }
        pclose(pijp);
    }
    return uitvoer;
}

// Sets or clears an environment variable for one scope.
class Omgeving {
  public:
    // A null waarde clears the variable. The old value is kept first, because after setenv or
    // unsetenv it can no longer be asked for.
    Omgeving(const char* naam, const char* waarde) : naam_(naam) {
        if (const char* oud = std::getenv(naam)) {
            // Copied into a string: the pointer from getenv may no longer be valid once the
            // variable changes.
            oud_ = oud;
        }
        waarde ? setenv(naam, waarde, 1) : unsetenv(naam);
    }
    // A variable that did not exist before is removed again, not set to an empty text.
    ~Omgeving() { oud_ ? setenv(naam_, oud_->c_str(), 1) : unsetenv(naam_); }
    Omgeving(const Omgeving&) = delete;
    Omgeving& operator=(const Omgeving&) = delete;

  private:
    const char* naam_;
    std::optional<std::string> oud_;
};

TEST(LeesRapportCommandInvoer, NeedsAllFiveKeysAsStrings) {
    // The key "extra" is unknown and must not be in the way; open_vragen is left out, which reads
    // as an empty list.
    const json volledig = {{"organisatie_naam", "Bakkerij"}, {"kvk_nummer", "12345678"},
                           {"rapport_pad", "/tmp/r.pdf"},    {"scan_id", "QS-1"},
                           {"scan_modus", "quick_scan"},     {"extra", 1}};
    const auto gelezen = lees_rapport_command_invoer(json{{"invoer", volledig}});
    ASSERT_TRUE(gelezen.has_value()) << tekstvorm(gelezen.error());
    EXPECT_EQ(gelezen->rapport_pad, "/tmp/r.pdf");
    EXPECT_EQ(gelezen->scan_modus, "quick_scan");
    EXPECT_TRUE(gelezen->open_vragen.empty());
    auto met_vragen = volledig;
    met_vragen["open_vragen"] = {"Is MFA verplicht?", "Systeem 1: CRM: Versleuteld?"};
    const auto met = lees_rapport_command_invoer(json{{"invoer", met_vragen}});
    ASSERT_TRUE(met.has_value()) << tekstvorm(met.error());
    EXPECT_EQ(met->open_vragen,
              (std::vector<std::string>{"Is MFA verplicht?", "Systeem 1: CRM: Versleuteld?"}));

    // Gathers 14 bad arguments: these two, two wrong shapes of open_vragen, and for each of the
    // five required keys one without it and one with a number.
    std::vector<json> fout = {json(), json{{"invoer", "tekst"}}};
    for (const json& verkeerd : {json("Is MFA verplicht?"), json::array({"a", 1})}) {
        auto zo = volledig;
        zo["open_vragen"] = verkeerd;
        fout.push_back({{"invoer", zo}});
    }
    for (const char* sleutel :
         {"organisatie_naam", "kvk_nummer", "rapport_pad", "scan_id", "scan_modus"}) {
        json zonder = volledig;
        zonder.erase(sleutel);
        fout.push_back({{"invoer", zonder}});
        json getal = volledig;
        getal[sleutel] = 5;
        fout.push_back({{"invoer", getal}});
    }
    for (const auto& argumenten : fout) {
        const auto antwoord = lees_rapport_command_invoer(argumenten);
        ASSERT_FALSE(antwoord.has_value()) << argumenten.dump();
        EXPECT_THAT(tekstvorm(antwoord.error()), HasSubstr("'invoer'"));
        EXPECT_THAT(tekstvorm(antwoord.error()), HasSubstr("genereer_rapport_command"));
    }
}

scan_engine_qs::Regel regel_met_teksten(std::string rule_id, std::string toelichting,
                                        std::string aanbeveling) {
    scan_engine_qs::Regel regel;
    regel.rule_id = std::move(rule_id);
    regel.toelichting = std::move(toelichting);
    regel.aanbeveling = std::move(aanbeveling);
    return regel;
}

TEST(ToelichtingenVan, LastRuleWinsAndAttentionPointsFillIdsNoRuleHas) {
    scan_engine_qs::Ruleset ruleset;
    // The two rules with id A show that a later rule replaces an earlier one as a whole. Only the
    // second gets a linked field, so that field too must come from it.
    ruleset.regels = {regel_met_teksten("A", "eerste", "x"), regel_met_teksten("A", "laatste", "y"),
                      regel_met_teksten("B", "", "doe iets")};
    ruleset.regels[1].gekoppeld_veld = "organisatie.a";
    // Point B shares its id with a rule and must be ignored entirely, even where the rule's own
    // toelichting is empty; bsn has no rule and fills its own entry.
    std::vector<scan_engine_qs::Aandachtspunt> punten = {
        {"B", "Art. 9", "Punt B", "niet gebruikt", "niet gebruikt"},
        {"bsn", "UAVG art. 46", "BSN", "uitleg bsn", "advies bsn"}};
    punten[1].gekoppeld_veld = "dataopslag.bsn_wettelijke_grondslag";
    const auto toelichtingen = toelichtingen_van(ruleset, punten);
    ASSERT_EQ(toelichtingen.size(), 3u);
    EXPECT_EQ(toelichtingen.at("A").toelichting, "laatste");
    EXPECT_EQ(toelichtingen.at("A").aanbeveling, "y");
    EXPECT_EQ(toelichtingen.at("B").toelichting, "");
    EXPECT_EQ(toelichtingen.at("B").aanbeveling, "doe iets");
    EXPECT_EQ(toelichtingen.at("bsn").toelichting, "uitleg bsn");
    EXPECT_EQ(toelichtingen.at("bsn").aanbeveling, "advies bsn");
    // The field of the answer behind it travels along, for the result screen's way back.
    EXPECT_EQ(toelichtingen.at("A").gekoppeld_veld, "organisatie.a");
    EXPECT_EQ(toelichtingen.at("B").gekoppeld_veld, std::nullopt);
    EXPECT_EQ(toelichtingen.at("bsn").gekoppeld_veld, "dataopslag.bsn_wettelijke_grondslag");
}

TEST(NaarRapportInvoer, CarriesResultsDocumentsAndPointsInOrderWithTheirExplanations) {
    const RapportCommandInvoer invoer{"Bakkerij", "12345678", "/tmp/r.pdf", "QS-9", "quick_scan"};
    ScanResultaten resultaten;
    resultaten.regels = {{"Titel 1",
                          "R1",
                          "Art. 5",
                          RegelStatus::Deels,
                          RisicoNiveau::Midden,
                          scan_engine_qs::BoeteCategorie::Categorie1,
                          {"CRM", "Mailtool"}},
                         {"Titel 2", "R2", "Art. 32", RegelStatus::Goed, RisicoNiveau::Hoog,
                          scan_engine_qs::BoeteCategorie::Categorie2},
                         // A finding of an attention point: its texts come from the point.
                         {"BSN", "bsn", "UAVG art. 46", RegelStatus::Verkeerd, RisicoNiveau::Hoog,
                          scan_engine_qs::BoeteCategorie::Categorie2}};
    // D1 was found and has a time and a hash; D2 has neither, and these stay empty in the report.
    resultaten.documentcontroles = {
        {"dpia.pdf", "/d/dpia.pdf", "2025-01-15T08:30:12+00:00", std::string(64, 'a'), "D1",
         RegelStatus::Goed, "dpia"},
        {"weg.pdf", "/d/weg.pdf", "", "", "D2", RegelStatus::Verkeerd, "privacybeleid"}};
    // The breach is a finding above; only the informative point gets the final section.
    resultaten.aandachtspunten = {
        {"bsn", "UAVG art. 46", "BSN", "uitleg bsn", "advies bsn", RisicoNiveau::Hoog, {}},
        {"kinderen", "Art. 8 AVG", "Kinderen", "uitleg kinderen", "advies kinderen", {}, {}}};
    risk_scorer::ScorerUitvoer scorer;
    scorer.risico_score.compliance_percentage = 50.0;
    scorer.risico_score.score_klasse = risk_scorer::ScoreKlasse::Oranje;
    scorer.risico_score.midden = 1;
    scan_engine_qs::Ruleset ruleset;
    ruleset.meta.ruleset_versie = "1.0.7";
    // R2 is the only rule with texts: R1 must come out with empty ones, while bsn gets them from
    // its attention point.
    ruleset.regels = {regel_met_teksten("R2", "uitleg", "advies")};

    const auto rapport = naar_rapport_invoer(invoer, resultaten, scorer, ruleset);
    EXPECT_EQ(rapport.ruleset_versie, "1.0.7");
    EXPECT_EQ(rapport.organisatie_naam, "Bakkerij");
    EXPECT_EQ(rapport.kvk_nummer, "12345678");
    EXPECT_EQ(rapport.scan_id, "QS-9");
    EXPECT_EQ(rapport.scan_modus, "quick_scan");
    // The time is not known beforehand, so only its form is checked: UTC, with no fraction or one
    // of 3, 6 or 9 digits.
    EXPECT_TRUE(std::regex_match(
        rapport.datum,
        std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
        << rapport.datum;
    ASSERT_EQ(rapport.resultaten.size(), 3u);
    // Status and risk level become lower-case words here, whereas the score class below keeps its
    // capital.
    EXPECT_EQ(rapport.resultaten[0],
              (report_generator::RegelResultaat{
                  "R1", "Art. 5", "Titel 1", "deels", "midden", "", "", {"CRM", "Mailtool"}}));
    EXPECT_EQ(rapport.resultaten[1],
              (report_generator::RegelResultaat{"R2", "Art. 32", "Titel 2", "goed", "hoog",
                                                "uitleg", "advies"}));
    EXPECT_EQ(rapport.resultaten[2],
              (report_generator::RegelResultaat{"bsn", "UAVG art. 46", "BSN", "verkeerd", "hoog",
                                                "uitleg bsn", "advies bsn"}));
    EXPECT_EQ(rapport.score_klasse, "Oranje");
    EXPECT_EQ(rapport.compliance_percentage, 50.0);
    EXPECT_EQ(rapport.midden, 1u);
    EXPECT_EQ(rapport.documenten,
              (std::vector<report_generator::GecontroleerdDocument>{
                  {"dpia", "dpia.pdf", "/d/dpia.pdf", "2025-01-15T08:30:12+00:00", "goed",
                   std::string(64, 'a')},
                  {"privacybeleid", "weg.pdf", "/d/weg.pdf", "", "verkeerd", ""}}));
    EXPECT_EQ(rapport.aandachtspunten,
              (std::vector<report_generator::Aandachtspunt>{
                  {"Art. 8 AVG", "Kinderen", "uitleg kinderen", "advies kinderen"}}));
}

TEST(NaarRapportInvoer, UserComesFromUserThenUsername) {
    // An empty USER counts as set and gives an empty name. A USER that is not valid UTF-8, such as
    // the single byte \xff, is passed over in favour of USERNAME. With neither set the name is
    // "Onbekend".
    const struct {
        const char* user;
        const char* username;
        const char* gebruiker;
    } gevallen[] = {
        {"alice", "bob", "alice"}, {nullptr, "bob", "bob"}, {nullptr, nullptr, "Onbekend"},
        {"", "bob", ""},           {"\xff", "bob", "bob"},
    };
    for (const auto& geval : gevallen) {
        Omgeving user("USER", geval.user);
        Omgeving username("USERNAME", geval.username);
        EXPECT_EQ(naar_rapport_invoer({}, {}, {}, {}).gebruiker, geval.gebruiker);
    }
}

// What the user typed as folder, joined with the page's file name, as the report lands.
TEST(RapportDoelpad, TrimsExpandsHomeAndRefusesRelativeFolders) {
    const Omgeving thuis("HOME", "/home/tester");
    // The folder part and the whole text are both trimmed, and the no-break space (\xc2\xa0)
    // counts as white space: "\t/tmp/x \xc2\xa0/r.pdf\n" becomes /tmp/x/r.pdf. Spaces inside a
    // name stay. A tilde stands for HOME only as the entire first part, so " ~ /r.pdf" works and
    // "~x/r.pdf" is refused as not absolute. "~/" passes here although no file name follows.
    const struct {
        const char* getypt;
        const char* pad;  // nullptr: refused
    } gevallen[] = {
        {"/tmp/x/r.pdf", "/tmp/x/r.pdf"},
        {" /tmp/x/r.pdf", "/tmp/x/r.pdf"},
        {"\t/tmp/x \xc2\xa0/r.pdf\n", "/tmp/x/r.pdf"},
        {"/map met spaties/r r.pdf", "/map met spaties/r r.pdf"},
        {"~/x/r.pdf", "/home/tester/x/r.pdf"},
        {" ~ /r.pdf", "/home/tester/r.pdf"},
        {"rapporten/r.pdf", nullptr},
        {"~/", "/home/tester/"},
        {"~x/r.pdf", nullptr},
        {"./r.pdf", nullptr},
        {"r.pdf", nullptr},
        {"", nullptr},
    };
    for (const auto& geval : gevallen) {
        const auto pad = rapport_doelpad(geval.getypt);
        if (geval.pad == nullptr) {
            ASSERT_FALSE(pad.has_value()) << geval.getypt;
            EXPECT_THAT(tekstvorm(pad.error()),
                        ::testing::MatchesRegex("VELMO-RAPPORT-005: schrijven naar schijf "
                                                "mislukt: '.*' is geen volledig pad; kies een map "
                                                "die met / begint"));
        } else {
            // A refusal turns into an empty text, which none of the accepted cases expects, so it
            // fails the comparison instead of throwing.
            EXPECT_EQ(pad.value_or(""), geval.pad) << geval.getypt;
        }
    }
    // Laid over the HOME set above; the two are undone in reverse order, so the value from before
    // the test comes back last.
    const Omgeving zonder("HOME", nullptr);
    EXPECT_EQ(tekst_van(rapport_doelpad("~/r.pdf")),
              "VELMO-RAPPORT-005: schrijven naar schijf mislukt: ~/r.pdf: de thuismap (HOME) is "
              "niet bekend");
}

// The overview's judgement of a folder, in words: the report command's own rule on the path, then
// what the disk says; a missing folder is no objection, it is made when the report is written.
TEST(RapportMap, JudgesTheFolderInWordsBeforeTheScan) {
    const TijdelijkeMap map;
    const TijdelijkeMap resources;
    const Omgeving thuis("HOME", map.pad().c_str());
    test::schrijf_tekst(map.pad() / "bestand", "x");
    std::filesystem::create_directory(map.pad() / "dicht");
    std::filesystem::permissions(map.pad() / "dicht", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_exec);
    // Root is not held back by permission bits, so then the folder without write permission draws
    // no objection.
    const bool als_root = ::geteuid() == 0;
    // bestaat is about the typed path itself, bezwaar about whether a report could go there, so
    // one does not follow from the other: a plain file exists and is refused, a new folder does
    // not exist and is fine. For a path that is not there yet the nearest existing parent is
    // judged, so .../dicht/onder is refused with the name of .../dicht, and .../bestand/onder with
    // that of the file.
    const struct {
        std::string getypt;
        std::optional<std::string> bezwaar;
        bool bestaat;
    } gevallen[] = {
        {map.pad().string(), std::nullopt, true},
        {" " + map.pad().string() + "/ ", std::nullopt, true},
        {"~", std::nullopt, true},
        {map.pad().string() + "/nieuw/rapporten", std::nullopt, false},
        {"Rapporten school",
         "'Rapporten school' is geen volledig pad; kies een map die met / begint", false},
        {"   ", "kies een map", false},
        {(map.pad() / "bestand").string(),
         "'" + (map.pad() / "bestand").string() + "' is een bestand, geen map", true},
        {(map.pad() / "bestand" / "onder").string(),
         "'" + (map.pad() / "bestand").string() + "' is een bestand, geen map", false},
        {(map.pad() / "dicht" / "onder").string(),
         als_root ? std::nullopt
                  : std::optional<std::string>("je mag niet schrijven in de map '" +
                                               (map.pad() / "dicht").string() + "'"),
         false},
        {(resources.pad() / "rapporten").string(),
         "'" + (resources.pad() / "rapporten").string() + "' is een map van het programma zelf (" +
             resources.pad().string() + "); kies een eigen map",
         false},
    };
    for (const auto& geval : gevallen) {
        const auto oordeel = beoordeel_rapportmap(geval.getypt, resources.pad());
        EXPECT_EQ(oordeel.bezwaar, geval.bezwaar) << geval.getypt;
        EXPECT_EQ(oordeel.bestaat, geval.bestaat) << geval.getypt;
    }
    std::filesystem::permissions(map.pad() / "dicht", std::filesystem::perms::owner_all);
}

// Each test starts with a session that already holds a finished scan, and with two temporary
// folders: one as the program's resources, one for output.
class RapportCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // The contract below is {"a": "b"}, so R1 (a == b) holds and R2 (a == c) does not, which
        // gives the report one failed rule to act on.
        test::schrijf_resources(
            resources.pad(), json::array({test::veldregel("R1"), test::veldregel("R2", "a == c")}));
        ASSERT_TRUE(
            voer_scan_uit_command(app, sessie, ScanCommandInvoer{{{"a", "b"}}}).has_value());
    }

    RapportCommandInvoer invoer_naar(const std::filesystem::path& pad) const {
        return {"Bakkerij De Korenaar", "12345678", pad.string(), "QS-1700000000000", "quick_scan"};
    }

    // The log path is an argument of the command, so tests keep theirs in the temporary folder as
    // well; its folder log does not exist beforehand.
    CommandUitkomst<std::string> rapport(const std::filesystem::path& pad) {
        return genereer_rapport_command(app, sessie, invoer_naar(pad),
                                        uit / "log" / "benchmark_log.jsonl");
    }

    TijdelijkeMap resources;
    TijdelijkeMap uit;
    TestAppHandle app{resources.pad()};
    ScanSessie sessie;
};

TEST_F(RapportCommand, WritesTheReportIntoNewFoldersAndLogsOneLine) {
    const auto pad = uit / "a" / "b" / "c" / "rapport.pdf";
    EXPECT_EQ(tekst_van(rapport(pad)), "antwoord " + pad.string());

    const auto tekst = uitvoer_van("pdftotext -layout '" + pad.string() + "' - 2>&1");
    EXPECT_THAT(tekst, HasSubstr("Bakkerij De Korenaar"));
    EXPECT_THAT(tekst, HasSubstr("Titel R2"));
    EXPECT_THAT(tekst, HasSubstr("Aanbeveling R2"));
    EXPECT_THAT(uitvoer_van("pdfinfo '" + pad.string() + "' 2>&1"), HasSubstr("Pages:"));

    const auto log = test::lees_tekst(uit / "log" / "benchmark_log.jsonl");
    // One newline means one complete line, so the whole log can be parsed as a single JSON value
    // below.
    ASSERT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_EQ(json::parse(log).size(), 9u);
}

// A report made later in the same run still has the scan's documents and attention points, its
// progress since the set-up's scan and the register of the scan's contract.
TEST_F(RapportCommand, ReportOfAnExtendedScanEndsWithItsPointsAndCheckedDocuments) {
    // Replaces the set-up's rules between the two scans: the first one had R1 and R2, the second
    // has R1, D1 and D2.
    test::schrijf_resources(resources.pad(),
                            json::array({test::veldregel("R1"), test::documentregel("D1", "dpia"),
                                         test::documentregel("D2", "privacybeleid")}));
    const auto dpia = uit / "dpia versie 3.pdf";
    test::schrijf_tekst(dpia, "DPIA camerabewaking");
    // Both documents are listed, yet only the DPIA is on disk; the other must end up as "Niet
    // gevonden".
    const json contract =
        test::uitgebreid_contract({{"dpia", "dpia versie 3.pdf", dpia},
                                   {"privacybeleid", "privacy.pdf", uit / "privacy.pdf"}});
    ASSERT_TRUE(voer_scan_uit_command(app, sessie, ScanCommandInvoer{contract}).has_value());
    const auto pad = uit / "rapport.pdf";
    // The page names the questions answered "Weet ik niet"; the report lists them.
    auto invoer = invoer_naar(pad);
    invoer.open_vragen = {"Is tweestapsverificatie (MFA) verplicht?", "Systeem 1: CRM: Land?"};
    ASSERT_EQ(tekst_van(genereer_rapport_command(app, sessie, invoer,
                                                 uit / "log" / "benchmark_log.jsonl")),
              "antwoord " + pad.string());

    const auto tekst = uitvoer_van("pdftotext -layout '" + pad.string() + "' - 2>&1");
    const auto open = tekst.find("Niet beantwoorde vragen");
    const auto punten = tekst.find("Aandachtspunten");
    const auto documenten = tekst.find("Gecontroleerde documenten");
    // find returns npos for a heading that is absent, and npos is the largest value there is, so
    // presence is settled before places are compared.
    ASSERT_NE(open, std::string::npos) << tekst;
    ASSERT_NE(punten, std::string::npos) << tekst;
    ASSERT_NE(documenten, std::string::npos) << tekst;
    EXPECT_LT(tekst.find("Actielijst"), open);
    EXPECT_LT(open, punten);
    EXPECT_THAT(tekst, HasSubstr("\u2022 Is tweestapsverificatie (MFA) verplicht?"));
    EXPECT_THAT(tekst, HasSubstr("\u2022 Systeem 1: CRM: Land?"));
    EXPECT_LT(punten, documenten);
    EXPECT_THAT(tekst, HasSubstr("Art. 9 AVG | Titel a"));
    EXPECT_THAT(tekst, HasSubstr("Toelichting a"));
    EXPECT_THAT(tekst, HasSubstr("Aanbeveling: Aanbeveling a"));
    // sha256sum prints the 64 hex digits first, so the hash in the report is held against one
    // worked out by another program.
    const auto sha = uitvoer_van("sha256sum '" + dpia.string() + "'").substr(0, 64);
    EXPECT_THAT(tekst, HasSubstr("DPIA | dpia versie 3.pdf"));
    EXPECT_THAT(tekst, HasSubstr("Pad: " + dpia.string()));
    EXPECT_THAT(tekst, HasSubstr("SHA-256: " + sha));
    EXPECT_THAT(tekst, HasSubstr("Privacybeleid | privacy.pdf"));
    EXPECT_THAT(tekst, HasSubstr("Status: Niet gevonden"));
    // The set-up's scan came first in this session's assessment: progress follows, and the
    // register drafted from the scan's contract closes the report.
    const auto voortgang = tekst.find("Voortgang sinds de vorige scan");
    EXPECT_LT(documenten, voortgang);
    EXPECT_LT(voortgang, tekst.find("Verwerkingsregister (concept)"));
    // The space before the 9 and the newline after it rule out 19 or 90.
    EXPECT_THAT(uitvoer_van("pdfinfo '" + pad.string() + "' 2>&1"), ContainsRegex("Pages: +9\n"));
}

// An existing file is never replaced: each report takes the first free numbered name, and the
// last one written is what open_rapport opens.
TEST_F(RapportCommand, SameScanServesRepeatedReportsUnderNumberedNames) {
    // The dot in .v1 shows that the number goes before the last extension only.
    const auto pad = uit / "Bakkerij De Korenaar.v1.pdf";
    const std::string bestaand = "vorig rapport\0met nul en \xff";
    test::schrijf_tekst(pad, bestaand);
    // With the plain name and (3) taken, the first report gets (2) and the second must step over
    // (3) to (4).
    test::schrijf_tekst(uit / "Bakkerij De Korenaar.v1 (3).pdf", "derde");
    const auto tweede = uit / "Bakkerij De Korenaar.v1 (2).pdf";
    const auto vierde = uit / "Bakkerij De Korenaar.v1 (4).pdf";

    EXPECT_EQ(tekst_van(rapport(pad)), "antwoord " + tweede.string());
    EXPECT_EQ(test::inhoud(sessie.laatste_rapport), tweede);
    EXPECT_EQ(tekst_van(rapport(pad)), "antwoord " + vierde.string());
    EXPECT_EQ(test::inhoud(sessie.laatste_rapport), vierde);

    EXPECT_EQ(test::lees_tekst(pad), bestaand);
    EXPECT_EQ(test::lees_tekst(uit / "Bakkerij De Korenaar.v1 (3).pdf"), "derde");
    EXPECT_THAT(test::lees_tekst(tweede), StartsWith("%PDF-"));
    EXPECT_THAT(test::lees_tekst(vierde), StartsWith("%PDF-"));
    const auto log = test::lees_tekst(uit / "log" / "benchmark_log.jsonl");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

TEST_F(RapportCommand, BenchmarkLogFailureOnlyWritesALineToStandardError) {
    // A plain file where the log's folder should be makes the log impossible to write.
    test::schrijf_tekst(uit / "bestand", "geen map");
    const auto pad = uit / "rapport.pdf";
    ::testing::internal::CaptureStderr();
    const auto antwoord =
        genereer_rapport_command(app, sessie, invoer_naar(pad), uit / "bestand" / "log.jsonl");
    const auto stderr_tekst = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(tekst_van(antwoord), "antwoord " + pad.string());
    EXPECT_TRUE(std::filesystem::exists(pad));
    EXPECT_TRUE(std::regex_search(
        stderr_tekst,
        std::regex("(^|\n)VELMO-BENCHMARK-001: benchmarklogregel schrijven mislukt: [^\n]+\n")))
        << stderr_tekst;
}

TEST_F(RapportCommand, FileAndFolderErrors) {
    test::schrijf_tekst(uit / "bestand", "geen map");
    std::filesystem::create_directory(uit / "map");
    // A file in the place of a folder stops the making of folders (004). An existing folder as
    // target, an empty path, a path ending in a slash and one with a zero byte are refused as 005.
    // System calls would read that last path only up to the zero byte, as .../nul, which is why
    // that name is checked for afterwards.
    const struct {
        std::filesystem::path pad;
        const char* begin;
    } gevallen[] = {
        {uit / "bestand" / "sub" / "r.pdf", "VELMO-RAPPORT-004: map aanmaken mislukt: "},
        {uit / "map", "VELMO-RAPPORT-005: schrijven naar schijf mislukt: "},
        {"", "VELMO-RAPPORT-005: schrijven naar schijf mislukt: "},
        // Neither may make a folder or a file on the way to failing.
        {uit / "nieuw" / "", "VELMO-RAPPORT-005: schrijven naar schijf mislukt: "},
        {std::string{(uit / "nul").string() + '\0' + "x" + "/r.pdf"},
         "VELMO-RAPPORT-005: schrijven naar schijf mislukt: "},
    };
    for (const auto& geval : gevallen) {
        const auto antwoord = rapport(geval.pad);
        ASSERT_FALSE(antwoord.has_value()) << geval.pad;
        EXPECT_THAT(tekstvorm(antwoord.error()), StartsWith(geval.begin));
        EXPECT_GT(tekstvorm(antwoord.error()).size(), std::string_view(geval.begin).size());
    }
    // A failed report may leave no trace in the benchmark log, not even its folder.
    EXPECT_FALSE(std::filesystem::exists(uit / "log"));
    EXPECT_FALSE(std::filesystem::exists(uit / "nieuw"));
    EXPECT_FALSE(std::filesystem::exists(uit / "nul"));
}

TEST_F(RapportCommand, TypedFolderIsWrittenAtItsAbsolutePathAndAnswered) {
    // HOME is the output folder here, so a tilde that is expanded lands where the test can look.
    const Omgeving thuis("HOME", uit.pad().c_str());
    EXPECT_EQ(tekst_van(rapport(" ~/rapporten /r.pdf ")),
              "antwoord " + (uit / "rapporten" / "r.pdf").string());
    EXPECT_THAT(test::lees_tekst(uit / "rapporten" / "r.pdf"), StartsWith("%PDF-"));
    EXPECT_THAT(tekst_van(rapport("rapporten/r.pdf")),
                StartsWith("VELMO-RAPPORT-005: schrijven naar schijf mislukt: 'rapporten/r.pdf'"));
    // A path used as typed would have made these folders in the working directory.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "rapporten"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "~"));
}

// Replacing one would break every later scan; a link or a second name is no way round.
TEST_F(RapportCommand, NeverReplacesTheProgramsOwnFiles) {
    // The set-up writes no logo and no sector file, so these are added to have all five files
    // there.
    test::schrijf_tekst(resources / velmo::configuratie::logo_bestand, "logo");
    std::filesystem::create_symlink(resources / velmo::configuratie::aandachtspunten_bestand,
                                    uit / "link.pdf");
    // This name lies outside the resource folder and is no link to resolve, so only the identity
    // of the file itself can give it away. Hard links need both temporary folders on one file
    // system.
    std::filesystem::create_hard_link(resources / velmo::configuratie::parameters_bestand,
                                      uit / "tweede-naam.pdf");
    test::schrijf_tekst(resources / velmo::configuratie::sectoren_bestand, "[]");
    const auto programmabestanden = {
        velmo::configuratie::ruleset_bestand, velmo::configuratie::parameters_bestand,
        velmo::configuratie::aandachtspunten_bestand, velmo::configuratie::logo_bestand,
        velmo::configuratie::sectoren_bestand};
    // Contents beforehand, in the order of programmabestanden; the iterator na walks along in that
    // same order.
    std::vector<std::string> voor;
    for (const auto naam : programmabestanden) {
        voor.push_back(test::lees_tekst(resources / naam));
    }
    std::vector<std::filesystem::path> doelen{uit / "link.pdf", uit / "tweede-naam.pdf"};
    for (const auto naam : programmabestanden) {
        doelen.push_back(resources / naam);
    }
    for (const auto& doel : doelen) {
        // These targets exist, but get no free numbered name as other existing files do: the
        // command refuses.
        EXPECT_THAT(tekst_van(rapport(doel)),
                    ::testing::MatchesRegex("VELMO-RAPPORT-005: schrijven naar schijf mislukt: "
                                            ".*: is een bestand van het programma zelf \\(.*\\)"))
            << doel;
    }
    auto na = voor.begin();
    for (const auto naam : programmabestanden) {
        EXPECT_EQ(test::lees_tekst(resources / naam), *na++) << naam;
    }
    // Any new name in the folder, at any depth, also through a link to the folder.
    std::filesystem::create_directory_symlink(resources.pad(), uit / "map");
    // The three are absent, so the message is about the folder instead of the file. The second
    // would need a new subfolder, the third gets in through a link from outside.
    for (const auto& doel :
         {resources / "nieuw.pdf", resources / "sub" / "r.pdf", uit / "map" / "nieuw.pdf"}) {
        EXPECT_THAT(tekst_van(rapport(doel)),
                    ::testing::MatchesRegex("VELMO-RAPPORT-005: schrijven naar schijf mislukt: "
                                            ".*: ligt in een map van het programma zelf \\(.*\\)"))
            << doel;
    }
    EXPECT_FALSE(std::filesystem::exists(resources / "nieuw.pdf"));
    EXPECT_FALSE(std::filesystem::exists(resources / "sub"));
}

TEST_F(RapportCommand, AFailedWriteRemovesTheFoldersItMade) {
    // A limit just below the report's own size: the report is made (its font subsets are
    // smaller files) and only writing it fails.
    const auto heel = rapport(uit / "heel.pdf");
    ASSERT_TRUE(heel.has_value()) << tekst_van(heel);
    // Going over the limit sends SIGXFSZ, which by default ends the process; when it is ignored,
    // the write fails with an error the command can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit oud{};
    ::getrlimit(RLIMIT_FSIZE, &oud);
    rlimit klein = oud;
    // One byte too few for a report of the same size. Only the soft limit is lowered, so that the
    // old value can be set again without extra rights.
    klein.rlim_cur = std::filesystem::file_size(uit / "heel.pdf") - 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &klein), 0);
    // Two folders have to be made before the write fails, and both must go again; the limit is put
    // back directly afterwards, before the checks.
    const auto antwoord = rapport(uit / "nieuw" / "diep" / "r.pdf");
    ::setrlimit(RLIMIT_FSIZE, &oud);
    EXPECT_THAT(tekst_van(antwoord),
                StartsWith("VELMO-RAPPORT-005: schrijven naar schijf mislukt: "));
    EXPECT_FALSE(std::filesystem::exists(uit / "nieuw"));
}

TEST_F(RapportCommand, RulesetErrors) {
    const auto ruleset = resources / velmo::configuratie::ruleset_bestand;
    // An empty inhoud means no ruleset file at all. Bytes that are not UTF-8 count as a failure to
    // read (008), whereas text that reads well but is broken JSON or has the wrong structure is
    // unusable (009).
    const struct {
        std::optional<std::string> inhoud;
        const char* begin;
    } gevallen[] = {
        {std::nullopt, "VELMO-RAPPORT-008: ruleset lezen mislukt: "},
        {"{\"regels\": [], \"x\": \"\xc3\x28\"}", "VELMO-RAPPORT-008: ruleset lezen mislukt: "},
        {"{\"regels\": [", "VELMO-RAPPORT-009: ruleset onbruikbaar: regelset niet te laden: \""},
        // The same reader as the scan's: what the engine refuses, the report refuses too.
        {R"({"_meta": {"ruleset_versie": "1", "gekoppeld_datamodel": "d",
              "gekoppelde_parameters": "p"}, "regels": {}})",
         "VELMO-RAPPORT-009: ruleset onbruikbaar: regelset niet te laden: \"regels: verwacht een "
         "lijst"},
        {R"({"regels": []})",
         "VELMO-RAPPORT-009: ruleset onbruikbaar: regelset niet te laden: \"hoofdobject: "
         "verplichte "
         "sleutel \\\"_meta\\\" ontbreekt\""},
        {"[]",
         "VELMO-RAPPORT-009: ruleset onbruikbaar: regelset niet te laden: \"hoofdobject: verwacht"},
    };
    for (const auto& geval : gevallen) {
        // The set-up's scan has already been done with good rules, so a bad file now only meets
        // the report.
        std::filesystem::remove(ruleset);
        if (geval.inhoud) {
            test::schrijf_tekst(ruleset, *geval.inhoud);
        }
        const auto pad = uit / "r.pdf";
        const auto antwoord = rapport(pad);
        ASSERT_FALSE(antwoord.has_value()) << geval.begin;
        EXPECT_THAT(tekstvorm(antwoord.error()), StartsWith(geval.begin));
        EXPECT_FALSE(std::filesystem::exists(pad));
    }
    // The reason given to the handle returns in the message, which has no VELMO code.
    const auto zonder_map =
        genereer_rapport_command(TestAppHandle(std::unexpected(std::string("weg"))), sessie,
                                 invoer_naar(uit / "r.pdf"), uit / "log.jsonl");
    EXPECT_EQ(tekst_van(zonder_map), "resource_dir niet beschikbaar: weg");
}

TEST_F(RapportCommand, MissingScanData) {
    // After the reset both results and scores are gone and the message is about the results; once
    // these are set, even empty ones, the missing scores are what is left to report.
    sessie.reset();
    EXPECT_EQ(tekst_van(rapport(uit / "r.pdf")),
              "VELMO-RAPPORT-007: geen scanresultaten beschikbaar, voer eerst een scan uit");
    sessie.resultaten.zet(ScanResultaten{});
    EXPECT_EQ(tekst_van(rapport(uit / "r.pdf")),
              "VELMO-RAPPORT-007: geen scorer-uitvoer beschikbaar, voer eerst een scan uit");
    EXPECT_FALSE(std::filesystem::exists(uit / "r.pdf"));
}

TEST_F(RapportCommand, FailedSlotLockIsRefusedAndLaterScansSkipThatSlot) {
    // The plus turns each lambda into a plain function pointer; without it the two would have
    // different types and could not share one list.
    for (auto* slot_mislukt :
         {+[](ScanSessie& s) {
              s.resultaten.wijzig([](auto&) { throw std::runtime_error("afgebroken"); });
          },
          +[](ScanSessie& s) {
              s.scorer_uitvoer.wijzig([](auto&) { throw std::runtime_error("afgebroken"); });
          }}) {
        // A fresh session for each slot, so just the one under test has failed.
        ScanSessie eigen;
        EXPECT_THROW(slot_mislukt(eigen), std::runtime_error);
        // The scan still succeeds with a slot it cannot fill, and scan_start is filled as usual;
        // the report, which needs both results and scores, refuses.
        ASSERT_TRUE(voer_scan_uit_command(app, eigen, ScanCommandInvoer{{{"a", "b"}}}).has_value());
        EXPECT_TRUE(test::inhoud(eigen.scan_start).has_value());
        EXPECT_EQ(tekst_van(genereer_rapport_command(app, eigen, invoer_naar(uit / "r.pdf"),
                                                     uit / "log.jsonl")),
                  "VELMO-RAPPORT-006: state vergrendeling mislukt");
    }
    EXPECT_FALSE(std::filesystem::exists(uit / "r.pdf"));
}

}  // namespace
}  // namespace velmo_quickscan
