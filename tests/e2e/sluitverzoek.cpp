/*
 * Posts a close request to a window over an X connection opened and closed within the call.
 */
#include "sluitverzoek.hpp"

#include <X11/Xlib.h>

namespace e2e {

bool stuur_sluitverzoek(const std::string& scherm, unsigned long id) {
    Display* d = XOpenDisplay(scherm.c_str());
    if (d == nullptr) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = id;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, id, False, NoEventMask, &e);
    // XSendEvent only queues the event; closing the display flushes it to the server.
    XCloseDisplay(d);
    return true;
}

}  // namespace e2e
