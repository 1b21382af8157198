#pragma once
// The UI of a frame as one vertex list: every canvas in draw order (UI::DrawOrder's rules),
// each widget laid out against its canvas's reference size scaled to the screen, sprites
// drawn from their catalogue looks, texts from the glyph atlas, then the immediate-mode
// overlay on top. One texture (the atlas) and one shader draw all of it, so the renderer
// submits the whole UI in a single draw call. Built on the CPU, so it is tested without a
// screen.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/GlyphAtlas.h"

namespace ry {

class Engine;
class GameObject;

// What the fragment shader does with a quad.
enum class UiKind : std::uint8_t { Glyph = 0, Shape = 1, ShadedShape = 2 };

struct UiVertex {
    float x, y;    // screen pixels, origin top left
    float u, v;    // atlas (glyphs)
    float lx, ly;  // position relative to the shape's centre, pixels
    float hx, hy;  // the shape's half size, pixels
    float radius, border;
    float kind;
    std::uint8_t r, g, b, a;
};

struct UiState {
    GameObject* pressed = nullptr;  // held under the pointer: drawn pressed
    GameObject* focused = nullptr;  // the input field being typed into: drawn with a caret
    bool caretOn = true;
};

class UiBatch {
public:
    explicit UiBatch(const GlyphAtlas& atlas) : atlas_(atlas) {}

    // Refills the list for a screen of w x h pixels. The list keeps its capacity, so a steady
    // UI allocates nothing frame to frame.
    void Build(Engine& engine, int w, int h, const UiState& state = {});
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    // Glyph quads drawn by the last Build (for tests: where text landed).
    int glyphCount() const { return glyphs_; }

    // Low-level pieces, also used for the backend's own touch controls.
    void AddShape(Rect r, Color c, float radius, float border, bool shaded);
    // Centred in `box` on both axes, wrapped at spaces to its width and made smaller while
    // it does not fit. Returns the text's width.
    float AddText(std::string_view text, Rect box, float px, Color c);

private:
    void Object(GameObject& o, int w, int h, const UiState& state);
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              Rect shape, float radius, float border, UiKind kind, Color c);

    const GlyphAtlas& atlas_;
    std::vector<UiVertex> vertices_;
    std::vector<GlyphQuad> scratch_;
    std::vector<std::string_view> lines_;
    int glyphs_ = 0;
};

}  // namespace ry
