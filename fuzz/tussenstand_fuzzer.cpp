// Input: the text of a copy in progress that a window which is gone left behind. The next start
// either offers it, as this window's own copy naming its organisation, or passes it by; it never
// stops the start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "velmo_quickscan/commands/tussenstand_command.hpp"
#include "werkmap.hpp"

namespace {

// A process id above the kernel's limit: no running window holds it.
constexpr const char* achtergelaten_naam = "tussenstand-99999999.json";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto& map = werkmap();
    ::setenv("XDG_DATA_HOME", map.c_str(), 1);
    std::filesystem::create_directories(std::filesystem::path{map} / "velmo-quickscan");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto map = velmo_quickscan::tussenstand_map();
    if (!map) std::abort();
    {
        std::ofstream uit(*map / achtergelaten_naam, std::ios::binary | std::ios::trunc);
        uit.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    velmo_quickscan::ScanSessie sessie;
    const auto aangeboden = velmo_quickscan::lees_tussenstand(sessie);
    if (!aangeboden) std::abort();
    if (!aangeboden->is_null()) {
        // Offered: the copy is now this window's, and the session holds it.
        const auto gehouden = sessie.beoordeling.lees();
        if (!(*aangeboden)["organisatie"].is_string() || !gehouden || !*gehouden) std::abort();
        if (!std::filesystem::exists(*velmo_quickscan::tussenstand_pad())) std::abort();
    }
    std::filesystem::remove(*map / achtergelaten_naam);
    (void)velmo_quickscan::verwijder_tussenstand();
    return 0;
}
