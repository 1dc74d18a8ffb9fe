#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>

#include "velmo_quickscan/commands/command_fout.hpp"
#include "velmo_quickscan/scan_sessie.hpp"

namespace velmo_quickscan {

// Opens a file with the desktop's default program for its type; the error says why not.
using BestandOpener = std::function<std::expected<void, std::string>(const std::filesystem::path&)>;

// Opens the report the session wrote last with `open_bestand`. No report yet, a report that is
// gone or a failing program is RapportOpenen; a failed session slot is RapportVergrendeling.
CommandUitkomst<void> open_laatste_rapport(const ScanSessie& sessie,
                                           const BestandOpener& open_bestand);

}  // namespace velmo_quickscan
