#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "report_generator/types.hpp"

namespace velmo_quickscan {

// The Dutch names of the sectors (SBI divisions) by code, and the name of the choice for an
// organisation outside the Netherlands.
struct Sectoren {
    std::unordered_map<std::string, std::string> namen;
    std::string buiten_nederland;
};

// Reads the installed list of sectors; an error text when it is missing or malformed.
std::expected<Sectoren, std::string> lees_sectoren(const std::filesystem::path& pad);

// The scope fields of the report from the scan's contract, read leniently: a missing field
// gives empty text, and the report then says "niet opgegeven". An unknown sector code is named
// by its code; the choice "overig_handmatig" by the organisation's own description.
void vul_scope(report_generator::RapportInvoer& rapport, const nlohmann::json& invoercontract,
               const Sectoren& sectoren);

}  // namespace velmo_quickscan
