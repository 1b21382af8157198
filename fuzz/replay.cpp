// The replay reader, fed arbitrary files: each is refused with ReplayError or read into a
// recording whose file, packed or stored, reads back to a recording that writes the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ry::ReplayFile replay;
    try {
        replay =
            ry::ReplayFile::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const ry::ReplayError&) {
        return 0;
    }
    // Bytes, not values: a stored float may be a NaN, unequal to itself.
    for (bool packed : {true, false}) {
        const std::string once = replay.Encode(packed);
        if (ry::ReplayFile::Decode(once).Encode(packed) != once) std::abort();
    }
    return 0;
}
