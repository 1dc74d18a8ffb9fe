/*
 * Runs the scan command from argument parsing to stored results, against resources written to a
 * temporary folder. Most tests write a ruleset, call voer_scan_uit_command directly and compare
 * the answer, the progress events recorded by the app handle and the contents of the shared
 * ScanSessie. Tests about failing, stopping or overlapping jobs go through start_scan_taak on a
 * pool, and where the moment matters they hold the worker inside the bij_emit callback. A scan
 * that fails or is stopped is expected to leave no results, score, start time or contract behind,
 * even when an earlier scan had filled them.
 */
#include "velmo_quickscan/commands/scan_command.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <latch>
#include <stdexcept>

#include "hulp.hpp"
#include "test_app_handle.hpp"

namespace velmo_quickscan {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using test::inhoud;
using test::TestAppHandle;
using test::TijdelijkeMap;

// With a equal to "b", a default veldregel passes, one that checks "a == c" fails, and the
// attention point a_is_b from the test resources applies.
const json contract = {{"a", "b"}, {"scan_configuratie", {{"scan_modus", "quick_scan"}}}};

// Builds the input directly, so the scan tests do not pass through the shape and depth checks of
// lees_scan_command_invoer.
ScanCommandInvoer invoer_van(const json& invoercontract) {
    return ScanCommandInvoer{invoercontract};
}

// The error text, or the answer marked as such, so a mismatch prints readably.
std::string tekst_van(const CommandUitkomst<ordered_json>& antwoord) {
    return antwoord ? "antwoord " + antwoord->dump() : tekstvorm(antwoord.error());
}

// Returns the counters in the order the events were sent, checking each event on the way. The
// expected payload borrows verwerkt from the event itself, so the comparison here covers only the
// total, the key order and the absence of other keys; the caller must compare the returned
// counters.
std::vector<std::uint64_t> verwerkt_reeks(const TestAppHandle& app, std::uint64_t totaal) {
    std::vector<std::uint64_t> reeks;
    for (const auto& event : app.events()) {
        EXPECT_EQ(event.naam, "scan_voortgang");
        EXPECT_EQ(
            event.payload.dump(),
            ordered_json({{"verwerkt", event.payload["verwerkt"]}, {"totaal", totaal}}).dump());
        reeks.push_back(event.payload["verwerkt"].get<std::uint64_t>());
    }
    return reeks;
}

// The counters of a scan that sent n events: een_tot(4) gives 1, 2, 3, 4.
std::vector<std::uint64_t> een_tot(std::uint64_t n) {
    std::vector<std::uint64_t> reeks;
    for (std::uint64_t i = 1; i <= n; ++i) {
        reeks.push_back(i);
    }
    return reeks;
}

// Looks at four parts of the session; the evaluation and scoring times are not checked here. It
// proves that a scan clears the session only if an earlier scan filled it, which is why several
// tests first run one that succeeds.
void verwacht_leeg(const ScanSessie& sessie) {
    EXPECT_FALSE(inhoud(sessie.resultaten).has_value());
    EXPECT_FALSE(inhoud(sessie.scorer_uitvoer).has_value());
    EXPECT_FALSE(inhoud(sessie.scan_start).has_value());
    EXPECT_FALSE(inhoud(sessie.invoercontract).has_value());
}

TEST(LeesScanCommandInvoer, TakesTheContractAsItIsAndNamesInvoerOnShapeErrors) {
    // The extra key x beside the contract is accepted and has no effect on the result.
    const auto gelezen =
        lees_scan_command_invoer(json{{"invoer", {{"invoercontract", {{"a", 1}}}, {"x", 1}}}});
    ASSERT_TRUE(gelezen.has_value()) << tekstvorm(gelezen.error());
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the comma inside the braces.
    EXPECT_EQ(gelezen->invoercontract, (json{{"a", 1}}));

    // Only an object is a contract; anything else would be scored as if every field were missing.
    for (const json& contract : {json(nullptr), json(5), json("x"), json::array()}) {
        const auto fout =
            lees_scan_command_invoer(json{{"invoer", {{"invoercontract", contract}}}});
        ASSERT_FALSE(fout.has_value()) << contract.dump();
        EXPECT_EQ(tekstvorm(fout.error()),
                  std::string("ongeldig argument 'invoer' voor command 'voer_scan_uit_command': "
                              "'invoercontract' is geen JSON-object maar ") +
                      contract.type_name());
    }

    // Covers null arguments, a missing invoer, an invoer that is not an object, one without a
    // contract, and a key that differs only in case. The message must name both the argument and
    // the command in each case.
    for (const json& argumenten :
         {json(), json::object(), json{{"invoer", 5}}, json{{"invoer", json::object()}},
          json{{"Invoer", {{"invoercontract", json::object()}}}}}) {
        const auto fout = lees_scan_command_invoer(argumenten);
        ASSERT_FALSE(fout.has_value()) << argumenten.dump();
        EXPECT_NE(tekstvorm(fout.error()).find("'invoer'"), std::string::npos)
            << tekstvorm(fout.error());
        EXPECT_NE(tekstvorm(fout.error()).find("voer_scan_uit_command"), std::string::npos)
            << tekstvorm(fout.error());
    }
}

// Nesting is limited before the contract is copied, since copying recurses per level.
TEST(LeesScanCommandInvoer, RefusesContractsNestedBeyondTheLimit) {
    // Builds an object holding diepte - 1 nested arrays, so the object itself counts as a level:
    // genest(512) is 1 object and 511 arrays. diepte must be at least 1, as the unsigned
    // subtraction would wrap at 0.
    const auto genest = [](std::size_t diepte) {
        return json::parse("{\"a\":" + std::string(diepte - 1, '[') + std::string(diepte - 1, ']') +
                           "}");
    };
    EXPECT_TRUE(lees_scan_command_invoer({{"invoer", {{"invoercontract", genest(512)}}}}));
    // 513 is the first depth past the limit; 200000 shows that a very deep contract gets an
    // ordinary error and does not exhaust the stack.
    for (std::size_t diepte : {513, 200000}) {
        json argumenten = {{"invoer", {{"invoercontract", nullptr}}}};
        // The temporary is moved into the place of the null. Copying it here would recurse through
        // all 200000 levels in the test itself.
        argumenten["invoer"]["invoercontract"] = genest(diepte);
        const auto fout = lees_scan_command_invoer(argumenten);
        // Prints the depth and not the contract, since dump() also recurses per level.
        ASSERT_FALSE(fout.has_value()) << diepte;
        EXPECT_NE(tekstvorm(fout.error()).find("'invoer'"), std::string::npos)
            << tekstvorm(fout.error());
    }
}

// GoogleTest builds a new fixture for each test, so folder, events and session start fresh. The
// folder must be declared before the app handle, because members are initialised in declaration
// order and the handle takes its path.
class ScanCommand : public ::testing::Test {
  protected:
    TijdelijkeMap map;
    TestAppHandle app{map.pad()};
    ScanSessie sessie;
};

TEST_F(ScanCommand, SendsOneEventPerRuleInOrderAndStoresTheScan) {
    // R2 and R4 ask for a == c while a is "b", so 2 of the 4 rules pass. That gives the expected
    // 50.0 percent, and hoog counts the two failures.
    test::schrijf_resources(map.pad(),
                            json::array({test::veldregel("R1"), test::veldregel("R2", "a == c"),
                                         test::veldregel("R3"), test::veldregel("R4", "a == c")}));
    const auto antwoord = voer_scan_uit_command(app, sessie, invoer_van(contract));
    ASSERT_TRUE(antwoord.has_value()) << tekstvorm(antwoord.error());
    // Comparing the serialized text fixes the key order and number format along with the values.
    // The attention point has telt_mee false, so it carries no risk level, gets no entry in
    // resultaten and leaves hoog at 2.
    EXPECT_EQ(
        antwoord->dump(),
        R"({"scorer_uitvoer":{"compliance_percentage":50.0,"conformiteit_tekst":"50,0 %","score_klasse":"Rood","hoog":2,"midden":0,"laag":0},)"
        R"("resultaten":[)"
        R"({"titel":"Titel R1","rule_id":"R1","artikel":"Art. 5","status":"goed","risico_niveau":"hoog",)"
        R"("boete_categorie":"categorie2","betrokken_systemen":[],"toelichting":"Toelichting R1",)"
        R"("aanbeveling":"Aanbeveling R1","gekoppeld_veld":"a"},)"
        R"({"titel":"Titel R2","rule_id":"R2","artikel":"Art. 5","status":"verkeerd","risico_niveau":"hoog",)"
        R"("boete_categorie":"categorie2","betrokken_systemen":[],"toelichting":"Toelichting R2",)"
        R"("aanbeveling":"Aanbeveling R2","gekoppeld_veld":"a"},)"
        R"({"titel":"Titel R3","rule_id":"R3","artikel":"Art. 5","status":"goed","risico_niveau":"hoog",)"
        R"("boete_categorie":"categorie2","betrokken_systemen":[],"toelichting":"Toelichting R3",)"
        R"("aanbeveling":"Aanbeveling R3","gekoppeld_veld":"a"},)"
        R"({"titel":"Titel R4","rule_id":"R4","artikel":"Art. 5","status":"verkeerd","risico_niveau":"hoog",)"
        R"("boete_categorie":"categorie2","betrokken_systemen":[],"toelichting":"Toelichting R4",)"
        R"("aanbeveling":"Aanbeveling R4","gekoppeld_veld":"a"}],)"
        R"("aandachtspunten":[{"id":"a_is_b","artikel":"Art. 9 AVG","titel":"Titel a",)"
        R"("toelichting":"Toelichting a","aanbeveling":"Aanbeveling a","telt_mee":false,)"
        R"("risico_niveau":null,"betrokken_systemen":[]}],"documentcontroles":[]})");
    // Rules that fail are counted as progress too, so the counter runs to 4 and not to 2.
    EXPECT_EQ(verwerkt_reeks(app, 4), een_tot(4));

    const auto resultaten = inhoud(sessie.resultaten);
    ASSERT_TRUE(resultaten.has_value());
    ASSERT_EQ(resultaten->regels.size(), 4u);
    EXPECT_EQ(resultaten->regels[1].rule_id, "R2");
    EXPECT_EQ(resultaten->regels[1].status, scan_engine_qs::RegelStatus::Verkeerd);
    ASSERT_EQ(resultaten->aandachtspunten.size(), 1u);
    EXPECT_EQ(resultaten->aandachtspunten[0].id, "a_is_b");
    EXPECT_EQ(inhoud(sessie.scorer_uitvoer)->risico_score.hoog, 2u);
    EXPECT_EQ(inhoud(sessie.invoercontract), contract);
    const auto start = *inhoud(sessie.scan_start);
    const auto evaluatie_start = *inhoud(sessie.evaluatie_start);
    const auto evaluatie_eind = *inhoud(sessie.evaluatie_eind);
    const auto scoring_eind = *inhoud(sessie.scoring_eind);
    // Less-or-equal, because two moments taken within one tick of the clock are equal.
    EXPECT_LE(start, evaluatie_start);
    EXPECT_LE(evaluatie_start, evaluatie_eind);
    EXPECT_LE(evaluatie_eind, scoring_eind);
}

TEST_F(ScanCommand, NoApplicableRuleMeansNoEventAndAFullScore) {
    // A document rule does not run in a quick scan, so zero rules are left to score. The score is
    // then expected to be 100 percent, where dividing passed rules by applicable ones would give
    // 0/0.
    test::schrijf_resources(map.pad(), json::array({test::documentregel("D1", "dpia")}));
    const auto antwoord = voer_scan_uit_command(app, sessie, invoer_van(contract));
    ASSERT_TRUE(antwoord.has_value()) << tekstvorm(antwoord.error());
    EXPECT_EQ(
        antwoord->at("scorer_uitvoer").dump(),
        R"({"compliance_percentage":100.0,"conformiteit_tekst":"100,0 %","score_klasse":"Groen",)"
        R"("hoog":0,"midden":0,"laag":0})");
    EXPECT_TRUE(app.events().empty());
    EXPECT_TRUE(inhoud(sessie.resultaten)->regels.empty());
}

// The extended scan chosen in the wizard runs the document rules; anything else does not.
TEST_F(ScanCommand, ModeComesFromTheContract) {
    test::schrijf_resources(
        map.pad(), json::array({test::veldregel("R1"), test::documentregel("D1", "dpia")}));
    // With one field rule and one document rule the total tells the mode apart: 2 with document
    // checks, 1 without. The mode is matched exactly, so another capital, a null, a missing key or
    // a scan_configuratie that is itself a string all give the quick scan.
    const struct {
        json scan_configuratie;
        std::uint64_t totaal;
    } gevallen[] = {
        {{{"scan_modus", "quick_scan_met_documentcontrole"}}, 2},
        {{{"scan_modus", "quick_scan"}}, 1},
        {{{"scan_modus", "Quick_scan_met_documentcontrole"}}, 1},
        {{{"scan_modus", nullptr}}, 1},
        {json::object(), 1},
        {"quick_scan_met_documentcontrole", 1},
    };
    for (const auto& geval : gevallen) {
        // Events pile up in a handle, so each case gets its own. The session is shared on purpose:
        // every scan replaces the results of the one before.
        TestAppHandle eigen_app(map.pad());
        const auto antwoord = voer_scan_uit_command(
            eigen_app, sessie,
            invoer_van({{"a", "b"}, {"scan_configuratie", geval.scan_configuratie}}));
        ASSERT_TRUE(antwoord.has_value()) << tekstvorm(antwoord.error());
        EXPECT_EQ(verwerkt_reeks(eigen_app, geval.totaal), een_tot(geval.totaal))
            << geval.scan_configuratie.dump();
        EXPECT_EQ(inhoud(sessie.resultaten)->regels.size(), geval.totaal);
    }
}

// The evidence of an extended scan reaches the page and stays with the scan for its report.
TEST_F(ScanCommand, ExtendedScanAnswersAndKeepsTheCheckedDocuments) {
    test::schrijf_resources(map.pad(),
                            json::array({test::veldregel("R1"), test::documentregel("D1", "dpia"),
                                         test::documentregel("D2", "privacybeleid")}));
    // The expected digest further down is the SHA-256 of these three bytes. The name contains
    // markup characters, which must come back unescaped in the answer. The file time is set after
    // writing, as writing would reset it; 4 * 366 = 1464 days exceeds any four calendar years,
    // which have at most 1461.
    const auto bestand = map.schrijf("dpia <b>.pdf", "abc");
    // A DPIA unchanged for four years is no longer current.
    std::filesystem::last_write_time(
        bestand, std::filesystem::file_time_type::clock::now() - std::chrono::days{4 * 366});
    // weg.pdf is never created. Its check must still appear in the answer, with an empty hash and
    // status "verkeerd", and must not make the scan fail.
    const json uitgebreid = test::uitgebreid_contract(
        {{"dpia", "dpia <b>.pdf", bestand}, {"privacybeleid", "weg.pdf", map.pad() / "weg.pdf"}});
    const auto antwoord = voer_scan_uit_command(app, sessie, invoer_van(uitgebreid));
    ASSERT_TRUE(antwoord.has_value()) << antwoord.error();

    std::vector<std::string> sleutels;
    // Collects the keys in the order sent, so the list also shows that no aandachtspunten_fout is
    // present when the points could be read.
    for (const auto& [sleutel, waarde] : antwoord->items()) sleutels.push_back(sleutel);
    EXPECT_EQ(sleutels, (std::vector<std::string>{"scorer_uitvoer", "resultaten", "aandachtspunten",
                                                  "documentcontroles"}));
    const auto& controles = antwoord->at("documentcontroles");
    ASSERT_EQ(controles.size(), 2u);
    // gewijzigd_op is copied from the answer because its value depends on when the test runs; a
    // separate expectation checks that it is not empty.
    EXPECT_EQ(controles[0].dump(),
              ordered_json(
                  {{"document_type", "dpia"},
                   {"bestandsnaam", "dpia <b>.pdf"},
                   {"bestandspad", bestand.string()},
                   {"gewijzigd_op", controles[0]["gewijzigd_op"]},
                   {"sha256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                   {"rule_id", "D1"},
                   {"status", "goed"}})
                  .dump());
    EXPECT_FALSE(controles[0]["gewijzigd_op"].get<std::string>().empty());
    EXPECT_EQ(controles[1]["document_type"], "privacybeleid");
    EXPECT_EQ(controles[1]["sha256"], "");
    EXPECT_EQ(controles[1]["status"], "verkeerd");
    const auto& punten = antwoord->at("aandachtspunten");
    ASSERT_FALSE(punten.empty());
    // The point about the old document comes after any points from the resource file, hence
    // back().
    EXPECT_EQ(punten.back()["id"], "document_verouderd");
    EXPECT_EQ(punten.back()["titel"], "Document mogelijk verouderd: dpia <b>.pdf");

    const auto opgeslagen = inhoud(sessie.resultaten);
    ASSERT_TRUE(opgeslagen.has_value());
    ASSERT_FALSE(opgeslagen->aandachtspunten.empty());
    EXPECT_EQ(opgeslagen->aandachtspunten.back().id, "document_verouderd");
    ASSERT_EQ(opgeslagen->documentcontroles.size(), 2u);
    // The report works from the stored scan, so its hash must equal the one sent to the page.
    EXPECT_EQ(opgeslagen->documentcontroles[0].sha256, controles[0]["sha256"]);
    EXPECT_EQ(opgeslagen->documentcontroles[1].bestandsnaam, "weg.pdf");
}

// The result screen names the systems behind a finding and finds the answer to change: a rule
// over every system and a point that counts both carry the failing systems, texts and field.
TEST_F(ScanCommand, ResultsNameTheFailingSystemsWithTheirTextsAndField) {
    // The rule is checked once per item in dataopslag and fails where versleuteld is false, which
    // makes CRM and HR the systems named in its result.
    auto per_systeem =
        test::veldregel("R_SYS", "voor elk item in dataopslag: versleuteld != false");
    per_systeem["gekoppeld_veld"] = "dataopslag.versleuteld";
    test::schrijf_resources(map.pad(), json::array({per_systeem, test::veldregel("R1")}));
    // Must come after schrijf_resources, which writes its own attention points to the same path.
    // The condition holds when a single item is both "saas" and without overeenkomst; telt_mee
    // makes the point count as a finding with its own risk level and fine category.
    test::schrijf_tekst(
        map.pad() / velmo::configuratie::aandachtspunten_bestand,
        json({{"versie", "1.0"},
              {"aandachtspunten",
               {{{"id", "P_TELT"},
                 {"artikel", "Art. 28"},
                 {"titel", "Titel P"},
                 {"toelichting", "Toelichting P"},
                 {"aanbeveling", "Aanbeveling P"},
                 {"voorwaarde",
                  {{"veld", "dataopslag"},
                   {"enig_item",
                    {{"alle",
                      {{{"veld", "opslagtype"}, {"gelijk_aan", "saas"}},
                       {{"veld", "overeenkomst"}, {"gelijk_aan", false}}}}}}}},
                 {"telt_mee", {{"risico_niveau", "hoog"}, {"boete_categorie", "categorie1"}}}}}}})
            .dump());
    // CRM and HR fail both the rule and the point. Kas is encrypted and has an overeenkomst, so it
    // must appear in neither list although it is "saas" too.
    const json systemen = {{"a", "b"},
                           {"scan_configuratie", {{"scan_modus", "quick_scan"}}},
                           {"dataopslag",
                            {{{"systeem_naam", "CRM"},
                              {"versleuteld", false},
                              {"opslagtype", "saas"},
                              {"overeenkomst", false}},
                             {{"systeem_naam", "Kas"},
                              {"versleuteld", true},
                              {"opslagtype", "saas"},
                              {"overeenkomst", true}},
                             {{"systeem_naam", "HR"},
                              {"versleuteld", false},
                              {"opslagtype", "saas"},
                              {"overeenkomst", false}}}}};
    const auto antwoord = voer_scan_uit_command(app, sessie, invoer_van(systemen));
    ASSERT_TRUE(antwoord.has_value()) << tekstvorm(antwoord.error());
    const auto& resultaten = antwoord->at("resultaten");
    // The two rules come first in ruleset order, then the counting point as a third result. R_SYS
    // and P_TELT each count once although they name two systems, so hoog is 2 and not 4.
    ASSERT_EQ(resultaten.size(), 3u) << resultaten.dump();
    EXPECT_EQ(
        resultaten[0].dump(),
        R"({"titel":"Titel R_SYS","rule_id":"R_SYS","artikel":"Art. 5","status":"verkeerd",)"
        R"("risico_niveau":"hoog","boete_categorie":"categorie2","betrokken_systemen":["CRM","HR"],)"
        R"("toelichting":"Toelichting R_SYS","aanbeveling":"Aanbeveling R_SYS",)"
        R"("gekoppeld_veld":"dataopslag.versleuteld"})");
    // R1 looks at no system, and its list is an empty array, not null or absent.
    EXPECT_EQ(resultaten[1]["betrokken_systemen"], ordered_json::array());
    // The point defines no gekoppeld_veld. The expected one joins the list, dataopslag, with
    // overeenkomst, the field of the second condition, and not with opslagtype from the first.
    EXPECT_EQ(
        resultaten[2].dump(),
        R"({"titel":"Titel P","rule_id":"P_TELT","artikel":"Art. 28","status":"verkeerd",)"
        R"("risico_niveau":"hoog","boete_categorie":"categorie1","betrokken_systemen":["CRM","HR"],)"
        R"("toelichting":"Toelichting P","aanbeveling":"Aanbeveling P",)"
        R"("gekoppeld_veld":"dataopslag.overeenkomst"})");
    // The same results are what the score counts.
    EXPECT_EQ(antwoord->at("scorer_uitvoer")["hoog"], 2);
}

// Attention points never decide a scan: the score stands and the page is told why they are missing.
TEST_F(ScanCommand, UnusableAttentionPointsAreNullWithTheirReason) {
    const auto punten = map.pad() / velmo::configuratie::aandachtspunten_bestand;
    // A missing file, JSON that is cut off, and a well-formed file with a point whose "of" list is
    // empty. Each reden is only a part of the message to look for; the last shows that the message
    // names the point by its id.
    const struct {
        std::optional<std::string> inhoud;
        std::string reden;
    } gevallen[] = {
        {std::nullopt, punten.string() + ": No such file or directory"},
        {"{\"versie\": \"1.0\", \"aandachtspunten\": [", "parse error"},
        {R"({"versie": "1.0", "aandachtspunten": [{"id": "x", "artikel": "a", "titel": "t",
             "toelichting": "t", "aanbeveling": "a", "voorwaarde": {"of": []}}]})",
         "(id x)"},
    };
    for (const auto& geval : gevallen) {
        test::schrijf_resources(map.pad(), json::array({test::veldregel("R1")}));
        // schrijf_resources has just put a usable file here, so it is removed first; the case
        // without contents then really has no file.
        std::filesystem::remove(punten);
        if (geval.inhoud) test::schrijf_tekst(punten, *geval.inhoud);
        const auto antwoord = voer_scan_uit_command(app, sessie, invoer_van(contract));
        ASSERT_TRUE(antwoord.has_value()) << antwoord.error();
        EXPECT_EQ(antwoord->at("scorer_uitvoer")["score_klasse"], "Groen");
        EXPECT_TRUE(antwoord->at("aandachtspunten").is_null());
        EXPECT_NE(antwoord->at("aandachtspunten_fout").get<std::string>().find(geval.reden),
                  std::string::npos)
            << antwoord->dump();
        EXPECT_EQ(antwoord->at("documentcontroles"), ordered_json::array());
        const auto opgeslagen = inhoud(sessie.resultaten);
        ASSERT_TRUE(opgeslagen.has_value());
        EXPECT_EQ(opgeslagen->regels.size(), 1u);
        // The session keeps an empty list where the answer has null, so only the answer tells
        // unreadable points from none found.
        EXPECT_TRUE(opgeslagen->aandachtspunten.empty());
    }
}

TEST_F(ScanCommand, EngineErrorIsAnsweredInItsTextFormWithNoEventsAfterIt) {
    // R3 is the rule that can fail to run: it walks through dataopslag. A contract without that
    // field is no error, which lets the first scan succeed and fill the session.
    test::schrijf_resources(
        map.pad(), json::array({test::veldregel("R1"), test::veldregel("R2"),
                                test::veldregel("R3", "voor elk item in dataopslag: x == y"),
                                test::veldregel("R4")}));
    ASSERT_TRUE(voer_scan_uit_command(app, sessie, invoer_van(contract)).has_value());

    TestAppHandle tweede_app(map.pad());
    // dataopslag is now a string, so R3 cannot loop over it.
    const auto antwoord = voer_scan_uit_command(tweede_app, sessie,
                                                invoer_van({{"a", "b"}, {"dataopslag", "tekst"}}));
    ASSERT_FALSE(antwoord.has_value());
    EXPECT_EQ(tekstvorm(antwoord.error()),
              R"(controle van een regel niet te lezen: "Veld dataopslag is geen array")");
    // R1 and R2 sent their events before R3 stopped the scan, so the counters are 1 and 2 out of a
    // total of 4.
    EXPECT_EQ(verwerkt_reeks(tweede_app, 4), een_tot(2));
    verwacht_leeg(sessie);
}

TEST_F(ScanCommand, MissingRulesetIsTheEnginesLoadError) {
    // No resources were written to the folder, so loading the ruleset fails before any event is
    // sent.
    const auto antwoord = voer_scan_uit_command(app, sessie, invoer_van(contract));
    ASSERT_FALSE(antwoord.has_value());
    EXPECT_TRUE(tekstvorm(antwoord.error()).starts_with("regelset niet te laden: \""))
        << tekstvorm(antwoord.error());
    EXPECT_TRUE(app.events().empty());
    verwacht_leeg(sessie);
}

TEST_F(ScanCommand, MissingResourceFolderLeavesTheSessionEmpty) {
    test::schrijf_resources(map.pad(), test::veldregels(1));
    ASSERT_TRUE(voer_scan_uit_command(app, sessie, invoer_van(contract)).has_value());
    // This handle holds an error in place of a resource folder. The scan must clear the results of
    // the successful one above before it returns that error.
    TestAppHandle zonder_map(std::unexpected(std::string("geen map")));
    const auto antwoord = voer_scan_uit_command(zonder_map, sessie, invoer_van(contract));
    EXPECT_EQ(tekst_van(antwoord), "resource_dir niet beschikbaar: geen map");
    verwacht_leeg(sessie);
}

TEST_F(ScanCommand, StopBeforeTheScanIsClearedByIt) {
    test::schrijf_resources(map.pad(), test::veldregels(3));
    // Pressing twice has the same effect as once, since stopping only sets a flag. The next scan
    // clears it at its start, so an old press cannot cancel a new scan.
    stop_scan(sessie);
    stop_scan(sessie);
    EXPECT_TRUE(sessie.stop_verzocht.load());
    ASSERT_TRUE(voer_scan_uit_command(app, sessie, invoer_van(contract)).has_value());
    EXPECT_FALSE(sessie.stop_verzocht.load());
    EXPECT_TRUE(inhoud(sessie.resultaten).has_value());
}

TEST_F(ScanCommand, FailingJobIsAnsweredAsInterruptedAndLeavesTheSessionEmpty) {
    test::schrijf_resources(map.pad(), test::veldregels(3));
    ASSERT_TRUE(voer_scan_uit_command(app, sessie, invoer_van(contract)).has_value());
    // Set only after the successful scan, which would otherwise throw as well. The exception
    // arises on the worker and must come back as an error answer instead of leaving the job
    // without one.
    app.bij_emit = [](const ordered_json&) { throw std::runtime_error("venster weg"); };
    // Declared before the pool and so destroyed after it; the callback holds a reference to this
    // promise.
    std::promise<CommandUitkomst<ordered_json>> antwoord;
    util::TaakPool pool;
    start_scan_taak(pool, app, sessie, invoer_van(contract),
                    [&](auto uitkomst) { antwoord.set_value(uitkomst); });
    EXPECT_EQ(tekst_van(antwoord.get_future().get()), "Scan-taak onderbroken: venster weg");
    verwacht_leeg(sessie);
}

// The scan runs on a worker and is held at its first event until the main thread has
// pressed stop: the engine ends the run before the next rule and nothing is stored.
TEST_F(ScanCommand, StopDuringTheScanEndsItBeforeTheNextRule) {
    test::schrijf_resources(map.pad(), test::veldregels(5));
    // Holds the worker inside its first event until the count reaches zero.
    std::latch gestopt(1);
    app.bij_emit = [&](const ordered_json& payload) {
        if (payload["verwerkt"] == 1) {
            gestopt.wait();
        }
    };
    std::promise<CommandUitkomst<ordered_json>> antwoord;
    util::TaakPool pool;
    start_scan_taak(pool, app, sessie, invoer_van(contract),
                    [&](auto uitkomst) { antwoord.set_value(uitkomst); });
    // Waits until the first event is visible. This works only because the handle records an event
    // before it calls bij_emit; otherwise both threads would wait for each other.
    while (app.events().empty()) {
        std::this_thread::yield();
    }
    // The stop must be set before the latch is released, or the worker could begin rule 2 with the
    // flag still clear.
    stop_scan(sessie);
    gestopt.count_down();

    EXPECT_EQ(tekst_van(antwoord.get_future().get()),
              "VELMO-SCAN-GEANNULEERD: scan onderbroken door gebruiker");
    EXPECT_EQ(verwerkt_reeks(app, 5), een_tot(1));
    verwacht_leeg(sessie);
    // A stopped scan leaves the flag set; the start of the next scan clears it.
    EXPECT_TRUE(sessie.stop_verzocht.load());
}

// Anyone can hand over an assessment naming a document of terabytes (here 15 TiB of holes,
// hours of hashing): stop ends the scan while the document is being read.
TEST_F(ScanCommand, StopEndsTheScanWhileAHugeDocumentIsHashed) {
    const auto document = map.pad() / "reus.pdf";
    test::schrijf_tekst(document, "");
    // Resizing needs an existing file, hence the empty write before it. The shift is done on
    // uintmax_t because 15 << 40 does not fit in a 32-bit int.
    std::filesystem::resize_file(document, std::uintmax_t{15} << 40);
    test::schrijf_resources(map.pad(), json::array({test::documentregel("D1", "dpia")}));
    std::promise<CommandUitkomst<ordered_json>> antwoord;
    // A future can be taken from a promise only once, and the loop below polls it repeatedly, so
    // it is kept in a variable.
    auto klaar = antwoord.get_future();
    util::TaakPool pool;
    start_scan_taak(pool, app, sessie,
                    invoer_van(test::uitgebreid_contract({{"dpia", "reus.pdf", document}})),
                    [&](auto uitkomst) { antwoord.set_value(uitkomst); });
    // Pressed until the answer comes: a press before the scan began is cleared by its start.
    for (int keer = 0; klaar.wait_for(std::chrono::milliseconds{100}) != std::future_status::ready;
         ++keer) {
        // Each round waits up to 100 ms, so 600 rounds allow the scan about 60 seconds before the
        // test fails instead of hanging.
        ASSERT_LT(keer, 600) << "the scan did not stop";
        stop_scan(sessie);
    }
    EXPECT_EQ(tekst_van(klaar.get()), "VELMO-SCAN-GEANNULEERD: scan onderbroken door gebruiker");
    verwacht_leeg(sessie);
}

// The first scan is held until the second has answered, so the first finishes last and
// its results are the ones left.
TEST_F(ScanCommand, OfTwoScansAtOnceTheLastToFinishIsStored) {
    // The second scan has its own folder with 1 rule against 3 in the first, so the number of
    // stored results shows which scan wrote last.
    TijdelijkeMap andere_map;
    test::schrijf_resources(map.pad(), test::veldregels(3));
    test::schrijf_resources(andere_map.pad(), test::veldregels(1));
    TestAppHandle tweede_app(andere_map.pad());

    std::promise<CommandUitkomst<ordered_json>> eerste, tweede;
    // Shared because the answer is used twice: the worker of the first scan waits on it and the
    // test reads it afterwards, while a plain future allows get() only once.
    auto tweede_klaar = tweede.get_future().share();
    app.bij_emit = [&](const ordered_json& payload) {
        if (payload["verwerkt"] == 1) {
            tweede_klaar.wait();
        }
    };
    util::TaakPool pool;
    start_scan_taak(pool, app, sessie, invoer_van(contract),
                    [&](auto uitkomst) { eerste.set_value(uitkomst); });
    // The second scan may start only when the first is held in its event, so that the two really
    // overlap. This needs a pool that runs both jobs at once.
    while (app.events().empty()) {
        std::this_thread::yield();
    }
    start_scan_taak(pool, tweede_app, sessie, invoer_van(contract),
                    [&](auto uitkomst) { tweede.set_value(uitkomst); });

    EXPECT_TRUE(tweede_klaar.get().has_value());
    EXPECT_TRUE(eerste.get_future().get().has_value());
    // Three results mean the first scan, released only after the second had answered, replaced the
    // single result stored by the second; the score below must come from the same scan.
    EXPECT_EQ(inhoud(sessie.resultaten)->regels.size(), 3u);
    EXPECT_EQ(inhoud(sessie.scorer_uitvoer)->resultaten.size(), 3u);
}

}  // namespace
}  // namespace velmo_quickscan
