#include "platform/window/X11Fullscreen.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace ry {

#ifdef __ANDROID__

void PlaceWithoutWindowManager(SDL_Window*, const SDL_Rect&) {}

#else

namespace {

// A running window manager that follows the desktop conventions names its window on the root.
bool HasWindowManager(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data);
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
}

}  // namespace

void PlaceWithoutWindowManager(SDL_Window* window, const SDL_Rect& to) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    if (HasWindowManager(display)) return;
    if (to.w <= 0 || to.h <= 0) return;
    // SDL keeps its own idea of the size until the window manager it waits for says otherwise.
    SDL_SetWindowSize(window, to.w, to.h);
    XMoveResizeWindow(display, info.info.x11.window, to.x, to.y, static_cast<unsigned>(to.w),
                      static_cast<unsigned>(to.h));
    XSync(display, False);
}

#endif

}  // namespace ry
