#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "velmo_quickscan/shell/startup.hpp"

namespace velmo_quickscan::shell {

// For the window test harness only: as start_applicatie, and `bij_view` sees the web view
// before the page loads (to add the harness's own message handler).
[[noreturn]] void start_applicatie(const Opstartopties& opties,
                                   const std::function<void(WebKitWebView*)>& bij_view);

}  // namespace velmo_quickscan::shell
