#pragma once

#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "util/laatste_wint.hpp"
#include "util/taak_pool.hpp"
#include "velmo_quickscan/app_handle.hpp"
#include "velmo_quickscan/commands/beoordeling_command.hpp"
#include "velmo_quickscan/commands/command_fout.hpp"
#include "velmo_quickscan/commands/open_rapport_command.hpp"
#include "velmo_quickscan/scan_sessie.hpp"

namespace velmo_quickscan {

// Copying JSON recurses once per level, so arguments nested deeper than any the page builds
// are refused before they are copied.
inline constexpr std::size_t max_nesting = 512;

// What one call answers: the JSON value to resolve with, or why it failed.
using CommandAntwoord = CommandUitkomst<nlohmann::ordered_json>;
// Answers one call; the window's bridge wants it on the main thread.
using CommandBeantwoorder = std::function<void(CommandAntwoord)>;

// Writes the copy in progress away from the window's thread, the latest state winning.
using KopieSchrijver = util::LaatsteWint<CommandAntwoord>;

// What a command may use. `naar_hoofdthread` carries a worker's answer back to the thread that
// dispatched the call; `open_bestand` and `kies_bestand` are the shell's, so this library needs
// no desktop types. Without `kopie_schrijver` the copy is written on the calling thread.
struct CommandOmgeving {
    AppHandle& app;
    ScanSessie& sessie;
    util::TaakPool& pool;
    std::function<void(std::function<void()>)> naar_hoofdthread;
    BestandOpener open_bestand{};
    BestandKiezer kies_bestand{};
    KopieSchrijver* kopie_schrijver = nullptr;
};

struct Command {
    std::string_view naam;
    void (*voer_uit)(CommandOmgeving& omgeving, const nlohmann::json& argumenten,
                     CommandBeantwoorder beantwoord);
    // Reads its arguments and runs on the copy writer, answering through `naar_hoofdthread`.
    bool op_kopie_schrijver = false;
};

// Every command the page may call. Bad arguments are answered before anything runs.
std::span<const Command> commands();

// Runs the command called `naam`, or answers that there is none.
void roep_command_aan(CommandOmgeving& omgeving, std::string_view naam,
                      const nlohmann::json& argumenten, CommandBeantwoorder beantwoord);

// The same with the arguments as the page's JSON text, read (lone surrogates mended, nesting
// limited) where the command runs: the calling thread hands the copy in progress over unread.
void roep_command_aan(CommandOmgeving& omgeving, std::string_view naam, std::string argumenten,
                      CommandBeantwoorder beantwoord);

}  // namespace velmo_quickscan
