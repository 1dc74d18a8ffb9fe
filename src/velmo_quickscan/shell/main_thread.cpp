#include "velmo_quickscan/shell/main_thread.hpp"

#include <glib.h>

#include <utility>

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
        new std::function<void()>(std::move(taak)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace velmo_quickscan::shell
