#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmo_quickscan {

// The folder with the ruleset, the parameters and the cover logo: share/velmo-quickscan
// beside the bin/ folder of the running executable, in the build tree and installed alike.
std::expected<std::filesystem::path, std::string> vind_resource_dir();

// The same rule for a given executable path (tests use it without moving executables).
std::filesystem::path resource_dir_bij(const std::filesystem::path& uitvoerbaar_bestand);

// The folders the program reads its data from, which no report may land in: the resource
// folder (when known), every folder the cover logo is looked for in, the fonts' folders and the
// folder of the copy in progress.
std::vector<std::filesystem::path> programmamappen(
    const std::optional<std::filesystem::path>& resource_dir);

// Why a report may not be written at a path, and the file or folder it would hit.
struct EigenBestand {
    enum class Soort : std::uint8_t {
        Gelezen,           // a file the scan reads
        Programmabestand,  // a file in one of the program's folders
        Programmamap,      // a new file inside one of the program's folders
    };
    Soort soort;
    std::filesystem::path pad;
};

// Whether `doel` is one of `gelezen`, or lies inside one of `mappen` at any depth, whatever its
// name; links and second names of a file are no way round. Nothing when a report may go there.
std::optional<EigenBestand> eigen_bestand(const std::filesystem::path& doel,
                                          std::span<const std::filesystem::path> mappen,
                                          std::span<const std::filesystem::path> gelezen);

}  // namespace velmo_quickscan
