#include "velmo_quickscan/shell/folder_dialog.hpp"

#include <string>
#include <utility>

#include "velmo_quickscan/shell/main_thread.hpp"

namespace velmo_quickscan::shell {

namespace {

void bij_antwoord(GtkNativeDialog* dialoog, gint keuze, gpointer data) {
    auto* beantwoord = static_cast<Beantwoorder*>(data);
    zonder_uitzondering("de mapkeuze", [&] {
        nlohmann::json pad = nullptr;
        if (keuze == GTK_RESPONSE_ACCEPT) {
            if (gchar* naam = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialoog)); naam != nullptr) {
                pad = std::string{naam};
                g_free(naam);
            }
        }
        (*beantwoord)(std::move(pad));
    });
    delete beantwoord;
    g_object_unref(dialoog);
}

}  // namespace

void open_map_dialoog(GtkWindow* ouder, const nlohmann::json& opties, Beantwoorder beantwoord) {
    const auto titel_waarde = opties.is_object() ? opties.value("title", nlohmann::json{}) : nlohmann::json{};
    const std::string titel = titel_waarde.is_string() ? titel_waarde.get<std::string>() : "Map kiezen";
    GtkFileChooserNative* dialoog = gtk_file_chooser_native_new(titel.c_str(), ouder,
                                                                GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Kiezen",
                                                                "_Annuleren");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialoog), TRUE);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialoog), FALSE);
    // The dialog's reference is dropped in its response handler.
    g_signal_connect(dialoog, "response", G_CALLBACK(bij_antwoord), new Beantwoorder(std::move(beantwoord)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialoog));
}

}  // namespace velmo_quickscan::shell
