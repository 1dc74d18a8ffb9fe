// Whole scan runs through voer_scan_uit: loading both files, the rules and the metrics line.
// Run with 2>/dev/null: every run writes its metrics line to standard error.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "scan_engine_qs/engine.hpp"
#include "support/contract_aanvullen.hpp"
#include "util/moment.hpp"
#include "velmo/configuratie.hpp"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Stands before the two paths built from it, since constants in one file are initialised from top
// to bottom.
const fs::path resources{VELMO_BUILD_RESOURCE_DIR};
const fs::path ruleset_pad = resources / velmo::configuratie::ruleset_bestand;
const fs::path parameters_pad = resources / velmo::configuratie::parameters_bestand;

// A missing or malformed file makes json::parse throw, so a bad fixture ends the run before
// anything is timed.
json lees(const fs::path& pad) {
    std::ifstream in{pad};
    return json::parse(in);
}

fs::path schrijf(const std::string& naam, const json& inhoud) {
    const auto pad = fs::temp_directory_path() / ("velmo-bench-" + naam);
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete when its path is returned.
    std::ofstream{pad} << inhoud.dump();
    return pad;
}

// The well-organised office, completed as the page sends it, with its register updated last month
// so the date rule runs fully.
json realistisch_contract() {
    auto contract =
        testsupport::volledig_contract(lees(fs::path{VELMO_TEST_FIXTURES} / "contract_goed.json"));
    const auto nu = util::moment_van(std::chrono::system_clock::now());
    // Derived from the clock at run time, because a date fixed in the fixture would grow older
    // with every month and could end up on the other side of the rule's limit.
    contract["organisatorisch"]["verwerkingsregister_laatst_bijgewerkt"] =
        util::schrijf_rfc3339_utc(*util::maanden_eerder(nu, 1));
    return contract;
}

// The timed loop shared by all benchmarks here. Callers build the rules and the contract first, so
// that work stays out of the measurement.
void scan(benchmark::State& state, const fs::path& regels, const json& contract) {
    for (auto _ : state) {
        auto uitvoer = scan_engine_qs::voer_scan_uit(
            {regels, parameters_pad, contract, {}, {}, scan_engine_qs::ScanModus::QuickScan});
        if (!uitvoer) {
            state.SkipWithError(scan_engine_qs::tekstvorm(uitvoer.error()).c_str());
            return;
        }
        benchmark::DoNotOptimize(uitvoer->resultaten.data());
    }
}

void BM_GeinstalleerdeRegelset(benchmark::State& state) {
    scan(state, ruleset_pad, realistisch_contract());
}
BENCHMARK(BM_GeinstalleerdeRegelset)->Unit(benchmark::kMicrosecond);

// N field rules in the mix of forms the installed ruleset uses.
void BM_Veldregels(benchmark::State& state) {
    const auto aantal = static_cast<int>(state.range(0));
    const std::string vormen[] = {
        "toegangsrechten.mfa_verplicht == true",
        "toegangsrechten.periodieke_toegangsreview != nooit",
        "organisatie.aantal_medewerkers in [1_10, 11_50, 51_250]",
        "voor elk item in dataopslag: encryptie_at_rest == true",
        "organisatorisch.verwerkingsregister_aanwezig == true AND "
        "organisatorisch.verwerkingsregister_laatst_bijgewerkt binnen "
        "{verwerkingsregister_actualiteit_maanden} maanden",
    };
    auto regels = json::array();
    // The five forms take turns, so 100 rules hold 20 of each. The sizes registered below are all
    // multiples of five, which keeps the mix equal and the complexity fit a comparison of like
    // with like.
    for (int i = 0; i < aantal; ++i) {
        regels.push_back({{"rule_id", "QS-" + std::to_string(i)},
                          {"artikel", "Art. 32"},
                          {"titel", "Gegenereerde regel"},
                          {"check", vormen[i % 5]},
                          {"scan_modus", "quick_scan"},
                          {"risico_niveau", "midden"},
                          {"boete_categorie", "categorie1"},
                          {"status_bij_falen", "verkeerd"},
                          {"gekoppeld_veld", "x"}});
    }
    // The engine takes its rules by path, so the generated set has to be on disk before the scan.
    // The count in the name keeps the sizes apart.
    const auto pad = schrijf(
        "regels-" + std::to_string(aantal) + ".json",
        {{"_meta",
          {{"ruleset_versie", "b"}, {"gekoppeld_datamodel", "b"}, {"gekoppelde_parameters", "b"}}},
         {"regels", regels}});
    scan(state, pad, realistisch_contract());
    state.SetComplexityN(aantal);
    // Removed only after scan has returned, since its iterations load the rules from this path.
    fs::remove(pad);
}
BENCHMARK(BM_Veldregels)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The installed ruleset on a contract with N storage systems.
void BM_Dataopslag(benchmark::State& state) {
    auto contract = realistisch_contract();
    // Copied before the array is emptied on the next line; the new records are drawn from this
    // copy.
    const auto voorbeeld = contract["dataopslag"];
    contract["dataopslag"] = json::array();
    for (int i = 0; i < state.range(0); ++i) {
        // Wraps around when N exceeds the number of examples: with two of them, i = 3 copies
        // record 1. The name set next keeps the copies distinct.
        auto record = voorbeeld[static_cast<std::size_t>(i) % voorbeeld.size()];
        record["systeem_naam"] = "Systeem " + std::to_string(i);
        contract["dataopslag"].push_back(std::move(record));
    }
    scan(state, ruleset_pad, contract);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Dataopslag)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
