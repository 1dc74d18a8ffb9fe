/*
 * Drives the command-line tool as a separate process and judges it by its exit status, standard
 * output and standard error. One group of tests writes small rulesets, parameters and contracts to
 * a temporary folder, so that the expected results can be worked out by hand; another uses the
 * installed ruleset and attention points on fixture contracts. Successful scans are checked on the
 * JSON they print and the metrics line beside it, failing calls on status 1 or 2 and the message.
 * One further test compares the subcommands in the usage text with those in the manual page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>

#include "cli/contracten.hpp"
#include "support/proces.hpp"
#include "support/tijdelijke_map.hpp"
#include "support/verschil.hpp"

using testsupport::lees_alles;
using testsupport::schrijf_contract;
using testsupport::voer_uit;

namespace {

using nlohmann::json;

const std::string cli = VELMO_BIN_DIR "/velmo_quickscan_cli";
// The groups are 1 the number of rules, 2 the field rules, 3 the document rules and 4 the mode;
// tests read them by number, so a new group must come last. The pattern is used with regex_match
// and must cover all of standard error, so one extra line there fails the test.
const std::regex metriekregel{
    R"(\[SCAN-METRICS\] doorlooptijd_seconden=\d+\.\d{3} totaal_regels=(\d+) veldregels=(\d+) )"
    R"(documentregels=(\d+) scan_modus=(QuickScan|QuickScanMetDocumentcontrole)\n)"};

// Lists the keys of an object. json keeps them sorted, so callers compare with an alphabetical
// list, and the comparison covers missing and surplus keys alike.
std::vector<std::string> sleutels(const json& object) {
    std::vector<std::string> uit;
    for (const auto& [sleutel, waarde] : object.items()) {
        uit.push_back(sleutel);
    }
    return uit;
}

// Keys in the order they are printed; json sorts, so compare against the printed text.
void verwacht_sleutelvolgorde(const std::string& tekst, const std::vector<std::string>& volgorde) {
    // Each search starts at the previous hit, so other text may stand between the keys, and a key
    // can occur twice in the list: the second rule_id is found after sha256 rather than at the
    // first result. The same key twice in a row would match the same place.
    std::size_t vorige = 0;
    for (const auto& sleutel : volgorde) {
        const auto positie = tekst.find("\"" + sleutel + "\":", vorige);
        ASSERT_NE(positie, std::string::npos) << sleutel;
        vorige = positie;
    }
}

// Gives each test that uses it a temporary folder and helpers that write a file there and return
// its path, ready to pass as an argument. GoogleTest makes a new object per test, so files and the
// counter are not shared between tests.
class ScanCli : public ::testing::Test {
  protected:
    std::string schrijf(const std::string& naam, const json& inhoud) {
        return map_.schrijf(naam, inhoud.dump()).string();
    }
    // Every call writes its own file, so a table can hold several rulesets.
    std::string ruleset(const std::vector<json>& regels) {
        return schrijf("regels" + std::to_string(++rulesets_) + ".json",
                       {{"_meta",
                         {{"ruleset_versie", "t"},
                          {"gekoppeld_datamodel", "t"},
                          {"gekoppelde_parameters", "t"}}},
                        {"regels", regels}});
    }
    std::string parameters() {
        return schrijf("parameters.json", json::parse(R"({"parameters": {
                           "verwerkingsregister_actualiteit_maanden": {"waarde": 12},
                           "ruleset_actualiteit_dagen": {"waarde": 365}}})"));
    }

    TijdelijkeMap map_;
    int rulesets_ = 0;
};

// Makes a rule in which only the identifier, check, level and mode vary. The rules share one
// article, one fine category and deels as the status on failure, which keeps the expected scores
// easy to count.
json regel(const std::string& id, const std::string& check, const std::string& niveau,
           const std::string& modus = "quick_scan") {
    return {{"rule_id", id},
            {"artikel", "Art. 32"},
            {"titel", "Titel " + id},
            {"check", check},
            {"scan_modus", modus},
            {"risico_niveau", niveau},
            {"boete_categorie", "categorie1"},
            {"status_bij_falen", "deels"},
            {"gekoppeld_veld", "x"}};
}

// Scans with two field rules and one document rule and checks the complete outcome. V1 holds, V2
// fails for two of three systems, and D1 finds its document, so there is one finding among three
// rules.
TEST_F(ScanCli, EigenRegelsetGeeftResultatenDocumentenEnScore) {
    const auto document = map_.schrijf("dpia.txt", "abc");
    // A document rule has no check on a field; it names the type of document it needs instead, so
    // the field coupling is taken out again.
    auto dpia = regel("D1", "", "hoog", "quick_scan_met_documentcontrole_alleen");
    dpia.erase("gekoppeld_veld");
    dpia["vereist_document_type"] = "dpia";
    const auto regels =
        ruleset({regel("V1", "a == ja", "laag"),
                 regel("V2", "voor elk item in systemen: ok == ja", "midden"), dpia});
    // CRM and Archief answer nee and Mail ja. V2 must therefore end as deels and name CRM and
    // Archief, in the order of the contract.
    const json contract = {{"a", "ja"},
                           {"systemen",
                            {{{"systeem_naam", "CRM"}, {"ok", "nee"}},
                             {{"systeem_naam", "Mail"}, {"ok", "ja"}},
                             {{"systeem_naam", "Archief"}, {"ok", "nee"}}}},
                           {"scan_configuratie",
                            {{"scan_modus", "quick_scan_met_documentcontrole"},
                             {"deep_dive_documenten",
                              {{{"document_type", "dpia"},
                                {"bestandsnaam", "dpia.txt"},
                                {"bestandspad", document.string()}}}}}}};
    const auto afloop = voer_uit(cli, {"scan", "--ruleset", regels, "--parameters", parameters(),
                                       schrijf("c.json", contract)});

    ASSERT_EQ(afloop.status, 0) << afloop.fout;
    std::smatch delen;
    // delen points into afloop.fout, which must stay alive for as long as the groups are read.
    ASSERT_TRUE(std::regex_match(afloop.fout, delen, metriekregel)) << afloop.fout;
    EXPECT_EQ(delen[1], "3");
    EXPECT_EQ(delen[4], "QuickScanMetDocumentcontrole");  // taken from the contract

    const auto uit = json::parse(afloop.uit);
    verwacht_sleutelvolgorde(afloop.uit, {"resultaten",
                                          "titel",
                                          "rule_id",
                                          "artikel",
                                          "status",
                                          "risico_niveau",
                                          "boete_categorie",
                                          "betrokken_systemen",
                                          "documentcontroles",
                                          "document_type",
                                          "bestandsnaam",
                                          "bestandspad",
                                          "gewijzigd_op",
                                          "sha256",
                                          "rule_id",
                                          "status",
                                          "risico_score",
                                          "boete_risico",
                                          "categorie1_omschrijving",
                                          "categorie2_omschrijving",
                                          "aantal_categorie1",
                                          "aantal_categorie2",
                                          "bevonden_artikelen",
                                          "compliance_percentage",
                                          "laag",
                                          "midden",
                                          "hoog",
                                          "score_klasse"});
    // Only the ruleset's own rules: the installed attention points belong to the installed
    // ruleset.
    EXPECT_EQ(uit["resultaten"], json::parse(R"([
        {"titel": "Titel V1", "rule_id": "V1", "artikel": "Art. 32", "status": "goed",
         "risico_niveau": "laag", "boete_categorie": "categorie1", "betrokken_systemen": []},
        {"titel": "Titel V2", "rule_id": "V2", "artikel": "Art. 32", "status": "deels",
         "risico_niveau": "midden", "boete_categorie": "categorie1",
         "betrokken_systemen": ["CRM", "Archief"]},
        {"titel": "Titel D1", "rule_id": "D1", "artikel": "Art. 32", "status": "goed",
         "risico_niveau": "hoog", "boete_categorie": "categorie1", "betrokken_systemen": []}])"));
    EXPECT_EQ(uit["aandachtspunten"], json::array());
    ASSERT_EQ(uit["documentcontroles"].size(), 1U);
    const auto& controle = uit["documentcontroles"][0];
    EXPECT_EQ(sleutels(controle),
              (std::vector<std::string>{"bestandsnaam", "bestandspad", "document_type",
                                        "gewijzigd_op", "rule_id", "sha256", "status"}));
    EXPECT_EQ(controle["document_type"], "dpia");
    EXPECT_EQ(controle["bestandsnaam"], "dpia.txt");
    EXPECT_EQ(controle["bestandspad"], document.string());
    // This is the SHA-256 of the three bytes abc, so the document must be written without a
    // newline at the end.
    EXPECT_EQ(controle["sha256"],
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The value depends on the moment of the run, so only its form is checked: seconds with no
    // fraction or with 3, 6 or 9 digits, and the UTC offset written as +00:00.
    EXPECT_TRUE(std::regex_match(
        controle["gewijzigd_op"].get<std::string>(),
        std::regex{R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)"}));
    EXPECT_EQ(controle["status"], "goed");

    const auto& score = uit["risico_score"];
    EXPECT_EQ(score["bevonden_artikelen"], json::array({"Art. 32"}));
    // These count findings, not rules: V1 is laag and D1 is hoog, but both hold, so only midden is
    // 1.
    EXPECT_EQ(score["laag"], 0);
    EXPECT_EQ(score["midden"], 1);
    EXPECT_EQ(score["hoog"], 0);
    // Two of the three rules hold, one finding of level midden: Oranje.
    EXPECT_EQ(score["compliance_percentage"].get<double>(), 2.0 / 3.0 * 100.0);
    EXPECT_EQ(score["score_klasse"], "Oranje");
    EXPECT_EQ(score["boete_risico"]["aantal_categorie1"], 1);
    EXPECT_EQ(score["boete_risico"]["aantal_categorie2"], 0);
}

TEST_F(ScanCli, ModusOptieGaatVoorHetContractEnStandaardinvoerWerkt) {
    // The rules differ in mode only, so whether B runs shows which mode was used: the contract
    // asks for the extended one, the option for the quick one.
    const auto regels =
        ruleset({regel("A", "a == 1", "laag"),
                 regel("B", "a == 1", "laag", "quick_scan_met_documentcontrole_alleen")});
    const auto contract =
        json{{"scan_configuratie", {{"scan_modus", "quick_scan_met_documentcontrole"}}}}.dump();
    const auto afloop = voer_uit(
        cli,
        {"scan", "--modus", "quick_scan", "--parameters", parameters(), "--ruleset", regels, "-"},
        contract);
    ASSERT_EQ(afloop.status, 0) << afloop.fout;
    // Rule B is left out in this mode; after rule A come the attention points that count.
    const auto resultaten = json::parse(afloop.uit)["resultaten"];
    ASSERT_FALSE(resultaten.empty());
    EXPECT_EQ(resultaten[0]["rule_id"], "A");
    EXPECT_EQ(std::ranges::count(resultaten, json("B"), [](const json& r) { return r["rule_id"]; }),
              0);
    // Searched for instead of matched, since the duration before it varies. One rule is counted
    // although the ruleset has two: B is left out of the totals too.
    EXPECT_NE(
        afloop.fout.find("totaal_regels=1 veldregels=1 documentregels=0 scan_modus=QuickScan\n"),
        std::string::npos);

    // Input nested deeper than any reader takes is refused while reading, without crashing.
    const auto diep = std::string(100000, '[') + std::string(100000, ']');
    const auto diepe_afloop =
        voer_uit(cli, {"scan", "--ruleset", regels, "--parameters", parameters(), "-"}, diep);
    EXPECT_EQ(diepe_afloop.status, 2) << diepe_afloop.fout;
    EXPECT_NE(diepe_afloop.fout.find("standaardinvoer is geen JSON: JSON dieper genest dan 512 "
                                     "niveaus"),
              std::string::npos)
        << diepe_afloop.fout;
}

// Failures of the engine itself end with status 1, unlike a wrong call or contract, which gives 2.
// Each run must write exactly one line to standard error and nothing to standard output, so no
// partial result is printed.
TEST_F(ScanCli, EngineFoutGeeftStatusEenEnDeTekstvormOpEenRegel) {
    const auto contract = schrijf("c.json", json::object());
    struct Geval {
        std::string ruleset;
        std::string parameters;
        std::string fout;
    };
    const auto ontbreekt = (map_.pad() / "ontbreekt.json").string();
    // The first rule has a newline and quotation marks in its check; the message must show them
    // escaped to stay on one line. In the second, a == b can be read and only the part after AND
    // is quoted. The last case needs a ruleset that loads, here an empty one, so that the
    // parameters are what fails.
    const Geval gevallen[] = {
        {ruleset({regel("R1", "a ==\nb \"x\"", "laag")}), parameters(),
         "controle van een regel niet te lezen: \"R1: a ==\\nb \\\"x\\\"\"\n"},
        {ruleset({regel("R1", "a == b AND c", "laag")}), parameters(),
         "controle van een regel niet te lezen: \"c\"\n"},
        {ontbreekt, parameters(),
         "regelset niet te laden: \"" + ontbreekt + ": No such file or directory\"\n"},
        {ruleset({}), ontbreekt,
         "parameters niet te laden: \"" + ontbreekt + ": No such file or directory\"\n"},
    };
    for (const auto& [regels, waarden, fout] : gevallen) {
        // a == b holds, so the second part of the conjunction is reached.
        const auto afloop = voer_uit(
            cli, {"scan", "--ruleset", regels, "--parameters", waarden, "-"}, R"({"a": "b"})");
        EXPECT_EQ(afloop.status, 1);
        EXPECT_EQ(afloop.fout, fout);
        EXPECT_EQ(afloop.uit, "");
    }
}

// Collects the first group of every match. Manual pages write a hyphen with a backslash before it,
// which is turned back into a plain hyphen so that names from both sources can be compared.
testsupport::Namen treffers(const std::string& tekst, const std::regex& patroon) {
    testsupport::Namen namen;
    for (auto it = std::sregex_iterator(tekst.begin(), tekst.end(), patroon);
         it != std::sregex_iterator(); ++it) {
        namen.insert(std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-"));
    }
    return namen;
}

// The usage text lists the subcommand table; the manual page names each subcommand in its
// synopsis and describes it under COMMANDS.
TEST(CliHandleiding, ElkSubcommandStaatInGebruikEnHandleiding) {
    const auto gebruik = voer_uit(cli, {}).fout;
    const auto in_gebruik = treffers(gebruik, std::regex(R"(\n  velmo_quickscan_cli ([a-z-]+))"));
    // Without any name here the comparisons below would prove nothing, for example after a change
    // in the layout of the usage text.
    ASSERT_FALSE(in_gebruik.empty()) << gebruik;
    const auto man = lees_alles(VELMO_CLI_HANDLEIDING);
    // If the heading is missing, find returns npos and substr throws, which fails the test.
    const auto commands = man.substr(man.find(".SH COMMANDS"));
    EXPECT_TRUE(testsupport::zelfde_namen(
        "the usage text", in_gebruik, "the manual's SYNOPSIS",
        treffers(man, std::regex(R"(\n\.B velmo_quickscan_cli ([a-z\\-]+))"))));
    // Only the section up to the next .SH heading is searched, so entries under later headings are
    // not taken for subcommands. Without a later heading the section runs to the end of the page.
    EXPECT_TRUE(testsupport::zelfde_namen("the usage text", in_gebruik, "the manual's COMMANDS",
                                          treffers(commands.substr(0, commands.find("\n.SH ", 1)),
                                                   std::regex(R"(\n\.TP\n\.B ([a-z\\-]+))"))));
}

TEST_F(ScanCli, GebruiksfoutenGevenStatusTwee) {
    const auto contract = schrijf("c.json", json::object());
    const auto kapot = map_.schrijf("kapot.json", "{\"a\": ").string();
    struct Geval {
        std::vector<std::string> argumenten;
        std::string invoer;
        std::string melding;
    };
    // A few rows need their exact form. The text with a NUL byte is given with its length, 7,
    // because without it the string would end at the NUL and be plain {}, which does parse. Two
    // documents in one input are refused, as is a key that occurs twice. /dev/zero has no end, so
    // it must be refused by kind and not by reading. After a double dash, --modus is a file name.
    // The same option twice is refused even when both values agree.
    const Geval gevallen[] = {
        {{}, "", "gebruik:"},
        {{"scna"}, "", "onbekend subcommando: scna"},
        {{"scan"}, "", "INVOER ontbreekt"},
        {{"scan", contract, contract}, "", "meer dan één INVOER"},
        {{"scan", "--regels", "x", contract}, "", "onbekende optie: --regels"},
        {{"scan", "--modus", "snel", contract}, "", "onbekende modus: snel"},
        {{"scan", contract, "--ruleset"}, "", "optie --ruleset mist een waarde"},
        {{"scan", "--modus", "quick_scan", "--modus", "quick_scan", contract},
         "",
         "--modus staat er twee keer"},
        {{"scan", (map_.pad() / "weg.json").string()}, "", "No such file or directory"},
        {{"scan", map_.pad().string()}, "", "Is a directory"},
        {{"scan", kapot}, "", "is geen JSON"},
        {{"scan", "-"}, "", "standaardinvoer is geen JSON"},
        {{"scan", "-"}, "{} {}", "standaardinvoer is geen JSON"},
        {{"scan", "-"}, std::string{"{}\0 junk", 7}, "standaardinvoer is geen JSON"},
        {{"scan", "-"},
         R"({"a": 1, "a": 2})",
         "standaardinvoer is geen JSON: sleutel \"a\" komt twee keer voor"},
        {{"scan", "/dev/zero"}, "", "/dev/zero: geen gewoon bestand"},
        {{"scan", "--", "--modus"}, "", "--modus: No such file or directory"},
        // A contract is an object; other JSON would be scored as if every field were missing.
        {{"scan", "-"},
         "5",
         "standaardinvoer is geen invoercontract: verwacht een JSON-object, niet number"},
        {{"scan", "-"},
         "null",
         "standaardinvoer is geen invoercontract: verwacht een JSON-object, niet null"},
        {{"scan", "-"}, "\"x\"", "is geen invoercontract: verwacht een JSON-object, niet string"},
        {{"scan", schrijf("lijst.json", json::array())}, "", "lijst.json is geen invoercontract"},
        {{"rapport", "--pdf", (map_.pad() / "r.pdf").string(), "-"},
         "[]",
         "standaardinvoer is geen invoercontract"},
    };
    for (const auto& [argumenten, invoer, melding] : gevallen) {
        const auto afloop = voer_uit(cli, argumenten, invoer);
        EXPECT_EQ(afloop.status, 2) << melding;
        EXPECT_NE(afloop.fout.find(melding), std::string::npos) << afloop.fout;
        EXPECT_EQ(afloop.uit, "");
    }
}

// Standard input has the same limit and messages as a file, whatever feeds it.
TEST_F(ScanCli, StandaardinvoerHeeftDezelfdeGrensAlsEenBestand) {
    const auto groot = map_.pad() / "groot.json";
    std::ofstream{groot}.close();
    // 300,000,000 bytes is above the limit: 256 MiB is 268,435,456 bytes.
    std::filesystem::resize_file(groot, 300'000'000);  // sparse: costs no disk
    // bron is shell text put in front of the command: a pipe or a redirection. A pipe has no size
    // to ask for and yes does not stop by itself, so there the limit has to be noticed while
    // reading.
    const struct {
        std::string bron;
        std::string melding;
    } gevallen[] = {
        {"yes |", "INVOER kan niet worden gelezen: standaardinvoer: bestand groter dan 256 MiB"},
        {"< " + groot.string() + " ",
         "INVOER kan niet worden gelezen: standaardinvoer: bestand groter dan 256 MiB"},
        {"< /dev/zero ", "INVOER kan niet worden gelezen: standaardinvoer: geen gewoon bestand"},
    };
    for (const auto& [bron, melding] : gevallen) {
        // Standard error is merged into the output, so the exact comparison below also shows that
        // nothing else was printed.
        const auto uitkomst = testsupport::shell(bron + " " + cli + " scan - 2>&1");
        EXPECT_EQ(uitkomst.code, 2) << bron;
        EXPECT_EQ(uitkomst.uitvoer, "velmo_quickscan_cli scan: " + melding + "\n") << bron;
    }
}

// Returns the identifiers of the attention points in their printed order and checks the form of
// each point on the way. It uses EXPECT checks, since a GoogleTest ASSERT can only stand in a
// function that returns void.
std::vector<std::string> ids(const json& punten) {
    std::vector<std::string> uit;
    for (const auto& punt : punten) {
        EXPECT_EQ(sleutels(punt),
                  (std::vector<std::string>{"aanbeveling", "artikel", "betrokken_systemen", "id",
                                            "risico_niveau", "telt_mee", "titel", "toelichting"}));
        for (const auto* sleutel : {"aanbeveling", "artikel", "id", "titel", "toelichting"}) {
            EXPECT_TRUE(punt[sleutel].is_string() && !punt[sleutel].get<std::string>().empty())
                << sleutel;
        }
        // A point counts towards the result exactly when it has a risk level; null marks a point
        // that only informs.
        EXPECT_EQ(punt["telt_mee"], !punt["risico_niveau"].is_null()) << punt;
        uit.push_back(punt["id"]);
    }
    return uit;
}

// The installed ruleset and attention points on the realistic contracts.
TEST(ScanCliGeinstalleerd, RealistischeContractenKrijgenHunKlasseEnAandachtspunten) {
    const TijdelijkeMap map;
    struct Geval {
        std::string fixture;
        std::string klasse;
        std::string modus;
        std::vector<std::string> aandachtspunten;
        bool noemt_systemen;  // some system fails a rule over every system
    };
    const Geval gevallen[] = {
        {"contract_goed.json", "Groen", "QuickScan", {"bsn"}, false},
        {"contract_midden.json", "Oranje", "QuickScan", {"leveranciers_beoordeeld", "bsn"}, true},
        {"contract_slecht.json",
         "Rood",
         "QuickScan",
         {"mfa", "verwerkersovereenkomst", "leveranciers_beoordeeld", "uitzondering_art9_onbekend",
          "bijzondere_persoonsgegevens", "bsn", "doorgifte_buiten_eer", "geen_grondslag",
          "geautomatiseerde_besluiten"},
         true},
        {"contract_documenten.json", "Groen", "QuickScanMetDocumentcontrole", {"bsn"}, false},
        {"contract_it_advies.json", "Groen", "QuickScan", {}, false},
        {"contract_fysiotherapie.json",
         "Rood",
         "QuickScan",
         {"uitzondering_art9_onbekend", "bijzondere_persoonsgegevens", "bsn", "fg_zorg",
          "dpia_lijst", "bewaartermijn_wgbo"},
         true},
        {"contract_vakbond.json",
         "Groen",
         "QuickScan",
         {"bijzondere_persoonsgegevens", "bsn"},
         false},
        {"contract_kerk.json",
         "Groen",
         "QuickScan",
         {"bijzondere_persoonsgegevens", "kinderen_toestemming"},
         false},
        {"contract_coach.json", "Groen", "QuickScan", {"bijzondere_persoonsgegevens"}, false},
        {"contract_schuldhulp.json",
         "Groen",
         "QuickScan",
         {"bijzondere_persoonsgegevens", "bsn", "verwerker_rol"},
         false},
        {"contract_orthodontie.json",
         "Groen",
         "QuickScan",
         {"bijzondere_persoonsgegevens", "bsn", "kinderen"},
         false},
        {"contract_bouw.json",
         "Groen",
         "QuickScan",
         {"bsn", "kopie_identiteitsbewijs", "dpia_lijst"},
         false},
        {"contract_openbare_school.json",
         "Groen",
         "QuickScan",
         {"bijzondere_persoonsgegevens", "bsn", "kinderen", "overheid_gerechtvaardigd_belang"},
         false},
    };
    for (const auto& [fixture, klasse, modus, aandachtspunten, noemt_systemen] : gevallen) {
        const auto afloop = voer_uit(cli, {"scan", schrijf_contract(map, fixture)});
        ASSERT_EQ(afloop.status, 0) << fixture << ": " << afloop.fout;
        std::smatch delen;
        ASSERT_TRUE(std::regex_match(afloop.fout, delen, metriekregel)) << afloop.fout;
        EXPECT_EQ(delen[4], modus);

        const auto uit = json::parse(afloop.uit);
        verwacht_sleutelvolgorde(
            afloop.uit, {"resultaten", "documentcontroles", "risico_score", "aandachtspunten"});
        // Besides the printed order this fixes the full set of sections, so a new one has to be
        // added here.
        EXPECT_EQ(sleutels(uit), (std::vector<std::string>{"aandachtspunten", "documentcontroles",
                                                           "resultaten", "risico_score"}));
        // One result per rule the engine ran, then the attention points that count.
        EXPECT_EQ(
            std::ranges::count_if(
                uit["resultaten"],
                [](const json& r) { return r["rule_id"].get<std::string>().starts_with("VQS-"); }),
            std::stol(delen[1]));
        // The systems named are the contract's own, and only for rules that are not "goed".
        const auto contract = testsupport::lees_fixture(fixture);
        std::set<std::string> systemen;
        for (const auto& item : contract["dataopslag"]) systemen.insert(item["systeem_naam"]);
        // Counts names over all results. The comparison further down works both ways: a case
        // marked true needs at least one, a case marked false may have none at all.
        std::size_t genoemd = 0;
        for (const auto& resultaat : uit["resultaten"]) {
            ASSERT_TRUE(resultaat["betrokken_systemen"].is_array()) << resultaat;
            for (const auto& naam : resultaat["betrokken_systemen"]) {
                EXPECT_TRUE(systemen.contains(naam)) << resultaat;
                EXPECT_NE(resultaat["status"], "goed") << resultaat;
                ++genoemd;
            }
        }
        EXPECT_EQ(genoemd > 0, noemt_systemen) << fixture;
        // A quick scan has one check per document rule; an extended scan lists every document
        // of the contract in its order first, then the rules' types that were not listed.
        const auto& lijst = contract["scan_configuratie"]["deep_dive_documenten"];
        const auto& controles = uit["documentcontroles"];
        if (modus == "QuickScan") {
            EXPECT_EQ(controles.size(), std::stoul(delen[3]));
        } else {
            ASSERT_GE(controles.size(), lijst.size()) << fixture;
            for (std::size_t i = 0; i < controles.size(); ++i) {
                // Checks past the end of the contract's list must give an empty file name. With
                // two listed documents and three checks, the third is compared with an empty
                // string.
                EXPECT_EQ(controles[i]["bestandsnaam"],
                          i < lijst.size() ? lijst[i]["bestandsnaam"] : json(""))
                    << i;
            }
        }
        EXPECT_EQ(uit["risico_score"]["score_klasse"], klasse) << fixture;
        ASSERT_TRUE(uit["aandachtspunten"].is_array()) << fixture;
        EXPECT_EQ(ids(uit["aandachtspunten"]), aandachtspunten) << fixture;
        for (const auto& controle : uit["documentcontroles"]) {
            EXPECT_EQ(controle["sha256"].get<std::string>().size(), 64U) << controle;
        }
    }
}

// An extended scan judges each found document on being current: a DPIA unchanged for four years
// is an informative point that names it, and the score stays as the rules make it.
TEST(ScanCliGeinstalleerd, EenVerouderdDocumentIsEenAandachtspunt) {
    const TijdelijkeMap map;
    const auto fixtures = std::filesystem::path{VELMO_TEST_FIXTURES};
    auto contract = testsupport::lees_fixture("contract_documenten.json");
    // One month before now, so the age of the register does not depend on the day the test is run.
    contract["organisatorisch"]["verwerkingsregister_laatst_bijgewerkt"] =
        util::schrijf_rfc3339_utc(
            *util::maanden_eerder(util::moment_van(std::chrono::system_clock::now()), 1));
    std::string dpia;
    for (auto& document : contract["scan_configuratie"]["deep_dive_documenten"]) {
        // The document is copied so that its file time can be changed without touching the
        // fixture; the contract is pointed to the copy at the end of the pass.
        const auto kopie = map / document["bestandsnaam"].get<std::string>();
        std::filesystem::copy_file(fixtures / document["bestandspad"].get<std::string>(), kopie);
        if (document["document_type"] == "dpia") {
            dpia = document["bestandsnaam"];
            // 4 times 366 is 1464 days, a few more than the 1461 that four calendar years can have
            // at most, so leap years do not matter.
            std::filesystem::last_write_time(
                kopie, std::filesystem::file_time_type::clock::now() - std::chrono::days{4 * 366});
        }
        document["bestandspad"] = kopie.string();
    }
    ASSERT_FALSE(dpia.empty());
    const auto afloop = voer_uit(cli, {"scan", map.schrijf("contract.json", contract.dump())});
    ASSERT_EQ(afloop.status, 0) << afloop.fout;
    const auto uit = json::parse(afloop.uit);
    EXPECT_EQ(ids(uit["aandachtspunten"]), (std::vector<std::string>{"bsn", "document_verouderd"}));
    const auto& punt = uit["aandachtspunten"].back();
    EXPECT_EQ(punt["titel"], "Document mogelijk verouderd: " + dpia);
    EXPECT_EQ(punt["artikel"], "Art. 35 AVG");
    EXPECT_FALSE(punt["telt_mee"].get<bool>());
    EXPECT_EQ(uit["risico_score"]["score_klasse"], "Groen");
}

// A copy of the executable with a resource folder of its own, so the attention-point file can
// be broken or missing while the scan itself uses the installed ruleset.
TEST(ScanCliGeinstalleerd, OnbruikbareAandachtspuntenLatenDeScanStaan) {
    namespace fs = std::filesystem;
    const TijdelijkeMap map;
    const fs::path bin_map{VELMO_BIN_DIR};
    // The folder layout around the executable is repeated in the temporary folder. With the
    // executable in /b/bin and the resources in /b/share/x, the relative part is share/x, and the
    // copy gets its resources from there.
    const auto submap =
        fs::path{VELMO_BUILD_RESOURCE_DIR}.lexically_relative(bin_map.parent_path());
    fs::create_directories(map.pad() / "bin");
    fs::create_directories(map.pad() / submap);
    const auto kopie = map.pad() / "bin" / "velmo_quickscan_cli";
    fs::copy_file(cli, kopie);
    const auto bestanden = map.pad() / submap;
    const auto punten = bestanden / "velmo_quickscan_aandachtspunten_v1_0.json";
    for (const auto* naam :
         {"velmo_quickscan_ruleset_v1_0_7.json", "velmo_quickscan_ruleset_parameters_v1_3.json"}) {
        fs::copy_file(fs::path{VELMO_BUILD_RESOURCE_DIR} / naam, bestanden / naam);
    }
    const auto contract = schrijf_contract(map, "contract_slecht.json");
    const std::vector<std::string> argumenten{"scan", contract};

    const auto geinstalleerd = voer_uit(cli, argumenten);
    ASSERT_EQ(geinstalleerd.status, 0) << geinstalleerd.fout;
    const auto verwacht = json::parse(geinstalleerd.uit);
    ASSERT_FALSE(verwacht["aandachtspunten"].empty());

    struct Geval {
        std::optional<std::string> inhoud;
        std::string reden;
    };
    // Three stages at which loading can fail: no file, JSON that stops halfway, and JSON that can
    // be read but uses an unknown operator. For the last the reason names the index, the id and
    // the field.
    const Geval gevallen[] = {
        {std::nullopt, punten.string() + ": No such file or directory"},
        {"{\"versie\": \"1.0\", \"aandachtspunten\": [", "parse error"},
        {R"({"versie": "1.0", "aandachtspunten": [{"id": "x", "artikel": "a", "titel": "t",
             "toelichting": "t", "aanbeveling": "a", "voorwaarde": {"of": []}}]})",
         "aandachtspunten[0] (id x): voorwaarde: onbekende operator \"of\""},
    };
    for (const auto& [inhoud, reden] : gevallen) {
        // Clears the file of the previous case; removing a file that is not there is no error.
        fs::remove(punten);
        if (inhoud) {
            // The stream is a temporary, so the file is closed before the tool starts.
            std::ofstream{punten} << *inhoud;
        }
        const auto afloop = voer_uit(kopie.string(), argumenten);
        ASSERT_EQ(afloop.status, 0) << afloop.fout;
        const std::string begin = "velmo_quickscan_cli scan: aandachtspunten niet bepaald: ";
        EXPECT_TRUE(afloop.fout.ends_with('\n') && std::ranges::count(afloop.fout, '\n') == 2)
            << afloop.fout;
        EXPECT_NE(afloop.fout.find(begin), std::string::npos) << afloop.fout;
        EXPECT_NE(afloop.fout.find(reden), std::string::npos) << afloop.fout;

        // The rules' results stand; only the points, and the points that count, are missing.
        const auto uit = json::parse(afloop.uit);
        // Null says that the points could not be determined; an empty list would say that none
        // apply.
        EXPECT_TRUE(uit["aandachtspunten"].is_null());
        auto regels = json::array();
        for (const auto& resultaat : verwacht["resultaten"]) {
            // Counting points also appear among the results under their own id. Only ids that
            // begin with VQS- belong to rules, so the rest is dropped from the expectation.
            if (resultaat["rule_id"].get<std::string>().starts_with("VQS-"))
                regels.push_back(resultaat);
        }
        EXPECT_EQ(uit["resultaten"], regels);
        EXPECT_EQ(uit["documentcontroles"], verwacht["documentcontroles"]);
    }
}

// The installed attention points belong to the installed ruleset: another ruleset is scored on
// its own rules unless --aandachtspunten names a points file, and "none" leaves them out of the
// installed ruleset too.
TEST(ScanCliGeinstalleerd, AandachtspuntenHorenBijDeGeinstalleerdeRegelset) {
    const TijdelijkeMap map;
    const std::string installatie{VELMO_BUILD_RESOURCE_DIR};
    const auto ruleset = installatie + "/velmo_quickscan_ruleset_v1_0_7.json";
    const auto punten = installatie + "/velmo_quickscan_aandachtspunten_v1_0.json";
    const auto contract = schrijf_contract(map, "contract_slecht.json");
    // Adds the subcommand in front and the contract at the end, so a caller passes options only;
    // the list is taken by value for that reason. A scan that prints nothing makes the parser
    // throw, which ends the test.
    const auto scan = [&](std::vector<std::string> opties) {
        opties.insert(opties.begin(), "scan");
        opties.push_back(contract);
        const auto afloop = voer_uit(cli, opties);
        EXPECT_EQ(afloop.status, 0) << afloop.fout;
        return json::parse(afloop.uit);
    };
    // Hides the function of the same name above within this test: this one gathers the rule_id of
    // each result as a set, so order and repeats are lost.
    const auto ids = [](const json& uit) {
        std::set<std::string> gevonden;
        for (const auto& resultaat : uit["resultaten"]) {
            gevonden.insert(resultaat["rule_id"].get<std::string>());
        }
        return gevonden;
    };
    const auto met_punten = scan({});
    ASSERT_TRUE(ids(met_punten).contains("mfa"));
    ASSERT_FALSE(met_punten["aandachtspunten"].empty());
    EXPECT_EQ(scan({"--aandachtspunten", punten}), met_punten);
    EXPECT_EQ(scan({"--ruleset", ruleset, "--aandachtspunten", punten}), met_punten);

    // Two ways to lose the points: naming a ruleset without points, even though it is the
    // installed file itself, and none with the default ruleset.
    for (const auto& opties : {std::vector<std::string>{"--ruleset", ruleset},
                               std::vector<std::string>{"--aandachtspunten", "none"}}) {
        const auto zonder = scan(opties);
        // An empty list, not null: leaving the points out is a choice and not a failure.
        EXPECT_EQ(zonder["aandachtspunten"], json::array());
        for (const auto& id : ids(zonder)) {
            EXPECT_TRUE(id.starts_with("VQS-")) << id;
        }
        EXPECT_LT(zonder["resultaten"].size(), met_punten["resultaten"].size());
    }
}

}  // namespace
