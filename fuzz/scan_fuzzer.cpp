// Input: contract text. Whatever parses is scanned in quick-scan mode with the installed ruleset
// and parameters, scored, and printed as the CLI prints it, attention points included and
// those that count scored with the rules.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "beoordeling/json_vorm.hpp"
#include "cli/json_uitvoer.hpp"
#include "risk_scorer/risk_scorer.hpp"
#include "scan_engine_qs/aandachtspunten.hpp"
#include "scan_engine_qs/engine.hpp"
#include "scan_engine_qs/toepasselijkheid.hpp"

// Takes one input through the whole chain from text to printed result, where each stage works on
// what the previous one left. The attention points must be judged before the contract is moved
// into the engine; their counting results wait in a vector and join the rule results just before
// scoring. The printed text is discarded, as only getting through matters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the file is loaded once per process and not for each input.
    static const auto aandachtspunten = scan_engine_qs::laad_aandachtspunten(VELMO_AANDACHTSPUNTEN);
    const std::string_view tekst{reinterpret_cast<const char*>(data), size};
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line drops.
    auto contract = nlohmann::json::parse(tekst, nullptr, false);
    if (contract.is_discarded()) return 0;
    contract = scan_engine_qs::als_van_toepassing(std::move(contract));
    std::vector<scan_engine_qs::RegelResultaat> getelde_punten;
    if (aandachtspunten) {
        auto oordeel = scan_engine_qs::beoordeel_aandachtspunten(*aandachtspunten, contract);
        (void)velmo_quickscan::aandachtspunten_json(oordeel.punten)
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        getelde_punten = std::move(oordeel.resultaten);
    }
    scan_engine_qs::EngineInvoer invoer{.ruleset_pad = VELMO_RULESET,
                                        .parameters_pad = VELMO_PARAMETERS,
                                        .invoercontract = std::move(contract)};
    auto uitvoer = scan_engine_qs::voer_scan_uit(std::move(invoer));
    if (!uitvoer) return 0;
    uitvoer->resultaten.insert(uitvoer->resultaten.end(), getelde_punten.begin(),
                               getelde_punten.end());
    const auto score = risk_scorer::bereken_score(std::move(uitvoer->resultaten));
    (void)cli::scan_uitvoer(score.resultaten, uitvoer->documentcontroles, score.risico_score)
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
