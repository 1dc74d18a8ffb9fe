#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "scan_engine_qs/aandachtspunten.hpp"
#include "scan_engine_qs/document_check.hpp"

// The JSON form of the scan's evidence as the page and the CLI both receive it: string fields
// in record order, the status as its lower-case text.
namespace velmo_quickscan {

// {"document_type", "bestandsnaam", "bestandspad", "gewijzigd_op", "sha256", "rule_id", "status"}
nlohmann::ordered_json naar_json(const scan_engine_qs::DocumentcontroleResultaat& controle);

// {"id", "artikel", "titel", "toelichting", "aanbeveling", "telt_mee", "risico_niveau" (the
// level of a breach that counts, else null), "betrokken_systemen"}
nlohmann::ordered_json naar_json(const scan_engine_qs::Aandachtspunt& punt);

nlohmann::ordered_json documentcontroles_json(
    const std::vector<scan_engine_qs::DocumentcontroleResultaat>& controles);
nlohmann::ordered_json aandachtspunten_json(
    const std::vector<scan_engine_qs::Aandachtspunt>& punten);

}  // namespace velmo_quickscan
