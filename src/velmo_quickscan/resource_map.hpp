#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmo_quickscan {

// The data files in the resource folder.
inline constexpr std::string_view ruleset_bestand = "velmo_quickscan_ruleset_v1_0_7.json";
inline constexpr std::string_view parameters_bestand =
    "velmo_quickscan_ruleset_parameters_v1_3.json";
inline constexpr std::string_view aandachtspunten_bestand =
    "velmo_quickscan_aandachtspunten_v1_0.json";

// The folder with the ruleset, the parameters and the cover logo: share/velmo-quickscan
// beside the bin/ folder of the running executable, in the build tree and installed alike.
std::expected<std::filesystem::path, std::string> vind_resource_map();

// The same rule for a given executable path (tests use it without moving executables).
std::filesystem::path resource_map_bij(const std::filesystem::path& uitvoerbaar_bestand);

}  // namespace velmo_quickscan
