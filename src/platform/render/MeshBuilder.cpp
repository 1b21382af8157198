/*
 * Generates triangle meshes for simple solids. The shapes work out corner positions and pass them
 * through Quad, Triangle or Vertex, which append to the builder's one mesh; the current uvScale
 * and layer are read as vertices are added, so they have to be set before a shape is drawn. Flat
 * faces get their own vertices and a normal from their corner order, while Sphere shares vertices
 * for smooth shading.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace ry {
namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

// An empty mesh gives 1e9 here and -1e9 from Max, so a minimum above the maximum means no
// vertices.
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

// Scales first, then moves: x = 2 with scale 0.5 and offset 3 lands at 4. Normals are left alone,
// which holds for a positive uniform scale. `other` must be a different mesh, because it is read
// while this one's vectors grow.
void MeshData::Append(const MeshData& other, Vec3 offset, float scale) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (MeshVertex v : other.vertices) {
        v.px = v.px * scale + offset.x;
        v.py = v.py * scale + offset.y;
        v.pz = v.pz * scale + offset.z;
        vertices.push_back(v);
    }
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

// Drops the axis the normal leans on most, with ties going to y, then x. For n = (1, 0, 0), p =
// (5, 2, 3) and uvScale 0.5 the result is (1.5, -1). Using positions rather than corners lets a
// texture run on across adjoining faces in one plane.
Vec2 MeshBuilder::Project(Vec3 p, Vec3 n) const {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    Vec2 uv = ay >= ax && ay >= az ? Vec2{p.x, p.z} : ax >= az ? Vec2{p.z, p.y} : Vec2{p.x, p.y};
    return {uv.x * uvScale, -uv.y * uvScale};
}

void MeshBuilder::Vertex(Vec3 p, Vec3 n, Color c) {
    Vertex(p, n, c, Project(p, n));
}

void MeshBuilder::Vertex(Vec3 p, Vec3 n, Color c, Vec2 uv) {
    // The colour's alpha goes into the slot after blue, which is MeshVertex::tint, not an opacity.
    mesh.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y, layer});
}

// Corners go round the face, clockwise as seen from its front; reversing them turns both the
// normal and the winding. The normal comes from a, b and c alone, so these must not lie on one
// line and d should lie in their plane.
void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
    const Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
    const std::uint32_t i = next();
    for (Vec3 p : {a, b, c, d}) Vertex(p, n, color);
    mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

// Here uv0 belongs to corner d and uv1 to corner b: with (0, 0) and (1, 1), a gets (0, 1) and c
// gets (1, 0).
void MeshBuilder::QuadUv(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color, Vec2 uv0, Vec2 uv1) {
    const Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
    const std::uint32_t i = next();
    Vertex(a, n, color, {uv0.x, uv1.y});
    Vertex(b, n, color, {uv1.x, uv1.y});
    Vertex(c, n, color, {uv1.x, uv0.y});
    Vertex(d, n, color, {uv0.x, uv0.y});
    mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Color color) {
    const Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
    const std::uint32_t i = next();
    for (Vec3 p : {a, b, c}) Vertex(p, n, color);
    mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 2});
}

// `top` shrinks the upper face about the centre, x by top.x and z by top.y: a width of 2 with
// top.x = 0.5 leaves the top from -0.5 to +0.5, and the sides slope to meet it.
void MeshBuilder::Box(Vec3 c, Vec3 s, Color color, Vec2 top) {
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

// r0 is the radius at the negative end of the axis and r1 at the positive end; an r1 of 0 makes a
// cone. Each segment has its own vertices and one normal, so the side is faceted.
void MeshBuilder::Cylinder(Vec3 c, float r0, float r1, float length, int axis, int segments,
                           Color side, Color cap) {
    auto at = [&](float a, float along, float r) {
        float u = std::cos(a) * r, v = std::sin(a) * r;
        // Cyclic turns of the y-axis layout, so every axis keeps the faces' winding.
        if (axis == 0) return Vec3{c.x + along, c.y + v, c.z + u};
        if (axis == 1) return Vec3{c.x + u, c.y + along, c.z + v};
        return Vec3{c.x + v, c.y + u, c.z + along};
    };
    const float h = length / 2;
    for (int k = 0; k < segments; ++k) {
        const float f0 = static_cast<float>(k) / static_cast<float>(segments);
        // Reaches exactly 1 on the last segment instead of returning to 0, so the texture does not
        // run backwards across the seam.
        const float f1 = static_cast<float>(k + 1) / static_cast<float>(segments);
        const float a0 = 2 * kPi * f0, a1 = 2 * kPi * f1;
        Vec3 p00 = at(a0, -h, r0), p10 = at(a1, -h, r0);
        Vec3 p01 = at(a0, h, r1), p11 = at(a1, h, r1);
        if (r1 > 0) {
            // Around and along: a tread or a label wraps the side once.
            const Vec3 n = Vec3::Cross(p01 - p00, p11 - p00).Normalized();
            const std::uint32_t i = next();
            Vertex(p00, n, side, {f0, 0});
            Vertex(p01, n, side, {f0, length * uvScale});
            Vertex(p11, n, side, {f1, length * uvScale});
            Vertex(p10, n, side, {f1, 0});
            mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
        } else {
            // At a cone's tip p01 and p11 are the same point, so one triangle closes the segment.
            Triangle(p00, p01, p10, side);
        }
        // Radius 0 gives the centres of the two ends. The far cap is left out for a cone, and its
        // corners run the other way round so that it faces outwards.
        Vec3 c0 = at(0, -h, 0), c1 = at(0, h, 0);
        Triangle(c0, p00, p10, cap);
        if (r1 > 0) Triangle(c1, p11, p01, cap);
    }
}

// Lays out (rings + 1) * (segments + 1) vertices, from the +y pole down: 8 rings and 12 segments
// make 117. The last column repeats the first one's positions with u = 1, which the texture seam
// needs.
void MeshBuilder::Sphere(Vec3 c, float r, int rings, int segments, Color color) {
    const std::uint32_t base = next();
    for (int i = 0; i <= rings; ++i) {
        const float t = kPi * static_cast<float>(i) / static_cast<float>(rings);
        for (int k = 0; k <= segments; ++k) {
            const float f = static_cast<float>(k) / static_cast<float>(segments);
            const float a = 2 * kPi * f;
            Vec3 n{std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a)};
            Vertex(c + n * r, n, color, {f, t / kPi});
        }
    }
    // One row of the grid, including the repeated column: with 12 segments, the vertex below a is
    // a + 13.
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int i = 0; i < rings; ++i)
        for (int k = 0; k < segments; ++k) {
            std::uint32_t a =
                base + static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(k);
            mesh.indices.insert(mesh.indices.end(),
                                {a, a + 1, a + row, a + 1, a + row + 1, a + row});
        }
}

// Centred on the origin, with a top, an outer wall and an inner wall but no underside. `inner`
// must be above 0, since the top face's first two corners would otherwise coincide and give Quad
// no normal.
void MeshBuilder::Ring(float inner, float outer, float height, int segments, Color color) {
    for (int k = 0; k < segments; ++k) {
        const float a0 = 2 * kPi * static_cast<float>(k) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(k + 1) / static_cast<float>(segments);
        Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        const float y = height / 2;
        Vec3 up{0, y, 0};
        Quad(d0 * inner + up, d1 * inner + up, d1 * outer + up, d0 * outer + up, color);
        Quad(d0 * outer - up, d0 * outer + up, d1 * outer + up, d1 * outer - up, color);
        Quad(d1 * inner - up, d1 * inner + up, d0 * inner + up, d0 * inner - up, color);
    }
}

}  // namespace ry
