/*
 * Hashes the .json files directly inside a directory into one 128-bit XXH3 digest, written as 32
 * hex digits. Names, sizes and bytes all go into one running state, so a renamed file changes the
 * result as an edited one does.
 */
#include "app/GameVersion.h"

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace ry {

std::string ContentDigest(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // Directory iteration has no specified order; without the sort the same files could give
    // different digests.
    std::sort(files.begin(), files.end());
    XXH3_state_t* state = XXH3_createState();
    if (!state) throw std::runtime_error("out of memory");
    XXH3_128bits_reset(state);
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        // A file that could not be opened ends up here. The state is a plain C handle, so it is
        // freed by hand before the throw.
        if (!in.good() && !in.eof()) {
            XXH3_freeState(state);
            throw std::runtime_error("cannot read " + file.string());
        }
        // The name and the length keep one file's end from passing for the next one's start.
        const std::string name = file.filename().string();
        const std::uint64_t sizes[2] = {name.size(), bytes.size()};
        XXH3_128bits_update(state, sizes, sizeof sizes);
        XXH3_128bits_update(state, name.data(), name.size());
        XXH3_128bits_update(state, bytes.data(), bytes.size());
    }
    const XXH128_hash_t digest = XXH3_128bits_digest(state);
    XXH3_freeState(state);
    // Two zero-padded halves of 16 digits, high half first, plus the terminator: 33 characters.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx",
                  static_cast<unsigned long long>(digest.high64),
                  static_cast<unsigned long long>(digest.low64));
    return text;
}

}  // namespace ry
