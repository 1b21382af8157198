#pragma once
// Full screen on X11 is the window manager's work: SDL asks it to, and on an X server without
// one (a kiosk, a bare session, a virtual screen) nothing happens, while SDL goes on reporting the
// screen's size, or back out of full screen the screen's size still. Without a window manager
// the window is moved and sized by hand.
struct SDL_Window;
struct SDL_Rect;

namespace ry {

// When `window` is on X11 with no window manager running, moves and sizes it to `to`, telling
// SDL the size; elsewhere it does nothing.
void PlaceWithoutWindowManager(SDL_Window* window, const SDL_Rect& to);

}  // namespace ry
