// Time and size of the PDF report: the installed ruleset's report and reports with
// 1,000 and 10,000 findings. Run with standard error sent away (one logo line per report).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "report_generator/report_generator.hpp"
#include "velmo/configuratie.hpp"

namespace {

using report_generator::RapportInvoer;

// Every rule of the installed ruleset as a finding, cycling through the three statuses;
// repeated (with fresh ids) until there are `aantal` findings, or once when it is 0.
RapportInvoer rapport_van_regelset(std::size_t aantal) {
    std::ifstream bestand(std::filesystem::path(VELMO_BUILD_RESOURCE_DIR) /
                          velmo::configuratie::ruleset_bestand);
    const auto regels = nlohmann::json::parse(bestand).at("regels");
    RapportInvoer invoer;
    invoer.organisatie_naam = "Zorggroep Noord B.V.";
    invoer.kvk_nummer = "12345678";
    invoer.scan_id = "bench";
    invoer.datum = "2026-12-15T10:00:00+00:00";
    invoer.scan_modus = "quick_scan";
    invoer.gebruiker = "bench";
    invoer.sbi_code = "86";
    invoer.sector_naam = "Gezondheidszorg";
    invoer.medewerkers = "51\u2013250 medewerkers";
    invoer.scan_type = "Snelle scan";
    invoer.uitgevoerd_door = "bench";
    invoer.ruleset_versie = "1.0.7";
    invoer.score_klasse = "Oranje";
    invoer.compliance_percentage = 62.5;
    const std::size_t doel = aantal == 0 ? regels.size() : aantal;
    static constexpr const char* statussen[] = {"goed", "deels", "verkeerd"};
    for (std::size_t i = 0; i < doel; ++i) {
        const auto& regel = regels[i % regels.size()];
        invoer.resultaten.push_back(
            {regel.at("rule_id").get<std::string>() + "-" + std::to_string(i),
             regel.at("artikel"),
             regel.at("titel"),
             statussen[i % 3],
             regel.at("risico_niveau"),
             regel.value("toelichting", ""),
             regel.value("aanbeveling", ""),
             {"CRM", "Salarisadministratie"}});
    }
    return invoer;
}

void BM_Rapport(benchmark::State& state) {
    const auto invoer = rapport_van_regelset(static_cast<std::size_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto pdf = report_generator::genereer_rapport(invoer);
        if (!pdf) {
            state.SkipWithError(pdf.error().c_str());
            return;
        }
        bytes = pdf->size();
        benchmark::DoNotOptimize(pdf->data());
    }
    state.counters["bevindingen"] = static_cast<double>(invoer.resultaten.size());
    state.counters["pdf_kB"] = static_cast<double>(bytes) / 1024.0;
}

}  // namespace

// 0: the installed ruleset once (one finding per rule).
BENCHMARK(BM_Rapport)->Arg(32)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
