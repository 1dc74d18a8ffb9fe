#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "risk_scorer/types.hpp"
#include "scan_engine_qs/aandachtspunten.hpp"
#include "scan_engine_qs/document_check.hpp"
#include "scan_engine_qs/types.hpp"

// The JSON form of engine and scorer records as the CLI prints them: keys in record order,
// enumerations as their lower-case texts, the score class as "Groen", "Oranje" or "Rood".
namespace cli {

nlohmann::ordered_json naar_json(const scan_engine_qs::RegelResultaat& resultaat);
nlohmann::ordered_json naar_json(const scan_engine_qs::DocumentcontroleResultaat& controle);
nlohmann::ordered_json naar_json(const risk_scorer::RisicoScore& score);
nlohmann::ordered_json naar_json(const scan_engine_qs::Aandachtspunt& punt);

// {"resultaten": [...], "documentcontroles": [...], "risico_score": {...}}
nlohmann::ordered_json scan_uitvoer(
    const std::vector<scan_engine_qs::RegelResultaat>& resultaten,
    const std::vector<scan_engine_qs::DocumentcontroleResultaat>& documentcontroles,
    const risk_scorer::RisicoScore& score);

// [{"id", "artikel", "titel", "toelichting", "aanbeveling"}, ...]
nlohmann::ordered_json aandachtspunten_uitvoer(
    const std::vector<scan_engine_qs::Aandachtspunt>& punten);

}  // namespace cli
