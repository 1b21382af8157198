#pragma once
// Windows whose swap copies the back buffer to the screen, so that the back buffer still holds
// the frame afterwards and the next one can repaint only what changed. GLX on X11 says which
// framebuffer configurations swap that way; elsewhere nothing is assumed.
struct SDL_Window;

namespace ry {

// The X visual of a double-buffered RGB configuration with a 24-bit depth buffer that copies
// on swap, on `window`'s display, for the window to be made again with; 0 when there is none
// (or no GLX).
unsigned long CopyingVisual(SDL_Window* window);
// Whether the current GL context draws to a window that copies on swap.
bool CurrentDrawableCopiesOnSwap();

}  // namespace ry
