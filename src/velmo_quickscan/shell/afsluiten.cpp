/*
 * Handles a request to close the window as a chain of asynchronous steps: ask the page for its
 * unsaved state, ask the user what to do with it, save if wanted, and then destroy the window. The
 * flag bezig is raised at the first request and lowered again on the paths that keep the window
 * open, so one chain runs at a time. Every step works on the same Afsluiten object through a
 * reference or raw pointer.
 */
#include "velmo_quickscan/shell/afsluiten.hpp"

#include <cstdio>
#include <string>
#include <utility>

#include "util/strikte_json.hpp"
#include "velmo_quickscan/commands/command_namen.hpp"
#include "velmo_quickscan/commands/command_tabel.hpp"
#include "velmo_quickscan/commands/tussenstand_command.hpp"
#include "velmo_quickscan/shell/glib_eigendom.hpp"
#include "velmo_quickscan/shell/main_thread.hpp"

namespace velmo_quickscan::shell {

namespace {

// The one place where the window is really closed. With zonder_kopie false the copy in progress is
// left alone; a copy that cannot be removed is reported on stderr but does not stop the closing.
void sluit(Afsluiten& afsluiten, bool zonder_kopie) {
    if (zonder_kopie) {
        afsluiten.stop_kopie_schrijven();
        if (auto weg = verwijder_tussenstand(); !weg) {
            std::fprintf(stderr, "%s\n", tekstvorm(weg.error()).c_str());
        }
    }
    gtk_widget_destroy(GTK_WIDGET(afsluiten.venster));
}

void meld_fout(GtkWindow* ouder, const std::string& tekst) {
    // The text goes in through "%s", so a percent sign in an error message is not read as a
    // format.
    GtkWidget* melding = gtk_message_dialog_new(ouder, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                                GTK_BUTTONS_OK, "%s", tekst.c_str());
    // The dialog is the handler's first argument, so it destroys itself on any response and
    // nothing here has to wait for it.
    g_signal_connect(melding, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_widget_show(melding);
}

// Wraps the state as {"invoer": staat}, the form lees_pagina_beoordeling reads, and closes only
// after the save has reported back. On every other outcome bezig is lowered first, or the next
// attempt to close would be ignored.
void bewaar_en_sluit(Afsluiten& afsluiten, const nlohmann::json& staat) {
    auto invoer =
        lees_pagina_beoordeling(nlohmann::json{{"invoer", staat}}, bewaar_beoordeling_naam);
    if (!invoer) {
        afsluiten.bezig = false;
        meld_fout(afsluiten.venster, tekstvorm(invoer.error()));
        return;
    }
    bewaar_beoordeling(afsluiten.sessie, afsluiten.kiezer, std::move(*invoer), false,
                       [&afsluiten](CommandUitkomst<nlohmann::ordered_json> bewaard) {
                           // Three outcomes: a value means saved, so the window closes; null means
                           // nothing was saved, so it stays open silently; an error keeps it open
                           // with a message.
                           if (bewaard && !bewaard->is_null()) {
                               sluit(afsluiten, true);
                               return;
                           }
                           afsluiten.bezig = false;
                           if (!bewaard) meld_fout(afsluiten.venster, tekstvorm(bewaard.error()));
                       });
}

// Receives the page's answer. A script error or the cancelled wait gives no value at all, which is
// handled like undefined.
void bij_staat(GObject* bron, GAsyncResult* uitkomst, gpointer data) {
    auto& afsluiten = *static_cast<Afsluiten*>(data);
    zonder_uitzondering("het afsluiten", [&] {
        GError* fout_ruw = nullptr;
        const GObjectRef<JSCValue> waarde{
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(bron), uitkomst, &fout_ruw)};
        const GFout fout{fout_ruw};
        if (!waarde || jsc_value_is_undefined(waarde.get())) {
            // Not our page's answer: the copy in progress stays for the next start.
            sluit(afsluiten, false);
            return;
        }
        // Null is a real answer, nothing unsaved, so unlike undefined it also removes the copy.
        if (jsc_value_is_null(waarde.get())) {
            sluit(afsluiten, true);
            return;
        }
        const GTekst tekst{jsc_value_to_json(waarde.get(), 0)};
        // Bounded while reading, before anything copies or walks the value.
        auto gelezen = util::lees_strikte_json(tekst ? tekst.get() : "", max_nesting + 1);
        auto staat = gelezen ? std::move(*gelezen) : nlohmann::json{};
        // Text that could not be parsed became a null value above, so it ends here as well,
        // together with arrays, numbers and strings.
        if (!staat.is_object()) {
            sluit(afsluiten, false);
            return;
        }
        // The answer may come after this function has returned, so the state moves into the
        // callback, and the callback needs its own exception guard because the outer one no longer
        // covers it.
        afsluiten.vraag([&afsluiten, staat = std::move(staat)](Sluitkeuze keuze) {
            zonder_uitzondering("het afsluiten", [&] {
                switch (keuze) {
                    case Sluitkeuze::Opslaan:
                        bewaar_en_sluit(afsluiten, staat);
                        break;
                    case Sluitkeuze::Weggooien:
                        sluit(afsluiten, true);
                        break;
                    case Sluitkeuze::Annuleren:
                        afsluiten.bezig = false;
                        break;
                }
            });
        });
    });
}

// A page that does not answer in time cannot hold the window open.
constexpr guint antwoordtijd_s = 5;

// Cancelling makes the pending evaluation finish with an error, so bij_staat still runs.
// G_SOURCE_REMOVE makes the timer fire once.
gboolean annuleer(gpointer wacht) {
    g_cancellable_cancel(G_CANCELLABLE(wacht));
    return G_SOURCE_REMOVE;
}

gboolean bij_sluitverzoek(GtkWidget*, GdkEvent*, gpointer data) {
    auto& afsluiten = *static_cast<Afsluiten*>(data);
    // A second click while the first request is pending starts nothing.
    if (!afsluiten.bezig) {
        afsluiten.bezig = true;
        constexpr std::string_view vraag = "onbewaardeStaat()";
        GCancellable* wacht = g_cancellable_new();
        // The timer takes over the only reference held here and drops it through g_object_unref
        // when it is removed. If the page has answered by then, the cancel has no effect.
        g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, antwoordtijd_s, annuleer, wacht,
                                   g_object_unref);
        webkit_web_view_evaluate_javascript(afsluiten.view, vraag.data(),
                                            static_cast<gssize>(vraag.size()), nullptr, nullptr,
                                            wacht, bij_staat, &afsluiten);
    }
    // TRUE stops GTK from destroying the window itself; that is left to sluit.
    return TRUE;
}

// Takes back ownership of the callback handed over when the signal was connected, so it is freed
// after this one response.
void bij_sluitantwoord(GtkDialog* dialoog, gint antwoord, gpointer data) {
    const std::unique_ptr<std::function<void(Sluitkeuze)>> verder{
        static_cast<std::function<void(Sluitkeuze)>*>(data)};
    gtk_widget_destroy(GTK_WIDGET(dialoog));
    // Closing the dialog with Escape or its close button gives neither ACCEPT nor REJECT and so
    // counts as Annuleren.
    const auto keuze = antwoord == GTK_RESPONSE_ACCEPT   ? Sluitkeuze::Opslaan
                       : antwoord == GTK_RESPONSE_REJECT ? Sluitkeuze::Weggooien
                                                         : Sluitkeuze::Annuleren;
    zonder_uitzondering("de sluitvraag", [&] { (*verder)(keuze); });
}

}  // namespace

Sluitvrager sluitvraag_dialoog(GtkWindow* ouder) {
    return [ouder](std::function<void(Sluitkeuze)> verder) {
        GtkWidget* dialoog =
            gtk_message_dialog_new(ouder, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                   "Wil je de wijzigingen in deze beoordeling opslaan?");
        gtk_window_set_title(GTK_WINDOW(dialoog), "Beoordeling sluiten");
        gtk_message_dialog_format_secondary_text(
            GTK_MESSAGE_DIALOG(dialoog), "Als je niet opslaat, gaan je wijzigingen verloren.");
        gtk_dialog_add_buttons(GTK_DIALOG(dialoog), "_Niet opslaan", GTK_RESPONSE_REJECT,
                               "_Annuleren", GTK_RESPONSE_CANCEL, "_Opslaan", GTK_RESPONSE_ACCEPT,
                               nullptr);
        // Pressing Enter therefore saves instead of discarding.
        gtk_dialog_set_default_response(GTK_DIALOG(dialoog), GTK_RESPONSE_ACCEPT);
        g_signal_connect(
            dialoog, "response", G_CALLBACK(bij_sluitantwoord),
            geef_aan_glib(std::make_unique<std::function<void(Sluitkeuze)>>(std::move(verder))));
        gtk_widget_show(dialoog);
    };
}

void koppel_afsluiten(Afsluiten& afsluiten) {
    g_signal_connect(afsluiten.venster, "delete-event", G_CALLBACK(bij_sluitverzoek), &afsluiten);
}

}  // namespace velmo_quickscan::shell
