// How long the window's thread is held by one autosave of the copy in progress: 50 systems with
// long texts, handed over as the bridge hands it (the arguments' JSON text), once to the copy
// writer as the window does and once written on the calling thread as before. The copy goes to a
// temporary XDG_DATA_HOME.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "util/taak_pool.hpp"
#include "velmo_quickscan/app_handle.hpp"
#include "velmo_quickscan/commands/command_namen.hpp"
#include "velmo_quickscan/commands/command_tabel.hpp"
#include "velmo_quickscan/scan_sessie.hpp"

namespace {

using namespace velmo_quickscan;

class GeenVenster : public AppHandle {
  public:
    std::expected<void, std::string> emit(std::string_view,
                                          const nlohmann::ordered_json&) override {
        return {};
    }
    std::expected<std::filesystem::path, std::string> resource_dir() const override {
        return VELMO_BUILD_RESOURCE_DIR;
    }
};

// The page's arguments for an assessment with 50 systems, each with long texts.
std::string vijftig_systemen() {
    auto contract = nlohmann::json::parse(std::ifstream(VELMO_TEST_FIXTURES "/contract_goed.json"));
    const auto voorbeeld = contract.at("dataopslag").at(0);
    contract["dataopslag"] = nlohmann::json::array();
    const std::string lang(400, 'x');
    for (int i = 0; i < 50; ++i) {
        auto systeem = voorbeeld;
        systeem["systeem_naam"] = "Systeem " + std::to_string(i) + " " + lang;
        systeem["verwerker_naam"] = "Verwerker " + std::to_string(i) + " " + lang;
        contract["dataopslag"].push_back(systeem);
    }
    const nlohmann::json staat = {{"stap", "dataopslag"}, {"antwoorden", contract}};
    return nlohmann::json{{"invoer", {{"paginastatus", staat}, {"invoercontract", contract}}}}
        .dump();
}

void bewaar(benchmark::State& state, bool op_kopie_schrijver) {
    const auto map = std::filesystem::temp_directory_path() / "velmo-tussenstand-bench";
    setenv("XDG_DATA_HOME", map.c_str(), 1);
    GeenVenster venster;
    ScanSessie sessie;
    util::TaakPool pool;
    KopieSchrijver schrijver;
    CommandOmgeving omgeving{venster,
                             sessie,
                             pool,
                             [](std::function<void()>) {},
                             {},
                             {},
                             op_kopie_schrijver ? &schrijver : nullptr};
    const std::string tekst = vijftig_systemen();
    for (auto _ : state) {
        roep_command_aan(omgeving, bewaar_tussenstand_naam, std::string(tekst),
                         [](CommandAntwoord antwoord) { benchmark::DoNotOptimize(antwoord); });
    }
    schrijver.stop();
    state.counters["kB"] = static_cast<double>(tekst.size()) / 1024.0;
    std::filesystem::remove_all(map);
}

void BM_TussenstandNaarKopieSchrijver(benchmark::State& state) {
    bewaar(state, true);
}
void BM_TussenstandOpDeAanroependeThread(benchmark::State& state) {
    bewaar(state, false);
}

}  // namespace

BENCHMARK(BM_TussenstandNaarKopieSchrijver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TussenstandOpDeAanroependeThread)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
