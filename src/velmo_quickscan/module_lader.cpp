#include "velmo_quickscan/module_lader.hpp"

#include <dlfcn.h>

#include <system_error>

#include "velmo/configuratie.hpp"

namespace velmo_quickscan {

std::filesystem::path module_map_bij(const std::filesystem::path& uitvoerbaar_bestand) {
    return uitvoerbaar_bestand.parent_path().parent_path() / velmo::configuratie::module_submap;
}

std::expected<const void*, std::string> module_export(std::string_view naam) {
    std::error_code fout;
    const auto programma = std::filesystem::read_symlink("/proc/self/exe", fout);
    if (fout) return std::unexpected("pad van het programma onbekend: " + fout.message());
    const auto bestand = module_map_bij(programma) / (std::string{naam} + ".so");
    // Never closed: its code may run on any thread until the process ends. Loading it again
    // only finds the loaded one.
    void* module = dlopen(bestand.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reden = dlerror();
        // The loader's reason names the file.
        return std::unexpected("onderdeel " + std::string{naam} +
                               " laden mislukt: " + (reden != nullptr ? reden : bestand.string()));
    }
    dlerror();
    void* adres = dlsym(module, module_symbool);
    if (adres == nullptr) {
        return std::unexpected("onderdeel " + std::string{naam} + " biedt " +
                               std::string{module_symbool} + " niet");
    }
    return adres;
}

}  // namespace velmo_quickscan
