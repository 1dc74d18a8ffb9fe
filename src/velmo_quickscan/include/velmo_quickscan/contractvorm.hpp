#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// The kinds of the contract's known answers. The engine reads any shape (a path that runs into
// the wrong kind reads as null), so a bare contract is never checked; an assessment file is,
// so that what it stores is what the page can show again.
namespace velmo_quickscan {

// Every known field that is present has its kind (yes/no, text, list, ...); absent fields and
// unknown ones pass. The error names the field below `naam` ("invoercontract.dataopslag[0]...")
// and both kinds.
std::expected<void, std::string> controleer_contractvorm(const nlohmann::json& contract,
                                                         std::string_view naam);

}  // namespace velmo_quickscan
