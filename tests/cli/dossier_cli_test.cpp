/*
 * Runs the quickscan command line program as a separate process and checks how it handles
 * assessment files: saving with --bewaar, comparing with --vorige, and reading one as input. The
 * DossierCli fixture writes a small ruleset and a parameters file, and its helpers build contracts
 * and command lines from them, so the expected findings follow from the letters passed to
 * contract(). Results are judged by exit status, the JSON on stdout, the messages on stderr and
 * the files left on disk. Within a test the dossier carries state from one scan to the next, so
 * the order of the scans matters. The last test leaves out --ruleset and uses the larger shared
 * fixtures.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "cli/contracten.hpp"
#include "support/proces.hpp"
#include "support/tijdelijke_map.hpp"

using testsupport::lees_alles;
using testsupport::lees_fixture;
using testsupport::schrijf_contract;
using testsupport::voer_uit;

namespace {

using nlohmann::json;

const std::string cli = VELMO_BIN_DIR "/velmo_quickscan_cli";
// Accepts no fraction or one of 3, 6 or 9 digits, and the offset only as +00:00: a time ending in
// 09:30:00.123+00:00 matches, one ending in 09:30:00Z does not.
const std::regex rfc3339_utc{R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)"};

// Three field rules, each a finding when its field of the contract is not "ja".
class DossierCli : public ::testing::Test {
  protected:
    void SetUp() override {
        auto regels = json::array();
        for (const auto* veld : {"a", "b", "c"}) {
            // Field "a" gives rule R-a with the check "a == ja". The ids in the expected lists
            // below are formed this way.
            const std::string id = std::string{"R-"} + veld;
            regels.push_back({{"rule_id", id},
                              {"artikel", "Art. 5"},
                              {"titel", "Titel " + id},
                              {"check", std::string{veld} + " == ja"},
                              {"scan_modus", "quick_scan"},
                              {"risico_niveau", "hoog"},
                              {"boete_categorie", "categorie1"},
                              {"status_bij_falen", "verkeerd"},
                              {"gekoppeld_veld", veld}});
        }
        opties_ = {"--ruleset",
                   map_.schrijf("regels.json", json{{"_meta",
                                                     {{"ruleset_versie", "t"},
                                                      {"gekoppeld_datamodel", "t"},
                                                      {"gekoppelde_parameters", "t"}}},
                                                    {"regels", regels}}
                                                   .dump())
                       .string(),
                   "--parameters",
                   map_.schrijf("parameters.json",
                                R"({"parameters": {"verwerkingsregister_actualiteit_maanden": )"
                                R"({"waarde": 12}, "ruleset_actualiteit_dagen": {"waarde": 365}}})")
                       .string()};
    }

    // A contract answering "ja" to exactly the given fields.
    std::string contract(const std::string& ja) {
        json inhoud = json::object();
        for (const char veld : std::string{"abc"}) {
            // Each field is present, as "ja" or "nee": contract("bc") sets a to "nee" and so
            // yields only finding R-a, while contract("") yields all three.
            inhoud[std::string{veld}] = ja.find(veld) != std::string::npos ? "ja" : "nee";
        }
        // The counter keeps names apart when the same letters are used again: two calls of
        // contract("a") at the start of a test give contract_a1.json and contract_a2.json.
        return map_
            .schrijf("contract_" + ja + std::to_string(++contracten_) + ".json", inhoud.dump())
            .string();
    }

    testsupport::Afloop scan(std::vector<std::string> argumenten) {
        // Both inserts go to the front, so the last one comes first: scan, then --ruleset and
        // --parameters with their files, then the caller's own arguments.
        argumenten.insert(argumenten.begin(), opties_.begin(), opties_.end());
        argumenten.insert(argumenten.begin(), "scan");
        return voer_uit(cli, argumenten);
    }

    // GoogleTest builds a new fixture object for each test, so the directory object, the options
    // and the counter start afresh every time.
    TijdelijkeMap map_;
    std::vector<std::string> opties_;
    int contracten_ = 0;
};

TEST_F(DossierCli, BewaarMaaktHetDossierEnLaatDeGeschiedenisGroeien) {
    const auto dossier = (map_ / "klant.json").string();
    const auto eerste_contract = contract("a");
    const auto eerste = scan({"--bewaar", dossier, eerste_contract});
    ASSERT_EQ(eerste.status, 0) << eerste.fout;
    const auto uit = json::parse(eerste.uit);
    // The comparison belongs to --vorige; saving alone must not add it to the output.
    EXPECT_FALSE(uit.contains("vergelijking"));

    auto bestand = json::parse(lees_alles(dossier));
    EXPECT_EQ(bestand["formaat"], "velmo-quickscan-beoordeling");
    EXPECT_EQ(bestand["formaatversie"], 2);
    EXPECT_EQ(bestand["invoercontract"], json::parse(lees_alles(eerste_contract)));
    EXPECT_FALSE(bestand.contains("paginastatus"));
    // The history holds earlier results only. The first result is in resultaat and moves to the
    // history at the next save.
    EXPECT_EQ(bestand["geschiedenis"], json::array());
    // A reference into bestand, used again after paginastatus has been added to it. That works
    // because nlohmann::json keeps object members in a std::map by default, where an insertion
    // leaves references to other members valid.
    const auto& resultaat = bestand["resultaat"];
    EXPECT_TRUE(std::regex_match(resultaat["datum"].get<std::string>(), rfc3339_utc));
    for (const auto* veld : {"compliance_percentage", "score_klasse", "hoog", "midden", "laag"}) {
        EXPECT_EQ(resultaat[veld], uit["risico_score"][veld]) << veld;
    }
    // The contract answered "ja" to a only, so R-b and R-c remain, in the order of the ruleset.
    EXPECT_EQ(resultaat["bevindingen"], json::parse(R"([
        {"rule_id": "R-b", "betrokken_systemen": []},
        {"rule_id": "R-c", "betrokken_systemen": []}])"));
    EXPECT_EQ(resultaat["aandachtspunten"], uit["aandachtspunten"]);
    EXPECT_EQ(resultaat["documentcontroles"], uit["documentcontroles"]);

    // The page's own state survives a scan from the CLI; the contract is the one scanned now.
    bestand["paginastatus"] = {{"stap", 3}, {"antwoorden", {{"x", true}}}};
    map_.schrijf("klant.json", bestand.dump());
    const auto tweede_contract = contract("abc");
    const auto tweede = scan({"--bewaar", dossier, tweede_contract});
    ASSERT_EQ(tweede.status, 0) << tweede.fout;
    const auto nu = json::parse(lees_alles(dossier));
    EXPECT_EQ(nu["invoercontract"], json::parse(lees_alles(tweede_contract)));
    EXPECT_EQ(nu["paginastatus"], bestand["paginastatus"]);
    EXPECT_EQ(nu["resultaat"]["bevindingen"], json::array());
    EXPECT_EQ(nu["resultaat"]["score_klasse"], "Groen");
    // The expected history entry is the first result in shortened form: three members are dropped
    // and each finding is reduced to its rule id. Erasing a key that is absent does nothing, so
    // the list may name members that a result lacks.
    auto eerder = resultaat;
    for (const auto* weg : {"aandachtspunten", "documentcontroles", "regels"}) eerder.erase(weg);
    eerder["bevindingen"] = {"R-b", "R-c"};
    EXPECT_EQ(nu["geschiedenis"], json::array({eerder}));

    // Scanning the dossier itself and saving into it keeps its contract and adds the result.
    ASSERT_EQ(scan({"--bewaar", dossier, dossier}).status, 0);
    const auto derde = json::parse(lees_alles(dossier));
    EXPECT_EQ(derde["invoercontract"], nu["invoercontract"]);
    // The results of the first and second scan; the third is the current one.
    EXPECT_EQ(derde["geschiedenis"].size(), 2U);
}

TEST_F(DossierCli, VorigeVergelijktMetHetResultaatInHetDossier) {
    // opgelost lists the findings open then and closed now, nieuw those closed then and open now.
    // A finding open both times appears in neither.
    struct Geval {
        std::optional<std::string> toen;  // answered "ja" then; nothing: a dossier never scanned
        std::string nu;
        std::vector<std::string> opgelost;
        std::vector<std::string> nieuw;
    };
    // In the last case "ab" left R-c open and "bc" leaves R-a open, so R-c is resolved and R-a is
    // new. In the first case R-b and R-c are open now, but without an earlier result they do not
    // count as new.
    const Geval gevallen[] = {
        {std::nullopt, "a", {}, {}},
        {"a", "a", {}, {}},
        {"", "abc", {"R-a", "R-b", "R-c"}, {}},
        {"abc", "", {}, {"R-a", "R-b", "R-c"}},
        {"ab", "bc", {"R-c"}, {"R-a"}},
    };
    for (const auto& [toen, nu, opgelost, nieuw] : gevallen) {
        const auto dossier = (map_ / "vorige.json").string();
        // The cases share one file name. Without the removal, --bewaar would add to the dossier of
        // the case before instead of starting a new one.
        std::filesystem::remove(dossier);
        std::optional<json> vorige_score;
        if (toen) {
            const auto eerder = scan({"--bewaar", dossier, contract(*toen)});
            ASSERT_EQ(eerder.status, 0) << eerder.fout;
            vorige_score = json::parse(eerder.uit)["risico_score"];
        } else {
            // A dossier with a contract but no result yet. It carries formaatversie 1, so this
            // also checks that the older format is still read, although the program itself writes
            // 2.
            map_.schrijf("vorige.json", R"({"formaat": "velmo-quickscan-beoordeling",
                "formaatversie": 1, "invoercontract": {}, "resultaat": null, "geschiedenis": []})");
        }
        const auto voor = lees_alles(dossier);
        const auto afloop = scan({"--vorige", dossier, contract(nu)});
        ASSERT_EQ(afloop.status, 0) << afloop.fout;
        // --vorige only reads: the dossier must be the same byte for byte after the scan.
        EXPECT_EQ(lees_alles(dossier), voor);
        const auto uit = json::parse(afloop.uit);
        const auto& vergelijking = uit["vergelijking"];
        // An empty vector converts to an empty JSON list, so a null in the output would fail here.
        EXPECT_EQ(vergelijking["opgelost"], json(opgelost)) << nu;
        EXPECT_EQ(vergelijking["nieuw"], json(nieuw)) << nu;
        EXPECT_TRUE(
            std::regex_match(vergelijking["huidige"]["datum"].get<std::string>(), rfc3339_utc));
        EXPECT_EQ(vergelijking["huidige"]["score_klasse"], uit["risico_score"]["score_klasse"]);
        EXPECT_EQ(vergelijking["huidige"]["compliance_percentage"],
                  uit["risico_score"]["compliance_percentage"]);
        if (vorige_score) {
            // The date of the earlier scan is taken from the dossier as it was before this run,
            // the scores from that scan's own output. conformiteit_tekst is compared with itself,
            // so its wording is left open, but the whole object must have exactly these four
            // members.
            const auto vorig_bestand = json::parse(voor)["resultaat"];
            EXPECT_EQ(vergelijking["vorige"],
                      (json{{"datum", vorig_bestand["datum"]},
                            {"compliance_percentage", (*vorige_score)["compliance_percentage"]},
                            {"conformiteit_tekst", vergelijking["vorige"]["conformiteit_tekst"]},
                            {"score_klasse", (*vorige_score)["score_klasse"]}}));
        } else {
            // Without an earlier result the member is still there, with the value null.
            EXPECT_TRUE(vergelijking["vorige"].is_null());
        }
    }
}

TEST_F(DossierCli, VorigeEnBewaarSamenVergelijkenEerstEnBewarenDan) {
    const auto dossier = (map_ / "klant.json").string();
    ASSERT_EQ(scan({"--bewaar", dossier, contract("a")}).status, 0);
    // The first scan left R-b and R-c open, this one leaves R-a and R-c. Had the new result been
    // saved before the comparison, it would be compared with itself and both lists would be empty.
    const auto afloop = scan({"--vorige", dossier, "--bewaar", dossier, contract("b")});
    ASSERT_EQ(afloop.status, 0) << afloop.fout;
    const auto vergelijking = json::parse(afloop.uit)["vergelijking"];
    EXPECT_EQ(vergelijking["opgelost"], json({"R-b"}));
    EXPECT_EQ(vergelijking["nieuw"], json({"R-a"}));
    const auto bestand = json::parse(lees_alles(dossier));
    ASSERT_EQ(bestand["geschiedenis"].size(), 1U);
    EXPECT_EQ(bestand["geschiedenis"][0]["bevindingen"], json({"R-b", "R-c"}));
    // The comparison and the saved result must carry the same moment, not two readings of the
    // clock.
    EXPECT_EQ(bestand["resultaat"]["datum"], vergelijking["huidige"]["datum"]);
}

// Advisers run batches side by side: scans saved into one file at the same moment all stay.
TEST_F(DossierCli, GelijktijdigeScansInEenDossierBlijvenAllemaal) {
    const auto dossier = (map_ / "klant.json").string();
    const auto argumenten = [&](const std::string& invoer) {
        // Proces gets the complete argument list with the program as its first element, where
        // voer_uit takes the program separately. That is why scan() is not used here.
        std::vector<std::string> argv{cli, "scan"};
        argv.insert(argv.end(), opties_.begin(), opties_.end());
        argv.insert(argv.end(), {"--bewaar", dossier, invoer});
        return argv;
    };
    constexpr int paren = 10;
    // In the first round the dossier does not exist yet, so the two processes also compete to
    // create it; later rounds compete to extend it. Repeating gives them more chances to overlap.
    for (int paar = 0; paar < paren; ++paar) {
        // Both processes are set up before the loop below waits for either, so their reads and
        // writes of the dossier can cross.
        testsupport::Proces links{argumenten(contract("a")), {}, true};
        testsupport::Proces rechts{argumenten(contract("b")), {}, true};
        for (auto* proces : {&links, &rechts}) {
            ASSERT_EQ(proces->wacht_op_einde(std::chrono::seconds{30}), 0) << proces->lees_stderr();
        }
    }
    const auto bestand = json::parse(lees_alles(dossier));
    ASSERT_FALSE(bestand["resultaat"].is_null());
    // Ten pairs make 20 scans: one is the current result and 19 are history. If one process
    // overwrote the other's save, the sum would be lower.
    EXPECT_EQ(bestand["geschiedenis"].size() + 1, 2U * paren);
}

// Nesting that would exhaust the stack of any copy is refused while reading: a contract of
// 70,000 objects (about 420 KB) and an assessment whose page state holds 200,000 lists.
TEST_F(DossierCli, DiepGenesteInvoerWordtGeweigerdZonderTeVallen) {
    std::string objecten;
    // The brackets balance, here and in the dossier below, so both texts are valid JSON and only
    // their depth can be the reason for refusing them.
    for (int i = 0; i < 70000; ++i) objecten += R"({"a":)";
    objecten += "1" + std::string(70000, '}');
    const auto contract = map_.schrijf("diep_contract.json", objecten);
    const auto dossier = map_.schrijf(
        "diep_dossier.json",
        R"({"formaat":"velmo-quickscan-beoordeling","formaatversie":1,"invoercontract":{},)"
        R"("paginastatus":{"stap":)" +
            std::string(200000, '[') + std::string(200000, ']') +
            R"(},"resultaat":null,"geschiedenis":[]})");
    const auto pdf = (map_ / "rapport.pdf").string();
    for (const auto& invoer : {contract, dossier}) {
        // Both subcommands read both files, four runs in all. The arguments are put together by
        // hand because scan() puts "scan" in front.
        for (const std::string subcommand : {"scan", "rapport"}) {
            std::vector<std::string> argumenten{subcommand};
            if (subcommand == "rapport") argumenten.insert(argumenten.end(), {"--pdf", pdf});
            argumenten.insert(argumenten.end(), opties_.begin(), opties_.end());
            argumenten.push_back(invoer.string());
            const auto afloop = voer_uit(cli, argumenten);
            // The exit status and the message together show that the program refused the input
            // itself and did not crash on it.
            EXPECT_EQ(afloop.status, 2) << subcommand << " " << invoer << ": " << afloop.fout;
            EXPECT_NE(afloop.fout.find("dieper genest dan 512 niveaus"), std::string::npos)
                << afloop.fout;
        }
    }
    // rapport must refuse the input before it creates its output file.
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

// Unusable files, wherever they are named: a clear message, no output, every file untouched.
TEST_F(DossierCli, OnbruikbareDossiersVeranderenNiets) {
    const auto goed = contract("a");
    const auto dossier = (map_ / "dossier.json").string();
    ASSERT_EQ(scan({"--bewaar", dossier, goed}).status, 0);
    auto verkeerde_soort = json::parse(lees_alles(dossier));
    // The text "nee" stands where a yes/no value is expected. The rest comes from a good dossier,
    // so the message has to point to this one field by its full path.
    verkeerde_soort["invoercontract"]["organisatie"] = {{"verwerkingen_buiten_eer", "nee"}};
    auto nieuwer = json::parse(lees_alles(dossier));
    // One above the version 2 that the program writes.
    nieuwer["formaatversie"] = 3;
    // The good dossier as first saved. The checks up to the end of this test compare with it,
    // since none of the refused calls may change a byte.
    const auto tekst = lees_alles(dossier);
    // melding is expected when the file is named by --vorige or --bewaar, als_invoer when it is
    // the input. Without als_invoer the case is not tried as input.
    struct Geval {
        std::string naam;
        std::optional<std::string> inhoud;  // nothing: the file is gone
        std::string melding;
        // As INVOER, text that is no JSON is refused as such; other JSON is a bare contract.
        std::optional<std::string> als_invoer;
    };
    const std::string geen = "geen beoordelingsbestand van Velmo Quickscan";
    // Broken JSON gets one of two messages: text with no sign of the format is no assessment file,
    // while a dossier that lost its last 20 bytes is damaged. As input both are simply no JSON.
    const Geval gevallen[] = {
        {"geen JSON", "PK\x03\x04 zip", geen, "is geen JSON"},
        {"ander programma", R"({"formaat": "rekenblad", "cellen": []})", geen, std::nullopt},
        {"nieuwere versie", nieuwer.dump(), "gemaakt met een nieuwere versie (formaatversie 3)",
         "gemaakt met een nieuwere versie (formaatversie 3)"},
        {"afgebroken", tekst.substr(0, tekst.size() - 20), "beschadigd: ", "is geen JSON"},
        {"antwoord van de verkeerde soort", verkeerde_soort.dump(),
         "beschadigd: invoercontract.organisatie.verwerkingen_buiten_eer: verwacht ja/nee-waarde, "
         "gevonden tekst",
         "beschadigd: invoercontract.organisatie.verwerkingen_buiten_eer"},
        {"verdwenen", std::nullopt, "No such file or directory", "No such file or directory"},
    };
    const auto pad = map_ / "slecht.json";
    for (const auto& [naam, inhoud, melding, als_invoer] : gevallen) {
        // All cases use the same path, and "verdwenen" depends on nothing being left there by the
        // case before.
        std::filesystem::remove(pad);
        if (inhoud) map_.schrijf("slecht.json", *inhoud);
        const auto voor = lees_alles(dossier);
        // Each call has one bad file and is good otherwise, so the message can only be about that
        // file. "ander programma" skips the call as input and "verdwenen" the one with --bewaar;
        // the other four cases make three calls, 16 in total.
        std::vector<std::pair<std::vector<std::string>, std::string>> aanroepen{
            {{"--vorige", pad.string(), goed}, melding}};
        // A missing file for --bewaar is simply created.
        if (inhoud) aanroepen.push_back({{"--bewaar", pad.string(), goed}, melding});
        if (als_invoer) aanroepen.push_back({{"--vorige", dossier, pad.string()}, *als_invoer});
        for (const auto& [argumenten, verwacht] : aanroepen) {
            const auto afloop = scan(argumenten);
            EXPECT_EQ(afloop.status, 2) << naam << " " << argumenten[0];
            EXPECT_NE(afloop.fout.find(verwacht), std::string::npos) << naam << ": " << afloop.fout;
            EXPECT_EQ(afloop.uit, "") << naam;
            EXPECT_EQ(lees_alles(dossier), voor) << naam;
            EXPECT_EQ(lees_alles(pad), inhoud.value_or("")) << naam;
            // Reading a missing file is expected to give an empty text, so only this check tells a
            // file that is still missing from an empty one that the program created.
            EXPECT_EQ(std::filesystem::exists(pad), inhoud.has_value()) << naam;
        }
    }

    // A contract the file could not hold is refused before the scan; so is a place that cannot
    // take the file.
    const auto raar = map_.schrijf("raar.json", R"({"toegangsrechten": {"mfa_verplicht": "ja"}})");
    const auto geweigerd = scan({"--bewaar", dossier, raar.string()});
    EXPECT_EQ(geweigerd.status, 2);
    // The path starts with INVOER because the fault lies in the contract handed in, not in the
    // dossier.
    EXPECT_NE(geweigerd.fout.find("INVOER.toegangsrechten.mfa_verplicht: verwacht ja/nee-waarde"),
              std::string::npos)
        << geweigerd.fout;
    EXPECT_EQ(lees_alles(dossier), tekst);
    // The directory itself is missing. The message must name that directory, and the program must
    // not create it.
    const auto nergens = map_ / "geen_map" / "d.json";
    const auto mislukt = scan({"--bewaar", nergens.string(), goed});
    EXPECT_EQ(mislukt.status, 2);
    EXPECT_EQ(mislukt.uit, "");
    EXPECT_NE(mislukt.fout.find("--bewaar: " + nergens.parent_path().string() +
                                ": No such file or directory"),
              std::string::npos)
        << mislukt.fout;
    EXPECT_EQ(mislukt.fout.find("[SCAN-METRICS]"), std::string::npos) << "scanned first";
    EXPECT_FALSE(std::filesystem::exists(nergens.parent_path()));
    // A file marked read-only is the user's to keep as it is.
    std::filesystem::permissions(dossier, std::filesystem::perms::owner_read |
                                              std::filesystem::perms::group_read |
                                              std::filesystem::perms::others_read);
    // On POSIX systems a read-only file can still be replaced by a rename, because the rights on
    // the directory decide. So both the message and the unchanged contents are checked.
    const auto alleen_lezen = scan({"--bewaar", dossier, goed});
    EXPECT_EQ(alleen_lezen.status, 2);
    EXPECT_NE(alleen_lezen.fout.find("--bewaar: " + dossier + ": alleen-lezen, niet gewijzigd"),
              std::string::npos)
        << alleen_lezen.fout;
    EXPECT_EQ(lees_alles(dossier), tekst);
    // Write permission comes back so that the calls below cannot be refused for being read-only.
    std::filesystem::permissions(dossier, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);

    // Mistakes in the arguments themselves. An option given twice is refused even with the same
    // value, and in the last case the dossier is taken as the value of --bewaar, which leaves no
    // input. Each message must also show the usage text.
    for (const auto& [argumenten, melding] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--bewaar"}, "optie --bewaar mist een waarde"},
             {{"--vorige", dossier, "--vorige", dossier, goed},
              "optie --vorige staat er twee keer"},
             {{"--bewaar", dossier}, "INVOER ontbreekt"}}) {
        const auto afloop = scan(argumenten);
        EXPECT_EQ(afloop.status, 2) << melding;
        EXPECT_NE(afloop.fout.find(melding), std::string::npos) << afloop.fout;
        EXPECT_NE(afloop.fout.find("[--vorige DOSSIER.json] [--bewaar DOSSIER.json]"),
                  std::string::npos);
    }
    EXPECT_EQ(lees_alles(dossier), tekst);
}

// The installed ruleset: an assessment file scans exactly as its contract, and makes the same
// report.
TEST(DossierCliGeinstalleerd, EenDossierScantAlsZijnContract) {
    const TijdelijkeMap map;
    for (const auto* fixture : {"contract_slecht.json", "contract_documenten.json"}) {
        // Scans the copy made by schrijf_contract, which has absolute document paths, because the
        // fixture itself has relative ones.
        const auto contract = schrijf_contract(map, fixture);
        const auto dossier = (map / "dossier.json").string();
        // The second fixture must start its own dossier rather than continue that of the first.
        std::filesystem::remove(dossier);
        ASSERT_EQ(voer_uit(cli, {"scan", "--bewaar", dossier, contract}).status, 0);
        // With page state and history as the window leaves them.
        auto bestand = json::parse(lees_alles(dossier));
        bestand["paginastatus"] = {{"stap", 7}};
        map.schrijf("dossier.json", bestand.dump());
        // After this second save the dossier holds page state and a history entry besides its
        // contract and result, and none of that may influence the scans below.
        ASSERT_EQ(voer_uit(cli, {"scan", "--bewaar", dossier, dossier}).status, 0);

        const auto als_contract = voer_uit(cli, {"scan", contract});
        const auto als_dossier = voer_uit(cli, {"scan", dossier});
        ASSERT_EQ(als_dossier.status, 0) << als_dossier.fout;
        // The outputs are compared as text, so a plain scan may not print anything that depends on
        // the input's path or the moment of the run.
        EXPECT_EQ(als_dossier.uit, als_contract.uit) << fixture;
        // With "-" as input the dossier comes in through standard input, where there is no file
        // name to recognise it by.
        const auto via_invoer = voer_uit(cli, {"scan", "-"}, lees_alles(dossier));
        EXPECT_EQ(via_invoer.uit, als_contract.uit) << fixture;

        const auto pdf = map / "rapport.pdf";
        const auto rapport = voer_uit(cli, {"rapport", "--pdf", pdf.string(), dossier});
        ASSERT_EQ(rapport.status, 0) << rapport.fout;
        // The "-" makes pdftotext write the text to standard output instead of to a file.
        const auto tekst = voer_uit("/usr/bin/pdftotext", {pdf.string(), "-"});
        // The name and Scan-ID can come from the fixture because schrijf_contract changes only a
        // date and the document paths. They tie the report to this round, as both rounds write to
        // rapport.pdf.
        const auto velden = lees_fixture(fixture);
        EXPECT_NE(tekst.uit.find(velden["organisatie"]["organisatie_naam"].get<std::string>()),
                  std::string::npos)
            << fixture;
        EXPECT_NE(tekst.uit.find("Scan-ID: " + velden["metadata"]["scan_id"].get<std::string>()),
                  std::string::npos)
            << fixture;
    }
}

}  // namespace
