#include "platform/net/PictureDecoder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <spng.h>
#include <stb/stb_image_resize.h>
#include <turbojpeg.h>

namespace ry {
namespace {

// Pictures come from a server or from a cache file anyone could have written: they are decoded
// by libraries built and fuzzed for untrusted input, with their limits set before a pixel is
// read. The picture's own header is checked first, so nothing bigger than the cap is decoded.
constexpr std::size_t kMaxPngChunkBytes = 4u << 20;  // no legal icon has a larger chunk
constexpr std::size_t kMaxPngChunkCache = 8u << 20;  // bytes of chunks kept while decoding

bool IsPng(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t kMagic[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= sizeof kMagic && std::memcmp(data, kMagic, sizeof kMagic) == 0;
}

bool IsJpeg(const std::uint8_t* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool Fits(long width, long height, int maxSide) {
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide;
}

using PngContext = std::unique_ptr<spng_ctx, void (*)(spng_ctx*)>;

// A decoder over the bytes with its limits set, and the picture's header; null when either
// fails or the picture is over the cap.
PngContext OpenPng(const std::uint8_t* data, std::size_t size, int maxSide, spng_ihdr& header) {
    PngContext ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx) return ctx;
    const auto side = static_cast<std::uint32_t>(maxSide);
    if (spng_set_image_limits(ctx.get(), side, side) ||
        spng_set_chunk_limits(ctx.get(), kMaxPngChunkBytes, kMaxPngChunkCache) ||
        spng_set_png_buffer(ctx.get(), data, size) || spng_get_ihdr(ctx.get(), &header) ||
        !Fits(header.width, header.height, maxSide))
        ctx.reset();
    return ctx;
}

std::optional<Picture> DecodePng(const std::uint8_t* data, std::size_t size, int maxSide) {
    spng_ihdr header{};
    PngContext ctx = OpenPng(data, size, maxSide, header);
    if (!ctx) return std::nullopt;
    std::size_t bytes = 0;
    if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &bytes)) return std::nullopt;
    Picture picture;
    picture.width = static_cast<int>(header.width);
    picture.height = static_cast<int>(header.height);
    if (bytes != std::size_t(picture.width) * picture.height * 4) return std::nullopt;
    picture.rgba.resize(bytes);
    // A transparent colour key (tRNS) becomes alpha, as every viewer shows it.
    if (spng_decode_image(ctx.get(), picture.rgba.data(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return std::nullopt;
    // Read on to the end marker: a download cut short is refused, even past the pixels.
    if (spng_decode_chunks(ctx.get())) return std::nullopt;
    return picture;
}

// Averages whole boxes of `box` x `box` pixels, fed a row at a time: a big picture drawn small
// never stands whole in memory, only a row of it and the small one.
class BoxShrink {
public:
    BoxShrink(int width, int height, int box)
        : width_(width), box_(box), sums_(std::size_t((width + box - 1) / box) * 4) {
        out_.width = (width + box - 1) / box;
        out_.height = (height + box - 1) / box;
        out_.rgba.reserve(std::size_t(out_.width) * out_.height * 4);
    }
    void Row(const std::uint8_t* rgba) {
        for (int x = 0; x < width_; ++x)
            for (int c = 0; c < 4; ++c) sums_[std::size_t(x / box_) * 4 + c] += rgba[x * 4 + c];
        if (++rows_ == box_) Emit();
    }
    Picture Finish() {
        if (rows_ > 0) Emit();
        return std::move(out_);
    }

private:
    void Emit() {
        for (int bx = 0; bx < out_.width; ++bx) {
            const int columns = std::min(box_, width_ - bx * box_);
            const auto count = static_cast<std::uint32_t>(columns * rows_);
            for (int c = 0; c < 4; ++c) {
                std::uint32_t& sum = sums_[std::size_t(bx) * 4 + c];
                out_.rgba.push_back(static_cast<std::uint8_t>((sum + count / 2) / count));
                sum = 0;
            }
        }
        rows_ = 0;
    }

    int width_, box_;
    int rows_ = 0;
    std::vector<std::uint32_t> sums_;
    Picture out_;
};

// At most `fitSide` a side, the shape kept: filtered from a picture up to twice that big.
Picture Fit(Picture picture, int fitSide) {
    if (picture.width <= fitSide && picture.height <= fitSide) return picture;
    const double scale = double(fitSide) / double(std::max(picture.width, picture.height));
    Picture small;
    small.width = std::max(1, static_cast<int>(picture.width * scale + 0.5));
    small.height = std::max(1, static_cast<int>(picture.height * scale + 0.5));
    small.rgba.resize(std::size_t(small.width) * small.height * 4);
    stbir_resize_uint8(picture.rgba.data(), picture.width, picture.height, 0, small.rgba.data(),
                       small.width, small.height, 0, 4);
    return small;
}

// The whole boxes that leave the picture at least `fitSide` a side.
int BoxFor(int width, int height, int fitSide) {
    return std::max(1, std::max(width, height) / fitSide);
}

std::optional<Picture> DecodePngToFit(const std::uint8_t* data, std::size_t size, int fitSide,
                                      int maxSide) {
    spng_ihdr header{};
    PngContext ctx = OpenPng(data, size, maxSide, header);
    if (!ctx) return std::nullopt;
    const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
    const int box = BoxFor(width, height, fitSide);
    // An interlaced picture comes in passes, not rows: it is decoded whole first.
    if (box == 1 || header.interlace_method != SPNG_INTERLACE_NONE) {
        auto whole = DecodePng(data, size, maxSide);
        if (!whole) return std::nullopt;
        return Fit(std::move(*whole), fitSide);
    }
    if (spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8,
                          SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE))
        return std::nullopt;
    BoxShrink shrink(width, height, box);
    std::vector<std::uint8_t> row(std::size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        const int status = spng_decode_row(ctx.get(), row.data(), row.size());
        if (status != 0 && !(status == SPNG_EOI && y == height - 1)) return std::nullopt;
        shrink.Row(row.data());
    }
    if (spng_decode_chunks(ctx.get())) return std::nullopt;
    return Fit(shrink.Finish(), fitSide);
}

// The picture whole, or with `fitSide` the smallest of the decoder's scales (by eighths, as it
// decodes) that still covers that side.
std::optional<Picture> DecodeJpeg(const std::uint8_t* data, std::size_t size, int maxSide,
                                  int fitSide = 0) {
    std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
    if (!tj || size > ULONG_MAX) return std::nullopt;
    const auto length = static_cast<unsigned long>(size);
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), data, length, &width, &height, &subsampling, &colorspace) ||
        !Fits(width, height, maxSide))
        return std::nullopt;
    int scaledW = width, scaledH = height;
    int count = 0;
    const tjscalingfactor* factors = fitSide > 0 ? tjGetScalingFactors(&count) : nullptr;
    for (int i = 0; factors && i < count; ++i) {
        const int w = TJSCALED(width, factors[i]), h = TJSCALED(height, factors[i]);
        if (factors[i].num <= factors[i].denom && std::max(w, h) >= fitSide &&
            std::size_t(w) * h < std::size_t(scaledW) * scaledH) {
            scaledW = w;
            scaledH = h;
        }
    }
    Picture picture;
    picture.width = scaledW;
    picture.height = scaledH;
    picture.rgba.resize(std::size_t(scaledW) * scaledH * 4);
    // A damaged picture is refused rather than shown half grey, and a progressive one may not
    // take an endless run of scans to decode.
    if (tjDecompress2(tj.get(), data, length, picture.rgba.data(), scaledW, 0, scaledH, TJPF_RGBA,
                      TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS))
        return std::nullopt;
    return picture;
}

std::optional<Picture> DecodeJpegToFit(const std::uint8_t* data, std::size_t size, int fitSide,
                                       int maxSide) {
    auto scaled = DecodeJpeg(data, size, maxSide, fitSide);
    if (!scaled) return std::nullopt;
    return Fit(std::move(*scaled), fitSide);
}

}  // namespace

std::optional<Picture> DecodePicture(const std::uint8_t* data, std::size_t size, int maxSide) {
    if (!data || size > static_cast<std::size_t>(INT_MAX) || maxSide <= 0) return std::nullopt;
    if (IsPng(data, size)) return DecodePng(data, size, maxSide);
    if (IsJpeg(data, size)) return DecodeJpeg(data, size, maxSide);
    return std::nullopt;
}

std::optional<Picture> DecodePictureToFit(const std::uint8_t* data, std::size_t size, int fitSide,
                                          int maxSide) {
    if (!data || size > static_cast<std::size_t>(INT_MAX) || maxSide <= 0) return std::nullopt;
    if (fitSide <= 0) return DecodePicture(data, size, maxSide);
    if (IsPng(data, size)) return DecodePngToFit(data, size, fitSide, maxSide);
    if (IsJpeg(data, size)) return DecodeJpegToFit(data, size, fitSide, maxSide);
    return std::nullopt;
}

}  // namespace ry
