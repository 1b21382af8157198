#pragma once
// Turns a downloaded or cached PNG or JPEG into RGBA pixels, with libspng and libjpeg-turbo
// (made and fuzzed for untrusted input). The header is read first: anything but those two
// formats, or wider or taller than the cap, is refused before a single pixel is decoded.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ry {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

inline constexpr int kMaxPictureSide = 2048;

std::optional<Picture> DecodePicture(const std::uint8_t* data, std::size_t size,
                                     int maxSide = kMaxPictureSide);

// The same picture, made to fit `fitSide` a side (its shape kept, never enlarged): for a
// picture drawn small, which keeps only the pixels it is drawn with.
std::optional<Picture> DecodePictureToFit(const std::uint8_t* data, std::size_t size, int fitSide,
                                          int maxSide = kMaxPictureSide);

}  // namespace ry
