#pragma once

#include <expected>
#include <iosfwd>
#include <string>
#include <string_view>

namespace velmo_quickscan {

// Why a command failed. The backend passes these around; only the bridge and the CLI turn them
// into the texts the page and the user see (`tekstvorm`).
enum class CommandFoutSoort {
    OngeldigArgument,          // detail: "'ARG' voor command 'CMD': REDEN"
    OnbekendCommand,           // detail: the name the page called
    ResourceMapOntbreekt,      // detail: why the resource folder was not found
    ScanMislukt,               // detail: the engine's own error text
    ScanTaakOnderbroken,       // detail: what aborted the worker
    ScanGeannuleerd,           // no detail
    RapportPdf,                // VELMO-RAPPORT-003
    RapportMapAanmaken,        // VELMO-RAPPORT-004
    RapportSchrijven,          // VELMO-RAPPORT-005
    RapportVergrendeling,      // VELMO-RAPPORT-006, no detail
    RapportGeenResultaten,     // VELMO-RAPPORT-007, detail: which result is missing
    RapportRulesetLezen,       // VELMO-RAPPORT-008
    RapportRulesetJson,        // VELMO-RAPPORT-009, detail: what is wrong with the ruleset
    RapportOpenen,             // detail: why the last report cannot be opened
    BeoordelingOpenen,         // detail: the reader's sentence, after the path
    BeoordelingOpslaan,        // detail: why the file could not be written
    BeoordelingVergrendeling,  // no detail
    Tussenstand,               // detail: why the copy in progress could not be kept
    RegisterOpslaan,           // detail: why the register could not be written
    UpdateVerificatie,         // VELMO-UPDATE-001, detail: what failed to verify
    UpdateManifestOphalen,     // VELMO-UPDATE-003
    UpdateManifestParseren,    // VELMO-UPDATE-003
};

struct CommandFout {
    CommandFoutSoort soort;
    std::string detail;

    bool operator==(const CommandFout&) const = default;
};

template <class T>
using CommandUitkomst = std::expected<T, CommandFout>;

inline std::unexpected<CommandFout> command_fout(CommandFoutSoort soort, std::string detail = {}) {
    return std::unexpected(CommandFout{soort, std::move(detail)});
}

// The text the page receives as rejection and the CLI prints.
std::string tekstvorm(const CommandFout& fout);
std::ostream& operator<<(std::ostream& uit, const CommandFout& fout);

}  // namespace velmo_quickscan
