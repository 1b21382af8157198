/*
 * Gives texture ids their layer numbers and loads the pixels of those layers into one buffer. Ids
 * and Pixels both put white first and then walk AssetCatalogue::TextureFiles(), so a number from
 * Layer picks the matching block of Pixels; a change of order in one needs the same in the other.
 * Both results are built on first use and kept.
 */
#include "platform/render/TextureSet.h"

#include <algorithm>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "platform/content/Content.h"
#include "platform/render/AssetCatalogue.h"

namespace ry {

const std::vector<std::string>& TextureSet::Ids() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> out{"white"};
        for (const auto& [id, file] : AssetCatalogue::TextureFiles()) out.push_back(id);
        return out;
    }();
    return ids;
}

float TextureSet::Layer(std::string_view id) {
    const auto& ids = Ids();
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? 0.0f : static_cast<float>(it - ids.begin());
}

const std::vector<std::uint8_t>& TextureSet::Pixels() {
    static std::unique_ptr<const std::vector<std::uint8_t>> pixels;
    if (pixels) return *pixels;
    constexpr std::size_t kLayerBytes = static_cast<std::size_t>(kSize) * kSize * 4;
    std::vector<std::uint8_t> out(kLayerBytes, 255);
    for (const auto& [id, file] : AssetCatalogue::TextureFiles()) {
        const std::filesystem::path path = AssetCatalogue::AssetsDir() / file;
        int w = 0, h = 0, n = 0;
        stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!data)
            throw ContentError("catalogue.json", "textures." + id,
                               path.string() + " cannot be read");
        // The copy below takes kLayerBytes (256 * 256 * 4 = 262144) from `data`, so another size
        // must be turned away first.
        if (w != kSize || h != kSize) {
            stbi_image_free(data);
            throw ContentError(
                "catalogue.json", "textures." + id,
                path.string() + " is not " + std::to_string(kSize) + " pixels square");
        }
        out.insert(out.end(), data, data + kLayerBytes);
        stbi_image_free(data);
    }
    // Stored only after the last file has loaded: a throw leaves `pixels` null, and the next call
    // starts over.
    pixels = std::make_unique<const std::vector<std::uint8_t>>(std::move(out));
    return *pixels;
}

}  // namespace ry
