#include "velmo_quickscan/resource_dir.hpp"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "report_generator/report_generator.hpp"
#include "velmo/configuratie.hpp"

namespace velmo_quickscan {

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

std::vector<std::filesystem::path> programmabestanden(const std::filesystem::path& resource_dir) {
    using namespace velmo::configuratie;
    std::vector<std::filesystem::path> bestanden{
        resource_dir / ruleset_bestand, resource_dir / parameters_bestand,
        resource_dir / aandachtspunten_bestand, resource_dir / logo_bestand};
    std::ranges::copy(report_generator::logo_kandidaten(), std::back_inserter(bestanden));
    return bestanden;
}

}  // namespace velmo_quickscan
