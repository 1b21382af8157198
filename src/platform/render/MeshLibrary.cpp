#include "platform/render/MeshLibrary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/render/AssetCatalogue.h"
#include "platform/render/GltfModel.h"
#include "platform/render/TextureSet.h"

namespace ry {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr Color kTinted{1, 1, 1, 1};
constexpr Color kRim{0.7f, 0.7f, 0.72f, 0};
constexpr Color kDark{0.2f, 0.2f, 0.22f, 0};

// A small repeatable noise: the same floor every run.
float Hash(int x, int y) {
    auto n =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    n = (n ^ (n >> 13)) * 1274126177u;
    return static_cast<float>((n ^ (n >> 16)) & 0xffffu) / 65535.0f;
}

// The sky around the eye: a dome of rings from a band under the horizon (which the yard's
// fog meets) to the zenith, its colour a gradient the sky shader takes from the camera's
// background, and the clouds' texture spread across it.
void Sky(MeshBuilder& b) {
    constexpr int kRings = 8, kSegments = 24;
    b.layer = TextureSet::Layer("clouds");
    const auto row = static_cast<std::uint32_t>(kSegments + 1);
    for (int i = 0; i <= kRings; ++i) {
        // From 10 degrees under the horizon to the top.
        const float el = (-10.0f + 100.0f * static_cast<float>(i) / kRings) * kPi / 180;
        for (int k = 0; k <= kSegments; ++k) {
            const float a = 2 * kPi * static_cast<float>(k) / kSegments;
            const Vec3 d{std::cos(el) * std::cos(a), std::sin(el), std::cos(el) * std::sin(a)};
            // Clouds spread flat overhead and crowd toward the horizon, as a layer seen from
            // under it does.
            const float r = 1.0f / (0.25f + std::max(d.y, 0.0f));
            const float h = std::clamp(d.y, 0.0f, 1.0f);
            b.Vertex(d * 0.5f, d * -1.0f, {h, h, h, 0}, {d.x * r * 0.35f, d.z * r * 0.35f});
        }
    }
    for (int i = 0; i < kRings; ++i)
        for (int k = 0; k < kSegments; ++k) {
            const std::uint32_t a =
                static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(k);
            // Seen from inside.
            b.mesh.indices.insert(b.mesh.indices.end(),
                                  {a, a + row, a + 1, a + 1, a + row, a + row + 1});
        }
}

// The Derby floor: its top a grid whose vertices vary in shade (patches of wear and repair
// that the tiled texture alone would repeat), the rest a plain box.
void Floor(MeshBuilder& b) {
    constexpr int kCells = 8;
    b.layer = TextureSet::Layer("asphalt");
    for (int i = 0; i < kCells; ++i)
        for (int k = 0; k < kCells; ++k) {
            auto at = [](int x, int z) {
                return Vec3{-0.5f + static_cast<float>(x) / kCells, 0.5f,
                            -0.5f + static_cast<float>(z) / kCells};
            };
            auto shade = [](int x, int z) {
                const float s = 0.86f + 0.22f * Hash(x, z) + 0.1f * Hash(x / 4, z / 4 + 99);
                return Color{s, s, s, 1};
            };
            const Vec3 up{0, 1, 0};
            const std::uint32_t n = b.next();
            b.Vertex(at(i, k), up, shade(i, k));
            b.Vertex(at(i, k + 1), up, shade(i, k + 1));
            b.Vertex(at(i + 1, k + 1), up, shade(i + 1, k + 1));
            b.Vertex(at(i + 1, k), up, shade(i + 1, k));
            b.mesh.indices.insert(b.mesh.indices.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
        }
    const Vec3 p0{-0.5f, -0.5f, -0.5f}, p1{0.5f, 0.5f, 0.5f};
    b.Quad({p0.x, p0.y, p0.z}, {p1.x, p0.y, p0.z}, {p1.x, p0.y, p1.z}, {p0.x, p0.y, p1.z}, kTinted);
    b.Quad({p0.x, p0.y, p0.z}, {p0.x, p1.y, p0.z}, {p1.x, p1.y, p0.z}, {p1.x, p0.y, p0.z}, kTinted);
    b.Quad({p1.x, p0.y, p1.z}, {p1.x, p1.y, p1.z}, {p0.x, p1.y, p1.z}, {p0.x, p0.y, p1.z}, kTinted);
    b.Quad({p0.x, p0.y, p1.z}, {p0.x, p1.y, p1.z}, {p0.x, p1.y, p0.z}, {p0.x, p0.y, p0.z}, kTinted);
    b.Quad({p1.x, p0.y, p0.z}, {p1.x, p1.y, p0.z}, {p1.x, p1.y, p1.z}, {p1.x, p0.y, p1.z}, kTinted);
}

// An arena wall: its faces carry the wall texture from top (a steel rail) to bottom (a row
// of tyres), along the world where the renderer maps it; a light cap runs along the top. The
// wall stops under the cap: two tops in one plane would flicker through each other.
void Wall(MeshBuilder& b) {
    b.layer = TextureSet::Layer("wall");
    const float y0 = -0.5f, y1 = 0.4f;
    const float x0 = -0.5f, x1 = 0.5f, z0 = -0.5f, z1 = 0.5f;
    const Vec2 top{0, 0}, bottom{1, 1};
    const Vec3 b00{x0, y0, z0}, b10{x1, y0, z0}, b11{x1, y0, z1}, b01{x0, y0, z1};
    const Vec3 t00{x0, y1, z0}, t10{x1, y1, z0}, t11{x1, y1, z1}, t01{x0, y1, z1};
    b.QuadUv(b10, b00, t00, t10, kTinted, top, bottom);  // back (-z)
    b.QuadUv(b01, b11, t11, t01, kTinted, top, bottom);  // front (+z)
    b.QuadUv(b00, b01, t01, t00, kTinted, top, bottom);  // left (-x)
    b.QuadUv(b11, b10, t10, t11, kTinted, top, bottom);  // right (+x)
    b.layer = TextureSet::Layer("steel");
    b.Box({0, 0.45f, 0}, {1.0f, 0.1f, 1.06f}, {0.95f, 0.95f, 0.95f, 0});
}

// The WhirlPool floor: a bowl whose height grows with the square of the distance from the
// centre, from the bottom of the unit cube at the centre to its top at radius 0.5, the same
// curve the arena's collider follows. A flat lip runs on under the walls and ends there: past
// the corners of their inner faces (a sixteen-sided ring's reach 1.96 % further out than its
// sides), short of their outer faces, where the yard begins. Bands of shade mark the slope,
// and arms of a swirl turn around the centre.
void Bowl(MeshBuilder& b) {
    b.layer = TextureSet::Layer("bowl");
    // Twelve rings down the slope to the rim, then one out to the lip.
    constexpr int kRings = 13, kSegments = 48;
    constexpr float kRim = 0.5f, kLip = 0.51f;
    auto radiusOf = [](int ring) { return kRim * static_cast<float>(ring) / (kRings - 1); };
    auto point = [&](int ring, int k) {
        const float r = ring < kRings ? radiusOf(ring) : kLip;
        const float a = 2 * kPi * static_cast<float>(k) / kSegments;
        const float t = std::min(r / kRim, 1.0f);
        return Vec3{r * std::cos(a), -0.5f + t * t, r * std::sin(a)};
    };
    auto shade = [&](int ring, int k) {
        const float r = std::min(radiusOf(ring), kRim);
        const float a = 2 * kPi * static_cast<float>(k) / kSegments;
        const float arms = 0.5f + 0.5f * std::sin(3 * a + 28 * r);
        const float swirl = std::max(0.0f, 1 - r / (0.6f * kRim)) * arms;
        const float band = (ring / 2) % 2 == 0 ? 1.0f : 0.92f;
        const float s = band * (1 - 0.35f * swirl);
        return Color{s, s, s * (1 + 0.2f * swirl), 1};
    };
    for (int ring = 0; ring < kRings; ++ring)
        for (int k = 0; k < kSegments; ++k) {
            const Vec3 p[4] = {point(ring, k), point(ring, k + 1), point(ring + 1, k + 1),
                               point(ring + 1, k)};
            const Color c[4] = {shade(ring, k), shade(ring, k + 1), shade(ring + 1, k + 1),
                                shade(ring + 1, k)};
            // Clockwise from above: out along the radius is +x where the angle runs toward +z.
            const Vec3 n = Vec3::Cross(p[1] - p[0], p[2] - p[0]).SqrMagnitude() > 1e-12f
                               ? Vec3::Cross(p[1] - p[0], p[2] - p[0]).Normalized()
                               : Vec3::Cross(p[2] - p[0], p[3] - p[0]).Normalized();
            const std::uint32_t i = b.next();
            for (int v = 0; v < 4; ++v) b.Vertex(p[v], n, c[v]);
            b.mesh.indices.insert(b.mesh.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
        }
}

constexpr int kRoundGroundsSides = 16;

// The yard around an arena, flat at y = 0: from a hole of `sides` sides (facing out at angles
// 2*pi*k/sides, half a unit from the centre: the walls' outer faces once scaled to the arena)
// out to six times as far, in rings fine enough for the per-vertex fog to fade it smoothly
// into the sky before its edge.
void Grounds(MeshBuilder& b, int sides) {
    b.layer = TextureSet::Layer("grass");
    constexpr float kApothems[] = {0.5f, 0.65f, 0.85f, 1.1f, 1.5f, 2.0f, 3.0f};
    const float half = kPi / static_cast<float>(sides);
    auto corner = [&](float apothem, int k) {  // where side k - 1 meets side k
        const float a = static_cast<float>(2 * k - 1) * half;
        const float r = apothem / std::cos(half);
        return Vec3{r * std::cos(a), 0, r * std::sin(a)};
    };
    for (std::size_t ring = 0; ring + 1 < std::size(kApothems); ++ring)
        for (int k = 0; k < sides; ++k) {
            const Vec3 a = corner(kApothems[ring], k), b1 = corner(kApothems[ring], k + 1);
            const Vec3 c = corner(kApothems[ring + 1], k + 1), d = corner(kApothems[ring + 1], k);
            // Facing up.
            if (Vec3::Cross(b1 - a, c - a).y > 0)
                b.Quad(a, b1, c, d, kTinted);
            else
                b.Quad(a, d, c, b1, kTinted);
        }
}

}  // namespace

MeshData MeshLibrary::Build(std::string_view id) {
    if (auto file = AssetCatalogue::ModelFile(id)) {
        // Read once: a scene load or a second renderer takes the same mesh.
        static std::map<std::string, MeshData, std::less<>> models;
        auto it = models.find(id);
        if (it == models.end())
            it = models.emplace(std::string(id), GltfModel::Load(*file, TextureSet::Layer)).first;
        return it->second;
    }
    MeshBuilder b;
    if (id == "sky") {
        Sky(b);
    } else if (id == "grounds_square") {
        Grounds(b, 4);
    } else if (id == "grounds_round") {
        Grounds(b, kRoundGroundsSides);
    } else if (id == "sphere" || id == "marker") {
        b.Sphere({}, 0.5f, 6, 10, kTinted);
    } else if (id == "bubble") {
        // A shield round a car: fine enough for its rim to read as round.
        b.Sphere({}, 0.5f, 14, 24, kTinted);
    } else if (id == "cylinder" || id == "buoy") {
        b.Cylinder({}, 0.5f, 0.5f, 1, 1, 12, kTinted, kTinted);
        if (id == "buoy")
            b.Cylinder({0, 0.1f, 0}, 0.51f, 0.51f, 0.2f, 1, 12, {1, 1, 1, 0}, {1, 1, 1, 0});
    } else if (id == "ramp") {
        // A wedge rising toward +z.
        Vec3 a{-0.5f, -0.5f, -0.5f}, c{0.5f, -0.5f, -0.5f}, d{0.5f, -0.5f, 0.5f},
            e{-0.5f, -0.5f, 0.5f};
        Vec3 f{0.5f, 0.5f, 0.5f}, g{-0.5f, 0.5f, 0.5f};
        b.Quad(a, g, f, c, kTinted);
        b.Quad(e, d, f, g, {0.6f, 0.6f, 0.6f, 1});
        b.Triangle(a, e, g, {0.8f, 0.8f, 0.8f, 1});
        b.Triangle(c, f, d, {0.8f, 0.8f, 0.8f, 1});
        b.Quad(a, c, d, e, kTinted);
        // Stripes on the slope.
        for (float t : {0.2f, 0.6f}) {
            const float z0 = -0.5f + t, z1 = z0 + 0.15f;
            b.Quad({-0.5f, z0 + 0.01f, z0}, {-0.5f, z1 + 0.01f, z1}, {0.5f, z1 + 0.01f, z1},
                   {0.5f, z0 + 0.01f, z0}, {0.15f, 0.15f, 0.15f, 0});
        }
    } else if (id == "tyre_stack") {
        b.layer = TextureSet::Layer("tyre");
        for (int k = 0; k < 3; ++k)
            b.Cylinder({0, -0.5f + (static_cast<float>(k) + 0.5f) / 3, 0}, 0.5f, 0.5f, 0.3f, 1, 10,
                       kTinted, kDark);
    } else if (id == "pillar") {
        b.layer = TextureSet::Layer("concrete");
        b.Cylinder({}, 0.5f, 0.5f, 1, 1, 10, kTinted, kTinted);
        b.layer = TextureSet::Layer("steel");
        b.Box({0, 0.46f, 0}, {1.05f, 0.08f, 1.05f}, {0.8f, 0.8f, 0.8f, 1});
    } else if (id == "heal_pad") {
        b.Cylinder({}, 0.5f, 0.5f, 0.1f, 1, 16, kTinted, kTinted);
        b.Box({0, 0.06f, 0}, {0.6f, 0.02f, 0.18f}, {1, 1, 1, 0});
        b.Box({0, 0.06f, 0}, {0.18f, 0.02f, 0.6f}, {1, 1, 1, 0});
    } else if (id == "heal_buoy_ring") {
        b.Ring(0.38f, 0.5f, 0.3f, 16, kTinted);
    } else if (id == "whirlpool") {
        // Rings of falling shades read as a swirl from above.
        b.Cylinder({}, 0.5f, 0.5f, 0.5f, 1, 20, kTinted, kTinted);
        b.Ring(0.3f, 0.4f, 0.7f, 20, {0.75f, 0.85f, 0.95f, 1});
        b.Ring(0.1f, 0.18f, 0.7f, 14, {0.55f, 0.7f, 0.85f, 1});
    } else if (id == "pickup_power") {
        // A lightning-ish double cone.
        b.Cylinder({0, 0.2f, 0}, 0.35f, 0.0f, 0.5f, 1, 6, kTinted, kTinted);
        b.Cylinder({0, -0.2f, 0}, 0.0f, 0.35f, 0.5f, 1, 6, kTinted, kTinted);
    } else if (id == "pickup_shield") {
        b.Box({0, 0.05f, 0}, {0.7f, 0.7f, 0.15f}, kTinted, {1, 1});
        b.Cylinder({0, -0.3f, 0}, 0.35f, 0.0f, 0.35f, 1, 4, kTinted, kTinted);
        b.Box({0, 0.05f, 0.08f}, {0.1f, 0.5f, 0.02f}, {1, 1, 1, 0});
    } else if (id == "pickup_rocket" || id == "rocket") {
        b.Cylinder({0, 0, -0.1f}, 0.3f, 0.3f, 0.8f, 2, 8, kTinted, kTinted);
        b.Cylinder({0, 0, 0.4f}, 0.3f, 0.0f, 0.2f, 2, 8, {0.9f, 0.2f, 0.15f, 0},
                   {0.9f, 0.2f, 0.15f, 0});
        b.Box({0, 0, -0.42f}, {0.8f, 0.08f, 0.15f}, kDark);
        b.Box({0, 0, -0.42f}, {0.08f, 0.8f, 0.15f}, kDark);
    } else if (id == "pickup_crate") {
        b.Box({}, {1, 1, 1}, kTinted);
        for (float y : {-0.3f, 0.3f})
            b.Box({0, y, 0}, {1.02f, 0.1f, 1.02f}, {0.35f, 0.2f, 0.1f, 0});
    } else if (id == "floor_bowl") {
        Bowl(b);
    } else if (id == "wall") {
        Wall(b);
    } else if (id == "floor") {
        Floor(b);
    } else {  // cube
        b.Box({}, {1, 1, 1}, kTinted);
    }
    return std::move(b.mesh);
}

}  // namespace ry
