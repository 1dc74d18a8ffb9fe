#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "velmo_quickscan/commands/beoordeling_command.hpp"
#include "velmo_quickscan/commands/command_fout.hpp"
#include "velmo_quickscan/scan_sessie.hpp"

// The copy of the assessment in progress, kept so that nothing is lost when the program ends
// unexpectedly; offered again at the next start.
namespace velmo_quickscan {

// $XDG_DATA_HOME/velmo-quickscan/tussenstand.json, or ~/.local/share/... without it; nothing
// when neither is an absolute folder.
std::optional<std::filesystem::path> tussenstand_pad();

// The session's assessment with the page's state, written in one step.
CommandUitkomst<void> bewaar_tussenstand(ScanSessie& sessie, PaginaBeoordeling invoer);

// The copy, taken into the session as an assessment without a file. Answers as
// open_beoordeling without "naam", or null when there is no usable copy.
CommandUitkomst<nlohmann::ordered_json> lees_tussenstand(ScanSessie& sessie);

// Removes the copy; a copy that is not there is fine.
CommandUitkomst<void> verwijder_tussenstand();

}  // namespace velmo_quickscan
