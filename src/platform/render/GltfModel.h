#pragma once
// Reads a glTF 2.0 model (a .glb, or a .gltf with its buffers) into one MeshData: every
// primitive of every mesh a node of the default scene places, moved by the node's transform.
// A primitive's material names its texture by the picture's file ("textures/tyre.png" is the
// texture set's layer "tyre"); its base colour multiplies the vertices' COLOR_0, and a
// material whose extras say {"paint": 1} takes the renderer's colour (a car's body panels),
// as MeshVertex::tint does. The models are written by scripts/make-assets; a designer may
// replace any of them with a file of the same name.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/render/MeshBuilder.h"

namespace ry {

class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GltfModel {
public:
    // `layerOf` gives the texture layer of a picture's file stem (0 for none). Throws
    // ModelError naming the file when it cannot be read or holds no triangles.
    static MeshData Load(const std::filesystem::path& file,
                         const std::function<float(std::string_view)>& layerOf);
};

}  // namespace ry
