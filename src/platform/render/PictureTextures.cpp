/*
 * Sync keeps a map from sprite id to texture in step with the cache in two passes: the first
 * releases entries whose id has gone, the second uploads ids that are new or carry another stamp.
 * The cache pointer and revision are remembered, so both passes are skipped when neither has
 * changed. Find reads the map as the last Sync left it.
 */
#include "platform/render/PictureTextures.h"

#include <utility>

namespace ry {

PictureTextures::PictureTextures(Upload upload, Release release)
    : upload_(std::move(upload)), release_(std::move(release)) {}

PictureTextures::~PictureTextures() {
    // Calls release_ for what is left, so whatever it captures must still be alive here.
    Clear();
}

bool PictureTextures::Clear() {
    const bool any = !textures_.empty();
    for (auto& [id, entry] : textures_)
        if (entry.texture) release_(entry.texture);
    textures_.clear();
    return any;
}

bool PictureTextures::Sync(const ImageCache* cache) {
    if (!cache) {
        cache_ = nullptr;
        return Clear();
    }
    if (cache == cache_ && cache->revision() == revision_) return false;
    // Another cache's stamps mean nothing here.
    bool changed = cache != cache_ && Clear();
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
        changed = true;
    }
    for (const auto& [id, placed] : pictures) {
        auto it = textures_.find(id);
        if (it != textures_.end() && it->second.stamp == placed.stamp) continue;
        if (it != textures_.end() && it->second.texture) release_(it->second.texture);
        // A failed upload is stored as 0 with its stamp, so it is not retried while this cache
        // keeps that stamp.
        textures_.insert_or_assign(id, Entry{upload_(placed.picture), placed.stamp});
        changed = true;
    }
    return changed;
}

std::uint32_t PictureTextures::Find(std::string_view spriteId) const {
    auto it = textures_.find(spriteId);
    return it == textures_.end() ? 0 : it->second.texture;
}

}  // namespace ry
