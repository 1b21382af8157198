#pragma once
// Runs a headless game from a script: one command a line, each either driving the game
// (frames, scene loads, input) or looking at it (objects, store, time, events). The command
// set is public (README.md); areas of the game add their own commands with AddCommand at
// start-up, beside the built-in ones, which are added the same way.
//
// A command that fails stops the script: "error: line N: MESSAGE" goes to the error stream
// and Run returns 1. A command checks all its arguments before it changes anything, so a
// failing line leaves the game as it found it (unless the game itself failed during it).
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScriptLine.h"

namespace ry {

class Device;
class Engine;
class GameObject;
class PreferenceStore;

class ScriptRunner {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    using Handler = std::function<void(ScriptArgs&)>;
    // Adds to what `state` and `tree` print for an object (a component's own state).
    using StateProbe = std::function<void(const GameObject&, nlohmann::ordered_json&)>;

    // The engine must have a store and a device. Printing goes to `out`, one line a print,
    // flushed after every command (a crash test reads the pipe while the game runs).
    ScriptRunner(Engine& engine, std::ostream& out, std::ostream& err);

    // `usage` is the full syntax, starting with the name ("press PATH"). A name added twice is
    // a programming error (std::logic_error).
    void AddCommand(std::string name, std::string usage, Handler handler);
    bool HasCommand(std::string_view name) const;
    // Every command's usage, sorted by name.
    std::vector<std::string> Usages() const;
    void AddStateProbe(StateProbe probe);

    // Runs every line; 0 when all succeeded, 1 at the first failure.
    int Run(std::string_view script);

    // --- for command handlers ---------------------------------------------------------------
    Engine& engine() const { return engine_; }
    Device& device() const;
    PreferenceStore& store() const;
    std::ostream& out() const { return out_; }

    // How one frame of `dt` real seconds runs; by default the engine's frame, then the device
    // clock moves on. A game run hands in its own step (input from its backend, the frame,
    // the present), so a script drives exactly the loop a player gets.
    void SetFrameStep(std::function<void(double dt)> step) { step_ = std::move(step); }

    // Runs frames of 1/60 s real time, moving the device clock with them. Once the game has
    // asked to quit no frame runs: a command that still wants one fails, one that is under
    // way ends.
    void RunFrames(std::int64_t count);
    // ScriptError "the game has quit" once it has: for commands that would run game code.
    void RequireRunning() const;
    // The object at a path from a root, inactive ones included; ScriptError when none.
    GameObject& ObjectAt(std::string_view path) const;
    // One line of `state`: the object's path, name, flags, tag, world position and the state
    // of its widgets and probes.
    nlohmann::ordered_json Describe(const GameObject& object) const;
    // Prints one line (a JSON value is dumped compactly).
    void PrintLine(std::string_view line) const;
    void PrintJson(const nlohmann::ordered_json& value) const;

private:
    struct Command {
        std::string usage;
        Handler handler;
    };

    void AddBuiltins();
    void RunLine(std::string_view line);

    Engine& engine_;
    std::ostream& out_;
    std::ostream& err_;
    std::map<std::string, Command, std::less<>> commands_;
    std::vector<StateProbe> probes_;
    std::function<void(double)> step_;
};

// A float as the shortest decimal that reads back as the same float ("0.1", not
// "0.100000001"), for printing.
std::string FormatFloat(float value);
// The same value as a double, so JSON dumps print it the short way.
double TidyFloat(float value);

}  // namespace ry
