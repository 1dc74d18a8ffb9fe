#pragma once

#include <functional>

namespace velmo_quickscan::shell {

// Queues a task for the GTK main thread. Tasks run in the order they were queued, whatever
// thread queues them; they are always queued, never run inline, so a worker can never end up
// running WebKit code itself.
void op_hoofdthread(std::function<void()> taak);

}  // namespace velmo_quickscan::shell
