#pragma once
// GPU textures of the image cache's pictures (the downloaded promotion icons), for the ones the
// UI shows alone: the cache keeps a few decoded pictures for the icon's rotation, and a copy of
// each on the GPU (which a software GL keeps in memory too) would double what they cost. A
// shown picture is uploaded when it first shows and again when it is placed anew; its texture
// is freed once it no longer shows or is gone from the cache (or the cache itself is). The GL
// work is the caller's, through `upload` and `release`, so the bookkeeping runs without a
// screen.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/net/ImageCache.h"
#include "platform/render/UiBatch.h"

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

    // Brings the textures in line with the pictures of `cache` (null: no pictures) that the
    // `shown` runs draw; true when a texture came, changed or went.
    bool Sync(const ImageCache* cache, std::span<const UiPictureRun> shown);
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
};

}  // namespace ry
