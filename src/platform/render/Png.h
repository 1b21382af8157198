#pragma once
// Writes RGBA pixels (rows from the top) as a PNG file; false when the file cannot be written.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace ry {

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba);

}  // namespace ry
