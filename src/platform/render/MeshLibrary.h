#pragma once
// The game's meshes, built in code from their asset ids: low-poly shapes that fill the unit
// cube (-0.5..0.5 on each axis) and are scaled to a MeshRenderer's size; only the yards
// around the arenas ("grounds_square", "grounds_round") reach out past it, from a hole that
// the unit square's sides touch. Each vertex carries a colour and how much of the renderer's
// colour it takes (body panels take it, glass and tyres keep their own), so one mesh serves
// every car colour.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace ry {

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float r, g, b, tint;  // tint 1: multiplied by the renderer's colour; 0: kept as it is
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    // Triangles, clockwise seen from outside (left-handed frame): the renderer culls the
    // faces turned away.
    std::vector<std::uint32_t> indices;

    // Axis-aligned bounds of the vertices.
    Vec3 Min() const;
    Vec3 Max() const;
};

class MeshLibrary {
public:
    // The mesh of a catalogue id (AssetCatalogue::HasMesh); an unknown id gives the cube.
    static MeshData Build(std::string_view id);
};

}  // namespace ry
