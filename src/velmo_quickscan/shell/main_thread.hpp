#pragma once

#include <functional>

namespace velmo_quickscan::shell {

// Queues a task for the GTK main thread. Tasks run in the order they were queued, whatever
// thread queues them; they are always queued, never run inline, so a worker can never end up
// running WebKit code itself.
void op_hoofdthread(std::function<void()> taak);

// Runs a GTK or WebKit callback's body: an exception must never unwind into C code, so one
// that escapes is written to stderr with where it happened, and the program goes on.
void zonder_uitzondering(const char* waar, const std::function<void()>& taak) noexcept;

// Ends the program with a message naming `waar` when called off the GTK main thread: GTK, WebKit
// and JavaScriptCore may only be touched there, and a call from elsewhere corrupts them silently.
// Checked in every build, so the window tests catch it; it costs one lock.
void verwacht_hoofdthread(const char* waar) noexcept;

}  // namespace velmo_quickscan::shell
