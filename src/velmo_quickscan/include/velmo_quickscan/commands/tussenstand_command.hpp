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

// $XDG_DATA_HOME/velmo-quickscan, or ~/.local/share/velmo-quickscan without it; nothing when
// neither is an absolute folder.
std::optional<std::filesystem::path> tussenstand_map();

// Every window keeps its own copy, "tussenstand-<process id>.json" in that folder, and while it
// runs holds a lock on "tussenstand-<process id>.slot" beside it, so that no other window
// offers, overwrites or removes the copy.
std::optional<std::filesystem::path> tussenstand_pad();

// The session's assessment with the page's state, written in one step into this window's copy;
// a symbolic link at its place is refused.
CommandUitkomst<void> bewaar_tussenstand(ScanSessie& sessie, PaginaBeoordeling invoer);

// At start: the newest readable copy of a window that is gone (also the single copy of earlier
// releases), made this window's own and taken into the session as an assessment without a
// file. Answers as open_beoordeling without "naam", plus "organisatie" (the organisation's name,
// "" without one) and "bewaard_op" (when it was written, local RFC 3339), or null when there is
// no such copy.
CommandUitkomst<nlohmann::ordered_json> lees_tussenstand(ScanSessie& sessie);

// Removes this window's copy and its lock file; a copy that is not there is fine.
CommandUitkomst<void> verwijder_tussenstand();

}  // namespace velmo_quickscan
