/*
 * Finds an X visual whose buffer swap copies, and tells whether the window in use has one.
 * Window::Open asks CopyingVisual before there is a context, remakes its window with the answer,
 * and asks CurrentDrawableCopiesOnSwap once the context is current. Both answer 0 or false when
 * anything cannot be found out, which leaves the caller with SDL's own choice and no assumption
 * about the back buffer.
 */
#include "platform/window/SwapMethod.h"

#include <SDL.h>
#include <SDL_syswm.h>

#ifndef __ANDROID__
#include <GL/glx.h>

#include <string_view>
#endif

namespace ry {

#ifdef __ANDROID__

// 0 keeps Window::Open from remaking its window.
unsigned long CopyingVisual(SDL_Window*) {
    return 0;
}

bool CurrentDrawableCopiesOnSwap() {
    return false;
}

#else

namespace {

// GLX_OML_swap_method's attribute and value.
constexpr int kSwapMethod = 0x8060, kSwapCopy = 0x8062;

// Matches the whole name between spaces, since a longer extension name could contain it; after a
// partial match the search goes on one character further. A null list counts as empty.
bool HasSwapMethod(Display* display, int screen) {
    const char* extensions = glXQueryExtensionsString(display, screen);
    const std::string_view list = extensions ? extensions : "";
    for (std::size_t at = list.find("GLX_OML_swap_method"); at != std::string_view::npos;
         at = list.find("GLX_OML_swap_method", at + 1)) {
        const std::size_t end = at + std::string_view("GLX_OML_swap_method").size();
        if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' '))
            return true;
    }
    return false;
}

}  // namespace

unsigned long CopyingVisual(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version to know which layout of the struct the caller has, so it must be set
    // before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    Display* display = info.info.x11.display;
    const int screen = DefaultScreen(display);
    // The swap attribute below has a meaning only where the extension is present.
    if (!HasSwapMethod(display, screen)) return 0;
    const int wanted[] = {GLX_X_RENDERABLE,
                          True,
                          GLX_DRAWABLE_TYPE,
                          GLX_WINDOW_BIT,
                          GLX_RENDER_TYPE,
                          GLX_RGBA_BIT,
                          GLX_DOUBLEBUFFER,
                          True,
                          GLX_RED_SIZE,
                          8,
                          GLX_GREEN_SIZE,
                          8,
                          GLX_BLUE_SIZE,
                          8,
                          GLX_DEPTH_SIZE,
                          24,
                          kSwapMethod,
                          kSwapCopy,
                          None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, wanted, &count);
    if (!configs) return 0;
    // Of the screen's own depth: a deeper visual would carry alpha, and a compositor would
    // show the desktop through the game wherever the frame's alpha falls short of one.
    unsigned long visual = 0;
    // Stops at the first match, the best in GLX's own sorting. On a 24-bit screen a 32-bit visual
    // is passed over; if none fits, visual stays 0.
    for (int i = 0; i < count && !visual; ++i)
        if (XVisualInfo* info = glXGetVisualFromFBConfig(display, configs[i])) {
            if (info->depth == DefaultDepth(display, screen)) visual = info->visualid;
            XFree(info);
        }
    XFree(configs);
    return visual;
}

bool CurrentDrawableCopiesOnSwap() {
    // An ES context on X11 goes through EGL, and then there is no GLX drawable to ask.
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    // No current GLX context means no answer, so this must run after the context is made.
    if (!display || !drawable) return false;
    unsigned int id = 0;
    glXQueryDrawable(display, drawable, GLX_FBCONFIG_ID, &id);
    if (!id) return false;
    // The id alone picks out the one configuration the drawable was made with.
    const int wanted[] = {GLX_FBCONFIG_ID, static_cast<int>(id), None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), wanted, &count);
    if (!configs) return false;
    int method = 0;
    // Where the extension is missing the attribute query fails, and the answer is false.
    const bool known =
        count > 0 && glXGetFBConfigAttrib(display, configs[0], kSwapMethod, &method) == Success;
    XFree(configs);
    return known && method == kSwapCopy;
}

#endif

}  // namespace ry
