#pragma once
// One GPU texture per picture of the image cache (the downloaded promotion icons): a picture
// is uploaded when it is first placed and again when it is placed anew, and its texture is
// freed once the picture is gone from the cache (or the cache itself is). The GL work is the
// caller's, through `upload` and `release`, so the bookkeeping runs without a screen.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/net/ImageCache.h"

namespace ry {

class PictureTextures {
public:
    // `upload` returns the new texture's name (0 when the upload failed); `release` frees one.
    using Upload = std::function<std::uint32_t(const Picture&)>;
    using Release = std::function<void(std::uint32_t)>;

    PictureTextures(Upload upload, Release release);
    ~PictureTextures();
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    // Brings the textures in line with `cache` (null: no pictures); true when a texture came,
    // changed or went. Costs one comparison a frame while nothing was placed.
    bool Sync(const ImageCache* cache);
    // The texture of a picture's sprite id; 0 for none.
    std::uint32_t Find(std::string_view spriteId) const;
    std::size_t size() const { return textures_.size(); }

private:
    struct Entry {
        std::uint32_t texture = 0;
        std::uint64_t stamp = 0;
    };
    bool Clear();  // true when there was a texture to free

    Upload upload_;
    Release release_;
    std::map<std::string, Entry, std::less<>> textures_;
    const ImageCache* cache_ = nullptr;
    std::uint64_t revision_ = 0;
};

}  // namespace ry
