/*
 * Finds the folder of data files that belongs to the running executable, and decides whether a
 * target path falls on something the program itself uses. The lookup starts at the executable's
 * own location and steps from there to the resource folder. The check takes a list of folders,
 * such as programmamappen builds from the resource, logo, font and tussenstand locations, plus the
 * files in gelezen. It compares by file identity instead of spelling, so links and relative paths
 * are recognised, and the first match decides the answer.
 */
#include "velmo_quickscan/resource_dir.hpp"

#include <system_error>

#include "report_generator/report_generator.hpp"
#include "velmo/configuratie.hpp"
#include "velmo_quickscan/commands/tussenstand_command.hpp"

namespace velmo_quickscan {

namespace {

// The error_code overload gives false when the paths cannot be compared, so a missing folder or
// file matches nothing and no filesystem exception leaves the check.
bool zelfde(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code fout;
    return std::filesystem::equivalent(a, b, fout);
}

// The path with its links followed as far as it exists, else as written.
std::filesystem::path echt_pad(const std::filesystem::path& pad) {
    std::error_code fout;
    auto echt = std::filesystem::weakly_canonical(pad, fout);
    return fout ? std::filesystem::absolute(pad, fout).lexically_normal() : echt;
}

}  // namespace

// Drops the file name and then its folder: /opt/app/bin/scan becomes /opt/app, to which
// resource_submap is appended.
std::filesystem::path resource_dir_bij(const std::filesystem::path& uitvoerbaar_bestand) {
    return uitvoerbaar_bestand.parent_path().parent_path() / velmo::configuratie::resource_submap;
}

std::expected<std::filesystem::path, std::string> vind_resource_dir() {
    std::error_code fout;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", fout);
    if (fout) {
        return std::unexpected("pad van het programma onbekend: " + fout.message());
    }
    auto map = resource_dir_bij(exe);
    if (!std::filesystem::is_directory(map, fout)) {
        return std::unexpected("map " + map.string() + " bestaat niet");
    }
    return map;
}

std::vector<std::filesystem::path> programmamappen(
    const std::optional<std::filesystem::path>& resource_dir) {
    std::vector<std::filesystem::path> mappen;
    if (resource_dir) {
        mappen.push_back(*resource_dir);
    }
    for (const auto& logo : report_generator::logo_kandidaten()) {
        mappen.push_back(logo.parent_path());
    }
    using namespace velmo::configuratie;
    for (const std::filesystem::path font : {font_regulier_pad, font_vet_pad}) {
        mappen.push_back(font.parent_path());
    }
    if (const auto tussenstand = tussenstand_pad()) {
        mappen.push_back(tussenstand->parent_path());
    }
    return mappen;
}

std::optional<EigenBestand> eigen_bestand(const std::filesystem::path& doel,
                                          std::span<const std::filesystem::path> mappen,
                                          std::span<const std::filesystem::path> gelezen) {
    using Soort = EigenBestand::Soort;
    std::error_code fout;
    const bool bestaat = std::filesystem::exists(doel, fout);
    const auto echt = echt_pad(doel);
    // Climbs from the target's parent to the root, so a target deep inside a folder is found too.
    // The root is its own parent, which ends the loop.
    for (auto ouder = echt.parent_path();; ouder = ouder.parent_path()) {
        for (const auto& map : mappen) {
            if (!zelfde(ouder, map)) {
                continue;
            }
            // A target that does not exist yet has no file to name, so the folder is reported
            // instead.
            if (!bestaat) {
                return EigenBestand{Soort::Programmamap, map};
            }
            // Named as the folder spells it, also when reached through a link.
            return EigenBestand{Soort::Programmabestand,
                                map / echt.lexically_relative(echt_pad(map))};
        }
        if (ouder == ouder.parent_path()) {
            break;
        }
    }
    // A second name elsewhere of a file in one of the folders.
    if (bestaat && std::filesystem::hard_link_count(doel, fout) > 1) {
        // Looks at the direct entries of each folder, not at subfolders. A folder that cannot be
        // opened or read sets fout, which ends its loop and moves on to the next one.
        for (const auto& map : mappen) {
            for (std::filesystem::directory_iterator bestand(map, fout), einde;
                 !fout && bestand != einde; bestand.increment(fout)) {
                if (zelfde(doel, bestand->path())) {
                    return EigenBestand{Soort::Programmabestand, bestand->path()};
                }
            }
        }
    }
    // Checked last, so a file in gelezen that also lies in a program folder is reported as
    // Programmabestand.
    for (const auto& bestand : gelezen) {
        if (zelfde(doel, bestand)) {
            return EigenBestand{Soort::Gelezen, bestand};
        }
    }
    return std::nullopt;
}
}  // namespace velmo_quickscan
