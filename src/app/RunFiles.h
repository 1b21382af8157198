#pragma once
// The files a run is given on the command line: the script and the --config document. Both
// are read with a size cap, and the config with a bound on its nesting, so that no file can
// make the game run out of memory or stack.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ry {

inline constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxConfigBytes = std::size_t{1} << 20;

// Throws InputError naming the file.
std::string ReadScript(const std::filesystem::path& file);

// The config text as the JSON object it must be; `file` names it in messages. Throws
// InputError for malformed JSON, nesting deeper than kMaxJsonDepth, or a value that is no
// object.
nlohmann::json ParseConfig(std::string_view text, const std::string& file);

// Reads and parses a --config file. Throws InputError naming the file and the problem.
nlohmann::json LoadConfig(const std::filesystem::path& file);

}  // namespace ry
