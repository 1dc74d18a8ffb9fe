#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "velmo_quickscan/commands/beoordeling_command.hpp"
#include "velmo_quickscan/shell/bridge.hpp"

namespace velmo_quickscan::shell {

// Asks the user for a folder, a file to open or a file to save into, under `titel`.
// A file to save into is offered the name `voorstel`.
using Kiezer = std::function<void(Keuzesoort, const std::string& titel, const std::string& voorstel,
                                  KeuzeAntwoord)>;

// The desktop's native chooser, without blocking the main loop; answers the chosen path, or
// nothing when the user cancels. Saving asks before replacing an existing file.
void kies_met_dialoog(GtkWindow* ouder, Keuzesoort soort, const std::string& titel,
                      const std::string& voorstel, KeuzeAntwoord antwoord);

// The page's dialog.open: a single file with {"directory": false}, else a single folder; `title`
// of the options is used. Answers the path or null.
void beantwoord_pagina_dialoog(const Kiezer& kiezer, const nlohmann::json& opties,
                               Beantwoorder beantwoord);

}  // namespace velmo_quickscan::shell
