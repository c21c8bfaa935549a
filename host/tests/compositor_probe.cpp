/*
 * Reports whether the default X display has a compositing manager, judged by an owner of the
 * _NET_WM_CM_S0 selection; no display means no.
 */
#include <X11/Xlib.h>

namespace tessam {

bool compositorRunning() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
    const bool owned = XGetSelectionOwner(display, selection) != None;
    XCloseDisplay(display);
    return owned;
}

} // namespace tessam
