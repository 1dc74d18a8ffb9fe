// Test harness: the application's window and bridge, but with a test page and resource folder
// given on the command line. The page reports through its own message handler "testuitslag";
// each message becomes one line on stdout. Usage: velmo_quickscan_testvenster PAGE.html
// [RESOURCE_DIR]
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "velmo_quickscan/shell/startup_testhaak.hpp"

namespace {

void bij_uitslag(WebKitUserContentManager*, WebKitJavascriptResult* uitslag, gpointer) {
    gchar* tekst = jsc_value_to_string(webkit_javascript_result_get_js_value(uitslag));
    std::printf("%s\n", tekst);
    std::fflush(stdout);
    g_free(tekst);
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
    const auto bij_view = [](WebKitWebView* view) {
        WebKitUserContentManager* inhoud = webkit_web_view_get_user_content_manager(view);
        g_signal_connect(inhoud, "script-message-received::testuitslag", G_CALLBACK(bij_uitslag),
                         nullptr);
        webkit_user_content_manager_register_script_message_handler(inhoud, "testuitslag");
    };
    velmo_quickscan::shell::start_applicatie(opties, bij_view);
}
