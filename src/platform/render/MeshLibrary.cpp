#include "platform/render/MeshLibrary.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ry {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr Color kTinted{1, 1, 1, 1};
constexpr Color kGlass{0.12f, 0.16f, 0.22f, 0};
constexpr Color kTyre{0.09f, 0.09f, 0.09f, 0};
constexpr Color kRim{0.7f, 0.7f, 0.72f, 0};
constexpr Color kLight{1.0f, 0.95f, 0.7f, 0};
constexpr Color kDark{0.2f, 0.2f, 0.22f, 0};

class Builder {
public:
    MeshData mesh;

    void Vertex(Vec3 p, Vec3 n, Color c) {
        mesh.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
    }
    std::uint32_t next() const { return static_cast<std::uint32_t>(mesh.vertices.size()); }

    // A flat quad a-b-c-d; its normal is (b - a) x (c - a), so it faces the side from which
    // a-b-c-d runs clockwise (the engine's frame is left-handed).
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
        Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
        std::uint32_t i = next();
        for (Vec3 p : {a, b, c, d}) Vertex(p, n, color);
        mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    }
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Color color) {
        Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
        std::uint32_t i = next();
        for (Vec3 p : {a, b, c}) Vertex(p, n, color);
        mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 2});
    }

    // A box; `top` shrinks the upper face toward its centre (a cabin with sloped sides).
    void Box(Vec3 c, Vec3 s, Color color, Vec2 top = {1, 1}) {
        const float x0 = c.x - s.x / 2, x1 = c.x + s.x / 2;
        const float y0 = c.y - s.y / 2, y1 = c.y + s.y / 2;
        const float z0 = c.z - s.z / 2, z1 = c.z + s.z / 2;
        const float tx0 = c.x - s.x * top.x / 2, tx1 = c.x + s.x * top.x / 2;
        const float tz0 = c.z - s.z * top.y / 2, tz1 = c.z + s.z * top.y / 2;
        Vec3 b00{x0, y0, z0}, b10{x1, y0, z0}, b11{x1, y0, z1}, b01{x0, y0, z1};
        Vec3 t00{tx0, y1, tz0}, t10{tx1, y1, tz0}, t11{tx1, y1, tz1}, t01{tx0, y1, tz1};
        Quad(t00, t01, t11, t10, color);  // top
        Quad(b00, b10, b11, b01, color);  // bottom
        Quad(b00, t00, t10, b10, color);  // back (-z)
        Quad(b11, t11, t01, b01, color);  // front (+z)
        Quad(b01, t01, t00, b00, color);  // left (-x)
        Quad(b10, t10, t11, b11, color);  // right (+x)
    }

    // A cylinder around `axis` (0 x, 1 y, 2 z); `r1` is the radius at the far end (a cone
    // when 0).
    void Cylinder(Vec3 c, float r0, float r1, float length, int axis, int segments, Color side,
                  Color cap) {
        auto at = [&](float a, float along, float r) {
            float u = std::cos(a) * r, v = std::sin(a) * r;
            // Cyclic turns of the y-axis layout, so every axis keeps the faces' winding.
            if (axis == 0) return Vec3{c.x + along, c.y + v, c.z + u};
            if (axis == 1) return Vec3{c.x + u, c.y + along, c.z + v};
            return Vec3{c.x + v, c.y + u, c.z + along};
        };
        const float h = length / 2;
        for (int k = 0; k < segments; ++k) {
            float a0 = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
            float a1 = 2 * kPi * static_cast<float>(k + 1) / static_cast<float>(segments);
            Vec3 p00 = at(a0, -h, r0), p10 = at(a1, -h, r0);
            Vec3 p01 = at(a0, h, r1), p11 = at(a1, h, r1);
            if (r1 > 0)
                Quad(p00, p01, p11, p10, side);
            else
                Triangle(p00, p01, p10, side);
            Vec3 c0 = at(0, -h, 0), c1 = at(0, h, 0);
            Triangle(c0, p00, p10, cap);
            if (r1 > 0) Triangle(c1, p11, p01, cap);
        }
    }

    void Sphere(Vec3 c, float r, int rings, int segments, Color color) {
        std::uint32_t base = next();
        for (int i = 0; i <= rings; ++i) {
            float t = kPi * static_cast<float>(i) / static_cast<float>(rings);
            for (int k = 0; k <= segments; ++k) {
                float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
                Vec3 n{std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a)};
                Vertex(c + n * r, n, color);
            }
        }
        const auto row = static_cast<std::uint32_t>(segments + 1);
        for (int i = 0; i < rings; ++i)
            for (int k = 0; k < segments; ++k) {
                std::uint32_t a =
                    base + static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(k);
                mesh.indices.insert(mesh.indices.end(),
                                    {a, a + 1, a + row, a + 1, a + row + 1, a + row});
            }
    }

    // A ring lying flat: a band of quads around y.
    void Ring(float inner, float outer, float height, int segments, Color color) {
        for (int k = 0; k < segments; ++k) {
            float a0 = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
            float a1 = 2 * kPi * static_cast<float>(k + 1) / static_cast<float>(segments);
            Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
            const float y = height / 2;
            Vec3 up{0, y, 0};
            Quad(d0 * inner + up, d1 * inner + up, d1 * outer + up, d0 * outer + up, color);
            Quad(d0 * outer - up, d0 * outer + up, d1 * outer + up, d1 * outer - up, color);
            Quad(d1 * inner - up, d1 * inner + up, d0 * inner + up, d0 * inner - up, color);
        }
    }
};

// Body shapes of the cars: a chassis and a cabin, with what sets each car apart.
struct CarShape {
    float chassisHeight;                         // fraction of the height
    float cabinLength, cabinOffset, cabinWidth;  // fractions of length and width; offset + = front
    float cabinTaper;
    bool spoiler, bullBar, spikes, turret;
};

CarShape ShapeOf(std::string_view id) {
    if (id == "car_bulldog") return {0.55f, 0.42f, -0.08f, 0.86f, 0.8f, false, true, false, false};
    if (id == "car_hornet") return {0.45f, 0.38f, -0.05f, 0.78f, 0.6f, true, false, false, false};
    if (id == "car_juggernaut") return {0.55f, 0.55f, -0.1f, 0.9f, 0.9f, false, true, false, true};
    if (id == "car_titan") return {0.5f, 0.5f, -0.12f, 0.84f, 0.8f, true, true, true, false};
    if (id == "car_brawler") return {0.55f, 0.45f, -0.1f, 0.86f, 0.85f, false, true, false, false};
    if (id == "car_charger") return {0.45f, 0.36f, -0.1f, 0.8f, 0.6f, true, false, false, false};
    if (id == "car_tank") return {0.6f, 0.5f, -0.05f, 0.9f, 0.95f, false, false, false, true};
    if (id == "car_spinner") return {0.5f, 0.4f, 0.0f, 0.82f, 0.7f, false, false, true, false};
    return {0.5f, 0.45f, -0.05f, 0.84f, 0.75f, false, false, false, false};  // car_scrapper
}

void Car(Builder& b, std::string_view id) {
    const CarShape s = ShapeOf(id);
    // The chassis leaves room under it for the wheels, which are their own objects.
    const float y0 = -0.3f, chassisTop = y0 + s.chassisHeight;
    b.Box({0, (y0 + chassisTop) / 2, 0}, {1, chassisTop - y0, 1}, kTinted, {0.96f, 0.97f});
    const float cabinTop = 0.5f;
    // The glass stops just under the roof panel, so the two never fight over the same depth.
    const float cabinH = cabinTop - 0.01f - chassisTop;
    b.Box({0, chassisTop + cabinH / 2, s.cabinOffset}, {s.cabinWidth, cabinH, s.cabinLength},
          kGlass, {0.88f, s.cabinTaper});
    // A roof panel in the body colour over the glass, standing just proud of it: a shared top
    // face would flicker between the two.
    b.Box({0, cabinTop + 0.01f, s.cabinOffset},
          {s.cabinWidth * 0.86f, 0.06f, s.cabinLength * s.cabinTaper * 0.95f}, kTinted);
    // Head lights at the front (+z).
    for (float x : {-0.32f, 0.32f})
        b.Box({x, chassisTop - 0.08f, 0.5f}, {0.18f, 0.1f, 0.02f}, kLight);
    if (s.bullBar) b.Box({0, y0 + 0.12f, 0.53f}, {0.9f, 0.16f, 0.06f}, kDark);
    if (s.spoiler) {
        b.Box({0, cabinTop + 0.02f, -0.46f}, {0.9f, 0.04f, 0.1f}, kTinted);
        for (float x : {-0.35f, 0.35f})
            b.Box({x, chassisTop + 0.1f, -0.46f}, {0.04f, 0.2f, 0.04f}, kDark);
    }
    if (s.spikes)
        for (float x : {-0.4f, 0.0f, 0.4f})
            b.Cylinder({x, y0 + 0.2f, 0.53f}, 0.05f, 0.0f, 0.1f, 2, 6, kRim, kRim);
    if (s.turret)
        b.Cylinder({0, cabinTop + 0.04f, s.cabinOffset}, 0.12f, 0.1f, 0.08f, 1, 8, kDark, kDark);
}

// The WhirlPool floor: a bowl whose height grows with the square of the distance from the
// centre, from the bottom of the unit cube at the centre to its top at radius 0.5, the same
// curve the arena's collider follows. A flat lip runs on under the walls and ends there: past
// the corners of their inner faces (a sixteen-sided ring's reach 1.96 % further out than its
// sides), short of their outer faces, where the yard begins. Bands of shade mark the slope,
// and arms of a swirl turn around the centre.
void Bowl(Builder& b) {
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
void Grounds(Builder& b, int sides) {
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

Vec3 MeshData::Min() const {
    Vec3 m{1e9f, 1e9f, 1e9f};
    for (const auto& v : vertices)
        m = {std::min(m.x, v.px), std::min(m.y, v.py), std::min(m.z, v.pz)};
    return m;
}

Vec3 MeshData::Max() const {
    Vec3 m{-1e9f, -1e9f, -1e9f};
    for (const auto& v : vertices)
        m = {std::max(m.x, v.px), std::max(m.y, v.py), std::max(m.z, v.pz)};
    return m;
}

MeshData MeshLibrary::Build(std::string_view id) {
    Builder b;
    if (id.starts_with("car_")) {
        Car(b, id);
    } else if (id == "grounds_square") {
        Grounds(b, 4);
    } else if (id == "grounds_round") {
        Grounds(b, kRoundGroundsSides);
    } else if (id == "sphere" || id == "marker") {
        b.Sphere({}, 0.5f, 6, 10, kTinted);
    } else if (id == "cylinder" || id == "buoy") {
        b.Cylinder({}, 0.5f, 0.5f, 1, 1, 12, kTinted, kTinted);
        if (id == "buoy")
            b.Cylinder({0, 0.1f, 0}, 0.51f, 0.51f, 0.2f, 1, 12, {1, 1, 1, 0}, {1, 1, 1, 0});
    } else if (id == "wheel") {
        b.Cylinder({}, 0.5f, 0.5f, 1, 0, 12, kTyre, kTyre);
        b.Cylinder({0, 0, 0}, 0.28f, 0.28f, 1.04f, 0, 8, kRim, kRim);
    } else if (id == "launcher") {
        b.Box({0, 0, 0}, {0.5f, 0.3f, 0.8f}, kTinted);
        for (float x : {-0.12f, 0.12f})
            b.Cylinder({x, 0.05f, 0.1f}, 0.08f, 0.08f, 0.7f, 2, 8, kDark, kDark);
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
        for (int k = 0; k < 3; ++k)
            b.Cylinder({0, -0.5f + (static_cast<float>(k) + 0.5f) / 3, 0}, 0.5f, 0.5f, 0.3f, 1, 10,
                       kTinted, kDark);
    } else if (id == "pillar") {
        b.Cylinder({}, 0.5f, 0.5f, 1, 1, 10, kTinted, kTinted);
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
        // A light cap along the top. The wall stops under it: two tops in one plane would
        // flicker through each other.
        b.Box({0, -0.05f, 0}, {1, 0.9f, 1}, kTinted);
        b.Box({0, 0.45f, 0}, {1.0f, 0.1f, 1.06f}, {0.95f, 0.95f, 0.95f, 0});
    } else {  // cube, floor
        b.Box({}, {1, 1, 1}, kTinted);
    }
    return std::move(b.mesh);
}

}  // namespace ry
