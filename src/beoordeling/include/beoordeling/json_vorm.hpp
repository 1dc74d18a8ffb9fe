#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "scan_engine_qs/aandachtspunten.hpp"
#include "scan_engine_qs/document_check.hpp"
#include "scan_engine_qs/types.hpp"

// The JSON form of the scan's results and evidence as the page and the CLI both receive them:
// fields in record order, enumerations as their lower-case texts.
namespace velmo_quickscan {

// {"titel", "rule_id", "artikel", "status", "risico_niveau", "boete_categorie",
// "betrokken_systemen" (the systems that fail a rule over every system, else empty)}
nlohmann::ordered_json naar_json(const scan_engine_qs::RegelResultaat& resultaat);

// The texts of a finding as the result screen shows them.
struct Bevindingtekst {
    std::string toelichting;
    std::string aanbeveling;
    std::optional<std::string> gekoppeld_veld;
};

// The rule result's form followed by "toelichting", "aanbeveling" and "gekoppeld_veld" (the
// contract field of the answer behind it, or null).
nlohmann::ordered_json naar_json(const scan_engine_qs::RegelResultaat& resultaat,
                                 const Bevindingtekst& tekst);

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
