// Decoding a downloaded picture (PNG or JPEG, capped in size): a picture comes back whole and
// within the cap, or not at all; scaled to fit a side, it comes back within that side.
#include <cstddef>
#include <cstdint>

#include "platform/net/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small cap keeps each run fast; the checks before decoding are the same at any cap.
    auto picture = ry::DecodePicture(data, size, 256);
    if (picture) {
        if (picture->width <= 0 || picture->height <= 0 || picture->width > 256 ||
            picture->height > 256)
            __builtin_trap();
        if (picture->rgba.size() != static_cast<std::size_t>(picture->width) * picture->height * 4)
            __builtin_trap();
    }
    // Scaled to fit: the same picture or none, never larger than the side asked for.
    auto small = ry::DecodePictureToFit(data, size, 32, 256);
    if (small.has_value() != picture.has_value()) __builtin_trap();
    if (small &&
        (small->width > 32 || small->height > 32 || small->width < 1 || small->height < 1 ||
         small->rgba.size() != static_cast<std::size_t>(small->width) * small->height * 4))
        __builtin_trap();
    return 0;
}
