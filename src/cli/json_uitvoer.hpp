#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "risk_scorer/types.hpp"
#include "scan_engine_qs/document_check.hpp"
#include "scan_engine_qs/types.hpp"

// The JSON form of engine and scorer records as the CLI prints them: keys in record order,
// enumerations as their lower-case texts, the score class as "Groen", "Oranje" or "Rood".
// Rule results, documents and attention points have the form the page gets too
// (velmo_quickscan/json_vorm.hpp).
namespace cli {

nlohmann::ordered_json naar_json(const risk_scorer::RisicoScore& score);

// {"resultaten": [...], "documentcontroles": [...], "risico_score": {...}}
nlohmann::ordered_json scan_uitvoer(
    const std::vector<scan_engine_qs::RegelResultaat>& resultaten,
    const std::vector<scan_engine_qs::DocumentcontroleResultaat>& documentcontroles,
    const risk_scorer::RisicoScore& score);

}  // namespace cli
