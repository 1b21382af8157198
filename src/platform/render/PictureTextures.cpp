#include "platform/render/PictureTextures.h"

#include <utility>

namespace ry {

PictureTextures::PictureTextures(Upload upload, Release release)
    : upload_(std::move(upload)), release_(std::move(release)) {}

PictureTextures::~PictureTextures() {
    Clear();
}

void PictureTextures::Clear() {
    for (auto& [id, entry] : textures_)
        if (entry.texture) release_(entry.texture);
    textures_.clear();
}

void PictureTextures::Sync(const ImageCache* cache) {
    if (!cache) {
        Clear();
        cache_ = nullptr;
        return;
    }
    if (cache == cache_ && cache->revision() == revision_) return;
    // Another cache's stamps mean nothing here.
    if (cache != cache_) Clear();
    cache_ = cache;
    revision_ = cache->revision();

    const auto& pictures = cache->pictures();
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (pictures.contains(it->first)) {
            ++it;
            continue;
        }
        if (it->second.texture) release_(it->second.texture);
        it = textures_.erase(it);
    }
    for (const auto& [id, placed] : pictures) {
        auto it = textures_.find(id);
        if (it != textures_.end() && it->second.stamp == placed.stamp) continue;
        if (it != textures_.end() && it->second.texture) release_(it->second.texture);
        textures_.insert_or_assign(id, Entry{upload_(placed.picture), placed.stamp});
    }
}

std::uint32_t PictureTextures::Find(std::string_view spriteId) const {
    auto it = textures_.find(spriteId);
    return it == textures_.end() ? 0 : it->second.texture;
}

}  // namespace ry
