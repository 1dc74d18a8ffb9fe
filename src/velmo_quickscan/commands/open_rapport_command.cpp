/*
 * Opens the report whose path the session keeps in laatste_rapport, set by
 * genereer_rapport_command after a successful write. The supplied opener is tried on the file
 * first and then on its folder, and the result tells which of the two worked.
 */
#include "velmo_quickscan/commands/open_rapport_command.hpp"

#include <iostream>
#include <system_error>

namespace velmo_quickscan {

CommandUitkomst<RapportGeopend> open_laatste_rapport(const ScanSessie& sessie,
                                                     const BestandOpener& open_bestand) {
    const auto laatste = sessie.laatste_rapport.lees();
    // Two layers: a failed read is a locking error, while an empty value means that no report was
    // made yet.
    if (!laatste) {
        return command_fout(CommandFoutSoort::RapportVergrendeling);
    }
    if (!*laatste) {
        return command_fout(CommandFoutSoort::RapportOpenen,
                            "er is in deze sessie nog geen rapport gemaakt");
    }
    const auto& pad = **laatste;
    std::error_code fout;
    // With an error_code the check does not throw; a path that cannot be examined counts as gone.
    if (!std::filesystem::is_regular_file(pad, fout)) {
        return command_fout(CommandFoutSoort::RapportOpenen,
                            "het rapport " + pad.string() + " bestaat niet meer");
    }
    const auto geen_programma = [&pad] {
        return command_fout(CommandFoutSoort::RapportOpenen,
                            "er is geen programma om het rapport of de map te openen; je vindt "
                            "het rapport in " +
                                pad.string());
    };
    // A missing opener gives the same answer as one that fails on both file and folder.
    if (!open_bestand) {
        return geen_programma();
    }
    auto geopend = open_bestand(pad);
    if (geopend) {
        return RapportGeopend::Rapport;
    }
    std::cerr << "rapport openen: " << pad.string() << ": " << geopend.error() << '\n';
    // Without a PDF viewer the file manager shows the report in its folder.
    geopend = open_bestand(pad.parent_path());
    if (geopend) {
        return RapportGeopend::Map;
    }
    std::cerr << "map openen: " << pad.parent_path().string() << ": " << geopend.error() << '\n';
    return geen_programma();
}

}  // namespace velmo_quickscan
