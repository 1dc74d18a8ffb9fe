#pragma once

#include <string>

namespace e2e {

// Sends WM_DELETE_WINDOW to the X window `id` on `scherm`, as a window manager does when the
// user clicks the close button. False when the display cannot be opened.
bool stuur_sluitverzoek(const std::string& scherm, unsigned long id);

}  // namespace e2e
