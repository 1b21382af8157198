#pragma once
// The UI of a frame as one vertex list: every canvas in draw order (UI::DrawOrder's rules),
// each widget laid out against its canvas's reference size scaled to the screen, sprites
// drawn from their catalogue looks, texts from the glyph atlas, then the immediate-mode
// overlay on top. One texture (the atlas) and one shader draw all of it, so the renderer
// submits the whole UI in a single draw call, split only around downloaded pictures (each
// run of them draws with its own texture). Built on the CPU, so it is tested without a
// screen.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/GlyphAtlas.h"

namespace ry {

class Engine;
class GameObject;
class ImageCache;
struct SpriteLook;

// What the fragment shader does with a quad. A picture samples the picture texture of its
// run (UiPictureRun) instead of the atlas.
enum class UiKind : std::uint8_t { Glyph = 0, Shape = 1, ShadedShape = 2, Picture = 3 };

struct UiVertex {
    float x, y;    // screen pixels, origin top left
    float u, v;    // atlas (glyphs)
    float lx, ly;  // position relative to the shape's centre, pixels
    float hx, hy;  // the shape's half size, pixels
    float radius, border;
    float kind;
    std::uint8_t r, g, b, a;
};

// Vertices drawn with a picture of the image cache bound (a downloaded icon): the renderer
// binds the picture's texture for these and the atlas alone for the rest.
struct UiPictureRun {
    std::size_t first = 0, count = 0;  // vertices
    // The sprite id as the widget or the frame's overlay draw holds it: valid while they are.
    std::string_view sprite;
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
    // The picture quads of the last Build, in draw order; neighbours of one picture share a run.
    const std::vector<UiPictureRun>& pictureRuns() const { return pictures_; }

    // Low-level pieces, also used for the backend's own touch controls.
    void AddShape(Rect r, Color c, float radius, float border, bool shaded);
    // Centred in `box` on both axes, wrapped at spaces to its width and made smaller while
    // it does not fit. Returns the text's width.
    float AddText(std::string_view text, Rect box, float px, Color c);
    // A frame of gradients inside `r`, `c` at the rim fading to nothing `width` pixels in;
    // the middle gets no vertex at all.
    void AddEdgeShade(Rect r, Color c, float width);
    // A picture of the image cache stretched over `r`, tinted by `c`, with rounded corners.
    void AddPicture(Rect r, std::string_view sprite, Color c, float radius);
    // How a widget's state changes every colour of a picture: its tint, and the washed-out
    // look of a disabled control or the darker one of a held control.
    struct Paint {
        Color tint{1, 1, 1, 1};
        bool washed = false;
        bool pressed = false;
    };
    // A picture made of shapes (SpriteShape's Padlock, Logo, ArenaYard, ArenaBowl) in `r`;
    // `scale` is the canvas's, for its borders.
    void AddPictogram(const SpriteLook& look, Rect r, float scale, const Paint& paint);

private:
    void Object(GameObject& o, int w, int h, const UiState& state);
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              Rect shape, float radius, float border, UiKind kind, Color c);

    void Triangle(Vec2 a, Color ca, Vec2 b, Color cb, Vec2 c, Color cc);

    const GlyphAtlas& atlas_;
    const ImageCache* cache_ = nullptr;  // during Build
    std::vector<UiVertex> vertices_;
    std::vector<UiPictureRun> pictures_;
    std::vector<GlyphQuad> scratch_;
    std::vector<std::string_view> lines_;
    int glyphs_ = 0;
};

}  // namespace ry
