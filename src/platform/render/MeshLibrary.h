#pragma once
// The game's meshes by asset id: the models of the catalogue from their glTF files (cars,
// wheels, the launcher, the scenery around the arenas), and the simple shapes built in code
// (MeshBuilder): boxes, pick-ups, props, floors and walls, and the sky. All fill the unit cube
// (-0.5..0.5 on each axis) and are scaled to a MeshRenderer's size; only the yards around the
// arenas ("grounds_square", "grounds_round") reach out past it, from a hole that the unit
// square's sides touch. Each vertex carries a colour and how much of the renderer's colour it
// takes (body panels take it, glass and tyres keep their own), so one mesh serves every car
// colour, and a layer of the texture set.
#include <string_view>

#include "platform/render/MeshBuilder.h"

namespace ry {

class MeshLibrary {
public:
    // The mesh of a catalogue id (AssetCatalogue::HasMesh); an unknown id gives the cube. A
    // model's file is read on first use and kept; throws ModelError when it cannot be read.
    static MeshData Build(std::string_view id);
};

}  // namespace ry
