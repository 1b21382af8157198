#pragma once
// Builds meshes out of flat quads, boxes, cylinders and spheres: the game's primitives at run
// time (MeshLibrary) and the models the asset script writes to glTF files. Every face gets
// texture coordinates projected along its own normal (so a box's sides are mapped without
// stretching), `uvScale` texture repeats a unit, on the texture layer `layer` of the texture
// set (0 is plain white).
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace ry {

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float r, g, b, tint;  // tint 1: multiplied by the renderer's colour; 0: kept as it is
    float u = 0, v = 0;
    float layer = 0;  // the texture set's layer
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    // Triangles, clockwise seen from outside (left-handed frame): the renderer culls the
    // faces turned away.
    std::vector<std::uint32_t> indices;

    // Axis-aligned bounds of the vertices.
    Vec3 Min() const;
    Vec3 Max() const;
    // Appends `other` moved by `offset` and scaled by `scale` (normals kept: a uniform scale).
    void Append(const MeshData& other, Vec3 offset = {}, float scale = 1);
};

class MeshBuilder {
public:
    MeshData mesh;
    float uvScale = 1;
    float layer = 0;

    void Vertex(Vec3 p, Vec3 n, Color c);
    // A vertex with its own texture coordinates.
    void Vertex(Vec3 p, Vec3 n, Color c, Vec2 uv);
    std::uint32_t next() const { return static_cast<std::uint32_t>(mesh.vertices.size()); }

    // A flat quad a-b-c-d; its normal is (b - a) x (c - a), so it faces the side from which
    // a-b-c-d runs clockwise (the engine's frame is left-handed).
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color);
    // The same with the texture's corners given (u along a-b, v along a-d).
    void QuadUv(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color, Vec2 uv0, Vec2 uv1);
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Color color);
    // A box; `top` shrinks the upper face toward its centre (a cabin with sloped sides).
    void Box(Vec3 c, Vec3 s, Color color, Vec2 top = {1, 1});
    // A cylinder around `axis` (0 x, 1 y, 2 z); `r1` is the radius at the far end (a cone
    // when 0). The side's texture wraps once around it.
    void Cylinder(Vec3 c, float r0, float r1, float length, int axis, int segments, Color side,
                  Color cap);
    void Sphere(Vec3 c, float r, int rings, int segments, Color color);
    // A ring lying flat: a band of quads around y.
    void Ring(float inner, float outer, float height, int segments, Color color);

private:
    Vec2 Project(Vec3 p, Vec3 n) const;
};

}  // namespace ry
