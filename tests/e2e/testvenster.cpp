// Test harness: the application's window and bridge, but with a test page and resource folder
// given on the command line. The page reports through its own message handler "testuitslag";
// each message becomes one line on stdout, and the message "sluit" closes the window as the
// window manager would. With VELMO_KEUZES_VIA_STDIN=1, choosers and the close question are asked
// on stdout ("kiezer map|open|bewaar", "sluitvraag") and answered by one line on stdin: a path or
// "" to cancel; "opslaan", "weggooien" or anything else to cancel. Usage:
// velmo_quickscan_testvenster PAGE.html [RESOURCE_DIR]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "velmo_quickscan/shell/startup_testhaak.hpp"

namespace {

using velmo_quickscan::Keuzesoort;
using velmo_quickscan::shell::Sluitkeuze;

void bij_uitslag(WebKitUserContentManager*, WebKitJavascriptResult* uitslag, gpointer view) {
    gchar* tekst = jsc_value_to_string(webkit_javascript_result_get_js_value(uitslag));
    if (std::string_view{tekst} == "sluit") {
        gtk_window_close(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view))));
    } else {
        std::printf("%s\n", tekst);
        std::fflush(stdout);
    }
    g_free(tekst);
}

std::string vraag(const char* regel) {
    std::printf("%s\n", regel);
    std::fflush(stdout);
    std::string antwoord;
    std::getline(std::cin, antwoord);
    return antwoord;
}

void kies(Keuzesoort soort, const std::string&, const std::string&,
          velmo_quickscan::KeuzeAntwoord antwoord) {
    const auto pad =
        vraag(soort == Keuzesoort::Map ? "kiezer map"
              : soort == Keuzesoort::OpenBestand || soort == Keuzesoort::OpenBeoordeling
                  ? "kiezer open"
                  : "kiezer bewaar");
    antwoord(pad.empty() ? std::nullopt : std::optional<std::filesystem::path>{pad});
}

void sluitvraag(std::function<void(Sluitkeuze)> verder) {
    const auto keuze = vraag("sluitvraag");
    verder(keuze == "opslaan"     ? Sluitkeuze::Opslaan
           : keuze == "weggooien" ? Sluitkeuze::Weggooien
                                  : Sluitkeuze::Annuleren);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "gebruik: velmo_quickscan_testvenster PAGINA.html [RESOURCE_MAP]\n";
        return 2;
    }
    std::ifstream bestand{argv[1], std::ios::binary};
    if (!bestand) {
        std::cerr << "pagina niet leesbaar: " << argv[1] << '\n';
        return 2;
    }
    std::ostringstream html;
    html << bestand.rdbuf();
    velmo_quickscan::shell::Opstartopties opties;
    opties.pagina_html = html.str();
    if (argc == 3) opties.resource_dir = argv[2];
    velmo_quickscan::shell::Testhaken haken;
    haken.bij_view = [](WebKitWebView* view) {
        WebKitUserContentManager* inhoud = webkit_web_view_get_user_content_manager(view);
        g_signal_connect(inhoud, "script-message-received::testuitslag", G_CALLBACK(bij_uitslag),
                         view);
        webkit_user_content_manager_register_script_message_handler(inhoud, "testuitslag");
    };
    if (const char* stdin_keuzes = std::getenv("VELMO_KEUZES_VIA_STDIN");
        stdin_keuzes != nullptr && std::string_view{stdin_keuzes} == "1") {
        haken.kiezer = kies;
        haken.sluitvraag = sluitvraag;
    }
    velmo_quickscan::shell::start_applicatie(opties, haken);
}
