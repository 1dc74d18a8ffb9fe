/*
 * Shows the desktop's file chooser and passes the chosen path to a callback, also on behalf of the
 * page's dialog call. The kind of choice sets the action, the button text and the filters. Showing
 * the dialog returns at once; the response handler later takes over the dialog and the callback,
 * calls it once and frees both. The page's variant translates its JSON options to such a kind and
 * the path back to JSON.
 */
#include "velmo_quickscan/shell/bestandskiezer.hpp"

#include <memory>
#include <string>
#include <utility>

#include "util/json_velden.hpp"
#include "velmo_quickscan/shell/glib_eigendom.hpp"
#include "velmo_quickscan/shell/main_thread.hpp"

namespace velmo_quickscan::shell {

namespace {

// The callback is called on every response, with an empty path unless the user accepted, so a
// caller waiting for an answer gets one after a cancel too.
void bij_antwoord(GtkNativeDialog* dialoog, gint keuze, gpointer data) {
    // The dialog and its answer callback live until this, their one response.
    const GObjectRef<GtkNativeDialog> eigen_dialoog{dialoog};
    const std::unique_ptr<KeuzeAntwoord> antwoord{static_cast<KeuzeAntwoord*>(data)};
    zonder_uitzondering("de bestandskeuze", [&] {
        std::optional<std::filesystem::path> pad;
        if (keuze == GTK_RESPONSE_ACCEPT) {
            // GTK gives no file name for a choice without a local path; that is passed on as if
            // nothing was chosen.
            if (const GTekst naam{gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialoog))}) {
                pad = std::filesystem::path{naam.get()};
            }
        }
        (*antwoord)(std::move(pad));
    });
}

GtkFileChooserAction actie_van(Keuzesoort soort) {
    switch (soort) {
        case Keuzesoort::Map:
            return GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
        case Keuzesoort::OpenBestand:
        case Keuzesoort::OpenBeoordeling:
            return GTK_FILE_CHOOSER_ACTION_OPEN;
        case Keuzesoort::BewaarBestand:
        case Keuzesoort::BewaarRegister:
            return GTK_FILE_CHOOSER_ACTION_SAVE;
    }
    // Reached only by a value outside the enumeration, since each listed kind returns above.
    return GTK_FILE_CHOOSER_ACTION_OPEN;
}

// The program's own files are offered by their kind first; any file stays within reach.
void zet_filters(GtkFileChooser* kiezer, Keuzesoort soort) {
    // Opening a beoordeling and saving with BewaarBestand share the .json filter, BewaarRegister
    // gets .xlsx, and folders and OpenBestand get no filter.
    const bool beoordeling =
        soort == Keuzesoort::OpenBeoordeling || soort == Keuzesoort::BewaarBestand;
    if (!beoordeling && soort != Keuzesoort::BewaarRegister) {
        return;
    }
    GtkFileFilter* eigen = gtk_file_filter_new();
    gtk_file_filter_set_name(eigen, beoordeling ? "Beoordelingen (.json)" : "Spreadsheets (.xlsx)");
    // Patterns match by case, so the bracket pairs are what lets REPORT.JSON through as well as
    // report.json.
    gtk_file_filter_add_pattern(eigen, beoordeling ? "*.[Jj][Ss][Oo][Nn]" : "*.[Xx][Ll][Ss][Xx]");
    gtk_file_chooser_add_filter(kiezer, eigen);
    GtkFileFilter* alle = gtk_file_filter_new();
    gtk_file_filter_set_name(alle, "Alle bestanden");
    gtk_file_filter_add_pattern(alle, "*");
    gtk_file_chooser_add_filter(kiezer, alle);
}

}  // namespace

void kies_met_dialoog(GtkWindow* ouder, Keuzesoort soort, const std::string& titel,
                      const std::string& voorstel, KeuzeAntwoord antwoord) {
    // Derived from the action, so a new saving kind needs only its case in actie_van to get the
    // save button, the overwrite question and the suggested name.
    const bool bewaren = actie_van(soort) == GTK_FILE_CHOOSER_ACTION_SAVE;
    const char* knop = bewaren ? "_Opslaan" : soort == Keuzesoort::Map ? "_Kiezen" : "_Openen";
    GtkFileChooserNative* dialoog =
        gtk_file_chooser_native_new(titel.c_str(), ouder, actie_van(soort), knop, "_Annuleren");
    auto* kiezer = GTK_FILE_CHOOSER(dialoog);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialoog), TRUE);
    gtk_file_chooser_set_select_multiple(kiezer, FALSE);
    zet_filters(kiezer, soort);
    // GTK accepts a suggested name only in a saving dialog, so voorstel is unused for the other
    // kinds.
    if (bewaren) {
        gtk_file_chooser_set_do_overwrite_confirmation(kiezer, TRUE);
        gtk_file_chooser_set_current_name(kiezer, voorstel.c_str());
    }
    // The dialog's reference and the callback are taken over by the response handler.
    g_signal_connect(dialoog, "response", G_CALLBACK(bij_antwoord),
                     geef_aan_glib(std::make_unique<KeuzeAntwoord>(std::move(antwoord))));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialoog));
}

void beantwoord_pagina_dialoog(const Kiezer& kiezer, const nlohmann::json& opties,
                               Beantwoorder beantwoord) {
    const auto directory = opties.find("directory");
    // Only a literal false asks for a file. With {"directory": true}, {"directory": 0}, no such
    // key or null options, the user picks a folder.
    const bool bestand = directory != opties.end() && *directory == false;
    const std::string titel =
        util::json_tekst(&opties, "title").value_or(bestand ? "Bestand kiezen" : "Map kiezen");
    // The choice arrives later, so beantwoord moves into the callback. A cancel becomes JSON null,
    // a normal answer and not an error.
    kiezer(bestand ? Keuzesoort::OpenBestand : Keuzesoort::Map, titel, "",
           [beantwoord = std::move(beantwoord)](std::optional<std::filesystem::path> pad) {
               beantwoord(pad ? nlohmann::ordered_json(pad->string())
                              : nlohmann::ordered_json(nullptr));
           });
}

}  // namespace velmo_quickscan::shell
