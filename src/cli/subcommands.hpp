#pragma once

#include <span>
#include <string_view>

// The subcommands of velmo_quickscan_cli. Each gets the arguments after its own name and
// gives the process exit status.
namespace cli {

inline constexpr int gelukt = 0;
inline constexpr int scan_mislukt = 1;
inline constexpr int gebruiksfout = 2;
inline constexpr int rapport_mislukt = 1;
inline constexpr int register_mislukt = 1;

using Argumenten = std::span<const std::string_view>;

inline constexpr std::string_view scan_gebruik =
    "scan [--ruleset PAD] [--parameters PAD] [--aandachtspunten PAD|none] "
    "[--modus quick_scan|quick_scan_met_documentcontrole] "
    "[--vorige DOSSIER.json] [--bewaar DOSSIER.json] INVOER";
inline constexpr std::string_view rapport_gebruik =
    "rapport [--ruleset PAD] [--parameters PAD] [--aandachtspunten PAD|none] "
    "[--modus quick_scan|quick_scan_met_documentcontrole] --pdf UIT.pdf INVOER";
inline constexpr std::string_view register_gebruik = "register --xlsx UIT.xlsx INVOER";

// INVOER is a contract or an assessment file. --vorige adds the comparison with that file's
// result, --bewaar saves the result into it.
int scan_subcommand(Argumenten argumenten);

// Runs the scan as `scan` does, writes the PDF report and prints its path.
int rapport_subcommand(Argumenten argumenten);

// Writes the register of processing activities drafted from INVOER (a contract or an
// assessment file) as a spreadsheet and prints its path.
int register_subcommand(Argumenten argumenten);

// controleer-update: prints the update status as JSON, or the error text with status 1
int update_subcommand(Argumenten argumenten);

}  // namespace cli
