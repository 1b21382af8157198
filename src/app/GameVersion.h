#pragma once
// What a replay must have been recorded by to play here: this build of the game and the content
// it reads. A battle replays the same only on the same code and the same numbers.
#include <filesystem>
#include <string>
#include <string_view>

namespace ry {

// A digest of the game's sources and of how they were built (compiler, build type, flags,
// Bullet's version), made by the build (cmake/BuildId.cmake).
std::string_view BuildId();

// A digest of the content files (`dir`/*.json, by name and bytes) as they are on disk now.
// Throws std::runtime_error when a file cannot be read.
std::string ContentDigest(const std::filesystem::path& dir);

}  // namespace ry
