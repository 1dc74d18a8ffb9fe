#pragma once

#include <webkit2/webkit2.h>

#include <expected>
#include <string>
#include <string_view>

namespace velmo_quickscan::shell {

// The one address the window shows; the page comes from memory under the app's own scheme.
inline constexpr std::string_view pagina_uri = "velmo://app/index.html";

// True for our page's address (a fragment after '#' aside); anything else is foreign content.
bool is_eigen_pagina(const char* uri);

// URL pattern that limits the bridge script to our page.
std::string pagina_patroon();

// The page embedded in the executable.
std::expected<std::string, std::string> ingebouwde_pagina();

// Serves `html`, with the policy that keeps the page from loading anything, for our page's
// address in `context`; every other address of the scheme fails. Returns the page as served,
// which lives as long as the context.
const std::string& registreer_pagina(WebKitWebContext* context, std::string html);

}  // namespace velmo_quickscan::shell
