#pragma once
// Where a UI frame paints differently from the one before. When an opaque box covers the
// screen, the frame is the UI alone and most of it stands still from frame to frame: where the
// back buffer still holds the last frame after the swap, the renderer repaints only this dirty
// rectangle, which is the difference between a few thousand pixels and a million on
// software GL.
#include <cstddef>
#include <vector>

#include "platform/render/UiBatch.h"

namespace ry {

// Whole pixels, origin top left, x1 and y1 past the last.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

class UiDirtyRect {
public:
    // `vertices` (six a quad, as UiBatch makes them) for a w x h screen, compared with the last
    // call's: the box around every quad that came, went or changed, empty when nothing did.
    // The whole screen on the first call, at a new size and after Invalidate.
    PixelRect Update(const UiVertex* vertices, std::size_t count, int w, int h);
    // What the back buffer holds is not the last UI frame (a 3D frame came between, a picture
    // changed).
    void Invalidate() { valid_ = false; }

private:
    std::vector<UiVertex> last_;
    int w_ = 0, h_ = 0;
    bool valid_ = false;
};

}  // namespace ry
