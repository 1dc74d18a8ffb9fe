#include "velmo_quickscan/commands/tussenstand_command.hpp"

#include <cstdlib>
#include <system_error>
#include <utility>

#include "util/bestand.hpp"

namespace velmo_quickscan {

namespace {

std::optional<std::filesystem::path> absolute_map(const char* waarde) {
    if (waarde == nullptr || *waarde == '\0') {
        return std::nullopt;
    }
    std::filesystem::path map{waarde};
    if (!map.is_absolute()) {
        return std::nullopt;
    }
    return map;
}

}  // namespace

std::optional<std::filesystem::path> tussenstand_pad() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    auto map = absolute_map(std::getenv("XDG_DATA_HOME"));
    if (!map) {
        map = absolute_map(std::getenv("HOME"));
        if (!map) {
            return std::nullopt;
        }
        *map /= ".local/share";
    }
    return *map / "velmo-quickscan" / "tussenstand.json";
}

CommandUitkomst<void> bewaar_tussenstand(ScanSessie& sessie, PaginaBeoordeling invoer) {
    const auto pad = tussenstand_pad();
    if (!pad) {
        return command_fout(CommandFoutSoort::Tussenstand, "geen map voor programmagegevens");
    }
    auto huidige = sessie.beoordeling.lees();
    if (!huidige) {
        return command_fout(CommandFoutSoort::BeoordelingVergrendeling);
    }
    auto beoordeling = huidige->value_or(HuidigeBeoordeling{}).beoordeling;
    beoordeling.paginastatus = std::move(invoer.paginastatus);
    beoordeling.invoercontract = std::move(invoer.invoercontract);
    auto mappen = util::NieuweMappen::maak(pad->parent_path());
    if (!mappen) {
        return command_fout(CommandFoutSoort::Tussenstand, mappen.error());
    }
    if (auto geschreven = schrijf_beoordelingsbestand(*pad, beoordeling); !geschreven) {
        return command_fout(CommandFoutSoort::Tussenstand, geschreven.error());
    }
    mappen->behoud();
    return {};
}

CommandUitkomst<nlohmann::ordered_json> lees_tussenstand(ScanSessie& sessie) {
    const auto pad = tussenstand_pad();
    std::error_code fout;
    if (!pad || !std::filesystem::exists(*pad, fout)) {
        return nlohmann::ordered_json(nullptr);
    }
    // A damaged copy is no reason to stop anyone starting anew.
    auto gelezen = lees_beoordelingsbestand(*pad);
    if (!gelezen) {
        return nlohmann::ordered_json(nullptr);
    }
    auto antwoord = paginaweergave(*gelezen);
    sessie.reset();
    sessie.beoordeling.zet(HuidigeBeoordeling{std::move(*gelezen), std::nullopt});
    return antwoord;
}

CommandUitkomst<void> verwijder_tussenstand() {
    const auto pad = tussenstand_pad();
    if (!pad) {
        return {};
    }
    std::error_code fout;
    std::filesystem::remove(*pad, fout);
    if (fout) {
        return command_fout(CommandFoutSoort::Tussenstand, pad->string() + ": " + fout.message());
    }
    return {};
}

}  // namespace velmo_quickscan
