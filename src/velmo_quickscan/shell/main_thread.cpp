#include "velmo_quickscan/shell/main_thread.hpp"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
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
            zonder_uitzondering("taak op de hoofdthread",
                                *static_cast<std::function<void()>*>(data));
            return G_SOURCE_REMOVE;
        },
        geef_aan_glib(std::make_unique<std::function<void()>>(std::move(taak))),
        ruim_op<std::function<void()>>);
}

void zonder_uitzondering(const char* waar, const std::function<void()>& taak) noexcept {
    try {
        taak();
    } catch (const std::exception& fout) {
        std::fprintf(stderr, "Interne fout in %s: %s\n", waar, fout.what());
    } catch (...) {
        std::fprintf(stderr, "Interne fout in %s\n", waar);
    }
}

void verwacht_hoofdthread(const char* waar) noexcept {
    // gtk_main owns the default context; a worker never does.
    if (g_main_context_is_owner(g_main_context_default())) return;
    std::fprintf(stderr, "Interne fout: %s buiten de hoofdthread\n", waar);
    std::abort();
}

}  // namespace velmo_quickscan::shell
