#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "beoordeling/beoordelingsbestand.hpp"
#include "scan_engine_qs/types.hpp"
#include "velmo_quickscan/commands/command_fout.hpp"
#include "velmo_quickscan/scan_sessie.hpp"

// Saving and opening the assessment in the window. Files are only ever named by the user in the
// desktop's chooser; the page sends its state and learns no more than the chosen file's name.
namespace velmo_quickscan {

// What a chooser is asked for: a folder, any file (a document), an assessment file to open, and
// the files the program saves (an assessment, the register).
enum class Keuzesoort { Map, OpenBestand, OpenBeoordeling, BewaarBestand, BewaarRegister };

// Answers the chosen path, or nothing when the user cancels.
using KeuzeAntwoord = std::function<void(std::optional<std::filesystem::path>)>;
// The shell's native chooser; asynchronous, answers on the main thread. A chooser to save into
// offers `voorstel` as the file's name.
using BestandKiezer = std::function<void(Keuzesoort, const std::string& voorstel, KeuzeAntwoord)>;

// What the page sends of the assessment: its own state and the contract as the scan would get it.
// The name a save chooser offers: "<soort> <organisation's name><extensie>", the name kept whole
// but for what cannot stand in a file name; without a name "<soort><extensie>".
std::string voorgestelde_naam(const nlohmann::json& invoercontract, std::string_view soort,
                              std::string_view extensie);

struct PaginaBeoordeling {
    nlohmann::json paginastatus;
    nlohmann::json invoercontract;
};

// {"paginastatus": object, "invoercontract": object} under `invoer`. Questions not answered yet
// are left out of the contract; what is answered must have the kinds an assessment file holds.
CommandUitkomst<PaginaBeoordeling> lees_pagina_beoordeling(const nlohmann::json& argumenten,
                                                           std::string_view command);

using BeoordelingAntwoord = std::function<void(CommandUitkomst<nlohmann::ordered_json>)>;

// Writes the page's state into the assessment's file, asking for one first when there is none
// or `opslaan_als`. Its own file is updated as it is now: scans another program added since are
// kept, and a file that lost scans on screen is refused (the user may save elsewhere). Answers
// {"naam": file name}, or null when the user cancels.
void bewaar_beoordeling(ScanSessie& sessie, const BestandKiezer& kiezer, PaginaBeoordeling invoer,
                        bool opslaan_als, BeoordelingAntwoord beantwoord);

// Asks for a file and reads it. Answers {"naam"} with the page's view of it (`paginaweergave`),
// or null when the user cancels; a file that cannot be used leaves the session as it was.
void open_beoordeling(ScanSessie& sessie, const BestandKiezer& kiezer,
                      BeoordelingAntwoord beantwoord);

// What the page restores from, and no more: {"paginastatus"} when the file holds the page's
// state, else {"invoercontract"} (a file the command line wrote), and "heeft_resultaat", whether
// it holds an earlier scan. Neither the result nor the history goes to the page.
nlohmann::ordered_json paginaweergave(const Beoordeling& beoordeling);

// A blank assessment without a file.
void nieuwe_beoordeling(ScanSessie& sessie);

// Takes a scan's result into the assessment, and into its file if it has one (updated as on
// saving, scans added by another program kept); a rescan of unchanged answers (`herhaalt_scan`)
// takes the last result's place instead of adding a step to the history. Gives what the
// scan's answer gains: "vergelijking" with the earlier result if there was one, plus "namen",
// {"artikel", "titel"} of each finding it names (from `regels`, else the earlier result's
// points; empty texts when neither knows it); "beoordeling_bestand", the file's name, once
// written, or "beoordeling_fout" when it could not be.
nlohmann::ordered_json leg_scan_vast(ScanSessie& sessie, const nlohmann::json& invoercontract,
                                     BeoordelingResultaat resultaat,
                                     const std::vector<scan_engine_qs::RegelResultaat>& regels);

}  // namespace velmo_quickscan
