#pragma once

#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

#include "velmo_quickscan/shell/bridge.hpp"

namespace velmo_quickscan::shell {

// Shows the native folder chooser without blocking the main loop; answers the chosen folder's
// path, or null when the user cancels. Only a single folder can be chosen: `title` of the
// options is used, `directory` and `multiple` cannot ask for anything else.
void open_map_dialoog(GtkWindow* ouder, const nlohmann::json& opties, Beantwoorder beantwoord);

}  // namespace velmo_quickscan::shell
