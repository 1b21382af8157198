#include "platform/net/PictureDecoder.h"

#include <climits>
#include <cstring>

#include <stb/stb_image.h>

namespace ry {
namespace {

bool IsPng(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t kMagic[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= sizeof kMagic && std::memcmp(data, kMagic, sizeof kMagic) == 0;
}

// The decoder sizes its buffer from each chunk's stated length before reading the chunk, so
// a few bytes that claim a gigabyte of image data would make it ask for a gigabyte. Every
// chunk must fit in what was actually received, up to the end marker.
bool PngChunksFit(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 8;
    while (size - at >= 12) {
        std::uint32_t length = (std::uint32_t{data[at]} << 24) |
                               (std::uint32_t{data[at + 1]} << 16) |
                               (std::uint32_t{data[at + 2]} << 8) | data[at + 3];
        if (length > size - at - 12) return false;
        bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        at += 12 + std::size_t{length};
        if (end) return true;
    }
    return false;
}

bool IsJpeg(const std::uint8_t* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

}  // namespace

std::optional<Picture> DecodePicture(const std::uint8_t* data, std::size_t size, int maxSide) {
    if (!data || size > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    bool png = IsPng(data, size);
    if (!png && !IsJpeg(data, size)) return std::nullopt;
    if (png && !PngChunksFit(data, size)) return std::nullopt;
    int length = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) return std::nullopt;
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) return std::nullopt;

    unsigned char* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) return std::nullopt;
    Picture picture;
    // The header was read twice; the decoder's own answer is the one the buffer has.
    if (w > 0 && h > 0 && w <= maxSide && h <= maxSide) {
        picture.width = w;
        picture.height = h;
        picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    }
    stbi_image_free(pixels);
    if (picture.rgba.empty()) return std::nullopt;
    return picture;
}

}  // namespace ry
