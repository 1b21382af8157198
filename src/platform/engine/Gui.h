#pragma once
// The immediate-mode overlay: during OnGUI components draw textures over screen rectangles
// (pixels, origin top left). The renderer draws the frame's list on top of everything. The
// list is the running engine's, emptied as each overlay step begins.
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace ry {

struct GuiDraw {
    Rect rect;
    std::string texture;
    Color color;
};

struct OverlayState {
    Color color{};  // the draw colour, applied to later draws
    std::vector<GuiDraw> draws;
};

class GUI {
public:
    static void SetColor(Color c) { current_->color = c; }
    static void DrawTexture(Rect rect, std::string texture) {
        current_->draws.push_back({rect, std::move(texture), current_->color});
    }
    static Color color() { return current_->color; }
    static const std::vector<GuiDraw>& draws() { return current_->draws; }
    static void BeginFrame() {
        current_->draws.clear();
        current_->color = Color{};
    }

private:
    friend class Engine;
    static inline OverlayState idle_{};
    static inline OverlayState* current_ = &idle_;
};

}  // namespace ry
