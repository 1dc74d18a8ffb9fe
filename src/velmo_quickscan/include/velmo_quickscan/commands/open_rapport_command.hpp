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

// What was opened: the report, or its folder when the desktop has no program for the report.
enum class RapportGeopend { Rapport, Map };

// Opens the report the session wrote last with `open_bestand`, else its folder. No report yet, a
// report that is gone or neither opening is RapportOpenen, in words that name the report's path
// (the desktop's own reason, often English, goes to standard error); a failed session slot is
// RapportVergrendeling.
CommandUitkomst<RapportGeopend> open_laatste_rapport(const ScanSessie& sessie,
                                                     const BestandOpener& open_bestand);

}  // namespace velmo_quickscan
