#pragma once
// The immediate-mode overlay: during OnGUI components draw textures over screen rectangles
// (pixels, origin top left). The renderer draws the frame's list on top of everything.
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace ry {

struct GuiDraw {
    Rect rect;
    std::string texture;
    Color color;
};

class GUI {
public:
    static inline Color color{};  // the draw colour, applied to later draws

    static void DrawTexture(Rect rect, std::string texture) {
        draws().push_back({rect, std::move(texture), color});
    }
    static std::vector<GuiDraw>& draws() {
        static std::vector<GuiDraw> list;
        return list;
    }
    static void BeginFrame() {
        draws().clear();
        color = Color{};
    }
};

}  // namespace ry
