#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scan_engine_qs/aandachtspunten.hpp"

namespace velmo_quickscan {

// The installed attention points in `resource_dir` that apply to the contract, or why they
// cannot be determined (the loader's error). Never a reason to fail a scan.
std::expected<std::vector<scan_engine_qs::Aandachtspunt>, std::string>
bepaal_geinstalleerde_aandachtspunten(const std::filesystem::path& resource_dir,
                                      const nlohmann::json& invoercontract);

}  // namespace velmo_quickscan
