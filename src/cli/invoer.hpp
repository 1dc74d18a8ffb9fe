#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace cli {

// The JSON document in the file at `pad`, or on standard input for "-". The error is a
// message for the user: the file cannot be read, or its text is not JSON.
std::expected<nlohmann::json, std::string> lees_json_invoer(std::string_view pad);

// The contract the document read from `pad` stands for: the document itself, or of an
// assessment file the contract it holds. The error says why the assessment cannot be used.
std::expected<nlohmann::json, std::string> contract_uit_invoer(nlohmann::json document,
                                                               std::string_view pad);

// As lees_json_invoer, for an input contract: anything but a JSON object is refused.
std::expected<nlohmann::json, std::string> lees_contract(std::string_view pad);

}  // namespace cli
