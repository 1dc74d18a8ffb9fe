#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

#include "velmo_quickscan/commands/beoordeling_command.hpp"
#include "velmo_quickscan/scan_sessie.hpp"

namespace velmo_quickscan::shell {

enum class Sluitkeuze { Opslaan, Weggooien, Annuleren };
// Asks whether to save unsaved changes before closing; answers on the main thread.
using Sluitvrager = std::function<void(std::function<void(Sluitkeuze)>)>;

// The question as a modal GTK dialog over `ouder`.
Sluitvrager sluitvraag_dialoog(GtkWindow* ouder);

// Closing the window first asks the page for what it has not saved (its `onbewaardeStaat()`:
// null, or the state to save). Nothing unsaved, or discarded: the copy in progress goes and the
// window closes. Saved: the same, once the file is written; a cancelled chooser or a failed write
// keeps the window open. A page that cannot answer closes the window but keeps the copy.
struct Afsluiten {
    GtkWindow* venster;
    WebKitWebView* view;
    ScanSessie& sessie;
    BestandKiezer kiezer;
    Sluitvrager vraag;
    // Ends the writing of the copy in progress, so none lands after the copy is removed.
    std::function<void()> stop_kopie_schrijven;
    bool bezig = false;
};

// Connects to the window's "delete-event"; `afsluiten` must outlive the window.
void koppel_afsluiten(Afsluiten& afsluiten);

}  // namespace velmo_quickscan::shell
