/*
 * Finds the command a page names in one table and runs its handler, which gets the shared
 * environment, the JSON arguments and a callback for the answer. A handler that needs input checks
 * it first and answers with the error when it is unusable; otherwise it calls the function that
 * does the work on the session in omgeving. Raw argument text is parsed on the way to the handler.
 * A command marked for the kopie_schrijver is handed to that writer, and its answer comes back
 * through naar_hoofdthread, as a scan's outcome does.
 */
#include "velmo_quickscan/commands/command_tabel.hpp"

#include <algorithm>
#include <utility>

#include "util/strikte_json.hpp"
#include "velmo_quickscan/commands/argumenten.hpp"
#include "velmo_quickscan/commands/command_namen.hpp"
#include "velmo_quickscan/commands/open_rapport_command.hpp"
#include "velmo_quickscan/commands/rapport_command.hpp"
#include "velmo_quickscan/commands/register_command.hpp"
#include "velmo_quickscan/commands/scan_command.hpp"
#include "velmo_quickscan/commands/tussenstand_command.hpp"
#include "velmo_quickscan/commands/update_command.hpp"

namespace velmo_quickscan {

namespace {

// Only unusable input is answered directly. The scan's outcome comes through the callback given to
// start_scan_taak, which holds its own copy of naar_hoofdthread and so needs no reference to
// omgeving.
void voer_scan_uit(CommandOmgeving& omgeving, const nlohmann::json& argumenten,
                   CommandBeantwoorder beantwoord) {
    auto invoer = lees_scan_command_invoer(argumenten);
    if (!invoer) {
        beantwoord(std::unexpected(std::move(invoer.error())));
        return;
    }
    start_scan_taak(omgeving.pool, omgeving.app, omgeving.sessie, std::move(*invoer),
                    [naar_hoofdthread = omgeving.naar_hoofdthread, beantwoord](auto uitkomst) {
                        // The posted function may run after this callback has returned, so it
                        // takes the outcome with it instead of referring to the parameter.
                        naar_hoofdthread(
                            [beantwoord, uitkomst = std::move(uitkomst)] { beantwoord(uitkomst); });
                    });
}

// The null answer means that stop_scan has returned; it says nothing about how a scan ended.
void stop(CommandOmgeving& omgeving, const nlohmann::json&, CommandBeantwoorder beantwoord) {
    stop_scan(omgeving.sessie);
    beantwoord(nullptr);
}

// The whole report is made before this returns. The answered path can differ from the typed one:
// spaces trimmed, "~/" filled in, and a number added when the name was taken.
void genereer_rapport(CommandOmgeving& omgeving, const nlohmann::json& argumenten,
                      CommandBeantwoorder beantwoord) {
    const auto invoer = lees_rapport_command_invoer(argumenten);
    if (!invoer) {
        beantwoord(std::unexpected(invoer.error()));
        return;
    }
    auto pad = genereer_rapport_command(omgeving.app, omgeving.sessie, *invoer);
    // The first branch names CommandAntwoord because the two branches have no common type
    // otherwise; the error then converts to it.
    beantwoord(pad ? CommandAntwoord{nlohmann::ordered_json(std::move(*pad))}
                   : std::unexpected(std::move(pad.error())));
}

// {"bezwaar": text or null, "bestaat": bool} for the folder typed on the overview.
void controleer_rapportmap(CommandOmgeving& omgeving, const nlohmann::json& argumenten,
                           CommandBeantwoorder beantwoord) {
    auto invoer = neem_invoer(argumenten, controleer_rapportmap_naam);
    if (!invoer) {
        beantwoord(std::unexpected(std::move(invoer.error())));
        return;
    }
    const auto map = (*invoer)->find("map");
    if (map == (*invoer)->end() || !map->is_string()) {
        beantwoord(std::unexpected(argumentfout("invoer", controleer_rapportmap_naam,
                                                "sleutel 'map' ontbreekt of is geen tekst")));
        return;
    }
    // An unknown resource folder is no error here: the typed folder is still judged, with nullopt
    // in place of the program's folder.
    const auto resource_dir = omgeving.app.resource_dir();
    const auto oordeel = beoordeel_rapportmap(
        map->get<std::string>(), resource_dir ? std::optional{*resource_dir} : std::nullopt);
    // A new folder under a writable one gives {"bezwaar": null, "bestaat": false}: no objection,
    // but still to be made.
    beantwoord(nlohmann::ordered_json{
        {"bezwaar", oordeel.bezwaar ? nlohmann::ordered_json(*oordeel.bezwaar)
                                    : nlohmann::ordered_json(nullptr)},
        {"bestaat", oordeel.bestaat}});
}

// Opens only the report this session wrote last: the page names no path, so it cannot have an
// arbitrary file opened. Answers "rapport", or "map" when its folder was opened instead.
void open_rapport(CommandOmgeving& omgeving, const nlohmann::json&,
                  CommandBeantwoorder beantwoord) {
    auto geopend = open_laatste_rapport(omgeving.sessie, omgeving.open_bestand);
    if (!geopend) {
        beantwoord(std::unexpected(std::move(geopend.error())));
        return;
    }
    beantwoord(nlohmann::ordered_json(*geopend == RapportGeopend::Map ? "map" : "rapport"));
}

void controleer(CommandOmgeving&, const nlohmann::json&, CommandBeantwoorder beantwoord) {
    const auto status = controleer_update();
    beantwoord(status ? CommandAntwoord{nlohmann::ordered_json(*status)}
                      : std::unexpected(status.error()));
}

void bewaar(CommandOmgeving& omgeving, const nlohmann::json& argumenten,
            CommandBeantwoorder beantwoord) {
    auto invoer = lees_pagina_beoordeling(argumenten, bewaar_beoordeling_naam);
    if (!invoer) {
        beantwoord(std::unexpected(std::move(invoer.error())));
        return;
    }
    // Relies on lees_pagina_beoordeling having refused arguments without "invoer", since at()
    // throws on a missing key.
    const auto& velden = argumenten.at("invoer");
    const auto als = velden.find("opslaan_als");
    // Only the JSON value true counts. A missing key, the number 1 or the text "true" all give
    // false.
    const bool opslaan_als = als != velden.end() && *als == true;
    bewaar_beoordeling(omgeving.sessie, omgeving.kies_bestand, std::move(*invoer), opslaan_als,
                       std::move(beantwoord));
}

// The answer gains "resultaat", the file's last scan as the page shows one (null when it keeps
// too little of it), for "Laatste resultaat" without a new scan.
void open(CommandOmgeving& omgeving, const nlohmann::json&, CommandBeantwoorder beantwoord) {
    // The callback keeps a reference to omgeving, which must therefore outlive the file choice.
    open_beoordeling(
        omgeving.sessie, omgeving.kies_bestand, [&omgeving, beantwoord](CommandAntwoord uitkomst) {
            // Errors and answers that are no object pass through unchanged. Without this check,
            // operator[] would turn a null answer into an object and throw on a text or a list.
            if (uitkomst && uitkomst->is_object()) {
                (*uitkomst)["resultaat"] = bewaard_resultaat(omgeving.app, omgeving.sessie);
            }
            beantwoord(std::move(uitkomst));
        });
}

void nieuw(CommandOmgeving& omgeving, const nlohmann::json&, CommandBeantwoorder beantwoord) {
    nieuwe_beoordeling(omgeving.sessie);
    beantwoord(nullptr);
}

// Marked op_kopie_schrijver in the table, so it must call beantwoord before it returns, on every
// path.
void bewaar_kopie(CommandOmgeving& omgeving, const nlohmann::json& argumenten,
                  CommandBeantwoorder beantwoord) {
    auto invoer = lees_pagina_beoordeling(argumenten, bewaar_tussenstand_naam);
    if (!invoer) {
        beantwoord(std::unexpected(std::move(invoer.error())));
        return;
    }
    auto bewaard = bewaar_tussenstand(omgeving.sessie, std::move(*invoer));
    beantwoord(bewaard ? CommandAntwoord{nlohmann::ordered_json(nullptr)}
                       : std::unexpected(std::move(bewaard.error())));
}

void lees_kopie(CommandOmgeving& omgeving, const nlohmann::json&, CommandBeantwoorder beantwoord) {
    beantwoord(lees_tussenstand(omgeving.sessie));
}

void bewaar_verwerkingsregister(CommandOmgeving& omgeving, const nlohmann::json&,
                                CommandBeantwoorder beantwoord) {
    // Looked up before the file choice, so that a missing resource folder is reported without
    // first asking for a file name.
    const auto resource_dir = omgeving.app.resource_dir();
    if (!resource_dir) {
        beantwoord(command_fout(CommandFoutSoort::ResourceMapOntbreekt, resource_dir.error()));
        return;
    }
    bewaar_register(omgeving.sessie, omgeving.kies_bestand, *resource_dir, std::move(beantwoord));
}

// Add a command here, with its name in command_namen.hpp.
constexpr Command alle_commands[] = {
    {scan_command_naam, voer_scan_uit},       {stop_scan_naam, stop},
    {rapport_command_naam, genereer_rapport}, {controleer_rapportmap_naam, controleer_rapportmap},
    {controleer_update_naam, controleer},     {open_rapport_naam, open_rapport},
    {bewaar_beoordeling_naam, bewaar},        {open_beoordeling_naam, open},
    {nieuwe_beoordeling_naam, nieuw},         {bewaar_tussenstand_naam, bewaar_kopie, true},
    {lees_tussenstand_naam, lees_kopie},      {bewaar_register_naam, bewaar_verwerkingsregister},
};

}  // namespace

// The table is constexpr at namespace scope, so the span stays valid for the whole run of the
// program.
std::span<const Command> commands() {
    return alle_commands;
}

// For arguments that are parsed already. The handler runs directly in the caller's thread, also
// when the command is marked op_kopie_schrijver.
void roep_command_aan(CommandOmgeving& omgeving, std::string_view naam,
                      const nlohmann::json& argumenten, CommandBeantwoorder beantwoord) {
    const auto* command = std::ranges::find(alle_commands, naam, &Command::naam);
    if (command == std::ranges::end(alle_commands)) {
        beantwoord(command_fout(CommandFoutSoort::OnbekendCommand, std::string(naam)));
        return;
    }
    command->voer_uit(omgeving, argumenten, std::move(beantwoord));
}

// The name is looked up before the text is parsed, so an unknown command with broken JSON is
// answered as OnbekendCommand.
void roep_command_aan(CommandOmgeving& omgeving, std::string_view naam, std::string argumenten,
                      CommandBeantwoorder beantwoord) {
    const auto* command = std::ranges::find(alle_commands, naam, &Command::naam);
    if (command == std::ranges::end(alle_commands)) {
        beantwoord(command_fout(CommandFoutSoort::OnbekendCommand, std::string(naam)));
        return;
    }
    // Parsing is part of this step, so for a marked command it moves to the writer along with the
    // work. The command pointer refers to the static table and stays valid; omgeving is held by
    // reference and must outlive the step.
    auto lees_en_voer_uit = [&omgeving, command,
                             tekst = std::move(argumenten)](CommandBeantwoorder antwoord) {
        auto gelezen = util::lees_strikte_json(util::vervang_losse_surrogaten(tekst), max_nesting);
        if (!gelezen) {
            antwoord(std::unexpected(argumentfout("args", command->naam, gelezen.error())));
            return;
        }
        command->voer_uit(omgeving, *gelezen, std::move(antwoord));
    };
    // Without a writer a marked command still works; it then runs here like the others.
    if (!command->op_kopie_schrijver || omgeving.kopie_schrijver == nullptr) {
        lees_en_voer_uit(std::move(beantwoord));
        return;
    }
    omgeving.kopie_schrijver->geef(
        [lees_en_voer_uit = std::move(lees_en_voer_uit)]() mutable {
            // The copy's command answers before it returns.
            CommandAntwoord uitkomst;
            // The callback writes to a local variable by reference. A handler that kept it for
            // later would write to a variable that is gone, so a command that answers after a file
            // choice or a scan cannot be marked.
            lees_en_voer_uit(
                [&uitkomst](CommandAntwoord antwoord) { uitkomst = std::move(antwoord); });
            return uitkomst;
        },
        [naar_hoofdthread = omgeving.naar_hoofdthread,
         beantwoord = std::move(beantwoord)](const CommandAntwoord& uitkomst) {
            // Copies both, because the outcome is only lent to this function and the posted one
            // may run later.
            naar_hoofdthread([beantwoord, uitkomst] { beantwoord(uitkomst); });
        });
}

}  // namespace velmo_quickscan
