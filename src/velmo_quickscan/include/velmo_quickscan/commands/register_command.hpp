#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "velmo_quickscan/commands/beoordeling_command.hpp"
#include "velmo_quickscan/scan_sessie.hpp"

// Saving the register of processing activities from the window: the register of the last
// scan's contract, into a file the user names in the desktop's chooser.
namespace velmo_quickscan {

// Asks for a file and writes the register there as a spreadsheet, replacing the file the user
// chose to replace; never over a file the scan reads nor into the program's own folders.
// Answers {"naam": file name}, or null when the user cancels.
void bewaar_register(ScanSessie& sessie, const BestandKiezer& kiezer,
                     const std::filesystem::path& resource_dir, BeoordelingAntwoord beantwoord);

}  // namespace velmo_quickscan
