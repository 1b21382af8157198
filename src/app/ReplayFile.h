#pragma once
// A recorded battle as a replay file keeps it: what the battle started from (the store, the
// random generator, the clocks), what reached it (each frame's real time, the player's car
// controls at each fixed step, every other input with its frame), a digest of its state after
// each second of game time, and the build and content that played it.
//
// A replay file comes from outside (a player sends one with a bug report), so the reader
// refuses anything malformed, truncated, foreign or too large with ReplayError, checks every
// count against the bytes that are left before it trusts it, and never crashes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/CarDriver.h"

namespace ry {

class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Equal values in a row, kept once with how many there are.
template <class T>
struct ReplayRun {
    std::uint64_t count = 0;
    T value{};
    bool operator==(const ReplayRun&) const = default;
};

// What the player's car drove with at one fixed step.
struct ReplayStep {
    enum class Kind : std::uint8_t {
        NoCar,  // no player's car on the field (the intro, a wreck gone)
        Car,    // the controls it took
        Bot,    // the autoplay bot had the wheel: a replay seats the bot again
    };
    Kind kind = Kind::NoCar;
    CarControls controls;
    bool operator==(const ReplayStep&) const = default;
};

// One input that reached the battle other than the car's controls: a press of the UI (by the
// path of its object), a pause, or one of a script's battle commands.
struct ReplayInput {
    enum class Kind : std::uint8_t {
        Press,         // path
        Slide,         // path, values[0]
        Text,          // path, text
        EndEdit,       // path
        Pause,         // the app went to the background
        Resume,        // and came back
        Collide,       // path, other
        Hit,           // path, other
        Explode,       // values: x, y, z, radius
        Enter,         // path (the trigger), other (the body)
        Teleport,      // path, values: x, y, z, yaw
        Ai,            // number: 1 on, 0 off
        Fire,          // path (the launcher)
        PrefInt,       // other (the key), number
        PrefFloat,     // other, values[0]
        PrefString,    // other, text
        Clock,         // number: UTC seconds
        ClockForward,  // number: seconds
        AutoPilot,     // path (the car the bot takes), text (its skill), number (its seed)
    };
    static constexpr std::uint8_t kKinds = 19;

    std::uint64_t frame = 1;   // the battle's frame, from 1
    bool beforeFrame = false;  // between frames, before that one began; else in its input phase
    Kind kind = Kind::Press;
    std::string path;
    std::string other;
    std::string text;
    std::array<float, 4> values{};
    std::int64_t number = 0;
    bool operator==(const ReplayInput&) const = default;
};

struct ReplayFile {
    // A file is read whole; nothing the game writes comes near this.
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

    // Who played it.
    std::string build;    // the binary's build id
    std::string content;  // the digest of the content files
    std::uint64_t seed = 0;
    int scene = 0;  // the battle scene's build index

    // Where the battle started from, as it was just before its scene was built.
    std::vector<std::pair<std::string, PrefValue>> prefs;
    std::string random;  // the generator's state, as the standard library writes it
    TimeState time;
    double accumulated = 0;  // what the frame clock had gathered towards its next step
    std::int64_t clock = 0;  // the device clock, UTC seconds
    bool appPaused = false;
    bool aiDrivers = true;

    // What reached it.
    std::vector<ReplayRun<double>> frames;  // each frame's real seconds
    std::vector<ReplayRun<ReplayStep>> steps;
    std::vector<ReplayInput> inputs;  // in the order they acted

    // What it came to.
    std::vector<std::uint64_t> digests;  // the state after second 1, 2, ... of game time
    std::uint64_t finalDigest = 0;       // the state at the end
    int mode = 0;
    int level = 0;
    std::string result;  // "won", "lost", or empty while undecided
    double seconds = 0;  // game seconds to the result, or to the end without one
    int kills = 0;
    bool gameErrors = false;  // the game reported an error during the battle

    bool operator==(const ReplayFile&) const = default;

    std::uint64_t frameCount() const;
    std::uint64_t stepCount() const;

    // The file's bytes; `compress` false leaves the body as it is (the fuzzer's seeds).
    std::string Encode(bool compress = true) const;
    // Throws ReplayError saying what is wrong.
    static ReplayFile Decode(std::string_view bytes);
};

// Appends `value` to the runs, as one more of the last run when it equals that run's value.
template <class T>
void AppendRun(std::vector<ReplayRun<T>>& runs, const T& value) {
    if (!runs.empty() && runs.back().value == value)
        ++runs.back().count;
    else
        runs.push_back({1, value});
}

}  // namespace ry
