#pragma once
// The procedural textures of the asset script: tileable pictures kSize pixels square, drawn
// from fixed seeds so that a run writes the same bytes every time.
#include <cstdint>
#include <string>
#include <vector>

namespace ry::assets {

struct Picture {
    int size = 0;
    int channels = 3;  // 3 opaque, 4 with alpha
    std::vector<std::uint8_t> pixels;
};

// Every texture by its catalogue id.
std::vector<std::pair<std::string, Picture>> MakeTextures(int size);

}  // namespace ry::assets
