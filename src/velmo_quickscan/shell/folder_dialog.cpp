/*
 * Shows a native folder chooser and answers through a callback once the user has responded.
 * open_map_dialoog ties the dialog and a heap copy of the callback to the response signal and
 * returns at once; bij_antwoord takes ownership of both and releases them when it ends.
 */
#include "velmo_quickscan/shell/folder_dialog.hpp"

#include <memory>
#include <string>
#include <utility>

#include "util/json_velden.hpp"
#include "velmo_quickscan/shell/glib_eigendom.hpp"
#include "velmo_quickscan/shell/main_thread.hpp"

namespace velmo_quickscan::shell {

namespace {

void bij_antwoord(GtkNativeDialog* dialoog, gint keuze, gpointer data) {
    // The dialog and its answer callback live until this, their one response.
    const GObjectRef<GtkNativeDialog> eigen_dialoog{dialoog};
    // Owned before the body runs, so the callback is freed even when answering throws.
    const std::unique_ptr<Beantwoorder> beantwoord{static_cast<Beantwoorder*>(data)};
    zonder_uitzondering("de mapkeuze", [&] {
        // Stays null on any response but accept, and also when the chooser has no local file name
        // to give.
        nlohmann::json pad = nullptr;
        if (keuze == GTK_RESPONSE_ACCEPT) {
            if (const GTekst naam{gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialoog))}) {
                pad = std::string{naam.get()};
            }
        }
        (*beantwoord)(std::move(pad));
    });
}

}  // namespace

void open_map_dialoog(GtkWindow* ouder, const nlohmann::json& opties, Beantwoorder beantwoord) {
    const std::string titel = util::json_tekst(&opties, "title").value_or("Map kiezen");
    GtkFileChooserNative* dialoog = gtk_file_chooser_native_new(
        titel.c_str(), ouder, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Kiezen", "_Annuleren");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialoog), TRUE);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialoog), FALSE);
    // The dialog's reference and the callback are taken over by the response handler.
    g_signal_connect(dialoog, "response", G_CALLBACK(bij_antwoord),
                     geef_aan_glib(std::make_unique<Beantwoorder>(std::move(beantwoord))));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialoog));
}

}  // namespace velmo_quickscan::shell
