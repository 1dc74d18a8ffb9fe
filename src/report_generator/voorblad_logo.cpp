/*
 * Lists the places where the cover logo may be and reads the first one that holds a regular file.
 * The order is the priority: the configured path, the program's own folder, then two folders under
 * the working directory.
 */
#include "report_generator/voorblad_logo.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#include "velmo/configuratie.hpp"

namespace report_generator {

namespace {

using velmo::configuratie::logo_bestand;

const std::filesystem::path ontwikkelmap = "src/velmo_quickscan";

}  // namespace

std::vector<std::filesystem::path> logo_kandidaten() {
    std::vector<std::filesystem::path> kandidaten{velmo::configuratie::logo_pad};
    // With an error code a failed lookup does not throw; it only leaves out the candidates that
    // depend on it.
    std::error_code fout;
    const auto programma = std::filesystem::read_symlink("/proc/self/exe", fout);
    if (!fout) kandidaten.push_back(programma.parent_path() / logo_bestand);
    const auto werkmap = std::filesystem::current_path(fout);
    if (!fout) {
        kandidaten.push_back(werkmap / ontwikkelmap / "icons" / logo_bestand);
        kandidaten.push_back(werkmap / ontwikkelmap / logo_bestand);
    }
    return kandidaten;
}

std::optional<std::vector<std::uint8_t>> lees_logo(
    std::span<const std::filesystem::path> kandidaten) {
    for (const auto& kandidaat : kandidaten) {
        std::error_code fout;
        if (!std::filesystem::is_regular_file(kandidaat, fout)) continue;
        std::ifstream bestand(kandidaat, std::ios::binary);
        // The first regular file decides: if it cannot be opened, later candidates are not tried.
        if (!bestand.is_open()) return std::nullopt;
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(bestand),
                                         std::istreambuf_iterator<char>());
    }
    return std::nullopt;
}

}  // namespace report_generator
