#pragma once

#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "beoordeling/oordeel.hpp"
#include "util/taak_pool.hpp"
#include "velmo_quickscan/app_handle.hpp"
#include "velmo_quickscan/commands/command_fout.hpp"
#include "velmo_quickscan/commands/command_namen.hpp"
#include "velmo_quickscan/scan_sessie.hpp"

namespace velmo_quickscan {

inline constexpr std::string_view voortgang_event = "scan_voortgang";
inline constexpr std::string_view geannuleerd_antwoord =
    "VELMO-SCAN-GEANNULEERD: scan onderbroken door gebruiker";

struct ScanCommandInvoer {
    nlohmann::json invoercontract;
};

// The `invoer` of the page's argument object; the error is the bridge's argument error.
CommandUitkomst<ScanCommandInvoer> lees_scan_command_invoer(const nlohmann::json& argumenten);

// The window's judgement of a contract: the ruleset, the parameters and the attention points of
// the resource folder, the scan mode the contract asks for.
OordeelInvoer oordeel_invoer_van(const std::filesystem::path& resource_dir,
                                 nlohmann::json invoercontract);

// Asks a running scan to stop; the scan notices once its engine run has finished.
void stop_scan(ScanSessie& sessie);

// The whole scan on the calling thread: progress events, the stop check, scoring and storing.
// Answers {"scorer_uitvoer": {...}, "aandachtspunten": [...], "documentcontroles": [...]} (the
// attention points null, with "aandachtspunten_fout", when they cannot be determined) or why
// it failed.
CommandUitkomst<nlohmann::ordered_json> voer_scan_uit_command(AppHandle& app, ScanSessie& sessie,
                                                              ScanCommandInvoer invoer);

// The assessment's last result as the page shows a finished scan (the scan's answer without its
// comparison, with the installed ruleset's texts) and its "datum"; null without one, or when it
// kept no rule results (files written before they were kept).
nlohmann::ordered_json bewaard_resultaat(const AppHandle& app, const ScanSessie& sessie);

using ScanAfhandeling = std::move_only_function<void(CommandUitkomst<nlohmann::ordered_json>)>;

// Runs the scan command on a worker of `pool` and hands its answer to `klaar` on that worker.
// `app` and `sessie` must outlive the pool.
void start_scan_taak(util::TaakPool& pool, AppHandle& app, ScanSessie& sessie,
                     ScanCommandInvoer invoer, ScanAfhandeling klaar);

}  // namespace velmo_quickscan
