#pragma once
// One frame as the GL backend draws it, decided without GL (DrawListBuilder): the camera, the
// meshes in the order they are drawn, the billboards, and the UI batch on top. Everything in
// it is plain values, or views of the scene's own data that hold until the scene changes
// (the next frame's updates), so a test reads what a frame shows without pixels.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/Mat4.h"

namespace ry {

class GameObject;
class ImageCache;
class UiBatch;

struct DrawCamera {
    Mat4 viewProj;
    Vec3 eye{};
    // Fog blends toward the sky colour from `fogStart` metres from the eye to all of it at
    // `fogEnd`.
    float fogStart = 0, fogEnd = 1;
};

// A mesh of the catalogue (MeshLibrary) in a flat colour.
struct MeshDraw {
    std::string_view mesh;  // its renderer's asset id
    Mat4 model;
    std::array<float, 9> normal{};  // column-major 3x3: rotation * inverse scale
    Color color{};
    float depth = 0;  // along the camera's view from the eye
    const GameObject* source = nullptr;
    // Metres a texture repeat covers where the world maps it (AssetCatalogue::WorldTile); 0
    // for the mesh's own coordinates.
    float worldTile = 0;
    float wear = 0;  // 0 whole .. 1 a wreck: dented
    bool castsShadow = true;
    // The shadow falls on the arena's floors alone: the one lookup a pixel is spent where the
    // eye looks for a car's shadow.
    bool receivesShadow = false;
    std::string_view shadowMesh;  // what the shadow map draws of it; empty: `mesh`
};

// The sun's shadow map of Medium and High: what the sun sees of the arena, `size` texels a
// side, looked up `taps` times a pixel (more is softer).
struct ShadowPass {
    bool on = false;
    int size = 0;
    int taps = 1;
    Mat4 viewProj;
};

enum class BillboardKind : std::uint8_t {
    Shade,     // the contact shade on the ground under a car
    Particle,  // one particle of an effect
    Bar,       // a world-space bar (a health bar over a car)
    Decal,     // a mark on the ground (a skid)
    Smoke,     // smoke, dust and debris, blended over what is behind
    Glow,      // fire, sparks, flashes and shine, added to what is behind
};

// A quad of `2 * halfWidth` by `2 * halfHeight` around `center`, spanned by `right` and `up`.
// Shades and particles fade to a round edge; bars stay hard rectangles.
struct Billboard {
    BillboardKind kind = BillboardKind::Particle;
    Vec3 center{}, right{}, up{};
    float halfWidth = 0, halfHeight = 0;
    Color color{};
    const GameObject* source = nullptr;  // the renderer, effect or image it comes from

    bool soft() const { return kind != BillboardKind::Bar; }
};

struct DrawList {
    int width = 0, height = 0;  // pixels; nothing is drawn at a size of 0
    Color sky{};                // the clear colour, and the colour of the fog
    // The last UI quad that hides the whole screen, if one does: nothing before it shows.
    std::optional<std::size_t> cover;
    // The 3D scene is drawn through `camera` (there is one and the UI leaves the screen open).
    bool scene = false;
    DrawCamera camera;
    Vec3 sun{};  // unit direction the light travels
    GraphicsQuality quality = GraphicsQuality::Low;
    double time = 0;  // scaled game seconds: what drifts in the sky goes with the game
    ShadowPass shadow;
    // The sky's dome is drawn around the eye, where nothing else covers it.
    bool skyDome = false;
    // Opaque meshes front to back, so software GL rejects what lies behind by depth; then
    // what blends, back to front, after the billboards.
    std::vector<MeshDraw> opaque, transparent;
    // Marks on the ground, under everything else that blends.
    std::vector<Billboard> decals;
    // Shades, then particles, then bars, blended in this order between the two mesh passes.
    std::vector<Billboard> billboards;
    // Smoke and dust after the billboards; fire, sparks and shine added last of all.
    std::vector<Billboard> puffs, glows;
    const UiBatch* ui = nullptr;
    // The downloaded pictures the UI's picture quads show (null: none).
    const ImageCache* pictures = nullptr;
};

}  // namespace ry
