#pragma once
// The game's command line:
//   ramyard --headless [--data-dir DIR] [--seed N] [--clock UNIX_SECONDS] [--config FILE]
//           --script FILE | --autoplay N [--bot-skill novice|average|expert]
//   ramyard [--fullscreen] [--size WxH] [--gl es|core] [the options above but --headless]
//           [--script FILE | --autoplay N]
//   ramyard [--headless] [--config FILE] [--fullscreen] [--size WxH] --replay FILE
//   ramyard --help
// Options take their value as the next argument or after '=' (--seed=7).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "app/BotSkill.h"

namespace ry {

// A command line the game cannot run with; the message is one line, without a program prefix.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which OpenGL the window asks for: by default the platform's own (3.3 core on a desktop, ES
// 3.0 on a phone) and the other when that fails; `--gl` names one and takes no other.
enum class GlChoice { Default, Core, Es };

struct CommandLine {
    bool help = false;
    bool headless = false;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::uint64_t> seed;
    std::optional<std::int64_t> clock;  // UTC seconds
    std::optional<std::filesystem::path> config;
    std::optional<std::filesystem::path> script;
    std::optional<int> autoplay;       // levels the bot plays
    std::optional<BotSkill> botSkill;  // how it plays them; the expert without one
    std::optional<std::filesystem::path> replay;
    // The window's.
    bool fullscreen = false;
    std::optional<std::pair<int, int>> size;  // width, height in pixels
    GlChoice gl = GlChoice::Default;
};

// The most levels one --autoplay run plays.
inline constexpr int kMaxAutoplayLevels = 100000;

// The window's size limits, for --size.
inline constexpr int kMinWindowSide = 160;
inline constexpr int kMaxWindowSide = 16384;

// The latest clock a device may be set to: the end of year 9999.
inline constexpr std::int64_t kMaxClock = 253402300799;

// `args` excludes the program name. Throws CommandLineError. A headless run needs --script,
// --autoplay or --replay and takes no window option. A replay brings its own seed, clock and
// store, so it takes none of those. Without --headless the options are still checked, so a
// typo is reported first.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

// The text of --help, several lines ending in a newline.
std::string Usage();

// $XDG_DATA_HOME/ramyard when that is set to an absolute path, else ~/.local/share/ramyard.
// Throws CommandLineError when neither variable gives a place.
std::filesystem::path DefaultDataDir(const std::function<const char*(const char*)>& getenv =
                                         [](const char* name) { return std::getenv(name); });

}  // namespace ry
