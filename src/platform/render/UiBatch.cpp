/*
 * Turns the widgets under the engine's canvases, and after them the GUI draws, into one list of
 * coloured vertices in painting order, so what is added later lies on top. Build empties the list
 * and hands each outermost canvas to Object, which paints a widget and then its children. Shapes,
 * text, pictures and pictograms all end in Quad or Triangle. Triangles are added in pairs, so the
 * list stays a multiple of six vertices. Picture quads are also noted as runs, since their
 * textures are looked up by sprite id.
 */
#include "platform/render/UiBatch.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Transform.h"
#include "platform/net/ImageCache.h"
#include "platform/render/AssetCatalogue.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace ry {
namespace {

// How far a vignette reaches in from the screen's edges, as a share of its shorter side: every
// pixel it reaches is blended over the scene: 44 % of a 16:9 screen at 0.16, 32 % at 0.11.
constexpr float kEdgeShadeReach = 0.11f;
// Downloaded pictures (app icons) get softly rounded corners, as a share of their shorter side.
constexpr float kPictureCorner = 0.12f;
constexpr Color kFocusRing{0.2f, 0.62f, 1.0f, 1};

// Clamps and rounds to the nearest step: 0.5 gives 127.5 + 0.5, cut to 128. Without the clamp a
// colour above 1 would not fit the byte.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A widget that cannot be used is drawn washed out and half transparent.
Color Disabled(Color c) {
    // Weighted by how bright each channel looks, then squeezed into 0.1..0.9: pure red gives 0.3 *
    // 0.8 + 0.1 = 0.34.
    const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {grey * 0.8f + 0.1f, grey * 0.8f + 0.1f, grey * 0.8f + 0.1f, c.a * 0.6f};
}

// Starts at the parent, so an object's own canvas does not count. Build leaves nested canvases out
// with this: Object reaches them through their ancestors, and they would be painted twice.
bool HasCanvasAbove(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

// Tweens and animators scale and move a widget through its transform; the rectangle follows
// around its centre.
Rect Animated(const GameObject& o, Rect r, float canvasScale) {
    // Scales multiply and offsets add up from the widget to just below its canvas: a parent at 1.2
    // and a child at 0.5 give 0.6. The canvas's own transform is left out.
    float sx = 1, sy = 1, dx = 0, dy = 0;
    for (const GameObject* p = &o; p && !p->GetComponent<Canvas>(); p = p->parent()) {
        const Transform& t = p->transform();
        sx *= t.localScale.x;
        sy *= t.localScale.y;
        dx += t.localPosition.x;
        // The transform's y points up, the screen's down.
        dy -= t.localPosition.y;
    }
    // The offsets are in canvas units and need the scale to become pixels; `r` is in pixels
    // already.
    const float cx = r.x + r.width / 2 + dx * canvasScale;
    const float cy = r.y + r.height / 2 + dy * canvasScale;
    const float w = r.width * sx, h = r.height * sy;
    return {cx - w / 2, cy - h / 2, w, h};
}

// The nearest enabled Selectable, the object itself included, so that a label inside a button
// greys and sinks with it. Null when there is none.
const Selectable* ControlOf(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        for (auto* s : p->GetComponents<Selectable>())
            if (s->enabled()) return s;
    return nullptr;
}

}  // namespace

// Two triangles, six vertices, without indices. Each vertex carries its offset from the centre of
// `shape` and the shape's half sizes; interpolated, the offset tells each pixel where it lies
// within the shape. A 100 x 40 shape has (-50, -20) at its top left and (50, 20) at its bottom
// right.
void UiBatch::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                   Rect shape, float radius, float border, UiKind kind, Color c) {
    const float cx = shape.x + shape.width / 2, cy = shape.y + shape.height / 2;
    const float hx = shape.width / 2, hy = shape.height / 2;
    const std::uint8_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
    const float k = static_cast<float>(kind);
    auto v = [&](float x, float y, float u, float vv) {
        vertices_.push_back({x, y, u, vv, x - cx, y - cy, hx, hy, radius, border, k, r, g, b, a});
    };
    v(x0, y0, u0, v0);
    v(x1, y0, u1, v0);
    v(x1, y1, u1, v1);
    v(x0, y0, u0, v0);
    v(x1, y1, u1, v1);
    v(x0, y1, u0, v1);
}

// The radius is capped at half the shorter side, which lets callers pass 1e6 for fully round ends:
// a 40 x 20 rectangle gets 10, and a square becomes a circle. An empty or fully transparent shape
// adds nothing, so a bar filled to 0 leaves no quad.
void UiBatch::AddShape(Rect r, Color c, float radius, float border, bool shaded) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    radius = std::min(radius, std::min(r.width, r.height) / 2);
    Quad(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 0, 0, r, radius, border,
         shaded ? UiKind::ShadedShape : UiKind::Shape, c);
}

// Takes pixels and a colour for each corner, which blend across the area. Callers add triangles
// two at a time, because the list is counted in quads of six vertices.
void UiBatch::Triangle(Vec2 a, Color ca, Vec2 b, Color cb, Vec2 c, Color cc) {
    // A plain shape without corners or border: the shader passes the interpolated colour on.
    const float k = static_cast<float>(UiKind::Shape);
    for (auto [p, col] : {std::pair{a, ca}, std::pair{b, cb}, std::pair{c, cc}})
        vertices_.push_back({p.x, p.y, 0, 0, 0, 0, 0, 0, 0, 0, k, Byte(col.r), Byte(col.g),
                             Byte(col.b), Byte(col.a)});
}

// The shade runs from c.a at the rim to 0 at `width` pixels in; the middle gets no vertices, so
// nothing is blended there. Each of the two rings is four strips and four corners, 8 * 6 = 48
// vertices.
void UiBatch::AddEdgeShade(Rect r, Color c, float width) {
    // Beyond half of either side the inner edges would cross each other.
    width = std::min({width, r.width / 2, r.height / 2});
    if (width <= 0 || c.a <= 0) return;
    // Two rings: the darkness falls off quickly near the rim and slowly further in.
    struct Band {
        float inset, alpha;
    };
    // Inset as a share of `width`, alpha as a share of c.a. With a width of 100 and c.a at 0.6,
    // alpha falls from 0.6 at the rim to 0.21 at 40 pixels and 0 at 100.
    const Band bands[] = {{0, 1}, {0.4f, 0.35f}, {1, 0}};
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    for (int b = 0; b < 2; ++b) {
        const float d0 = bands[b].inset * width, d1 = bands[b + 1].inset * width;
        const Color o{c.r, c.g, c.b, c.a * bands[b].alpha};
        const Color i{c.r, c.g, c.b, c.a * bands[b + 1].alpha};
        // Outer and inner edges of the ring.
        const float ox0 = x0 + d0, oy0 = y0 + d0, ox1 = x1 - d0, oy1 = y1 - d0;
        const float ix0 = x0 + d1, iy0 = y0 + d1, ix1 = x1 - d1, iy1 = y1 - d1;
        auto strip = [&](Vec2 a, Vec2 bb, Color ca, Vec2 cc, Vec2 dd, Color cd) {
            // a-bb along the outer edge, cc-dd along the inner one.
            Triangle(a, ca, bb, ca, dd, cd);
            Triangle(a, ca, dd, cd, cc, cd);
        };
        // The strips stop at the inner edge's corners and the corner pieces fill the rest; an
        // overlap would darken pixels twice.
        strip({ix0, oy0}, {ix1, oy0}, o, {ix0, iy0}, {ix1, iy0}, i);  // top
        strip({ix0, oy1}, {ix1, oy1}, o, {ix0, iy1}, {ix1, iy1}, i);  // bottom
        strip({ox0, iy0}, {ox0, iy1}, o, {ix0, iy0}, {ix0, iy1}, i);  // left
        strip({ox1, iy0}, {ox1, iy1}, o, {ix1, iy0}, {ix1, iy1}, i);  // right
        // A corner is as dark as the nearer of its two edges: split along the diagonal from
        // the outer to the inner corner, each half is linear.
        auto corner = [&](Vec2 out, Vec2 in) {
            const Vec2 side1{in.x, out.y}, side2{out.x, in.y};
            Triangle(out, o, side1, o, in, i);
            Triangle(out, o, in, i, side2, o);
        };
        corner({ox0, oy0}, {ix0, iy0});
        corner({ox1, oy0}, {ix1, iy0});
        corner({ox0, oy1}, {ix0, iy1});
        corner({ox1, oy1}, {ix1, iy1});
    }
}

void UiBatch::AddPicture(Rect r, std::string_view sprite, Color c, float radius) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    radius = std::min(radius, std::min(r.width, r.height) / 2);
    const std::size_t first = vertices_.size();
    Quad(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1, r, radius, 0, UiKind::Picture, c);
    // A quad that directly follows a run of the same sprite extends it: quads at vertices 0 and 6
    // make one run of 12. Anything added in between moves `first` past the run's end and starts a
    // new run, which keeps the painting order.
    if (!pictures_.empty() && pictures_.back().sprite == sprite &&
        pictures_.back().first + pictures_.back().count == first)
        pictures_.back().count += 6;
    else
        pictures_.push_back({first, 6, sprite});
}

namespace {

// Greedy word wrap at a pixel size: each given line is broken at spaces to fit `width`.
void Wrap(const GlyphAtlas& atlas, std::string_view text, float px, float width,
          std::vector<std::string_view>& lines) {
    // The lines are views into `text`, which has to outlive them.
    lines.clear();
    // One pass for each given line. Empty ones are kept, so a blank line still takes up its
    // height.
    for (std::size_t start = 0;;) {
        const std::size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        while (atlas.Measure(para, px) > width) {
            // The longest run of whole words that fits; a word alone too long stays whole.
            std::size_t cut = std::string_view::npos;
            // Tries the spaces from left to right and keeps the last one whose text before it
            // fits. With room for 12 letters of equal width, "turn the wheel left" becomes "turn
            // the" and "wheel left".
            for (std::size_t sp = para.find(' '); sp != std::string_view::npos;
                 sp = para.find(' ', sp + 1)) {
                if (atlas.Measure(para.substr(0, sp), px) > width) break;
                cut = sp;
            }
            // Not even the first word fits. Without this exit the loop would not end; AddText
            // makes such a line fit by lowering the size.
            if (cut == std::string_view::npos) break;
            lines.push_back(para.substr(0, cut));
            // The space at the break goes too, so the next line does not start with it.
            para.remove_prefix(cut + 1);
        }
        lines.push_back(para);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

}  // namespace

// Centres the text in the box both ways, with `px` as the upper limit of its size. Returns the
// width of the widest line drawn, or 0 when there is nothing to draw.
float UiBatch::AddText(std::string_view text, Rect box, float px, Color c) {
    if (text.empty() || px <= 0 || c.a <= 0) return 0;
    // Lines wrap at spaces to the box's width; while the block is still too big for the box,
    // the size steps down.
    std::vector<std::string_view>& lines = lines_;
    float widest = 0;
    // Most labels are one short line: no wrapping to work out.
    if (text.find('\n') == std::string_view::npos && atlas_.Measure(text, px) <= box.width &&
        atlas_.LineHeight(px) <= box.height * 1.05f) {
        // lines_ holds views into `text` and is refilled on each call before it is read, so the
        // caller's string need only last for this call.
        lines.assign(1, text);
        widest = atlas_.Measure(text, px);
    } else {
        // Every attempt wraps anew, since smaller letters let more words onto a line. A size of 20
        // goes to 17, 14.45 and on to about 5.45, where it stops for being under 6 even if the
        // block still does not fit.
        for (int attempt = 0; attempt < 12; ++attempt) {
            Wrap(atlas_, text, px, box.width, lines);
            widest = 0;
            for (auto line : lines) widest = std::max(widest, atlas_.Measure(line, px));
            const float blockH = atlas_.LineHeight(px) * static_cast<float>(lines.size());
            if ((widest <= box.width && blockH <= box.height * 1.05f) || px < 6) break;
            px *= 0.85f;
        }
    }
    // What is still too wide, such as one long word, is shrunk to the box: 150 pixels in a box of
    // 100 bring the size down to two thirds.
    if (widest > box.width && widest > 0) px *= box.width / widest;
    const float lineH = atlas_.LineHeight(px);
    const float blockH = lineH * static_cast<float>(lines.size());
    // Half of the free height goes above the first line. For a block taller than the box that
    // share is negative, and the text sticks out equally above and below.
    float baseline = box.y + (box.height - blockH) / 2 + atlas_.Ascent(px);
    float width = 0;
    for (auto line : lines) {
        const float w = atlas_.Measure(line, px);
        width = std::max(width, w);
        scratch_.clear();
        atlas_.Layout(line, px, box.x + (box.width - w) / 2, baseline, scratch_);
        for (const GlyphQuad& q : scratch_)
            Quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1,
                 {q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0}, 0, 0, UiKind::Glyph, c);
        glyphs_ += static_cast<int>(scratch_.size());
        baseline += lineH;
    }
    return width;
}

namespace {

// Tint, then wash, then press: the same order and the same 0.78 as Object uses for plain sprites,
// so a pictogram answers like other buttons. A change to one belongs in both.
Color Painted(Color c, const UiBatch::Paint& paint) {
    c = Mul(c, paint.tint);
    if (paint.washed) c = Disabled(c);
    if (paint.pressed) c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a};
    return c;
}

constexpr float kPi = 3.14159265f;

}  // namespace

// Draws the looks that take more than one shape. Parts are sized as shares of `r`; only the look's
// border and radius are multiplied by `scale`. Each colour goes through `col` once, so the whole
// picture greys or darkens together. A shape without a case draws nothing, so the list of shapes
// that Object sends here has to match the cases.
void UiBatch::AddPictogram(const SpriteLook& look, Rect r, float scale, const Paint& paint) {
    auto col = [&paint](Color c) { return Painted(c, paint); };
    auto rect = [&](float x, float y, float w, float h, Color c, float radius, float border = 0,
                    bool shaded = false) {
        AddShape({x, y, w, h}, col(c), radius, border, shaded);
    };
    // Angles are in radians from +x and grow clockwise, since y runs down: kPi to 2 * kPi is the
    // upper half. The arc is made of 14 straight pieces of two triangles each, 84 vertices.
    auto ring = [&](Vec2 centre, float inner, float outer, float from, float to, Color c) {
        constexpr int kSteps = 14;
        const Color k = col(c);
        for (int i = 0; i < kSteps; ++i) {
            const float a0 = from + (to - from) * static_cast<float>(i) / kSteps;
            const float a1 = from + (to - from) * static_cast<float>(i + 1) / kSteps;
            auto at = [&](float a, float rad) {
                return Vec2{centre.x + std::cos(a) * rad, centre.y + std::sin(a) * rad};
            };
            Triangle(at(a0, inner), k, at(a0, outer), k, at(a1, outer), k);
            Triangle(at(a0, inner), k, at(a1, outer), k, at(a1, inner), k);
        }
    };
    const Color dark{0.08f, 0.09f, 0.11f, 1};

    switch (look.shape) {
        case SpriteShape::Padlock: {
            // A square in the middle: a shackle arching over a solid body with a keyhole.
            const float side = std::min(r.width, r.height);
            const float x = r.x + (r.width - side) / 2, y = r.y + (r.height - side) / 2;
            const float cx = x + side / 2;
            // In a square of 100 the shackle's radii are 27 and 16, its arc is centred 33 below
            // the top, and the body starts at 44.
            const float outer = side * 0.27f, thick = side * 0.11f, inner = outer - thick;
            const float arcY = y + side * 0.06f + outer, bodyY = y + side * 0.44f;
            ring({cx, arcY}, inner, outer, kPi, 2 * kPi, look.iconColor);
            // The legs reach 4 % of the side into the body, which is painted after them and hides
            // the joint.
            rect(cx - outer, arcY, thick, bodyY - arcY + side * 0.04f, look.iconColor, 0);
            rect(cx + inner, arcY, thick, bodyY - arcY + side * 0.04f, look.iconColor, 0);
            rect(cx - side * 0.36f, bodyY, side * 0.72f, side * 0.5f, look.color, side * 0.09f,
                 std::max(look.border * scale, side * 0.03f), true);
            const float hole = side * 0.07f;
            rect(cx - hole, bodyY + side * 0.12f, 2 * hole, 2 * hole, dark, 1e6f);
            rect(cx - hole * 0.45f, bodyY + side * 0.18f, hole * 0.9f, side * 0.17f, dark,
                 hole * 0.3f);
            break;
        }
        case SpriteShape::Logo: {
            // A slanted badge with a bright rim, lettering with a drop shadow, and a chequered
            // finish line under it.
            const float slant = r.height * 0.22f, rim = r.height * 0.05f;
            // The top edge starts `slant` further right and the bottom edge ends `slant` further
            // left. `grow` moves the edges outward, or inward when negative.
            auto badge = [&](float grow, Color top, Color bottom) {
                const float x0 = r.x - grow, x1 = r.x + r.width + grow;
                const float y0 = r.y - grow, y1 = r.y + r.height + grow;
                const Color t = col(top), b = col(bottom);
                Triangle({x0 + slant, y0}, t, {x1, y0}, t, {x1 - slant, y1}, b);
                Triangle({x0 + slant, y0}, t, {x1 - slant, y1}, b, {x0, y1}, b);
            };
            // The full badge goes first in the icon's colour; the face, smaller by `rim`, then
            // covers all but its edge.
            badge(0, look.iconColor, Mul(look.iconColor, {0.7f, 0.6f, 0.3f, 1}));
            badge(-rim, look.color, Mul(look.color, {0.45f, 0.4f, 0.4f, 1}));
            const Rect words{r.x + slant, r.y + r.height * 0.04f, r.width - 2 * slant,
                             r.height * 0.7f};
            const float px = words.height * 0.8f, drop = r.height * 0.04f;
            // The shadow goes first so that the lettering covers it. Both have the same box size
            // and `px`, so a long name shrinks alike in both.
            AddText(look.icon, {words.x + drop, words.y + drop, words.width, words.height}, px,
                    col({0, 0, 0, 0.55f}));
            AddText(look.icon, words, px, col(look.iconColor));
            constexpr int kSquares = 16;
            const float band = r.height * 0.1f, left = r.x + slant * 1.2f;
            // 1.2 slants stay free at each end, to keep the squares inside the sloping sides: on a
            // 400 x 100 badge the slant is 22, and 16 squares of 21.7 run from 26.4 to 373.6.
            const float cell = (r.width - 2.4f * slant) / kSquares;
            for (int row = 0; row < 2; ++row)
                for (int i = 0; i < kSquares; ++i)
                    rect(left + static_cast<float>(i) * cell,
                         r.y + r.height * 0.76f + static_cast<float>(row) * band, cell, band,
                         (i + row) % 2 ? Color{1, 1, 1, 0.9f} : Color{0.05f, 0.05f, 0.05f, 0.9f},
                         0);
            break;
        }
        case SpriteShape::ArenaYard:
        case SpriteShape::ArenaBowl: {
            AddShape(r, col(look.color), look.radius * scale, look.border * scale, true);
            // The map keeps clear of the card's name above and its progress below.
            const float mx = r.width * 0.1f;
            // On a 200 x 100 card at the origin the map is 160 x 45 and starts at (20, 27).
            const Rect map{r.x + mx, r.y + r.height * 0.27f, r.width - 2 * mx, r.height * 0.45f};
            const float cx = map.x + map.width / 2, cy = map.y + map.height / 2;
            // Details are measured in the map's height, so a wide card does not stretch them.
            const float u = map.height;
            const Color cars[] = {
                {0.9f, 0.2f, 0.15f, 1}, {0.95f, 0.75f, 0.1f, 1}, {0.2f, 0.75f, 0.35f, 1}};
            if (look.shape == SpriteShape::ArenaYard) {
                // A walled square yard of asphalt with tyre stacks in its corners and a ramp.
                const float side = std::min(map.width, map.height * 1.6f);
                // At most 1.6 times as wide as it is high: 72 x 45 on a 200 x 100 card.
                const Rect yard{cx - side / 2, map.y, side, map.height};
                rect(yard.x, yard.y, yard.width, yard.height, {0.62f, 0.64f, 0.62f, 1}, u * 0.08f);
                const float wall = u * 0.07f;
                rect(yard.x + wall, yard.y + wall, yard.width - 2 * wall, yard.height - 2 * wall,
                     {0.25f, 0.27f, 0.29f, 1}, u * 0.04f);
                const float tyre = u * 0.13f;
                // The low bit of `corner` picks left or right, the high one top or bottom. The
                // stacks keep 0.2 of their size clear of the walls.
                for (int corner = 0; corner < 4; ++corner) {
                    const float tx = corner % 2 ? yard.x + yard.width - wall - tyre * 1.2f
                                                : yard.x + wall + tyre * 0.2f;
                    const float ty = corner / 2 ? yard.y + yard.height - wall - tyre * 1.2f
                                                : yard.y + wall + tyre * 0.2f;
                    rect(tx, ty, tyre, tyre, dark, 1e6f);
                }
                // A wedge, drawn as a quad like everything else in the list (the renderer and
                // the dirty rectangles count the list in quads).
                const Color ramp = col({0.85f, 0.6f, 0.2f, 1});
                const Vec2 low{cx - u * 0.2f, cy + u * 0.12f}, end{cx + u * 0.2f, cy + u * 0.12f};
                const Vec2 top{cx + u * 0.2f, cy - u * 0.1f};
                Triangle(low, ramp, end, ramp, top, ramp);
                // Two corners coincide, so this one has no area and only brings the count to six
                // vertices.
                Triangle(low, ramp, top, ramp, top, ramp);
                // Where the cars' top left corners lie from the middle: x in shares of 0.6 of the
                // yard's width, y in shares of `u`.
                const Vec2 at[] = {{-0.55f, -0.2f}, {0.45f, 0.22f}, {0.1f, -0.3f}};
                for (int i = 0; i < 3; ++i)
                    rect(cx + at[i].x * side * 0.6f, cy + at[i].y * u, u * 0.16f, u * 0.1f, cars[i],
                         u * 0.03f);
            } else {
                // A round bowl of water swirling to a dark eye, a concrete rim and buoys on it.
                const float rad = u / 2;
                rect(cx - rad, cy - rad, 2 * rad, 2 * rad, {0.6f, 0.62f, 0.6f, 1}, 1e6f);
                const Color water[] = {{0.12f, 0.4f, 0.62f, 1},
                                       {0.16f, 0.5f, 0.72f, 1},
                                       {0.1f, 0.33f, 0.52f, 1},
                                       {0.07f, 0.22f, 0.36f, 1}};
                // Discs of 0.9, 0.7, 0.5 and 0.3 of the radius, the largest first: in the reverse
                // order it would cover the others.
                for (int i = 0; i < 4; ++i) {
                    const float k = rad * (0.9f - 0.2f * static_cast<float>(i));
                    rect(cx - k, cy - k, 2 * k, 2 * k, water[i], 1e6f);
                }
                // The swirl: light arcs turning in toward the eye.
                for (int i = 0; i < 3; ++i) {
                    // Each arc lies further in and starts 2.1 radians after the one before. As it
                    // spans 2.2, neighbours overlap by 0.1 and the three read as one spiral.
                    const float k = rad * (0.78f - 0.2f * static_cast<float>(i));
                    const float from = static_cast<float>(i) * 2.1f;
                    ring({cx, cy}, k - u * 0.025f, k, from, from + 2.2f, {0.75f, 0.9f, 1, 0.7f});
                }
                const float buoy = u * 0.08f;
                for (int i = 0; i < 6; ++i) {
                    const float a = static_cast<float>(i) * kPi / 3;
                    rect(cx + std::cos(a) * rad * 0.95f - buoy / 2,
                         cy + std::sin(a) * rad * 0.95f - buoy / 2, buoy, buoy,
                         {0.95f, 0.45f, 0.1f, 1}, 1e6f);
                }
                // Here in shares of the bowl's radius: -1.25 and 1.05 put two cars at its sides,
                // and the third is on the water.
                const Vec2 at[] = {{-1.25f, -0.2f}, {1.05f, 0.1f}, {0.3f, -0.45f}};
                for (int i = 0; i < 3; ++i)
                    rect(cx + at[i].x * rad, cy + at[i].y * rad, u * 0.16f, u * 0.1f, cars[i],
                         u * 0.03f);
            }
            break;
        }
        default:
            break;
    }
}

// Paints the object in a fixed order: focus ring, graphics, what its slider, toggle or field
// holds, and last its children, which therefore lie on top. An inactive object ends the walk for
// everything below it.
void UiBatch::Object(GameObject& o, int w, int h, const UiState& state) {
    if (!o.activeInHierarchy()) return;
    const float s = RectTransform::CanvasScale(o, w, h);
    const Rect base = Animated(o, RectTransform::ScreenRectOf(o, w, h), s);
    const Selectable* control = ControlOf(o);
    // Only a ColorTint control is washed out when it cannot be used; with other transitions its
    // colours stay as they are.
    const bool tinted = control && control->transition == Selectable::Transition::ColorTint;
    const bool disabled = tinted && !control->IsInteractable();
    // state.pressed is compared with the control's object, not the one being painted, so a
    // button's background and label react together.
    const bool pressed = state.pressed && control && &control->gameObject() == state.pressed &&
                         (tinted || control->IsInteractable());
    Rect rect = base;
    if (pressed) {
        // A held button sinks a little.
        const float d = std::min(rect.width, rect.height) * 0.04f;
        // A 200 x 50 button loses 2 pixels on each side and becomes 196 x 46 about the same
        // centre. A child sinks by 4 % of its own shorter side.
        rect = {rect.x + d, rect.y + d, rect.width - 2 * d, rect.height - 2 * d};
    }

    // The field being typed into stands out with a ring around it.
    if (auto* field = o.GetComponent<InputField>();
        field && field->enabled() && state.focused == &o) {
        // Painted before the field's graphics, which cover its middle and leave a rim of 7 canvas
        // units, but at least 3 pixels. Adding the rim to the radius keeps it parallel to a corner
        // of 14 units.
        const float ring = std::max(3.0f, 7 * s);
        AddShape({rect.x - ring, rect.y - ring, rect.width + 2 * ring, rect.height + 2 * ring},
                 kFocusRing, 14 * s + ring, 0, false);
    }

    for (auto* graphic : o.GetComponents<Graphic>()) {
        if (!graphic->enabled()) continue;
        Color color = graphic->color;
        if (auto* image = dynamic_cast<Image*>(graphic)) {
            // The catalogue goes first; the cache is asked only for an id it does not know, and an
            // id in neither gets the fallback look. `look` can refer into `found`, which has to
            // live as long.
            const std::optional<SpriteLook> found = AssetCatalogue::Sprite(image->sprite);
            // The widget's own alpha (and the washed-out look) fades its icon, not the
            // sprite's: an icon on a transparent sprite (stars) is still seen.
            const float iconAlpha = disabled ? Disabled(color).a : color.a;
            const bool picture = !found && cache_ && cache_->Find(image->sprite);
            const SpriteLook& look = found ? *found : AssetCatalogue::FallbackSprite();
            // A downloaded picture has no look in the catalogue, so the widget's colour alone
            // tints it.
            if (!picture) color = Mul(look.color, color);
            if (disabled) color = Disabled(color);
            if (pressed) color = {color.r * 0.78f, color.g * 0.78f, color.b * 0.78f, color.a};
            Rect r = rect;
            // The fill cuts from the right: 0.25 of a 200 pixel bar leaves the first 50. The icon
            // further down is placed in the uncut rectangle.
            r.width *= image->fillAmount();
            if (picture) {
                AddPicture(r, image->sprite, color, std::min(r.width, r.height) * kPictureCorner);
                continue;
            }
            if (look.shape == SpriteShape::Padlock || look.shape == SpriteShape::Logo ||
                look.shape == SpriteShape::ArenaYard || look.shape == SpriteShape::ArenaBowl) {
                Rect whole = rect;
                whole.width *= image->fillAmount();
                // The tint is the graphic's own colour: `color` already holds the look's colour
                // and the state, which AddPictogram applies itself, and they would count twice.
                AddPictogram(look, whole, s,
                             {.tint = graphic->color, .washed = disabled, .pressed = pressed});
                continue;
            }
            const float radius = look.shape == SpriteShape::Circle ? 1e6f : look.radius * s;
            if (look.shape == SpriteShape::EdgeShade)
                AddEdgeShade(r, color, std::min(r.width, r.height) * kEdgeShadeReach);
            else
                AddShape(r, color, radius, look.border * s, look.shaded);
            // A labelled button says what it does in words; the icon is for bare ones.
            if (!look.icon.empty() && (look.iconWithLabels || !o.GetComponentInChildren<Text>()))
                AddText(look.icon, rect, std::min(rect.width, rect.height) * 0.55f,
                        Mul(look.iconColor, {1, 1, 1, iconAlpha}));
        } else if (auto* text = dynamic_cast<Text*>(graphic)) {
            // Text washes out with its control but does not darken while pressed; only its box
            // shrinks.
            if (disabled) color = Disabled(color);
            AddText(text->text, rect, static_cast<float>(text->fontSize) * s, color);
        }
    }

    // Controls without pictures of their own still show what they hold.
    if (auto* slider = o.GetComponent<Slider>(); slider && slider->enabled()) {
        const float th = std::max(rect.height * 0.3f, 4.0f);
        Rect track{rect.x, rect.y + (rect.height - th) / 2, rect.width, th};
        AddShape(track, {0.09f, 0.12f, 0.16f, 0.9f}, th / 2, 0, false);
        Rect fill = track;
        fill.width *= slider->normalizedValue();
        AddShape(fill, disabled ? Color{0.5f, 0.5f, 0.5f, 1} : Color{0.18f, 0.8f, 0.44f, 1}, th / 2,
                 0, false);
        const float knob = rect.height * 0.9f;
        // The knob is centred on the end of the fill, so half of it sticks out at 0 and at 1. On a
        // 200 x 20 slider at 0.25 the fill is 50 wide and the knob, 18 across, runs from 41 to 59.
        AddShape({rect.x + fill.width - knob / 2, rect.y + (rect.height - knob) / 2, knob, knob},
                 {0.93f, 0.94f, 0.95f, 1}, knob / 2, knob * 0.08f, true);
    }
    if (auto* toggle = o.GetComponent<Toggle>(); toggle && toggle->enabled()) {
        const float side = std::min(rect.width, rect.height);
        Rect box{rect.x, rect.y + (rect.height - side) / 2, side, side};
        AddShape(box, toggle->isOn() ? Color{0.15f, 0.68f, 0.38f, 1} : Color{0.5f, 0.55f, 0.55f, 1},
                 side * 0.2f, side * 0.06f, true);
        if (toggle->isOn()) AddText("\u2714", box, side * 0.7f, {1, 1, 1, 1});
    }
    if (auto* field = o.GetComponent<InputField>(); field && field->enabled()) {
        const bool focused = state.focused == &o;
        const float px = rect.height * 0.5f;
        // A field 40 high gets letters of 20 and keeps 8 pixels free at either end.
        Rect inner{rect.x + px * 0.4f, rect.y, rect.width - px * 0.8f, rect.height};
        // A copy, so the caret is added to what is drawn and not to the field's value.
        std::string shown = field->text();
        if (focused && state.caretOn) shown += "|";
        // A Text on the same object was painted in the loop above; a second drawing would lie over
        // it.
        if (!o.GetComponent<Text>()) AddText(shown, inner, px, {0.1f, 0.1f, 0.12f, 1});
    }

    for (GameObject* child : o.children()) Object(*child, w, h, state);
}

void UiBatch::Build(Engine& engine, int w, int h, const UiState& state) {
    // The runs in pictures_ are positions in vertices_, so both have to be emptied together.
    vertices_.clear();
    pictures_.clear();
    glyphs_ = 0;
    // May be null; it is tested before each Find.
    cache_ = engine.imageCache();
    std::vector<Canvas*> canvases;
    for (auto* c : engine.FindObjectsOfType<Canvas>())
        if (c->enabled() && !HasCanvasAbove(c->gameObject())) canvases.push_back(c);
    // Stable, so canvases of equal sortingOrder keep the order in which they were found.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* c : canvases) Object(c->gameObject(), w, h, state);

    // These follow the last canvas and so lie over the whole UI. Their rectangles, radii and
    // borders are used without a canvas scale, and pictures among them keep square corners.
    for (const GuiDraw& draw : GUI::draws()) {
        const std::optional<SpriteLook> look = AssetCatalogue::Sprite(draw.texture);
        if (!look && cache_ && cache_->Find(draw.texture)) {
            AddPicture(draw.rect, draw.texture, draw.color, 0);
            continue;
        }
        const SpriteLook& l = look ? *look : AssetCatalogue::FallbackSprite();
        AddShape(draw.rect, Mul(l.color, draw.color),
                 l.shape == SpriteShape::Circle ? 1e6f : l.radius, l.border, l.shaded);
        // An overlay's caption (the sandbox ads say what they are) sits in its middle.
        if (!l.icon.empty())
            AddText(l.icon, draw.rect, std::min(draw.rect.width, draw.rect.height) * 0.3f,
                    Mul(l.iconColor, draw.color));
    }
}

}  // namespace ry
