/*
 * Fills an RGB buffer with one colour and has stb encode it, collecting the output in a string
 * through a callback.
 */
#pragma once
// Pictures made on the spot for the network tests: a flat colour of a given size, as PNG or
// JPEG bytes.
#include <cstdint>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

namespace ry::test {

namespace detail {
// The encoder may deliver its output in several pieces, so each is appended; context is the
// address of the caller's string.
inline void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}
inline std::vector<std::uint8_t> Flat(int w, int h, std::uint8_t r, std::uint8_t g,
                                      std::uint8_t b) {
    // Three bytes a pixel without row padding, so 2 by 2 takes 12; the cast makes the whole
    // product size_t.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t k = 0; k < rgb.size(); k += 3) {
        rgb[k] = r;
        rgb[k + 1] = g;
        rgb[k + 2] = b;
    }
    return rgb;
}
}  // namespace detail

inline std::string MakePng(int w, int h, std::uint8_t r = 200, std::uint8_t g = 40,
                           std::uint8_t b = 40) {
    std::string out;
    auto rgb = detail::Flat(w, h, r, g, b);
    // The last argument is the row stride in bytes, matching the unpadded buffer.
    stbi_write_png_to_func(&detail::AppendBytes, &out, w, h, 3, rgb.data(), w * 3);
    return out;
}

inline std::string MakeJpeg(int w, int h, std::uint8_t r = 40, std::uint8_t g = 40,
                            std::uint8_t b = 200) {
    std::string out;
    auto rgb = detail::Flat(w, h, r, g, b);
    // 90 is the JPEG quality; the format is lossy, so decoded colours can differ slightly from
    // those given.
    stbi_write_jpg_to_func(&detail::AppendBytes, &out, w, h, 3, rgb.data(), 90);
    return out;
}

}  // namespace ry::test
