#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace cli {

// The contract in the file at `pad`, or on standard input for "-": the JSON document itself, or
// of an assessment file the contract it holds. The error is a message for the user: the file
// cannot be read, its text is not JSON, or it is an assessment that cannot be used.
std::expected<nlohmann::json, std::string> lees_contract_invoer(std::string_view pad);

}  // namespace cli
