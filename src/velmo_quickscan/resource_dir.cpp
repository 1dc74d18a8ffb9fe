#include "velmo_quickscan/resource_dir.hpp"

#include <system_error>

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

}  // namespace velmo_quickscan
