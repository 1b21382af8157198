#pragma once
// The models of the asset script: each a list of parts, one material a part, in the engine's
// frame (left-handed, y up, +z forward) and inside the unit cube like every mesh of the game.
#include <string>
#include <vector>

#include "platform/render/MeshBuilder.h"

namespace ry::assets {

struct Material {
    std::string name;
    std::string texture;  // a texture id, or empty for none
    Color color{1, 1, 1, 1};
    bool paint = false;  // takes the renderer's colour
    bool glow = false;   // lit by itself: lamps
};

struct Part {
    Material material;
    MeshData mesh;
};

struct Model {
    std::string id;
    std::vector<Part> parts;
};

std::vector<Model> MakeModels();

}  // namespace ry::assets
