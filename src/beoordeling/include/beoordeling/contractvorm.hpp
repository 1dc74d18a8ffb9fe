#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// The kinds of the contract's known answers, as the question table describes its fields
// (`scan_engine_qs::contractvelden`): a question's control gives the kind, an unanswered form of
// null lets it be null. The engine reads any shape (a path that runs into
// the wrong kind reads as null), so a bare contract is never checked; an assessment file is,
// so that what it stores is what the page can show again.
namespace velmo_quickscan {

// Every known field that is present has its kind (yes/no, text, list, ...); absent fields and
// unknown ones pass. The error names the field below `naam` ("invoercontract.dataopslag[0]...")
// and both kinds.
std::expected<void, std::string> controleer_contractvorm(const nlohmann::json& contract,
                                                         std::string_view naam);

// Removes the null answers of known fields whose kind has no null: the questions a wizard in
// progress has not answered yet. Absent, they read as null all the same.
void laat_open_antwoorden_weg(nlohmann::json& contract);

// The contract as a scan judges it: open answers left out, and without the members the table
// marks `per_scan` (filled anew for every scan), so two scans of the same answers, scan mode
// and documents have equal ones.
nlohmann::json scaninvoer_van(nlohmann::json contract);

}  // namespace velmo_quickscan
