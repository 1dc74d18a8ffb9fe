#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "risk_scorer/types.hpp"
#include "scan_engine_qs/aandachtspunten.hpp"
#include "scan_engine_qs/document_check.hpp"
#include "scan_engine_qs/engine.hpp"

// The one judgement of a contract, as the window and the CLI both present it: the rules'
// results, the attention points and the score over both.
namespace velmo_quickscan {

struct OordeelInvoer {
    // The ruleset, the parameters, the contract, the scan mode, progress and stop.
    scan_engine_qs::EngineInvoer scan;
    // The attention points judged beside the ruleset; without a file there are none.
    std::optional<std::filesystem::path> aandachtspunten_pad;
};

// Every point raised (counting and informative), or why the points file cannot be used.
using AandachtspuntenUitkomst =
    std::expected<std::vector<scan_engine_qs::Aandachtspunt>, std::string>;

struct ScanOordeel {
    // Its `resultaten` are the rules' results followed by those of the points that count: what
    // the score is made of.
    risk_scorer::ScorerUitvoer score;
    std::vector<scan_engine_qs::DocumentcontroleResultaat> documentcontroles;
    AandachtspuntenUitkomst aandachtspunten;
    std::chrono::steady_clock::time_point evaluatie_start;
    std::chrono::steady_clock::time_point evaluatie_eind;
};

// Every file the judgement reads: the ruleset, the parameters, the points file and the
// documents the contract lists.
std::vector<std::filesystem::path> gelezen_bestanden(const OordeelInvoer& invoer);

// Runs the engine, judges the points on the answers of the contract that apply and scores the
// whole. Fails only when the engine does; a points file that cannot be used leaves the rules'
// score standing.
scan_engine_qs::ScanUitkomst<ScanOordeel> beoordeel(OordeelInvoer invoer);

}  // namespace velmo_quickscan
