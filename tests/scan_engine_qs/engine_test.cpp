/*
 * Runs whole scans through voer_scan_uit, with rulesets and documents written to a temporary
 * directory, and checks results, document evidence, progress, errors and the metrics line on
 * stderr. The fixture Scan builds the input files, passes a contract and a mode, and gathers what
 * a scan leaves behind in a Run. Its stop flag is shared with the engine, so a test can ask for a
 * stop beforehand or from within the progress callback. Across the tests, a scan that fails or is
 * cancelled yields an error and no metrics line. The last test calls metriekregel directly,
 * because a real duration cannot be predicted.
 */
#include "scan_engine_qs/engine.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "support/engine_afdrukken.hpp"
#include "support/tijdelijke_map.hpp"

namespace scan_engine_qs {
namespace {

using nlohmann::json;
using Soort = ScanFout::Soort;

// The id returns in the article and the title, so an expected result can be rebuilt from the id
// alone. By default a rule runs in the quick scan and gives "verkeerd" when its check fails.
json regel(std::string id, std::string check, std::string modus = "quick_scan",
           std::string bij_falen = "verkeerd") {
    return {{"rule_id", id},
            {"artikel", "Art. " + id},
            {"titel", "Titel " + id},
            {"check", std::move(check)},
            {"scan_modus", modus},
            {"risico_niveau", "midden"},
            {"boete_categorie", "categorie2"},
            {"status_bij_falen", bij_falen},
            {"gekoppeld_veld", "x"}};
}

json documentregel(std::string id, std::string type, std::string modus = "quick_scan") {
    // The check text of a document rule is deliberately not a valid check: a scan that tried to
    // evaluate it would end in a syntax error. The status on failure is "deels", yet the tests
    // expect Verkeerd for a missing document, so that status does not come from this field.
    auto r = regel(std::move(id), "wordt niet gelezen", std::move(modus), "deels");
    r.erase("gekoppeld_veld");
    r["vereist_document_type"] = std::move(type);
    return r;
}

// GoogleTest makes a new fixture object for each test, so the directory and the stop flag are not
// carried over from one test to the next. Within one test they are shared by all its scans, which
// is why some tests reset the flag between runs.
class Scan : public ::testing::Test {
  protected:
    // What one scan leaves behind: its outcome or error, the progress calls as pairs of processed
    // and total, and everything it wrote to stderr.
    struct Run {
        ScanUitkomst<EngineUitvoer> uitkomst;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> voortgang;
        std::string stderr_tekst;
    };

    // Wraps the rules in the envelope that the engine loads, with placeholder versions, since no
    // test here looks at them.
    std::filesystem::path schrijf_regels(const std::vector<json>& regels) {
        return map_.schrijf("regels.json", json{{"_meta",
                                                 {{"ruleset_versie", "t"},
                                                  {"gekoppeld_datamodel", "t"},
                                                  {"gekoppelde_parameters", "t"}}},
                                                {"regels", regels}}
                                               .dump());
    }
    std::filesystem::path schrijf_parameters() {
        return map_.schrijf(
            "parameters.json",
            R"({"parameters": {"verwerkingsregister_actualiteit_maanden": {"waarde": 12},
                               "ruleset_actualiteit_dagen": {"waarde": 365}}})");
    }

    // The optional hook receives the number of rules processed so far. Tests use it to change the
    // stop flag at an exact point in the scan, without threads or timing.
    Run voer_uit(const std::vector<json>& regels, json contract,
                 ScanModus modus = ScanModus::QuickScan,
                 std::function<void(std::uint64_t)> bij_voortgang = {}) {
        Run run;
        // The callback refers to the local run. That holds because the scan is finished before
        // this method returns.
        EngineInvoer invoer{schrijf_regels(regels),
                            schrijf_parameters(),
                            std::move(contract),
                            [&](std::uint64_t verwerkt, std::uint64_t totaal) {
                                // The step is recorded before the hook runs, so the step at which
                                // a test requests a stop still shows up in voortgang.
                                run.voortgang.emplace_back(verwerkt, totaal);
                                if (bij_voortgang) {
                                    bij_voortgang(verwerkt);
                                }
                            },
                            stop_,
                            modus};
        return voer_uit(std::move(invoer), run);
    }

    // GoogleTest allows one stderr capture at a time, so the capture is opened and closed around
    // the scan itself and the text belongs to this scan alone.
    Run voer_uit(EngineInvoer invoer, Run& run) {
        ::testing::internal::CaptureStderr();
        run.uitkomst = voer_scan_uit(std::move(invoer));
        run.stderr_tekst = ::testing::internal::GetCapturedStderr();
        // This empties the caller's run, which may nevertheless be passed in again: the outcome
        // and the stderr text are assigned anew by each scan. The progress list is not cleared
        // here, but the test that reuses a run passes no callback and so adds nothing to it.
        return std::move(run);
    }

    TijdelijkeMap map_;
    // Held by a shared pointer because the engine's input takes one too; both sides then look at
    // the same flag.
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};

std::vector<std::string> ids(const EngineUitvoer& uitvoer) {
    std::vector<std::string> uit;
    for (const auto& r : uitvoer.resultaten) {
        uit.push_back(r.rule_id);
    }
    return uit;
}

TEST_F(Scan, ModusKiestDeRegels) {
    // A is meant for the quick scan, B for the extended scan alone and C for both. The extended
    // scan also runs the plain quick scan rules, so it gives A, B and C where the quick scan gives
    // A and C.
    const std::vector<json> regels = {
        regel("A", "x == 1", "quick_scan"),
        regel("B", "x == 1", "quick_scan_met_documentcontrole_alleen"),
        regel("C", "x == 1", "quick_scan_en_quick_scan_met_documentcontrole")};
    const auto snel = voer_uit(regels, json::object(), ScanModus::QuickScan);
    ASSERT_TRUE(snel.uitkomst.has_value());
    EXPECT_EQ(ids(*snel.uitkomst), (std::vector<std::string>{"A", "C"}));
    // The total counts the rules that apply in this mode, not those in the file: 2 of the 3 here.
    EXPECT_EQ(snel.voortgang, (decltype(snel.voortgang){{1, 2}, {2, 2}}));

    const auto uitgebreid =
        voer_uit(regels, json::object(), ScanModus::QuickScanMetDocumentcontrole);
    ASSERT_TRUE(uitgebreid.uitkomst.has_value());
    EXPECT_EQ(ids(*uitgebreid.uitkomst), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(uitgebreid.voortgang, (decltype(uitgebreid.voortgang){{1, 3}, {2, 3}, {3, 3}}));
    // The duration differs per run, so it is matched by its form of three decimals. regex_match
    // has to cover the whole text, which also proves that nothing else was written to stderr.
    EXPECT_TRUE(std::regex_match(
        uitgebreid.stderr_tekst,
        std::regex{
            R"(\[SCAN-METRICS\] doorlooptijd_seconden=\d+\.\d{3} totaal_regels=3 veldregels=3 )"
            R"(documentregels=0 scan_modus=QuickScanMetDocumentcontrole\n)"}))
        << uitgebreid.stderr_tekst;
}

TEST_F(Scan, ResultatenVanVeldEnDocumentregels) {
    const auto bestand = map_.schrijf("dpia.pdf", "abc");
    // x equals "ja", so V1 holds while V2 and V3 fail. One document is listed, of type dpia, and
    // it exists on disk.
    const json contract = {{"x", "ja"},
                           {"scan_configuratie",
                            {{"deep_dive_documenten",
                              {{{"document_type", "dpia"},
                                {"bestandsnaam", "dpia.pdf"},
                                {"bestandspad", bestand.string()}}}}}}};
    const std::vector<json> regels = {regel("V1", "x == ja"),
                                      regel("V2", "x == nee", "quick_scan", "deels"),
                                      regel("V3", "x == nee", "quick_scan", "goed"),
                                      documentregel("D1", "dpia"),
                                      documentregel("D2", "verwerkingsregister"),
                                      documentregel("D3", "dpia")};
    const auto run = voer_uit(regels, contract);
    ASSERT_TRUE(run.uitkomst.has_value()) << tekstvorm(run.uitkomst.error());
    const auto& uit = *run.uitkomst;

    // Rebuilds a complete result from the id and the status, with the same texts that regel and
    // documentregel put into the ruleset.
    const auto resultaat = [](std::string id, RegelStatus status) {
        return RegelResultaat{"Titel " + id,
                              id,
                              "Art. " + id,
                              status,
                              RisicoNiveau::Midden,
                              BoeteCategorie::Categorie2,
                              {}};
    };
    // Results follow the order of the ruleset. V2 and V3 fail alike but take their own status on
    // failure, so V3 ends as Goed. D2 asks for a type that is not listed and becomes Verkeerd.
    EXPECT_EQ(uit.resultaten,
              (std::vector<RegelResultaat>{
                  resultaat("V1", RegelStatus::Goed), resultaat("V2", RegelStatus::Deels),
                  resultaat("V3", RegelStatus::Goed), resultaat("D1", RegelStatus::Goed),
                  resultaat("D2", RegelStatus::Verkeerd), resultaat("D3", RegelStatus::Goed)}));
    // In the quick scan each document rule has its own entry, so the single dpia file appears
    // twice, once for D1 and once for D3.
    ASSERT_EQ(uit.documentcontroles.size(), 3U);
    EXPECT_EQ(uit.documentcontroles[0].rule_id, "D1");
    EXPECT_EQ(uit.documentcontroles[0].document_type, "dpia");
    EXPECT_EQ(uit.documentcontroles[0].bestandsnaam, "dpia.pdf");
    // The SHA-256 of the three bytes "abc", a well-known test value, which shows that the contents
    // of the file were hashed and not its name or path.
    EXPECT_EQ(uit.documentcontroles[0].sha256,
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // For a required type without a document just the rule, the status and the type are filled in;
    // the fields about a file stay empty.
    EXPECT_EQ(uit.documentcontroles[1],
              (DocumentcontroleResultaat{"", "", "", "", "D2", RegelStatus::Verkeerd,
                                         "verwerkingsregister"}));
    EXPECT_EQ(uit.documentcontroles[2].rule_id, "D3");
    EXPECT_EQ(uit.documentcontroles[2].sha256, uit.documentcontroles[0].sha256);
    // Equality is allowed because a scan this short can start and end on the same clock reading.
    EXPECT_LE(uit.evaluatie_start, uit.evaluatie_eind);
    EXPECT_NE(run.stderr_tekst.find(
                  " totaal_regels=6 veldregels=3 documentregels=3 scan_modus=QuickScan\n"),
              std::string::npos);
}

TEST_F(Scan, RegelOverAlleSystemenNoemtDeSystemenDieFalen) {
    // A null name leaves the key out altogether, while a name of another kind, such as the number
    // 7, is stored as it is. The table below uses this to make systems without a usable name.
    const auto systeem = [](json naam, bool versleuteld) {
        json item = {{"versleuteld", versleuteld}};
        if (!naam.is_null()) {
            item["systeem_naam"] = std::move(naam);
        }
        return item;
    };
    struct Geval {
        json dataopslag;
        RegelStatus status;
        std::vector<std::string> betrokken;
    };
    // Names are expected in the order of the list, so CRM comes before Archief. An empty list
    // counts as Goed, because there is no system that fails.
    const Geval gevallen[] = {
        {json::array({systeem("CRM", true), systeem("Mail", true)}), RegelStatus::Goed, {}},
        {json::array({systeem("CRM", true), systeem("Mail", false)}), RegelStatus::Deels, {"Mail"}},
        {json::array({systeem("CRM", false), systeem("Mail", true), systeem("Archief", false)}),
         RegelStatus::Deels,
         {"CRM", "Archief"}},
        // Failing systems without a name in text count for the status but are not named.
        {json::array({systeem(nullptr, false), systeem(7, false), systeem("Mail", false)}),
         RegelStatus::Deels,
         {"Mail"}},
        {json::array(), RegelStatus::Goed, {}},
    };
    for (const auto& [dataopslag, status, betrokken] : gevallen) {
        // Rule B fails on a plain comparison in the same scan. It must end without systems, which
        // shows that the names found for rule A stay with rule A.
        const auto run = voer_uit(
            {regel("A", "voor elk item in dataopslag: versleuteld != false", "quick_scan", "deels"),
             regel("B", "x == nee")},
            {{"x", "ja"}, {"dataopslag", dataopslag}});
        ASSERT_TRUE(run.uitkomst.has_value()) << tekstvorm(run.uitkomst.error());
        const auto& resultaten = run.uitkomst->resultaten;
        ASSERT_EQ(resultaten.size(), 2U);
        EXPECT_EQ(resultaten[0].status, status) << dataopslag;
        EXPECT_EQ(resultaten[0].betrokken_systemen, betrokken) << dataopslag;
        EXPECT_EQ(resultaten[1].status, RegelStatus::Verkeerd);
        EXPECT_TRUE(resultaten[1].betrokken_systemen.empty());
    }
}

// The extended scan keeps every listed document as evidence, checked once and in list order;
// the rules' statuses are those of the first document of their type, as before.
TEST_F(Scan, UitgebreideScanBewaartElkGenoemdDocument) {
    const auto dpia = map_.schrijf("dpia.pdf", "abc");
    const auto overig = map_.schrijf("vog.pdf", "");
    const auto eerste_avg = map_.schrijf("avg1.pdf", "een");
    const auto tweede_avg = map_.schrijf("avg2.pdf", "twee");
    const auto record = [](std::string type, const std::filesystem::path& pad) {
        return json{{"document_type", std::move(type)},
                    {"bestandsnaam", pad.filename().string()},
                    {"bestandspad", pad.string()}};
    };
    // The list covers the separate situations: a type that no rule asks for, two documents of one
    // type, a type that two rules ask for, and a file that was never written to disk.
    const json lijst =
        json::array({record("overig", overig), record("verwerkersovereenkomst", eerste_avg),
                     record("dpia", dpia), record("verwerkersovereenkomst", tweede_avg),
                     record("privacybeleid", map_.pad() / "weg.pdf")});
    const json contract = {{"scan_configuratie", {{"deep_dive_documenten", lijst}}}};
    const std::vector<json> regels = {
        documentregel("D1", "dpia"), documentregel("D2", "verwerkersovereenkomst"),
        documentregel("D3", "dpia"), documentregel("D4", "verwerkingsregister"),
        documentregel("D5", "privacybeleid")};

    const auto run = voer_uit(regels, contract, ScanModus::QuickScanMetDocumentcontrole);
    ASSERT_TRUE(run.uitkomst.has_value()) << tekstvorm(run.uitkomst.error());
    const auto& uit = *run.uitkomst;
    std::vector<RegelStatus> statussen;
    for (const auto& resultaat : uit.resultaten) {
        statussen.push_back(resultaat.status);
    }
    // D4 and D5 both end as Verkeerd, but for different reasons: the verwerkingsregister is not
    // listed at all, while the privacybeleid is listed but its file does not exist.
    EXPECT_EQ(statussen, (std::vector{RegelStatus::Goed, RegelStatus::Goed, RegelStatus::Goed,
                                      RegelStatus::Verkeerd, RegelStatus::Verkeerd}));

    // Every record in list order, then the required type nobody listed.
    ASSERT_EQ(uit.documentcontroles.size(), lijst.size() + 1);
    // A record carries the id of the first rule that asks for its type, so dpia has D1 and not D3.
    // The second verwerkersovereenkomst keeps an empty id, because D2 is tied to the first one.
    const std::vector<std::pair<std::string, std::string>> verwacht = {
        {"overig", ""},          {"verwerkersovereenkomst", "D2"},
        {"dpia", "D1"},          {"verwerkersovereenkomst", ""},
        {"privacybeleid", "D5"}, {"verwerkingsregister", "D4"}};
    for (std::size_t i = 0; i < verwacht.size(); ++i) {
        const auto& controle = uit.documentcontroles[i];
        EXPECT_EQ((std::pair{controle.document_type, controle.rule_id}), verwacht[i]) << i;
        // The last entry comes from a rule and not from the list, so there is no record to compare
        // its path and name with.
        if (i < lijst.size()) {
            EXPECT_EQ(controle.bestandspad, lijst[i]["bestandspad"]) << i;
            EXPECT_EQ(controle.bestandsnaam, lijst[i]["bestandsnaam"]) << i;
        }
    }
    EXPECT_EQ(uit.documentcontroles[0].sha256,
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(uit.documentcontroles[2].sha256,
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The two agreements have different contents, so different hashes prove that the second was
    // read itself and did not take over the result of the first.
    EXPECT_NE(uit.documentcontroles[3].sha256, uit.documentcontroles[1].sha256);
    EXPECT_EQ(uit.documentcontroles[3].status, RegelStatus::Goed);
    // The listed but absent file keeps its name and path, checked in the loop above, but has no
    // modification date.
    EXPECT_EQ(uit.documentcontroles[4].status, RegelStatus::Verkeerd);
    EXPECT_EQ(uit.documentcontroles[4].gewijzigd_op, "");
    EXPECT_EQ(uit.documentcontroles[5],
              (DocumentcontroleResultaat{"", "", "", "", "D4", RegelStatus::Verkeerd,
                                         "verwerkingsregister"}));
    // The count of document rules is unchanged by the extra evidence.
    EXPECT_NE(run.stderr_tekst.find(" veldregels=0 documentregels=5 "), std::string::npos);

    // A listed document that cannot be read stops the scan, whether a rule asks for it or not.
    auto onleesbaar = contract;
    // A directory stands in for an unreadable file: it exists, but its contents cannot be read as
    // a file's can. Its type is "overig", for which none of the rules asks.
    onleesbaar["scan_configuratie"]["deep_dive_documenten"].push_back(record("overig", map_.pad()));
    EXPECT_EQ(
        voer_uit(regels, onleesbaar, ScanModus::QuickScanMetDocumentcontrole).uitkomst.error(),
        (ScanFout{Soort::PadOnbereikbaar, map_.pad().string() + ": Is a directory"}));
}

TEST_F(Scan, ZonderToepasselijkeRegels) {
    stop_->store(true);  // a stop request changes nothing when there is nothing to do
    // The only rule belongs to the extended scan while the mode defaults to the quick scan, so
    // nothing remains to be run. The scan still succeeds and writes its metrics line, with zeros.
    const auto run =
        voer_uit({regel("B", "x == 1", "quick_scan_met_documentcontrole_alleen")}, json::object());
    ASSERT_TRUE(run.uitkomst.has_value());
    EXPECT_TRUE(run.uitkomst->resultaten.empty());
    EXPECT_TRUE(run.uitkomst->documentcontroles.empty());
    EXPECT_TRUE(run.voortgang.empty());
    EXPECT_NE(run.stderr_tekst.find(
                  " totaal_regels=0 veldregels=0 documentregels=0 scan_modus=QuickScan\n"),
              std::string::npos);
}

TEST_F(Scan, StopverzoekTussenRegelsGeeftGeannuleerd) {
    const std::vector<json> regels = {regel("A", "x == 1"), regel("B", "x == 1"),
                                      regel("C", "x == 1")};
    // With the flag already up no rule is processed at all, so neither a progress call nor a
    // metrics line appears.
    stop_->store(true);
    const auto vooraf = voer_uit(regels, json::object());
    EXPECT_EQ(vooraf.uitkomst.error(), (ScanFout{Soort::Geannuleerd, ""}));
    EXPECT_TRUE(vooraf.voortgang.empty());
    EXPECT_EQ(vooraf.stderr_tekst, "");

    stop_->store(false);
    // The hook keeps the flag down after the first rule and raises it after the second. The third
    // rule is then not started, and progress ends at 2 of 3.
    const auto onderweg = voer_uit(regels, json::object(), ScanModus::QuickScan,
                                   [&](std::uint64_t verwerkt) { stop_->store(verwerkt == 2); });
    EXPECT_EQ(onderweg.uitkomst.error(), (ScanFout{Soort::Geannuleerd, ""}));
    EXPECT_EQ(onderweg.voortgang, (decltype(onderweg.voortgang){{1, 3}, {2, 3}}));
    EXPECT_EQ(onderweg.stderr_tekst, "");

    // A request after the last rule has no effect.
    stop_->store(false);
    // Here the flag goes up in the callback for rule 3 of 3. No rule follows that could be
    // skipped, so the finished results are kept.
    const auto na_afloop = voer_uit(regels, json::object(), ScanModus::QuickScan,
                                    [&](std::uint64_t verwerkt) { stop_->store(verwerkt == 3); });
    EXPECT_TRUE(na_afloop.uitkomst.has_value());
}

TEST_F(Scan, FoutInEenRegelGooitAllesWeg) {
    const auto map = map_.pad().string();
    // voortgang is the number of rules completed before the one that fails.
    struct Geval {
        std::vector<json> regels;
        json contract;
        ScanFout fout;
        std::size_t voortgang;
    };
    // In the first case x is 1, so the left part of B holds and the faulty part "y" is reached: A
    // gives one progress call and C is not run. In the second a directory is listed as the dpia.
    // In the third the very first rule fails, so there is no progress.
    const Geval gevallen[] = {
        {{regel("A", "x == 1"), regel("B", "x == 1 AND y"), regel("C", "x == 1")},
         {{"x", 1}},
         {Soort::OngekendeSyntax, "y"},
         1},
        {{regel("A", "x == 1"), documentregel("D", "dpia")},
         {{"scan_configuratie",
           {{"deep_dive_documenten", {{{"document_type", "dpia"}, {"bestandspad", map}}}}}}},
         {Soort::PadOnbereikbaar, map + ": Is a directory"},
         1},
        {{regel("A", "voor elk item in x: y == 1")},
         {{"x", 1}},
         {Soort::OngekendeSyntax, "Veld x is geen array"},
         0},
    };
    for (const auto& [regels, contract, fout, aantal] : gevallen) {
        const auto run = voer_uit(regels, contract);
        EXPECT_EQ(run.uitkomst.error(), fout);
        EXPECT_EQ(run.voortgang.size(), aantal);
        // The metrics line belongs to a completed scan; a failed one writes nothing.
        EXPECT_EQ(run.stderr_tekst, "");
    }
}

TEST_F(Scan, BestandsfoutenKomenVoorDeEersteRegel) {
    Run run;
    const auto kapot = map_.schrijf("kapot.json", "{");
    const auto ontbreekt = map_.pad() / "ontbreekt.json";
    // Both paths are bad here: the ruleset is broken JSON and the parameters do not exist. That
    // the ruleset error comes back shows which of the two is loaded first.
    const auto ruleset_eerst = voer_uit(EngineInvoer{kapot, ontbreekt, {}, {}, {}, {}}, run);
    EXPECT_EQ(ruleset_eerst.uitkomst.error().soort, Soort::RulesetLaadfout);

    const auto regels = schrijf_regels({regel("A", "x == 1")});
    // With a good ruleset the missing parameter file is the next thing to fail, and its message
    // holds the path and the system's own text.
    const auto daarna = voer_uit(EngineInvoer{regels, ontbreekt, {}, {}, {}, {}}, run);
    EXPECT_EQ(
        daarna.uitkomst.error(),
        (ScanFout{Soort::ParametersLaadfout, ontbreekt.string() + ": No such file or directory"}));
    EXPECT_EQ(daarna.stderr_tekst, "");

    // Without callback or stop flag the scan still runs.
    const auto kaal = voer_uit(EngineInvoer{regels, schrijf_parameters(), {}, {}, {}, {}}, run);
    ASSERT_TRUE(kaal.uitkomst.has_value());
    EXPECT_EQ(kaal.uitkomst->resultaten.size(), 1U);
}

TEST(Metriekregel, SecondenAfgerondOpDrieDecimalen) {
    using namespace std::chrono_literals;
    // 1.2346 seconds becomes 1.235, so the value is rounded and not cut off at 1.234.
    EXPECT_EQ(metriekregel(1'234'600'000ns, 15, 12, 3, ScanModus::QuickScanMetDocumentcontrole),
              "[SCAN-METRICS] doorlooptijd_seconden=1.235 totaal_regels=15 veldregels=12 "
              "documentregels=3 scan_modus=QuickScanMetDocumentcontrole\n");
    EXPECT_EQ(metriekregel(42ms, 0, 0, 0, ScanModus::QuickScan),
              "[SCAN-METRICS] doorlooptijd_seconden=0.042 totaal_regels=0 veldregels=0 "
              "documentregels=0 scan_modus=QuickScan\n");
    // Half a millisecond is the turning point: 499,999 ns gives 0.000 and 500,000 ns gives 0.001.
    // At 1.9995 seconds the rounding carries over into the whole seconds. The equals sign and the
    // space in the searched text enclose the number, so a fourth decimal would not match. The
    // conversion of 125s gives the pairs one common type, which the braced list needs.
    for (const auto& [duur, tekst] :
         {std::pair{0ns, "=0.000 "}, std::pair{499'999ns, "=0.000 "},
          std::pair{500'000ns, "=0.001 "}, std::pair{1'999'500'000ns, "=2.000 "},
          std::pair{std::chrono::nanoseconds{125s}, "=125.000 "}}) {
        EXPECT_NE(metriekregel(duur, 1, 1, 0, ScanModus::QuickScan).find(tekst), std::string::npos)
            << tekst;
    }
}

}  // namespace
}  // namespace scan_engine_qs
