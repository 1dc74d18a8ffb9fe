#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report_generator/types.hpp"
#include "risk_scorer/types.hpp"
#include "scan_engine_qs/types.hpp"
#include "velmo_quickscan/app_handle.hpp"
#include "velmo_quickscan/commands/benchmark_log.hpp"
#include "velmo_quickscan/commands/command_fout.hpp"
#include "velmo_quickscan/commands/command_namen.hpp"
#include "velmo_quickscan/scan_sessie.hpp"

namespace velmo_quickscan {

struct RapportCommandInvoer {
    std::string organisatie_naam;
    std::string kvk_nummer;
    std::string rapport_pad;
    std::string scan_id;
    std::string scan_modus;
};

struct Toelichting {
    std::string toelichting;
    std::string aanbeveling;
};

// Rule id to its explanation texts; the last rule with a given id wins.
using Toelichtingen = std::unordered_map<std::string, Toelichting>;

// The `invoer` of the page's argument object: five required strings.
CommandUitkomst<RapportCommandInvoer> lees_rapport_command_invoer(const nlohmann::json& argumenten);

// Reads the explanation texts from a ruleset file (errors VELMO-RAPPORT-008 and 009).
CommandUitkomst<Toelichtingen> lees_toelichtingen(const std::filesystem::path& ruleset_pad);

// The report input for the stored results, their documents and attention points; reads the
// clock and the user's name.
report_generator::RapportInvoer naar_rapport_invoer(const RapportCommandInvoer& invoer,
                                                    ScanResultaten resultaten,
                                                    risk_scorer::ScorerUitvoer scorer_uitvoer,
                                                    const Toelichtingen& toelichtingen);

// The report path the page sends, as the user meant it: white space around the folder and
// around the name removed, "~/" for the home folder. A path that is still not absolute is
// refused (VELMO-RAPPORT-005): it would land in whatever folder the program was started from.
CommandUitkomst<std::string> rapport_doelpad(std::string_view getypt);

// Creates the missing folders and writes the file (errors VELMO-RAPPORT-004 and 005); folders
// it made are removed again when the write fails.
CommandUitkomst<void> schrijf_rapport_bestand(const std::filesystem::path& pad,
                                              std::string_view bytes);

// From the ruleset's explanations to the written PDF file: what the report command and the
// CLI share once they hold the results.
CommandUitkomst<void> maak_rapport(const RapportCommandInvoer& invoer, ScanResultaten resultaten,
                                   risk_scorer::ScorerUitvoer scorer_uitvoer,
                                   const std::filesystem::path& ruleset_pad);

// Writes the report of the stored scan to the path as rapport_doelpad reads it and answers that
// absolute path; one of the program's own files is never the target. A benchmark line that
// cannot be written only costs a line on standard error.
CommandUitkomst<std::string> genereer_rapport_command(
    const AppHandle& app, const ScanSessie& sessie, const RapportCommandInvoer& invoer,
    const std::filesystem::path& log_pad = benchmark_log_pad());

}  // namespace velmo_quickscan
