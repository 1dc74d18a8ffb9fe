/*
 * Separates a command's own options from the arguments meant for the scan, and vets the file a
 * command is to write. `neem_eigen_opties` does the splitting, and `neem_doelbestand` uses it for
 * a single required option. `weigering_doelbestand` stands apart and compares a target with the
 * program's folders and the files that were read.
 */
#include "eigen_opties.hpp"

#include <algorithm>
#include <utility>

#include "util/bestand.hpp"
#include "velmo_quickscan/resource_dir.hpp"

namespace cli {

// With --bewaar as own name, the arguments "a --bewaar b -- --bewaar" give the value b for
// --bewaar and leave "a -- --bewaar" for the scan: after "--" nothing is taken out any more.
std::expected<EigenOpties, std::string> neem_eigen_opties(Argumenten argumenten,
                                                          std::span<const std::string_view> namen) {
    EigenOpties opties;
    bool alleen_operanden = false;
    for (std::size_t i = 0; i < argumenten.size(); ++i) {
        const auto argument = argumenten[i];
        if (!alleen_operanden && std::ranges::find(namen, argument) != namen.end()) {
            if (opties.waarden.contains(argument)) {
                return std::unexpected("optie " + std::string{argument} + " staat er twee keer");
            }
            if (i + 1 == argumenten.size()) {
                return std::unexpected("optie " + std::string{argument} + " mist een waarde");
            }
            // The next argument is the value whatever it looks like; advancing `i` keeps it from
            // being read as an option itself.
            opties.waarden[argument] = argumenten[++i];
            continue;
        }
        opties.scan_argumenten.push_back(argument);
        alleen_operanden = alleen_operanden || argument == "--";
        // A scan option takes its value along at once, so a value that happens to equal an own
        // option's name still reaches the scan. As last argument the option is passed on alone.
        if (!alleen_operanden &&
            std::ranges::find(scan_opties_met_waarde, argument) !=
                std::end(scan_opties_met_waarde) &&
            i + 1 < argumenten.size()) {
            opties.scan_argumenten.push_back(argumenten[++i]);
        }
    }
    return opties;
}

std::expected<Doelbestand, std::string> neem_doelbestand(Argumenten argumenten,
                                                         std::string_view optie) {
    // Only this one name is taken out; any other option stays in `scan_argumenten`.
    const std::string_view namen[] = {optie};
    auto opties = neem_eigen_opties(argumenten, namen);
    if (!opties) {
        return std::unexpected(std::move(opties.error()));
    }
    const auto pad = opties->waarden.find(optie);
    if (pad == opties->waarden.end()) {
        return std::unexpected("optie " + std::string{optie} + " ontbreekt");
    }
    if (auto bruikbaar = util::controleer_bestandspad(pad->second); !bruikbaar) {
        return std::unexpected(std::string{optie} + ": " + bruikbaar.error());
    }
    return Doelbestand{std::string{pad->second}, std::move(opties->scan_argumenten)};
}

// Nothing means there is no objection to `doel`; a text is the reason for refusing it.
std::optional<std::string> weigering_doelbestand(
    std::string_view optie, const std::filesystem::path& doel,
    const std::vector<std::filesystem::path>& gelezen) {
    // Without a resource folder the check still runs, with an empty optional in its place.
    const auto map = velmo_quickscan::vind_resource_dir();
    const auto eigen = velmo_quickscan::eigen_bestand(
        doel, velmo_quickscan::programmamappen(map ? std::optional{*map} : std::nullopt), gelezen);
    if (!eigen) {
        return std::nullopt;
    }
    if (eigen->soort == velmo_quickscan::EigenBestand::Soort::Programmamap) {
        return std::string{optie} + " zou schrijven in map " + eigen->pad.string() +
               " van het programma zelf";
    }
    return std::string{optie} + " zou invoerbestand " + eigen->pad.string() + " overschrijven";
}

}  // namespace cli
