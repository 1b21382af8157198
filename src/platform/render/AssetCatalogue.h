#pragma once
// Every mesh, sprite, font and particle effect id the content may name, and what each one
// looks like. Models are glTF files and textures PNG files, both listed in
// assets/content/catalogue.json ("models", "textures") and made by scripts/make-assets; the
// simple shapes (boxes, pick-ups, the arena's floors and yards) are built in code
// (MeshLibrary); sprites are drawn in code from the looks below (rounded panels, buttons,
// bars, icons); effect looks are the designer's, in the same file. Content readers check the
// ids they read here, so an unknown id is a content error at load.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"

namespace ry {

class ContentNode;

// How a sprite is drawn: a shape filled with `color` (tinted by the Image's colour), with an
// optional border and a text icon drawn over it.
// `EdgeShade` darkens the rectangle's rim toward its edges and leaves its middle untouched (a
// vignette that costs no blending over most of the screen).
// The pictures drawn from shapes: `Padlock` a padlock (its body in `color`, its shackle in
// `iconColor`) in the middle of the rectangle; `Logo` the game's badge with `icon` as its
// lettering; `ArenaYard` and `ArenaBowl` a card (the rounded shape in `color`) with a map of
// the square yard or of the round bowl below its top third, where the card's name leaves room.
enum class SpriteShape { Rect, Rounded, Circle, EdgeShade, Padlock, Logo, ArenaYard, ArenaBowl };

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

// How a particle effect is drawn: `count` soft billboards in `color`, thrown out to `spread`
// metres around the effect and `rise` metres up over its life, each `size` metres across at
// the start and half that at the end, fading out as they go.
//
// Past that first layer a look may have more: a fireball's glow, sparks flying off under
// gravity, smoke that rises and spreads, debris that falls, a flash, a bubble around the
// effect's object. Each runs over `life` of the effect's duration from `start` on.
enum class EffectLayerKind { Glow, Spark, Smoke, Debris, Flash, Bubble };

struct EffectLayer {
    EffectLayerKind kind = EffectLayerKind::Glow;
    Color color{};
    int count = 1;
    float spread = 0, rise = 0, size = 1;
    float start = 0, life = 1;  // fractions of the effect's duration (of a second, looping)
    // Seconds a cycle of a layer that keeps going while its effect plays (an aura); 0 for a
    // layer that runs once.
    float period = 0;
};

struct EffectLook {
    Color color{};
    int count = 0;
    float spread = 0, rise = 0, size = 0;
    std::vector<EffectLayer> layers;
};

class AssetCatalogue {
public:
    static bool HasMesh(std::string_view id);
    // The glTF file of a model id, under AssetsDir(); none for a shape built in code.
    static std::optional<std::filesystem::path> ModelFile(std::string_view id);
    // Texture ids and their PNG files under AssetsDir(), in the file's order.
    static const std::vector<std::pair<std::string, std::string>>& TextureFiles();
    // How many metres one repeat of a surface's texture covers where the mesh is mapped by
    // where it stands in the world (floors, walls, yards: a bigger arena shows more of the
    // texture, not a stretched one); 0 where the mesh's own coordinates map it.
    static float WorldTile(std::string_view meshId);
    // The simpler model drawn for `meshId` beyond some distance from the eye (a wheel's
    // spokes are lost at twenty metres, and every vertex costs a software renderer), if the
    // catalogue names one: its id, which lives as long as the catalogue, and the distance.
    struct FarModel {
        std::string_view model;
        float beyond = 0;
    };
    static std::optional<FarModel> Far(std::string_view meshId);
    // The lighter model Low draws in place of `meshId` (the yard without its trees), if any.
    static std::optional<std::string_view> LowModel(std::string_view meshId);
    static std::filesystem::path AssetsDir();
    // Empty for an unknown id.
    static std::optional<SpriteLook> Sprite(std::string_view id);
    // What an unknown sprite is drawn as (never reached with checked content).
    static const SpriteLook& FallbackSprite();
    // Null for an unknown id. The effect looks are read from catalogue.json on first use
    // (a broken file is a ContentError then, and read again on the next call).
    static const EffectLook* Effect(std::string_view id);
    static std::vector<std::string> MeshIds();
    static std::vector<std::string> SpriteIds();
    static std::vector<std::string> EffectIds();

    // The node's string, when it names a known id; else a ContentError at the node naming
    // the id ("battle_ui.json: ...sprite: unknown sprite id \"x\"").
    static std::string MeshId(const ContentNode& node);
    static std::string SpriteId(const ContentNode& node);
    static std::string EffectId(const ContentNode& node);
};

}  // namespace ry
