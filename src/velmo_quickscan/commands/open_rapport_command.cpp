#include "velmo_quickscan/commands/open_rapport_command.hpp"

#include <system_error>

namespace velmo_quickscan {

CommandUitkomst<void> open_laatste_rapport(const ScanSessie& sessie,
                                           const BestandOpener& open_bestand) {
    const auto laatste = sessie.laatste_rapport.lees();
    if (!laatste) {
        return command_fout(CommandFoutSoort::RapportVergrendeling);
    }
    if (!*laatste) {
        return command_fout(CommandFoutSoort::RapportOpenen,
                            "er is in deze sessie nog geen rapport gemaakt");
    }
    const auto& pad = **laatste;
    std::error_code fout;
    if (!std::filesystem::is_regular_file(pad, fout)) {
        return command_fout(CommandFoutSoort::RapportOpenen,
                            "het rapport " + pad.string() + " bestaat niet meer");
    }
    if (!open_bestand) {
        return command_fout(CommandFoutSoort::RapportOpenen, "geen programma om het te openen");
    }
    if (auto geopend = open_bestand(pad); !geopend) {
        return command_fout(CommandFoutSoort::RapportOpenen, std::move(geopend.error()));
    }
    return {};
}

}  // namespace velmo_quickscan
