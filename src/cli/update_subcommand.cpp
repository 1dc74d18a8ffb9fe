/*
 * Runs the update check and prints its status as indented JSON. Arguments are refused before the
 * check starts, and a failed check gives its error text on standard error with status 1.
 */
#include <iostream>

#include "subcommands.hpp"
#include "velmo_quickscan/commands/update_command.hpp"

namespace cli {

namespace {

constexpr int update_mislukt = 1;

}  // namespace

int update_subcommand(Argumenten argumenten) {
    if (!argumenten.empty()) {
        std::cerr << "velmo_quickscan_cli controleer-update: geen argumenten verwacht\n"
                     "gebruik: velmo_quickscan_cli controleer-update\n";
        return gebruiksfout;
    }
    // The same check as the window's command: built-in host, key and the system's roots.
    const auto status = velmo_quickscan::controleer_update();
    if (!status) {
        std::cerr << velmo_quickscan::tekstvorm(status.error()) << '\n';
        return update_mislukt;
    }
    std::cout << nlohmann::ordered_json(*status).dump(2) << '\n';
    // Output is buffered, so without this flush a failed write could still end with status 0.
    if (!std::cout.flush()) {
        std::cerr << "velmo_quickscan_cli controleer-update: standaarduitvoer kan niet worden "
                     "geschreven\n";
        return update_mislukt;
    }
    return gelukt;
}

}  // namespace cli
