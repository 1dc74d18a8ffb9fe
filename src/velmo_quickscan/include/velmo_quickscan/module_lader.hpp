#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmo_quickscan {

// What needs a large library (the PDF writer, the spreadsheet writer, the HTTPS client) lives in
// a module of its own, loaded the first time it is used: the window starts without them.

// The name of the one symbol every module in src/velmo_quickscan/modules exports: the address of
// its function (velmo_quickscan_module_lader_test loads each).
inline constexpr const char* module_symbool = "velmo_module_functie";

// The module folder: lib/velmo-quickscan beside the bin/ folder of `uitvoerbaar_bestand`, in
// the build tree and installed alike.
std::filesystem::path module_map_bij(const std::filesystem::path& uitvoerbaar_bestand);

// The exported symbol of module `naam` in the running program's module folder, loading it if
// it is not loaded yet; the error says which file failed and why.
std::expected<const void*, std::string> module_export(std::string_view naam);

// A module by its name, with the type of the function it wraps.
template <class Functie>
struct Module {
    std::string_view naam;
};

// The function `module` exports.
template <class Functie>
std::expected<Functie*, std::string> module_functie(Module<Functie> module) {
    const auto adres = module_export(module.naam);
    if (!adres) return std::unexpected(adres.error());
    return *static_cast<Functie* const*>(*adres);
}

}  // namespace velmo_quickscan
