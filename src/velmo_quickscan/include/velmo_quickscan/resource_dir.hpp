#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace velmo_quickscan {

// The folder with the ruleset, the parameters and the cover logo: share/velmo-quickscan
// beside the bin/ folder of the running executable, in the build tree and installed alike.
std::expected<std::filesystem::path, std::string> vind_resource_dir();

// The same rule for a given executable path (tests use it without moving executables).
std::filesystem::path resource_dir_bij(const std::filesystem::path& uitvoerbaar_bestand);

// The program's own data files, which no report may replace: the ruleset, the parameters and the
// attention points in `resource_dir`, and every place the cover logo is looked for.
std::vector<std::filesystem::path> programmabestanden(const std::filesystem::path& resource_dir);

}  // namespace velmo_quickscan
