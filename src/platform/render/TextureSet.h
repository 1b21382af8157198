#pragma once
// The world's textures: one picture a layer, every layer kSize x kSize, so the GL backend
// holds them all in one array texture and a mesh of many materials is still one draw. Layer 0
// is plain white (what the primitives without a texture show); the others are the asset
// catalogue's "textures" in the order the file lists them, read from their PNG files once,
// before the first frame that needs them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ry {

class TextureSet {
public:
    static constexpr int kSize = 256;

    // The layer of a texture id; 0 (white) for an unknown one.
    static float Layer(std::string_view id);
    static const std::vector<std::string>& Ids();  // by layer, "white" first
    // RGBA rows of every layer, one after the other. Throws ContentError naming a file that
    // is missing or not a kSize x kSize picture.
    static const std::vector<std::uint8_t>& Pixels();
};

}  // namespace ry
