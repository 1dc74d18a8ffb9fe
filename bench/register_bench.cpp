// The register of processing activities for 10, 100 and 1,000 systems: drafting the records
// from the contract, and drafting plus the whole .xlsx workbook (the bytes in memory, as the CLI
// and the window get them before the file is replaced). The workbook's size is a counter.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "verwerkingsregister/register.hpp"
#include "verwerkingsregister/spreadsheet.hpp"

namespace {

// The salary office (controller and processor, so both sheets) with `aantal` systems, each a
// copy of its first with its own name, purposes and recipients.
nlohmann::json contract_met(std::int64_t aantal) {
    auto contract =
        nlohmann::json::parse(std::ifstream(VELMO_TEST_FIXTURES "/contract_salarisbureau.json"));
    const auto voorbeeld = contract.at("dataopslag").at(0);
    contract["dataopslag"] = nlohmann::json::array();
    for (std::int64_t i = 0; i < aantal; ++i) {
        auto systeem = voorbeeld;
        systeem["systeem_naam"] = "Salarisverwerking " + std::to_string(i);
        systeem["verwerkingsdoelen"] = {"personeels_salarisadministratie", "overig"};
        systeem["verwerkingsdoelen_anders"] = "Verzuimregistratie";
        systeem["ontvangers"] = "Belastingdienst, pensioenfonds, arbodienst";
        contract["dataopslag"].push_back(systeem);
    }
    return contract;
}

void BM_Register(benchmark::State& state) {
    const auto contract = contract_met(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(verwerkingsregister::stel_register_op(contract));
    }
}
BENCHMARK(BM_Register)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RegisterAlsXlsx(benchmark::State& state) {
    const auto contract = contract_met(state.range(0));
    std::size_t grootte = 0;
    for (auto _ : state) {
        const auto register_ = verwerkingsregister::stel_register_op(contract);
        const auto werkboek = verwerkingsregister::als_xlsx(register_.value(), "2026-12-18");
        if (!werkboek) {
            state.SkipWithError(werkboek.error().c_str());
            return;
        }
        grootte = werkboek->size();
    }
    state.counters["bytes"] = static_cast<double>(grootte);
}
BENCHMARK(BM_RegisterAlsXlsx)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
