#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace velmo_quickscan::shell {

inline constexpr const char* venster_titel = "Orlenta Velmo Quickscan";

struct Venster {
    GtkWindow* venster;
    WebKitWebView* view;
};

// The one window "main" with its web view. The view only ever shows our page: every other
// navigation, new windows and permission requests are refused. Loading starts with laad_pagina.
Venster maak_venster(WebKitUserContentManager* inhoud);

void laad_pagina(const Venster& venster, const std::string& pagina);

}  // namespace velmo_quickscan::shell
