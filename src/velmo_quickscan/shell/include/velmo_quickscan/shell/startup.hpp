#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmo_quickscan::shell {

// What the window test harness may change; the application itself always starts with the
// defaults (embedded page, resource folder beside the executable).
struct Opstartopties {
    std::optional<std::string> pagina_html;
    std::optional<std::filesystem::path> resource_dir;
};

// Builds the session, the bridge with its commands and dialog, opens the window "main" and runs
// the main loop. Ends the process: 0 when the window is closed (running scans are not waited
// for), 101 with a message on stderr when the window cannot start or its web process dies.
[[noreturn]] void start_applicatie(const Opstartopties& opties = {});

}  // namespace velmo_quickscan::shell
