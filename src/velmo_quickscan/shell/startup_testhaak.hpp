#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "velmo_quickscan/shell/afsluiten.hpp"
#include "velmo_quickscan/shell/bestandskiezer.hpp"
#include "velmo_quickscan/shell/startup.hpp"

namespace velmo_quickscan::shell {

// For the window test harness only. `bij_view` sees the web view before the page loads (to add
// the harness's own message handler); a given `kiezer` answers every chooser and a given
// `sluitvraag` the close question, in place of the dialogs.
struct Testhaken {
    std::function<void(WebKitWebView*)> bij_view;
    Kiezer kiezer;
    Sluitvrager sluitvraag;
};

[[noreturn]] void start_applicatie(const Opstartopties& opties, const Testhaken& haken);

}  // namespace velmo_quickscan::shell
