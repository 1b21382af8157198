#include "platform/net/PictureDecoder.h"

#include <climits>
#include <cstring>
#include <memory>

#include <spng.h>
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

std::optional<Picture> DecodePng(const std::uint8_t* data, std::size_t size, int maxSide) {
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx) return std::nullopt;
    const auto side = static_cast<std::uint32_t>(maxSide);
    if (spng_set_image_limits(ctx.get(), side, side) ||
        spng_set_chunk_limits(ctx.get(), kMaxPngChunkBytes, kMaxPngChunkCache) ||
        spng_set_png_buffer(ctx.get(), data, size))
        return std::nullopt;
    spng_ihdr header{};
    if (spng_get_ihdr(ctx.get(), &header) || !Fits(header.width, header.height, maxSide))
        return std::nullopt;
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

std::optional<Picture> DecodeJpeg(const std::uint8_t* data, std::size_t size, int maxSide) {
    std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
    if (!tj || size > ULONG_MAX) return std::nullopt;
    const auto length = static_cast<unsigned long>(size);
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), data, length, &width, &height, &subsampling, &colorspace) ||
        !Fits(width, height, maxSide))
        return std::nullopt;
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(std::size_t(width) * height * 4);
    // A damaged picture is refused rather than shown half grey, and a progressive one may not
    // take an endless run of scans to decode.
    if (tjDecompress2(tj.get(), data, length, picture.rgba.data(), width, 0, height, TJPF_RGBA,
                      TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS))
        return std::nullopt;
    return picture;
}

}  // namespace

std::optional<Picture> DecodePicture(const std::uint8_t* data, std::size_t size, int maxSide) {
    if (!data || size > static_cast<std::size_t>(INT_MAX) || maxSide <= 0) return std::nullopt;
    if (IsPng(data, size)) return DecodePng(data, size, maxSide);
    if (IsJpeg(data, size)) return DecodeJpeg(data, size, maxSide);
    return std::nullopt;
}

}  // namespace ry
