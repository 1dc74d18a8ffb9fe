#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scan_engine_qs/aandachtspunten.hpp"

namespace velmo_quickscan {

// The installed attention points in `resource_dir` judged on the answers of the contract that
// apply, or why they cannot be determined (the loader's error). Never a reason to fail a scan.
std::expected<scan_engine_qs::AandachtspuntenOordeel, std::string>
beoordeel_geinstalleerde_aandachtspunten(const std::filesystem::path& resource_dir,
                                         nlohmann::json invoercontract);

// The points the scan run raised itself (documents no longer current) after the installed
// ones; nothing when those cannot be determined.
void voeg_scanpunten_toe(
    std::expected<scan_engine_qs::AandachtspuntenOordeel, std::string>& oordeel,
    std::vector<scan_engine_qs::Aandachtspunt> punten);

// The rules' results followed by those of the points that count: what the score is made of.
std::vector<scan_engine_qs::RegelResultaat> met_getelde_punten(
    std::vector<scan_engine_qs::RegelResultaat> regels,
    const std::expected<scan_engine_qs::AandachtspuntenOordeel, std::string>& oordeel);

}  // namespace velmo_quickscan
