#include "platform/net/PictureDecoder.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>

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

// Marker codes of the segments a picture may hold (SOF0..2 are the frames the decoder knows).
enum JpegMarker : int {
    kSof0 = 0xC0,
    kSof2 = 0xC2,
    kDht = 0xC4,
    kRst0 = 0xD0,
    kRst7 = 0xD7,
    kEoi = 0xD9,
    kSos = 0xDA,
    kDqt = 0xDB,
    kDri = 0xDD,
    kApp0 = 0xE0,
    kApp15 = 0xEF,
    kCom = 0xFE,
};

int Be16(const std::uint8_t* p) {
    return (p[0] << 8) | p[1];
}

// 0xFF, any fill bytes of 0xFF, then the marker's code; -1 for anything else where a segment
// should start (the decoder would hunt for the next 0xFF instead).
int NextMarker(const std::uint8_t* data, std::size_t size, std::size_t& at) {
    if (at >= size || data[at] != 0xFF) return -1;
    while (at < size && data[at] == 0xFF) ++at;
    if (at >= size) return -1;
    return data[at++];
}

bool FrameFits(const std::uint8_t* p, std::size_t n, int maxSide) {
    if (n < 6) return false;
    const int precision = p[0], height = Be16(p + 1), width = Be16(p + 3), components = p[5];
    if (precision != 8 || height < 1 || width < 1 || height > maxSide || width > maxSide)
        return false;
    if (components < 1 || components > 4 || n != 6 + 3 * std::size_t(components)) return false;
    for (int c = 0; c < components; ++c) {
        const int sampling = p[7 + 3 * c], table = p[8 + 3 * c];
        const int h = sampling >> 4, v = sampling & 15;
        if (h < 1 || h > 4 || v < 1 || v > 4 || table > 3) return false;
    }
    return true;
}

bool HuffmanTablesFit(const std::uint8_t* p, std::size_t n) {
    if (n == 0) return false;
    for (std::size_t at = 0; at < n;) {
        if (n - at < 17) return false;
        const int tableClass = p[at] >> 4, id = p[at] & 15;
        if (tableClass > 1 || id > 3) return false;
        std::size_t symbols = 0;
        for (int bits = 0; bits < 16; ++bits) symbols += p[at + 1 + bits];
        at += 17;
        if (symbols > 256 || symbols > n - at) return false;
        at += symbols;
    }
    return true;
}

bool QuantTablesFit(const std::uint8_t* p, std::size_t n) {
    if (n == 0) return false;
    for (std::size_t at = 0; at < n;) {
        const int precision = p[at] >> 4, id = p[at] & 15;
        if (precision > 1 || id > 3) return false;
        const std::size_t table = precision ? 128 : 64;
        if (n - at - 1 < table) return false;
        at += 1 + table;
    }
    return true;
}

bool ScanHeaderFits(const std::uint8_t* p, std::size_t n) {
    return n >= 1 && p[0] >= 1 && p[0] <= 4 && n == 4 + 2 * std::size_t(p[0]);
}

// Entropy-coded bytes run up to the first marker that is neither a stuffed zero nor a
// restart, read the way the decoder reads them (fill bytes before either included). Leaves
// `at` on that marker.
bool SkipEntropyCodedData(const std::uint8_t* data, std::size_t size, std::size_t& at) {
    while (at < size) {
        if (data[at] != 0xFF) {
            ++at;
            continue;
        }
        std::size_t next = at + 1;
        while (next < size && data[next] == 0xFF) ++next;
        if (next >= size) return false;
        if (data[next] != 0 && (data[next] < kRst0 || data[next] > kRst7)) return true;
        at = next + 1;
    }
    return false;
}

// The decoder trusts the tables it is given: a Huffman table whose code counts add up past
// 256 symbols is built past the end of its arrays. Every segment it will read is walked here
// first, up to the end marker and past the scans (a progressive picture defines tables
// between them), and the picture is refused unless each one is well formed and whole.
bool JpegSegmentsSound(const std::uint8_t* data, std::size_t size, int maxSide) {
    std::size_t at = 2;  // past SOI
    bool frame = false, scanned = false;
    for (;;) {
        const int marker = NextMarker(data, size, at);
        if (marker < 0) return false;
        if (marker == kEoi) return scanned;
        if (size - at < 2) return false;
        const std::size_t length = static_cast<std::size_t>(Be16(data + at));
        if (length < 2 || length > size - at) return false;
        const std::uint8_t* body = data + at + 2;
        const std::size_t n = length - 2;
        at += length;
        if (marker >= kSof0 && marker <= kSof2) {
            if (frame || !FrameFits(body, n, maxSide)) return false;
            frame = true;
        } else if (marker == kSos) {
            if (!frame || !ScanHeaderFits(body, n) || !SkipEntropyCodedData(data, size, at))
                return false;
            scanned = true;
        } else if (marker == kDht) {
            if (!HuffmanTablesFit(body, n)) return false;
        } else if (marker == kDqt) {
            if (!QuantTablesFit(body, n)) return false;
        } else if (marker == kDri) {
            if (n != 2) return false;
        } else if ((marker < kApp0 || marker > kApp15) && marker != kCom) {
            return false;
        }
    }
}

}  // namespace

std::optional<Picture> DecodePicture(const std::uint8_t* data, std::size_t size, int maxSide) {
    if (!data || size > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    bool png = IsPng(data, size);
    if (!png && !IsJpeg(data, size)) return std::nullopt;
    if (png && !PngChunksFit(data, size)) return std::nullopt;
    if (!png && !JpegSegmentsSound(data, size, maxSide)) return std::nullopt;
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

std::optional<Picture> DecodePictureToFit(const std::uint8_t* data, std::size_t size, int fitSide,
                                          int maxSide) {
    // The whole picture is decoded first and then filtered down: with a decoder that can
    // decode at a reduced size, only this function changes.
    std::optional<Picture> full = DecodePicture(data, size, maxSide);
    if (!full || fitSide <= 0 || (full->width <= fitSide && full->height <= fitSide)) return full;
    const double scale =
        static_cast<double>(fitSide) / static_cast<double>(std::max(full->width, full->height));
    Picture small;
    small.width = std::max(1, static_cast<int>(full->width * scale + 0.5));
    small.height = std::max(1, static_cast<int>(full->height * scale + 0.5));
    small.rgba.resize(static_cast<std::size_t>(small.width) * small.height * 4);
    if (!stbir_resize_uint8(full->rgba.data(), full->width, full->height, 0, small.rgba.data(),
                            small.width, small.height, 0, 4))
        return std::nullopt;
    return small;
}

}  // namespace ry
