#include "velmo_quickscan/shell/venster.hpp"

#include <string>

#include "velmo_quickscan/shell/glib_eigendom.hpp"
#include "velmo_quickscan/shell/page.hpp"

namespace velmo_quickscan::shell {

namespace {

gboolean bij_beleid(WebKitWebView*, WebKitPolicyDecision* beslissing,
                    WebKitPolicyDecisionType soort, gpointer) {
    if (soort == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    if (soort == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        WebKitNavigationAction* actie = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(beslissing));
        if (is_eigen_pagina(
                webkit_uri_request_get_uri(webkit_navigation_action_get_request(actie)))) {
            webkit_policy_decision_use(beslissing);
            return TRUE;
        }
    }
    // Another address or a new window: no foreign content may ever reach the bridge.
    webkit_policy_decision_ignore(beslissing);
    return TRUE;
}

GtkWidget* bij_nieuw_venster(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;
}

gboolean bij_toestemming(WebKitWebView*, WebKitPermissionRequest* verzoek, gpointer) {
    webkit_permission_request_deny(verzoek);
    return TRUE;
}

void zet_icoon(GtkWindow* venster) {
    const GObjectRef<GdkPixbuf> icoon{gdk_pixbuf_new_from_resource("/icons/128x128.png", nullptr)};
    if (icoon) gtk_window_set_icon(venster, icoon.get());
}

}  // namespace

Venster maak_venster(WebKitUserContentManager* inhoud) {
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", inhoud, nullptr));
    WebKitSettings* instellingen = webkit_web_view_get_settings(view);
    webkit_settings_set_default_charset(instellingen, "utf-8");
    webkit_settings_set_javascript_can_open_windows_automatically(instellingen, FALSE);
    webkit_settings_set_enable_developer_extras(instellingen, FALSE);
    g_signal_connect(view, "decide-policy", G_CALLBACK(bij_beleid), nullptr);
    g_signal_connect(view, "create", G_CALLBACK(bij_nieuw_venster), nullptr);
    g_signal_connect(view, "permission-request", G_CALLBACK(bij_toestemming), nullptr);

    auto* venster = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_widget_set_name(GTK_WIDGET(venster), "main");
    gtk_window_set_role(venster, "main");
    gtk_window_set_title(venster, venster_titel);
    gtk_window_set_default_size(venster, 1200, 800);
    gtk_window_set_resizable(venster, TRUE);
    gtk_window_set_decorated(venster, TRUE);
    zet_icoon(venster);
    gtk_container_add(GTK_CONTAINER(venster), GTK_WIDGET(view));
    return {venster, view};
}

void laad_pagina(const Venster& venster, const std::string& pagina) {
    // Handed over as HTML under its own address: the page is parsed as soon as the web process
    // has it, where through the scheme handler the bridge's script held it up some 40 ms. A reload
    // asks the scheme handler, which serves the same page.
    webkit_web_view_load_html(venster.view, pagina.c_str(), std::string{pagina_uri}.c_str());
    gtk_widget_show_all(GTK_WIDGET(venster.venster));
    gtk_window_present(venster.venster);
    gtk_widget_grab_focus(GTK_WIDGET(venster.view));
}

}  // namespace velmo_quickscan::shell
