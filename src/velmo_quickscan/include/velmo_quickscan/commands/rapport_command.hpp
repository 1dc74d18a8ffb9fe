#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "beoordeling/beoordelingsbestand.hpp"
#include "beoordeling/json_vorm.hpp"
#include "report_generator/types.hpp"
#include "risk_scorer/types.hpp"
#include "scan_engine_qs/ruleset.hpp"
#include "scan_engine_qs/types.hpp"
#include "velmo_quickscan/app_handle.hpp"
#include "velmo_quickscan/commands/benchmark_log.hpp"
#include "velmo_quickscan/commands/command_fout.hpp"
#include "velmo_quickscan/commands/command_namen.hpp"
#include "velmo_quickscan/rapport_scope.hpp"
#include "velmo_quickscan/scan_sessie.hpp"

namespace velmo_quickscan {

struct RapportCommandInvoer {
    std::string organisatie_naam;
    std::string kvk_nummer;
    std::string rapport_pad;
    std::string scan_id;
    std::string scan_modus;
    // The questions answered "don't know", by their labels as the screen lists them: only the
    // page knows which unanswered question was not known rather than not asked.
    std::vector<std::string> open_vragen{};
};

using Toelichting = Bevindingtekst;

// Rule id to its explanation texts: the ruleset's rules (the last rule with a given id wins),
// then for ids no rule has, the attention points by their id.
using Toelichtingen = std::unordered_map<std::string, Toelichting>;

// The `invoer` of the page's argument object: five required strings and `open_vragen`, a list of
// texts (none when absent).
CommandUitkomst<RapportCommandInvoer> lees_rapport_command_invoer(const nlohmann::json& argumenten);

// The ruleset through the engine's reader: VELMO-RAPPORT-008 when the file cannot be read as
// UTF-8 text, 009 when it is no usable ruleset.
CommandUitkomst<scan_engine_qs::Ruleset> lees_ruleset(const std::filesystem::path& ruleset_pad);

Toelichtingen toelichtingen_van(const scan_engine_qs::Ruleset& ruleset,
                                const std::vector<scan_engine_qs::Aandachtspunt>& aandachtspunten);

// The report input for the stored results, their documents and attention points, with the
// ruleset's texts and version; reads the clock and the user's name.
report_generator::RapportInvoer naar_rapport_invoer(const RapportCommandInvoer& invoer,
                                                    ScanResultaten resultaten,
                                                    risk_scorer::ScorerUitvoer scorer_uitvoer,
                                                    const scan_engine_qs::Ruleset& ruleset);

// What happens when the report's path is taken: the CLI replaces the file (scripts rely on the
// exact name), the application keeps it and writes "<stem> (2)<ext>", "(3)", ... instead.
enum class BestaandBestand { Vervangen, Nummeren };
inline constexpr unsigned max_rapportnummer = 9999;

// The report path the page sends, as the user meant it: white space around the folder and
// around the name removed, "~/" for the home folder. A path that is still not absolute is
// refused (VELMO-RAPPORT-005): it would land in whatever folder the program was started from.
CommandUitkomst<std::string> rapport_doelpad(std::string_view getypt);

// The report folder as the overview judges it before a scan, in words without a code: what keeps
// a report out of it (`bezwaar`: the rule of rapport_doelpad, a file where the folder should be,
// a folder the user may not write in, one of the program's own folders), and whether it exists
// (a missing one is made when the report is written).
struct Rapportmapoordeel {
    std::optional<std::string> bezwaar;
    bool bestaat = false;
};
Rapportmapoordeel beoordeel_rapportmap(std::string_view getypt,
                                       const std::optional<std::filesystem::path>& resource_dir);

// "<stem> (N)<extension>" in the same folder.
std::filesystem::path genummerde_naam(const std::filesystem::path& pad, unsigned nummer);

// The sector list of the resource folder; without it (a line on standard error) sectors are
// named by their code.
Sectoren sectoren_of_melding(const std::filesystem::path& resource_dir);

// Creates the missing folders and writes the file (errors VELMO-RAPPORT-004 and 005); folders
// it made are removed again when the write fails. Answers the path written.
CommandUitkomst<std::filesystem::path> schrijf_rapport_bestand(const std::filesystem::path& pad,
                                                               std::string_view bytes,
                                                               BestaandBestand bestaand);

// From the ruleset to the written PDF file: what the report command and the CLI share once
// they hold the results. The contract gives the report its scope, the assessment (when there is
// one) its progress since the previous scan. Answers the path written.
CommandUitkomst<std::filesystem::path> maak_rapport(
    const RapportCommandInvoer& invoer, ScanResultaten resultaten,
    risk_scorer::ScorerUitvoer scorer_uitvoer, const std::filesystem::path& ruleset_pad,
    const nlohmann::json& invoercontract, const Sectoren& sectoren, BestaandBestand bestaand,
    const std::optional<Beoordeling>& beoordeling = std::nullopt);

// Writes the report of the stored scan under a free name at the path as rapport_doelpad reads
// it, remembers that name in the session for open_rapport and answers it (absolute); one of the
// program's own files is never the target. A benchmark line that cannot be written only costs a
// line on standard error.
CommandUitkomst<std::string> genereer_rapport_command(
    const AppHandle& app, ScanSessie& sessie, const RapportCommandInvoer& invoer,
    const std::filesystem::path& log_pad = benchmark_log_pad());

}  // namespace velmo_quickscan
