// A bare WebKitGTK window: the page given on the command line, loaded as HTML, nothing else. The
// start-up comparison times it beside the application's window on the same page. Every message
// the page posts to its handler "testuitslag" becomes one line on stdout.
// Usage: kaal_venster PAGE.html
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

void bij_uitslag(WebKitUserContentManager*, WebKitJavascriptResult* uitslag, gpointer) {
    gchar* tekst = jsc_value_to_string(webkit_javascript_result_get_js_value(uitslag));
    std::printf("%s\n", tekst);
    std::fflush(stdout);
    g_free(tekst);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "gebruik: kaal_venster PAGINA.html\n";
        return 2;
    }
    std::ifstream bestand{argv[1], std::ios::binary};
    std::ostringstream html;
    html << bestand.rdbuf();
    gtk_init(&argc, &argv);
    WebKitUserContentManager* inhoud = webkit_user_content_manager_new();
    g_signal_connect(inhoud, "script-message-received::testuitslag", G_CALLBACK(bij_uitslag),
                     nullptr);
    webkit_user_content_manager_register_script_message_handler(inhoud, "testuitslag");
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(inhoud));
    GtkWidget* venster = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(venster), 1200, 800);
    gtk_container_add(GTK_CONTAINER(venster), GTK_WIDGET(view));
    g_signal_connect(venster, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_html(view, html.str().c_str(), "velmo://app/");
    gtk_widget_show_all(venster);
    gtk_main();
}
