#include "Models.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

namespace ry::assets {
namespace {

constexpr float kPi = 3.14159265358979f;

const Material kPaint{"paint", "paint", {1, 1, 1, 1}, true};
const Material kGlass{"glass", "", {0.1f, 0.14f, 0.2f, 1}};
const Material kTrim{"trim", "", {0.12f, 0.12f, 0.13f, 1}};
const Material kChrome{"chrome", "steel", {1.1f, 1.1f, 1.15f, 1}};
const Material kHeadlight{"headlight", "", {1.0f, 0.96f, 0.82f, 1}, false, true};
const Material kTaillight{"taillight", "", {0.95f, 0.12f, 0.1f, 1}, false, true};
const Material kRubber{"rubber", "tyre", {1, 1, 1, 1}};
const Material kRim{"rim", "rim", {1, 1, 1, 1}};
const Material kSteel{"steel", "steel", {1, 1, 1, 1}};
const Material kDarkSteel{"dark_steel", "steel", {0.45f, 0.45f, 0.48f, 1}};
const Material kRocketTip{"rocket_tip", "", {0.85f, 0.2f, 0.15f, 1}};
const Material kCrowd{"crowd", "crowd", {1, 1, 1, 1}};
const Material kConcrete{"concrete", "concrete", {1, 1, 1, 1}};
const Material kRoof{"roof", "steel", {0.75f, 0.78f, 0.82f, 1}};
const Material kBanner{"banner", "banner", {1, 1, 1, 1}};
const Material kLeaves{"leaves", "foliage", {1, 1, 1, 1}};
const Material kBark{"bark", "", {0.34f, 0.25f, 0.17f, 1}};
const Material kLamp{"lamp", "", {1.0f, 0.98f, 0.9f, 1}, false, true};
const Material kContainerRed{"container_red", "steel", {0.75f, 0.2f, 0.15f, 1}};
const Material kContainerBlue{"container_blue", "steel", {0.2f, 0.38f, 0.65f, 1}};

constexpr Color kWhite{1, 1, 1, 0};

float Hash01(int i, int seed) {
    auto n =
        static_cast<std::uint32_t>(i) * 374761393u + static_cast<std::uint32_t>(seed) * 668265263u;
    n = (n ^ (n >> 13)) * 1274126177u;
    return static_cast<float>((n ^ (n >> 16)) & 0xffffffu) / 16777215.0f;
}

class Parts {
public:
    MeshBuilder& Of(const Material& m) {
        auto it = index_.find(m.name);
        if (it == index_.end()) {
            it = index_.emplace(m.name, parts_.size()).first;
            parts_.push_back({m, MeshBuilder{}});
        }
        return parts_[it->second].second;
    }
    Model Done(std::string id) {
        Model model{std::move(id), {}};
        for (auto& [m, b] : parts_) model.parts.push_back({m, std::move(b.mesh)});
        return model;
    }

private:
    std::deque<std::pair<Material, MeshBuilder>> parts_;  // references stay put as it grows
    std::map<std::string, std::size_t> index_;
};

// A quad facing away from `inside`, whichever way its corners were given.
void OutQuad(MeshBuilder& b, Vec3 a, Vec3 c1, Vec3 c2, Vec3 d, Vec3 inside) {
    const Vec3 n = Vec3::Cross(c1 - a, c2 - a);
    const Vec3 mid = (a + c1 + c2 + d) / 4;
    if (Vec3::Dot(n, mid - inside) >= 0)
        b.Quad(a, c1, c2, d, kWhite);
    else
        b.Quad(a, d, c2, c1, kWhite);
}

// A hull through cross-sections along z: each a width, a floor and a roof line with its top
// corners cut by `bevel`; the ends are closed.
struct Section {
    float z, halfWidth, bottom, top, bevel;
};

void Loft(MeshBuilder& b, const std::vector<Section>& sections) {
    auto ring = [](const Section& s) {
        const float w = s.halfWidth, bv = std::min(s.bevel, std::min(w, s.top - s.bottom) * 0.9f);
        return std::vector<Vec3>{{-w, s.bottom, s.z},   {w, s.bottom, s.z},
                                 {w, s.top - bv, s.z},  {w - bv, s.top, s.z},
                                 {-w + bv, s.top, s.z}, {-w, s.top - bv, s.z}};
    };
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
        const auto r0 = ring(sections[i]), r1 = ring(sections[i + 1]);
        const Vec3 inside{0, (sections[i].bottom + sections[i].top) / 2,
                          (sections[i].z + sections[i + 1].z) / 2};
        for (std::size_t k = 0; k < r0.size(); ++k) {
            const std::size_t n = (k + 1) % r0.size();
            OutQuad(b, r0[k], r0[n], r1[n], r1[k], inside);
        }
    }
    for (const Section* s : {&sections.front(), &sections.back()}) {
        const auto r = ring(*s);
        const float out = s == &sections.front() ? -1.0f : 1.0f;
        const Vec3 inside{0, (s->bottom + s->top) / 2, s->z - out};
        OutQuad(b, r[0], r[1], r[2], r[5], inside);
        OutQuad(b, r[5], r[2], r[3], r[4], inside);
    }
}

void OutBox(MeshBuilder& b, Vec3 c, Vec3 s) {
    b.Box(c, s, kWhite);
}

struct CarDesign {
    // Fractions of the unit box. The body's sill and belt line, the nose and tail heights.
    float sill = -0.3f, belt = 0.2f, nose = 0.05f, tail = 0.12f;
    float cabinFront = 0.22f, cabinBack = -0.3f, roof = 0.5f, cabinWidth = 0.4f;
    float windscreenRake = 0.12f, rearRake = 0.08f;
    bool bullBar = false, spoiler = false, spikes = false, turret = false, bed = false;
    bool roofRack = false, armour = false, stacks = false, blower = false, blades = false;
    bool roofLights = false, scoop = false, spare = false;
};

CarDesign DesignOf(const std::string& id) {
    CarDesign d;
    if (id == "car_scrapper") {  // the all-rounder: a beaten saloon, a spare on its roof rack
        d.roofRack = true;
        d.spare = true;
    } else if (id == "car_bulldog") {  // a pick-up with a bull bar and lights on the roof
        d.bullBar = true;
        d.bed = true;
        d.roofLights = true;
        d.cabinFront = 0.28f;
        d.cabinBack = -0.05f;
        d.belt = 0.22f;
        d.nose = 0.12f;
        d.tail = 0.2f;
    } else if (id == "car_hornet") {  // light and quick: a low wedge with a wing
        d.spoiler = true;
        d.scoop = true;
        d.belt = 0.05f;
        d.nose = -0.12f;
        d.tail = 0.05f;
        d.roof = 0.5f;
        d.cabinFront = 0.12f;
        d.cabinBack = -0.25f;
        d.cabinWidth = 0.36f;
        d.windscreenRake = 0.2f;
        d.rearRake = 0.15f;
    } else if (id == "car_juggernaut") {  // heavy: an armoured van with a turret ring
        d.armour = true;
        d.turret = true;
        d.bullBar = true;
        d.belt = 0.15f;
        d.nose = 0.1f;
        d.tail = 0.2f;
        d.cabinFront = 0.3f;
        d.cabinBack = -0.45f;
        d.cabinWidth = 0.45f;
        d.windscreenRake = 0.05f;
        d.rearRake = 0.0f;
    } else if (id == "car_titan") {  // the heaviest: spiked, plated, with exhaust stacks
        d.armour = true;
        d.spikes = true;
        d.stacks = true;
        d.bullBar = true;
        d.spoiler = true;
        d.belt = 0.18f;
        d.nose = 0.08f;
        d.cabinFront = 0.18f;
        d.cabinBack = -0.28f;
        d.cabinWidth = 0.42f;
    } else if (id == "car_brawler") {  // a muscle car with a bull bar
        d.bullBar = true;
        d.scoop = true;
        d.belt = 0.12f;
        d.nose = 0.0f;
        d.cabinFront = 0.1f;
        d.cabinBack = -0.3f;
    } else if (id == "car_charger") {  // a hot rod: supercharger through the bonnet, a wing
        d.blower = true;
        d.spoiler = true;
        d.belt = 0.08f;
        d.nose = -0.08f;
        d.tail = 0.1f;
        d.cabinFront = 0.0f;
        d.cabinBack = -0.35f;
        d.cabinWidth = 0.37f;
        d.windscreenRake = 0.16f;
    } else if (id == "car_tank") {  // a box on wheels with a turret
        d.armour = true;
        d.turret = true;
        d.belt = 0.25f;
        d.nose = 0.2f;
        d.tail = 0.25f;
        d.cabinFront = 0.15f;
        d.cabinBack = -0.35f;
        d.cabinWidth = 0.44f;
        d.windscreenRake = 0.02f;
        d.rearRake = 0.02f;
        d.roof = 0.48f;
    } else if (id == "car_spinner") {  // blades all round and spikes at the front
        d.blades = true;
        d.spikes = true;
        d.belt = 0.15f;
        d.cabinFront = 0.15f;
        d.cabinBack = -0.2f;
        d.cabinWidth = 0.38f;
    }
    return d;
}

// A car as seen from afar (`far`) keeps its outline, glass and lamps, and drops the rest.
Model Car(const std::string& id, bool far) {
    const CarDesign d = DesignOf(id);
    Parts parts;
    MeshBuilder& paint = parts.Of(kPaint);
    MeshBuilder& trim = parts.Of(kTrim);
    MeshBuilder& glass = parts.Of(kGlass);
    MeshBuilder& chrome = parts.Of(kChrome);
    MeshBuilder& head = parts.Of(kHeadlight);
    MeshBuilder& tailLight = parts.Of(kTaillight);
    paint.uvScale = 1;

    // The body: from the rear bumper to the nose, rising to the belt line behind the bonnet.
    const float s = d.sill, w = 0.5f;
    Loft(paint, {{-0.5f, w * 0.94f, s + 0.04f, d.tail, 0.05f},
                 {-0.42f, w, s, d.belt + 0.02f, 0.07f},
                 {d.cabinFront, w, s, d.belt, 0.07f},
                 {0.42f, w * 0.98f, s, d.nose + 0.03f, 0.06f},
                 {0.5f, w * 0.9f, s + 0.05f, d.nose - 0.02f, 0.05f}});
    // The greenhouse: glass all round, the roof panel over it in the body's colour.
    const float cw = d.cabinWidth;
    const float gTop = d.roof - 0.05f;
    Loft(glass, {{d.cabinBack, cw, d.belt - 0.01f, d.belt + 0.01f, 0.01f},
                 {d.cabinBack + d.rearRake, cw * 0.92f, d.belt - 0.01f, gTop, 0.05f},
                 {d.cabinFront - d.windscreenRake, cw * 0.92f, d.belt - 0.01f, gTop, 0.05f},
                 {d.cabinFront, cw, d.belt - 0.01f, d.belt + 0.01f, 0.01f}});
    Loft(paint, {{d.cabinBack + d.rearRake - 0.01f, cw * 0.9f, gTop, d.roof, 0.03f},
                 {d.cabinFront - d.windscreenRake + 0.01f, cw * 0.9f, gTop, d.roof, 0.03f}});
    if (far) {
        // The lamps as flat faces on the body's ends.
        for (float x : {-0.34f, 0.34f}) {
            const float hy = d.nose - 0.08f, ty = d.tail - 0.08f;
            head.Quad({x + 0.08f, hy - 0.035f, 0.51f}, {x + 0.08f, hy + 0.035f, 0.51f},
                      {x - 0.08f, hy + 0.035f, 0.51f}, {x - 0.08f, hy - 0.035f, 0.51f}, kWhite);
            tailLight.Quad({x - 0.09f, ty - 0.03f, -0.51f}, {x - 0.09f, ty + 0.03f, -0.51f},
                           {x + 0.09f, ty + 0.03f, -0.51f}, {x + 0.09f, ty - 0.03f, -0.51f},
                           kWhite);
        }
        return parts.Done(id + "_far");
    }
    // Pillars between the windows.
    for (float x : {-cw * 0.93f, cw * 0.93f}) {
        OutBox(paint, {x, (d.belt + gTop) / 2, d.cabinFront - d.windscreenRake * 0.5f},
               {0.03f, gTop - d.belt, 0.04f});
        OutBox(paint, {x, (d.belt + gTop) / 2, (d.cabinFront + d.cabinBack) / 2},
               {0.03f, gTop - d.belt, 0.03f});
    }
    // Bumpers, sills and wheel arches.
    OutBox(trim, {0, s + 0.08f, 0.505f}, {0.96f, 0.12f, 0.05f});
    OutBox(trim, {0, s + 0.08f, -0.505f}, {0.96f, 0.12f, 0.05f});
    for (float x : {-0.505f, 0.505f}) {
        OutBox(trim, {x, s + 0.03f, 0}, {0.03f, 0.06f, 0.5f});
        for (float z : {-0.32f, 0.32f})
            OutBox(trim, {x * 1.02f, s + 0.22f, z}, {0.05f, 0.06f, 0.26f});
    }
    // The grille, the lamps front and back.
    OutBox(trim, {0, d.nose - 0.09f, 0.505f}, {0.42f, 0.1f, 0.02f});
    for (float x : {-0.34f, 0.34f}) {
        OutBox(head, {x, d.nose - 0.08f, 0.505f}, {0.16f, 0.07f, 0.03f});
        OutBox(tailLight, {x, d.tail - 0.08f, -0.505f}, {0.18f, 0.06f, 0.03f});
    }
    // Exhausts.
    for (float x : {-0.25f, 0.25f}) OutBox(chrome, {x, s + 0.05f, -0.5f}, {0.05f, 0.05f, 0.06f});

    if (d.bullBar) {
        OutBox(chrome, {0, s + 0.12f, 0.55f}, {0.9f, 0.05f, 0.04f});
        OutBox(chrome, {0, s + 0.26f, 0.55f}, {0.8f, 0.04f, 0.04f});
        for (float x : {-0.3f, 0.3f}) OutBox(chrome, {x, s + 0.19f, 0.55f}, {0.04f, 0.2f, 0.04f});
    }
    if (d.spoiler) {
        OutBox(paint, {0, d.tail + 0.16f, -0.45f}, {0.92f, 0.03f, 0.1f});
        for (float x : {-0.32f, 0.32f})
            OutBox(trim, {x, d.tail + 0.08f, -0.45f}, {0.03f, 0.14f, 0.04f});
    }
    if (d.spikes)
        for (float x : {-0.36f, -0.12f, 0.12f, 0.36f})
            chrome.Cylinder({x, s + 0.19f, 0.55f}, 0.04f, 0.0f, 0.1f, 2, 6, kWhite, kWhite);
    if (d.turret) {
        const float z = (d.cabinFront + d.cabinBack) / 2 - d.rearRake;
        parts.Of(kDarkSteel)
            .Cylinder({0, d.roof + 0.03f, z}, 0.14f, 0.12f, 0.06f, 1, 10, kWhite, kWhite);
    }
    if (d.bed) {
        // The load bed behind the cab: its floor and its tailgate rail.
        OutBox(trim, {0, d.belt - 0.02f, (d.cabinBack - 0.45f) / 2},
               {0.86f, 0.02f, -0.45f - d.cabinBack});
        for (float x : {-0.47f, 0.47f})
            OutBox(paint, {x, d.belt + 0.05f, (d.cabinBack - 0.45f) / 2},
                   {0.04f, 0.1f, -0.45f - d.cabinBack});
        OutBox(paint, {0, d.belt + 0.05f, -0.47f}, {0.94f, 0.1f, 0.04f});
    }
    if (d.roofRack) {
        const float z = (d.cabinFront - d.windscreenRake + d.cabinBack + d.rearRake) / 2;
        for (float x : {-0.3f, 0.3f}) OutBox(chrome, {x, d.roof + 0.03f, z}, {0.03f, 0.03f, 0.3f});
        for (float dz : {-0.12f, 0.12f})
            OutBox(chrome, {0, d.roof + 0.045f, z + dz}, {0.62f, 0.02f, 0.02f});
    }
    if (d.spare) {
        const float z = (d.cabinFront - d.windscreenRake + d.cabinBack + d.rearRake) / 2;
        parts.Of(kRubber).Cylinder({0, d.roof + 0.05f, z}, 0.14f, 0.14f, 0.06f, 1, 8, kWhite,
                                   kWhite);
    }
    if (d.roofLights)
        for (float x : {-0.24f, -0.08f, 0.08f, 0.24f}) {
            OutBox(trim, {x, d.roof + 0.04f, d.cabinFront - d.windscreenRake},
                   {0.1f, 0.07f, 0.05f});
            OutBox(head, {x, d.roof + 0.04f, d.cabinFront - d.windscreenRake + 0.028f},
                   {0.08f, 0.05f, 0.01f});
        }
    if (d.armour) {
        // Plates over the flanks and mesh over the windscreen.
        for (float x : {-0.515f, 0.515f})
            OutBox(parts.Of(kDarkSteel), {x, (s + d.belt) / 2, 0},
                   {0.02f, (d.belt - s) * 0.55f, 0.6f});
        for (int k = 0; k < 4; ++k)
            OutBox(parts.Of(kDarkSteel),
                   {-0.3f + 0.2f * static_cast<float>(k), (d.belt + d.roof) / 2,
                    d.cabinFront - d.windscreenRake / 2 + 0.02f},
                   {0.02f, d.roof - d.belt, 0.02f});
    }
    if (d.stacks)
        for (float x : {-0.36f, 0.36f})
            chrome.Cylinder({x, d.roof - 0.12f, d.cabinBack - 0.02f}, 0.035f, 0.03f, 0.3f, 1, 8,
                            kWhite, kWhite);
    if (d.blower) {
        OutBox(chrome, {0, d.nose + 0.1f, 0.3f}, {0.2f, 0.14f, 0.18f});
        OutBox(trim, {0, d.nose + 0.19f, 0.3f}, {0.24f, 0.04f, 0.12f});
    }
    if (d.scoop) OutBox(trim, {0, d.nose + 0.06f, 0.3f}, {0.22f, 0.05f, 0.14f});
    if (d.blades)
        for (int k = 0; k < 2; ++k) {
            const float z = k == 0 ? 0.2f : -0.2f;
            for (float x : {-0.55f, 0.55f})
                OutBox(chrome, {x, s + 0.14f, z}, {0.06f, 0.03f, 0.22f});
        }
    return parts.Done(id);
}

// A flat disc facing along x (`side` -1 or +1), mapped flat: a rim, a hub.
void Disc(MeshBuilder& b, float x, float side, float r, int segments) {
    const std::uint32_t centre = b.next();
    const Vec3 n{side, 0, 0};
    b.Vertex({x, 0, 0}, n, kWhite, {0.5f, 0.5f});
    for (int k = 0; k <= segments; ++k) {
        const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
        const float y = std::sin(a) * r, z = std::cos(a) * r;
        b.Vertex({x, y, z}, n, kWhite, {0.5f + z / (2 * r), 0.5f - y / (2 * r)});
    }
    for (int k = 0; k < segments; ++k) {
        const auto a = centre + 1 + static_cast<std::uint32_t>(k);
        // Clockwise seen from outside, on either face.
        if (side > 0)
            b.mesh.indices.insert(b.mesh.indices.end(), {centre, a + 1, a});
        else
            b.mesh.indices.insert(b.mesh.indices.end(), {centre, a, a + 1});
    }
}

// The tread: the outside of a band round x, wrapped once by the texture.
void Tread(MeshBuilder& b, float r, float halfWidth, int segments) {
    for (int k = 0; k < segments; ++k) {
        const float f0 = static_cast<float>(k) / static_cast<float>(segments);
        const float f1 = static_cast<float>(k + 1) / static_cast<float>(segments);
        auto at = [&](float f, float x) {
            const float a = 2 * kPi * f;
            return Vec3{x, std::sin(a) * r, std::cos(a) * r};
        };
        const Vec3 p[4] = {at(f0, -halfWidth), at(f1, -halfWidth), at(f1, halfWidth),
                           at(f0, halfWidth)};
        const Vec3 n = Vec3::Cross(p[1] - p[0], p[2] - p[0]);
        const Vec3 out = (p[0] + p[1] + p[2] + p[3]) / 4;
        const bool flip = Vec3::Dot(n, out) < 0;
        const std::uint32_t i = b.next();
        const Vec3 nn = (flip ? n * -1.0f : n).Normalized();
        b.Vertex(p[0], nn, kWhite, {f0, 0});
        b.Vertex(p[1], nn, kWhite, {f1, 0});
        b.Vertex(p[2], nn, kWhite, {f1, 1});
        b.Vertex(p[3], nn, kWhite, {f0, 1});
        if (flip)
            b.mesh.indices.insert(b.mesh.indices.end(), {i, i + 2, i + 1, i, i + 3, i + 2});
        else
            b.mesh.indices.insert(b.mesh.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    }
}

// A wheel across x: a treaded tyre, sidewalls, and a rim of five spokes that shows it turn;
// seen from afar (`far`), a band and two discs. Only faces that can be seen are built: the
// renderer shades every vertex of every wheel on the field.
Model Wheel(bool far) {
    Parts parts;
    MeshBuilder& rubber = parts.Of(kRubber);
    const int segments = far ? 8 : 12;
    Tread(rubber, 0.5f, 0.45f, segments);
    MeshBuilder& rim = parts.Of(kRim);
    for (float side : {-1.0f, 1.0f}) {
        if (far) {
            Disc(rim, side * 0.45f, side, 0.5f, segments);
            continue;
        }
        // The sidewall: a ring from the tread down to the rim.
        for (int k = 0; k < segments; ++k) {
            const float a0 = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
            const float a1 = 2 * kPi * static_cast<float>(k + 1) / static_cast<float>(segments);
            auto at = [&](float a, float r) {
                return Vec3{side * 0.45f, std::sin(a) * r, std::cos(a) * r};
            };
            OutQuad(rubber, at(a0, 0.33f), at(a1, 0.33f), at(a1, 0.5f), at(a0, 0.5f),
                    Vec3{side * -1.0f, 0, 0});
        }
        Disc(rim, side * 0.44f, side, 0.33f, segments);
        MeshBuilder& spokes = parts.Of(kChrome);
        for (int k = 0; k < 5; ++k) {
            const float a = 2 * kPi * static_cast<float>(k) / 5;
            const Vec3 dir{0, std::sin(a), std::cos(a)};
            const Vec3 across = Vec3{0, -dir.z, dir.y} * 0.04f;
            const Vec3 c = Vec3{side * 0.46f, 0, 0} + dir * 0.17f, along = dir * 0.15f;
            OutQuad(spokes, c - along - across, c + along - across, c + along + across,
                    c - along + across, Vec3{0, 0, 0});
        }
        Disc(spokes, side * 0.47f, side, 0.08f, 6);
    }
    return parts.Done(far ? "wheel_far" : "wheel");
}

// The launcher: a turntable, a cradle and four tubes with red warheads showing.
Model Launcher() {
    Parts parts;
    MeshBuilder& paint = parts.Of(kPaint);
    OutBox(paint, {0, -0.1f, 0}, {0.6f, 0.1f, 0.7f});
    parts.Of(kDarkSteel).Cylinder({0, -0.02f, 0}, 0.2f, 0.2f, 0.08f, 1, 10, kWhite, kWhite);
    OutBox(paint, {0, 0.05f, -0.05f}, {0.5f, 0.18f, 0.6f});
    for (float x : {-0.12f, 0.12f})
        for (float y : {0.06f, 0.2f}) {
            parts.Of(kDarkSteel).Cylinder({x, y, 0.05f}, 0.07f, 0.07f, 0.75f, 2, 8, kWhite, kWhite);
            parts.Of(kRocketTip).Cylinder({x, y, 0.43f}, 0.05f, 0.0f, 0.06f, 2, 8, kWhite, kWhite);
        }
    return parts.Done("launcher");
}

// The yard's furniture around an arena whose walls' outer faces stand 31 m from its middle
// (the smallest arenas; the scene scales the whole yard with the arena): banner boards just
// outside the walls, stands full of people on three sides, floodlights, a pit corner of
// containers and trees out to where the fog takes them. In metres, divided down into the
// unit cube at the end (the yard model is six arena widths across).
// On Low (`low`) the yard keeps its stands, boards and floodlights, with fewer tiers and no
// trees.
Model Scenery(bool round, bool low) {
    constexpr float kWallOut = 31, kUnit = 6 * 2 * kWallOut;
    Parts parts;
    // Around the arena: position and outward direction at fraction t of the way round, and
    // the length of the stretch it stands on.
    auto around = [&](float t, float distance) {
        if (round) {
            const float a = 2 * kPi * t;
            const Vec3 out{std::cos(a), 0, std::sin(a)};
            return std::pair{out * distance, out};
        }
        const int side = std::min(static_cast<int>(t * 4), 3);
        const float f = t * 4 - static_cast<float>(side) - 0.5f;
        static const Vec3 outs[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
        const Vec3 out = outs[side];
        const Vec3 along{out.z, 0, -out.x};
        return std::pair{out * distance + along * (f * 2 * distance), out};
    };
    // A box turned to face `out`.
    auto facing = [](MeshBuilder& b, Vec3 at, Vec3 out, float width, float height, float depth) {
        const Vec3 along{out.z, 0, -out.x};
        const Vec3 hw = along * (width / 2), hd = out * (depth / 2);
        const Vec3 up{0, height, 0};
        const Vec3 p[8] = {at - hw - hd,      at + hw - hd,      at + hw + hd,
                           at - hw + hd,      at - hw - hd + up, at + hw - hd + up,
                           at + hw + hd + up, at - hw + hd + up};
        const Vec3 c = at + up * 0.5f;
        const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                 {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        for (const auto& f : faces) OutQuad(b, p[f[0]], p[f[1]], p[f[2]], p[f[3]], c);
    };

    // Banner boards on posts all the way round.
    const int boards = low ? (round ? 16 : 12) : (round ? 48 : 40);
    for (int k = 0; k < boards; ++k) {
        const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(boards);
        auto [at, out] = around(t, kWallOut + 2.5f);
        const float length = round ? 2 * kPi * (kWallOut + 2.5f) / static_cast<float>(boards)
                                   : 8 * (kWallOut + 2.5f) / static_cast<float>(boards);
        MeshBuilder& banner = parts.Of(kBanner);
        banner.uvScale = 1.0f / 18;
        facing(banner, at + Vec3{0, 0.3f, 0}, out, length * 0.98f, 1.3f, 0.15f);
        facing(parts.Of(kSteel), at, out, 0.12f, 1.7f, 0.12f);
    }
    // Stands: stepped tiers of people, a back wall and a roof on columns.
    const int stands = round ? 6 : 3;
    for (int k = 0; k < stands; ++k) {
        const float t = round ? (static_cast<float>(k) + 0.25f) / static_cast<float>(stands)
                              : (static_cast<float>(k) + 0.5f) / 4.0f;
        const float width = round ? 34.0f : 46.0f;
        for (int tier = 0; tier < 6; tier += low ? 3 : 1) {
            auto [at, out] = around(t, kWallOut + 6 + 2.2f * static_cast<float>(tier));
            MeshBuilder& crowd = parts.Of(kCrowd);
            crowd.uvScale = 1.0f / 6;
            facing(crowd, at, out, width, 1.0f + 1.1f * static_cast<float>(tier),
                   low ? 6.6f : 2.2f);
        }
        auto [back, out] = around(t, kWallOut + 6 + 2.2f * 6 + 0.3f);
        facing(parts.Of(kConcrete), back, out, width + 1, 8.5f, 0.6f);
        auto [mid, out2] = around(t, kWallOut + 12);
        facing(parts.Of(kRoof), mid + Vec3{0, 10.5f, 0}, out2, width + 2, 0.4f, 16);
        const Vec3 along{out2.z, 0, -out2.x};
        for (float f : {-0.45f, 0.0f, 0.45f}) {
            auto [col, o] = around(t, kWallOut + 6.5f);
            facing(parts.Of(kSteel), col + along * (f * width), o, 0.3f, 10.5f, 0.3f);
        }
    }
    // Floodlights: a mast and a head of lamps turned to the arena.
    const int masts = round ? 6 : 4;
    for (int k = 0; k < masts; ++k) {
        Vec3 at, out;
        if (round) {
            const float a = 2 * kPi * (static_cast<float>(k) + 0.75f) / static_cast<float>(masts);
            out = {std::cos(a), 0, std::sin(a)};
            at = out * (kWallOut + 9);
        } else {
            const float sx = k % 2 ? 1.0f : -1.0f, sz = k / 2 ? 1.0f : -1.0f;
            at = {sx * (kWallOut + 7), 0, sz * (kWallOut + 7)};
            out = Vec3{sx, 0, sz}.Normalized();
        }
        parts.Of(kSteel).Cylinder(at + Vec3{0, 12, 0}, 0.45f, 0.3f, 24, 1, 8, kWhite, kWhite);
        facing(parts.Of(kDarkSteel), at + Vec3{0, 23.5f, 0}, out, 5, 3, 0.7f);
        facing(parts.Of(kLamp), at + Vec3{0, 23.8f, 0} - out * 0.4f, out, 4.4f, 2.4f, 0.1f);
    }
    if (!round) {
        // The pit corner on the fourth side: containers and a stack of tyres.
        for (int k = 0; k < 5; ++k) {
            const Vec3 at{-18.0f + 8.5f * static_cast<float>(k), 0,
                          -(kWallOut + 9 + (k % 2) * 3.0f)};
            facing(parts.Of(k % 2 ? kContainerBlue : kContainerRed), at, {0, 0, -1}, 6, 2.6f, 2.5f);
        }
        for (int k = 0; k < 6; ++k)
            parts.Of(kRubber).Cylinder(
                {24.0f, 0.25f + 0.5f * static_cast<float>(k), -(kWallOut + 8)}, 0.8f, 0.8f, 0.45f,
                1, 10, kWhite, kWhite);
    }
    // Trees, in a belt from beyond the stands out into the fog.
    for (int k = 0; k < (low ? 0 : 64); ++k) {
        const float a = 2 * kPi * Hash01(k, 1);
        const float r = 62 + 95 * Hash01(k, 2);
        const Vec3 at{std::cos(a) * r, 0, std::sin(a) * r};
        if (!round && std::max(std::fabs(at.x), std::fabs(at.z)) < 60) continue;
        const float h = 7 + 7 * Hash01(k, 3);
        MeshBuilder& leaves = parts.Of(kLeaves);
        leaves.uvScale = 0.25f;
        parts.Of(kBark).Cylinder(at + Vec3{0, h * 0.2f, 0}, 0.3f, 0.25f, h * 0.4f, 1, 5, kWhite,
                                 kWhite);
        leaves.Cylinder(at + Vec3{0, h * 0.55f, 0}, h * 0.32f, 0.0f, h * 0.55f, 1, 7, kWhite,
                        kWhite);
        leaves.Cylinder(at + Vec3{0, h * 0.82f, 0}, h * 0.22f, 0.0f, h * 0.4f, 1, 7, kWhite,
                        kWhite);
    }
    Model model =
        parts.Done(std::string(round ? "scenery_round" : "scenery_square") + (low ? "_low" : ""));
    for (Part& part : model.parts)
        for (MeshVertex& v : part.mesh.vertices) {
            v.px /= kUnit;
            v.py /= kUnit;
            v.pz /= kUnit;
        }
    return model;
}

}  // namespace

std::vector<Model> MakeModels() {
    std::vector<Model> models;
    for (const char* id : {"car_scrapper", "car_bulldog", "car_hornet", "car_juggernaut",
                           "car_titan", "car_brawler", "car_charger", "car_tank", "car_spinner"}) {
        models.push_back(Car(id, false));
        models.push_back(Car(id, true));
    }
    models.push_back(Wheel(false));
    models.push_back(Wheel(true));
    models.push_back(Launcher());
    for (bool low : {false, true}) {
        models.push_back(Scenery(false, low));
        models.push_back(Scenery(true, low));
    }
    return models;
}

}  // namespace ry::assets
