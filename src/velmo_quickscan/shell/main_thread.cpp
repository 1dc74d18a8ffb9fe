#include "velmo_quickscan/shell/main_thread.hpp"

#include <glib.h>

#include <memory>
#include <utility>

#include "velmo_quickscan/shell/glib_eigendom.hpp"

namespace velmo_quickscan::shell {

void op_hoofdthread(std::function<void()> taak) {
    // Idle sources of one priority on one context are dispatched in the order they were
    // attached, which keeps events and answers from one worker in order.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        geef_aan_glib(std::make_unique<std::function<void()>>(std::move(taak))),
        ruim_op<std::function<void()>>);
}

}  // namespace velmo_quickscan::shell
