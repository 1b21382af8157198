#pragma once
// One run of the game: the progress store in the data directory, the device, the engine with
// the six scenes, and the way out (the store committed at quit, whatever happened before).
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Backend.h"
#include "app/FrameTimes.h"
#include "content/Scenes.h"
#include "platform/content/Content.h"
#include "platform/store/DataDirLock.h"

namespace ry {

struct CommandLine;
class BattleRecorder;
class CurlHttpClient;
class DesktopDevice;
class Engine;
class ImageCache;
class PhysicsWorld;
class PreferenceStore;
class ReplayWriter;
class ScriptRunner;
class SqlitePreferenceStore;
class StorageNotice;

// The run cannot start (unusable data directory, bad config file, unreadable script); the
// message is one line, without a program prefix.
class GameSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct GameSetup {
    std::filesystem::path dataDir;
    std::uint64_t seed = 0;
    std::optional<std::int64_t> clock;  // overrides the config's device clock
    nlohmann::json config = nlohmann::json::object();
    bool headless = true;
    // A game that plays a recorded battle back: it keeps nothing (no data directory, a store
    // in memory, no network), and it records nothing of its own but the battle it replays.
    bool replay = false;
};

// The exit status of a run whose store could not write everything at quit (a full disk): what
// the game still held is lost, and one line on stderr says so.
inline constexpr int kExitProgressNotSaved = 3;

class Game {
public:
    // The file of the progress store inside the data directory.
    static constexpr const char* kStoreFile = "prefs.db";

    // Locks the data directory for the whole run (GameSetupError when another game holds it),
    // opens the store (a damaged store is moved aside, with a line on `err`), builds the
    // device and the engine, registers the scenes and starts recording battles into the data
    // directory's replays. Throws GameSetupError. `err` outlives the game.
    Game(const GameSetup& setup, std::ostream& err);
    // Closes if that has not happened yet.
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The platform the frames come from; headless until another is set. Set it before Start.
    void SetBackend(std::unique_ptr<Backend> backend);
    Backend& backend() { return *backend_; }

    // Loads the first scene (Splash).
    void Start();
    // One frame for every caller (the script runner, the tests, the benchmarks, the window):
    // the backend's input, one engine frame of `dt` real seconds (presented through the
    // backend after its overlay step), then the device clock moves on.
    void Step(double dt);
    // The real time of the Steps (input to present) since the last call.
    FrameStats TakeFrameStats() { return frameTimes_.Take(); }
    // Commits the store; the engine then tears its objects down, and what they still write
    // is committed as the store closes.
    void Shutdown();
    // The end of the run: Shutdown if that has not happened, the engine's objects go, and the
    // store commits what they wrote and closes. False when the store could not write
    // everything (a full disk): one line on `err` says what is lost. Nothing of the game may
    // be used after it.
    bool Close();

    Engine& engine() { return *engine_; }
    DesktopDevice& device() { return *device_; }
    PreferenceStore& store() { return *store_; }
    PhysicsWorld& physics() { return *physics_; }
    BattleRecorder& recorder() { return *recorder_; }
    // Where the run keeps its battles' replays; null for a replaying game.
    ReplayWriter* replays() { return replays_.get(); }
    // Keeps the battle being played so far among the replays (the window's F9), with a line on
    // stderr saying where; false when no battle is being played.
    bool KeepBattleSoFar();
    ContentLibrary& content() { return content_; }
    // The --config document ({} without one); areas of the game read their own sections.
    const nlohmann::json& config() const { return config_; }
    // The seed the run was started with (--seed, or the one drawn for it).
    std::uint64_t seed() const { return seed_; }

private:
    nlohmann::json config_;
    std::uint64_t seed_ = 0;
    ContentLibrary content_;
    SceneServices services_;
    DataDirLock lock_;  // released after the store has closed
    std::unique_ptr<PreferenceStore> store_;
    SqlitePreferenceStore* disk_ = nullptr;  // the store when it is the data directory's
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<DesktopDevice> device_;
    // The cache outlives the client: the client's last callbacks reach the cache.
    std::unique_ptr<ImageCache> images_;
    std::unique_ptr<CurlHttpClient> http_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<StorageNotice> storageNotice_;
    std::unique_ptr<ReplayWriter> replays_;
    std::unique_ptr<BattleRecorder> recorder_;
    std::uint64_t keptSoFar_ = 0;
    std::unique_ptr<Backend> backend_;
    FrameTimes frameTimes_;
    std::ostream& err_;
    bool shutDown_ = false;
    bool closed_ = false;
};

// Every area's script commands, beyond the runner's own (battle, ads and promotion add theirs
// here). Called once per run, before the script starts.
void AddGameCommands(ScriptRunner& runner, Game& game);

// The setup a command line asks for (data directory, seed, clock, and the config file, read
// here and only here); throws what reading the config throws, or CommandLineError for the data
// directory. Nothing is touched on disk yet.
GameSetup SetupFor(const CommandLine& commandLine);
// The game of that setup; throws GameSetupError.
std::unique_ptr<Game> MakeGame(const CommandLine& commandLine, std::ostream& err);

// Starts the game, runs the script through the game's step and closes the game: the exit status
// of a run.
int RunScript(Game& game, std::string_view script, std::ostream& out, std::ostream& err,
              void (*addCommands)(ScriptRunner&, Game&) = nullptr);

// A whole headless run from a parsed command line: 0 when the script ran to its end, 1 when
// a command failed, 2 when the run could not start, kExitProgressNotSaved when the store could
// not write everything at quit. The game shuts down normally but in the third case.
int RunHeadless(const CommandLine& commandLine, std::ostream& out, std::ostream& err);

}  // namespace ry
