#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

// One reading of the answers for the scan and the attention points alike: an answer to a
// question that is not asked, given the other answers, reads as unanswered. The question table
// (resources/velmo_quickscan_vragen.json, built into the program as into the page) says when
// each question is asked and how it is sent unanswered.
namespace scan_engine_qs {

// The contract with every answer that does not apply replaced by its unanswered form. Fields
// the contract lacks stay absent; anything that is not the expected shape is left as it is.
nlohmann::json als_van_toepassing(nlohmann::json invoercontract);

// Whether the built-in table's conditions can be read; the error names the question.
std::expected<void, std::string> controleer_vragentabel();

}  // namespace scan_engine_qs
