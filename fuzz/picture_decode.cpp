// Decoding a downloaded picture (PNG or JPEG, capped in size): a picture comes back whole and
// within the cap, or not at all.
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
    return 0;
}
