#pragma once
// Every mesh, sprite and font id the content may name, and what each one looks like. The
// game ships no model or picture files: meshes are built in code (MeshLibrary) and sprites
// are drawn in code from the looks below (rounded panels, buttons, bars, icons). Content
// readers check the ids they read here, so an unknown id is a content error at load.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace ry {

class ContentNode;

// How a sprite is drawn: a shape filled with `color` (tinted by the Image's colour), with an
// optional border and a text icon drawn over it.
// `EdgeShade` darkens the rectangle's rim toward its edges and leaves its middle untouched (a
// vignette that costs no blending over most of the screen).
enum class SpriteShape { Rect, Rounded, Circle, EdgeShade };

struct SpriteLook {
    SpriteShape shape = SpriteShape::Rect;
    Color color{};
    float radius = 0;     // corner radius, reference pixels (Rounded)
    float border = 0;     // reference pixels; drawn in a darker shade of the fill
    bool shaded = false;  // a soft top-to-bottom light, for buttons and panels
    std::string icon;     // text drawn centred over the shape (UTF-8), empty for none
    Color iconColor{1, 1, 1, 1};
    // The icon shows on a widget with labels of its own too (labels that leave its middle
    // free); otherwise the words say what a labelled button does.
    bool iconWithLabels = false;
};

class AssetCatalogue {
public:
    static bool HasMesh(std::string_view id);
    static bool HasFont(std::string_view id);
    // Empty for an unknown id.
    static std::optional<SpriteLook> Sprite(std::string_view id);
    // What an unknown sprite is drawn as (never reached with checked content).
    static const SpriteLook& FallbackSprite();
    static std::vector<std::string> MeshIds();
    static std::vector<std::string> SpriteIds();

    // The node's string, when it names a known id; else a ContentError at the node naming
    // the id ("battle_ui.json: ...sprite: unknown sprite id \"x\"").
    static std::string MeshId(const ContentNode& node);
    static std::string SpriteId(const ContentNode& node);
};

}  // namespace ry
