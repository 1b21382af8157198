/*
 * Keeps a texture and a stamp for each sprite id. Sync brings that map in line with what is drawn:
 * entries that are no longer both shown and cached are freed first, then new or restamped pictures
 * are uploaded, and Find afterwards only reads the map. Clear frees everything when the cache
 * changes or goes away, and at destruction.
 */
#include "platform/render/PictureTextures.h"

#include <algorithm>
#include <utility>

namespace ry {

PictureTextures::PictureTextures(Upload upload, Release release)
    : upload_(std::move(upload)), release_(std::move(release)) {}

PictureTextures::~PictureTextures() {
    Clear();
}

bool PictureTextures::Clear() {
    const bool any = !textures_.empty();
    for (auto& [id, entry] : textures_)
        if (entry.texture) release_(entry.texture);
    textures_.clear();
    return any;
}

bool PictureTextures::Sync(const ImageCache* cache, std::span<const UiPictureRun> shown) {
    if (!cache) {
        cache_ = nullptr;
        return Clear();
    }
    // Another cache's stamps mean nothing here.
    bool changed = cache != cache_ && Clear();
    cache_ = cache;

    const auto& pictures = cache->pictures();
    auto isShown = [&](std::string_view id) {
        return std::ranges::any_of(shown, [&](const UiPictureRun& r) { return r.sprite == id; });
    };
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (isShown(it->first) && pictures.contains(it->first)) {
            ++it;
            continue;
        }
        if (it->second.texture) release_(it->second.texture);
        it = textures_.erase(it);
        changed = true;
    }
    for (const UiPictureRun& run : shown) {
        const auto placed = pictures.find(run.sprite);
        if (placed == pictures.end()) continue;
        auto it = textures_.find(run.sprite);
        // An equal stamp means the texture is current, which also covers a sprite that several
        // runs show.
        if (it != textures_.end() && it->second.stamp == placed->second.stamp) continue;
        if (it != textures_.end() && it->second.texture) release_(it->second.texture);
        // A failed upload is kept too, as texture 0 with its stamp, so it is not tried again until
        // the stamp changes or the entry is dropped.
        textures_.insert_or_assign(placed->first,
                                   Entry{upload_(placed->second.picture), placed->second.stamp});
        changed = true;
    }
    return changed;
}

std::uint32_t PictureTextures::Find(std::string_view spriteId) const {
    auto it = textures_.find(spriteId);
    return it == textures_.end() ? 0 : it->second.texture;
}

}  // namespace ry
