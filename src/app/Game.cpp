/*
 * Builds a whole game around an engine, steps it, takes it down and runs it without a window. The
 * constructor checks the configuration first, then opens the store and joins the device, network,
 * physics, recorder and scenes to the engine; a replay gets a store in memory and neither network
 * nor replay writer. After that Start loads the first scene and each Step polls input and runs one
 * frame. Close undoes it all in a fixed order and tells whether progress was lost, which the run
 * functions turn into an exit status.
 */
#include "app/Game.h"

#include <chrono>
#include <cmath>
#include <ostream>
#include <random>
#include <string>

#include "app/Autoplay.h"
#include "app/BattleRecorder.h"
#include "app/CommandLine.h"
#include "app/ReplayWriter.h"
#include "app/RunFiles.h"
#include "app/ScriptRunner.h"
#include "app/backends/headless/HeadlessBackend.h"
#include "content/AdsSetup.h"
#include "content/StorageNotice.h"
#include "platform/adsdk/SandboxSettings.h"
#include "platform/device/DesktopDevice.h"
#include "platform/device/DeviceSettings.h"
#include "platform/engine/Engine.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/ImageCache.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/SqlitePreferenceStore.h"
#include "platform/ui/SafeArea.h"
#include "platform/vehicle/Vehicles.h"
#include "progress/SceneId.h"

namespace ry {
namespace {

// One draw fills the upper 32 bits and the other, by XOR, the lower 32, since random_device yields
// an unsigned int at a time.
std::uint64_t RandomSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

Game::Game(const GameSetup& setup, std::ostream& err)
    : config_(setup.config), services_{content_, config_}, err_(err) {
    DeviceSettings settings;
    if (auto it = config_.find("device"); it != config_.end()) {
        try {
            settings = ReadDeviceSettings(*it, settings);
        } catch (const std::exception& e) {
            throw GameSetupError(std::string("config: ") + e.what());
        }
    }
    // Applied after the config's device object, so a clock given in the setup wins over one in the
    // file.
    if (setup.clock) settings.clock = *setup.clock;
    try {
        // Only a check: the settings filled here are dropped at once, but a bad ads configuration
        // becomes a setup error before the data directory is touched.
        AdSandboxSettings ads;
        ApplyAdsConfig(ads, config_);
    } catch (const std::exception& e) {
        throw GameSetupError(std::string("config: ") + e.what());
    }

    if (setup.replay) {
        store_ = std::make_unique<MemoryPreferenceStore>();
    } else {
        try {
            // The lock comes before the store is opened, so a directory that is busy fails here
            // with its database untouched.
            lock_ = DataDirLock::Acquire(setup.dataDir);
            SqliteStoreOpening opening = SqlitePreferenceStore::Open(setup.dataDir / kStoreFile);
            if (std::string notice = opening.Notice(); !notice.empty())
                err << "ramyard: " << notice << '\n';
            // A second, non-owning pointer to the store that store_ owns, for the calls only the
            // SQLite store has. It stays null in a replay, and Close relies on that.
            disk_ = opening.store.get();
            store_ = std::move(opening.store);
        } catch (const std::runtime_error& e) {  // StoreError, DataDirBusy
            throw GameSetupError(e.what());
        }
    }

    seed_ = setup.seed;
    engine_ = std::make_unique<Engine>(EngineConfig{.seed = setup.seed});
    // A scripted run is automation: the addresses it opens show in the event log, and no
    // browser or store app pops up on the machine that runs the tests. A replay opens nothing
    // a second time.
    device_ = std::make_unique<DesktopDevice>(engine_->events(), std::move(settings),
                                              setup.headless || setup.replay ? "true" : "xdg-open");
    engine_->SetStore(store_.get());
    engine_->SetDevice(device_.get());
    const auto& inset = device_->safeArea();
    SafeArea::Set(*engine_, {static_cast<float>(inset.left), static_cast<float>(inset.top),
                             static_cast<float>(inset.right), static_cast<float>(inset.bottom)});
    if (!setup.replay) {
        http_ = std::make_unique<CurlHttpClient>();
        images_ = std::make_unique<ImageCache>(*http_, setup.dataDir / ImageCache::kDirName);
        engine_->SetHttp(http_.get());
        engine_->SetImageCache(images_.get());
    }
    physics_ = std::make_unique<PhysicsWorld>(*engine_);
    Vehicles::Install(*physics_);
    // After the physics: a step's controls are taken in the physics step.
    recorder_ = std::make_unique<BattleRecorder>(*engine_, setup.seed);
    if (!setup.replay) {
        replays_ =
            std::make_unique<ReplayWriter>(setup.dataDir / ReplayWriter::kDirName, content_.dir());
        recorder_->SetSink(
            [this](ReplayFile replay, BattleRecorder::Handover why, std::uint64_t battle) {
                // A battle that had an error earlier is handed over as Ended when it finishes, so
                // the recording's own mark counts too. It is read here because the next line moves
                // the replay away.
                const bool error = why == BattleRecorder::Handover::GameError || replay.gameErrors;
                replays_->Keep(std::move(replay), error ? "error" : "", battle);
            });
    }
    RegisterScenes(*engine_, services_);
    storageNotice_ = std::make_unique<StorageNotice>(*engine_, content_);
    backend_ = std::make_unique<HeadlessBackend>();
    // The lambda looks backend_ up at each call, so a later SetBackend takes effect without
    // setting this again. The headless backend above means there is one to call from the start.
    engine_->SetPresent([this] { backend_->Present(*this); });
}

void Game::SetBackend(std::unique_ptr<Backend> backend) {
    // Null brings the headless backend back, so Step and the present callback can use backend_
    // without a check.
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessBackend>();
}

// Input is polled first so that the frame about to run can see it. The time kept is the real time
// both calls took, not dt: a scripted frame of dt 0.02 that takes 3 ms counts as 3.
void Game::Step(double dt) {
    const auto begin = std::chrono::steady_clock::now();
    backend_->PollInput(*this);
    engine_->Frame(dt);
    frameTimes_.Add(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
            .count());
}

// The result is dropped here, so a caller that must know whether progress was saved calls Close
// itself first.
Game::~Game() {
    Close();
}

// Only the first call does the work and can report a loss; later ones return true at once. After
// it the engine, store and backend are gone, so the game cannot be stepped again.
bool Game::Close() {
    if (closed_) return true;
    closed_ = true;
    // Runs while everything still exists: the battle in progress goes to the recorder's sink when
    // the run ends, and the sink needs replays_.
    Shutdown();
    // The backend's window and mixer go before the objects they show and play.
    engine_->SetPresent(nullptr);
    backend_.reset();
    storageNotice_.reset();
    // Goes before the engine because it holds a reference to it.
    recorder_.reset();
    // The engine goes first: its objects' last calls may still reach the device and the store.
    engine_.reset();
    // The last replays are written before the data directory is let go.
    replays_.reset();
    http_.reset();
    images_.reset();
    physics_.reset();
    device_.reset();
    // What they wrote; on a full disk, once more after the log has started over. A replay's
    // store is in memory and keeps nothing.
    if (disk_ && disk_->PendingCount() > 0) disk_->Checkpoint();
    // A copy of the keys, since the store is gone by the time the result is returned. What is
    // still pending after the checkpoint counts as lost.
    const std::vector<std::string> lost = disk_ ? disk_->PendingKeys() : std::vector<std::string>{};
    if (!lost.empty()) {
        err_ << "ramyard: progress not saved";
        if (disk_->StorageFull()) {
            err_ << ", the disk is full";
        } else {
            err_ << " (" << disk_->LastError() << ')';
        }
        err_ << ": " << lost.size()
             << (lost.size() == 1 ? " changed value is" : " changed values are") << " lost (";
        constexpr std::size_t kNamed = 8;
        // Ten lost keys are counted as 10, but eight are named, followed by ", ...".
        for (std::size_t i = 0; i < lost.size() && i < kNamed; ++i)
            err_ << (i ? ", " : "") << lost[i];
        if (lost.size() > kNamed) err_ << ", ...";
        err_ << ")\n";
    }
    // Cleared before store_, which owns what it points to.
    disk_ = nullptr;
    store_.reset();
    return lost.empty();
}

// False when nothing was kept: the game is itself a replay, or no battle is being recorded.
bool Game::KeepBattleSoFar() {
    if (!replays_) return false;
    std::optional<ReplayFile> replay = recorder_->Snapshot();
    if (!replay) return false;
    // Each press keeps its own file, apart from the battle's own recording.
    replays_->Keep(std::move(*replay), "f9", (std::uint64_t{1} << 63) | ++keptSoFar_, true);
    return true;
}

void Game::Start() {
    engine_->LoadSceneNow(static_cast<int>(SceneId::Splash));
}

void Game::Shutdown() {
    // Close calls this as well, so an earlier call must not shut the engine down twice. After
    // Close the flag also keeps a late call from reaching the engine that is gone.
    if (shutDown_) return;
    shutDown_ = true;
    engine_->Shutdown();
}

std::unique_ptr<Game> MakeGame(const CommandLine& commandLine, std::ostream& err) {
    return std::make_unique<Game>(SetupFor(commandLine), err);
}

GameSetup SetupFor(const CommandLine& commandLine) {
    GameSetup setup;
    if (commandLine.config) setup.config = LoadConfig(*commandLine.config);
    // The default is worked out only when no directory was given, so --data-dir works even where
    // neither HOME nor XDG_DATA_HOME is set.
    setup.dataDir = commandLine.dataDir ? *commandLine.dataDir : DefaultDataDir();
    // Tests whether a seed was given, not its value, so --seed 0 is kept.
    setup.seed = commandLine.seed ? *commandLine.seed : RandomSeed();
    setup.clock = commandLine.clock;
    setup.headless = commandLine.headless;
    return setup;
}

// Returns 2 when the first scene cannot load, 1 when loading it reported errors, and otherwise the
// script's own status; addCommands may be null.
int RunScript(Game& game, std::string_view script, std::ostream& out, std::ostream& err,
              void (*addCommands)(ScriptRunner&, Game&)) {
    int status = 0;
    {
        // The inner block ends the runner, which was given the engine, before Close destroys that
        // engine.
        ScriptRunner runner(game.engine(), out, err);
        runner.SetFrameStep([&game](double dt) { game.Step(dt); });
        AddGameCommands(runner, game);
        if (addCommands) addCommands(runner, game);
        try {
            game.Start();
        } catch (const std::exception& e) {
            err << "ramyard: cannot load the first scene: " << e.what() << '\n';
            return 2;
        }
        if (int errors = game.engine().errorCount(); errors > 0) {
            err << "error: the game reported " << errors << (errors == 1 ? " error" : " errors")
                << " while loading the first scene\n";
            // The script is not run at all after such errors.
            status = 1;
        } else {
            status = runner.Run(script);
        }
    }
    // Lost progress takes precedence over the script's status, even over a failure.
    return game.Close() ? status : kExitProgressNotSaved;
}

int RunHeadless(const CommandLine& commandLine, std::ostream& out, std::ostream& err) {
    std::unique_ptr<Game> game;
    std::string script;
    try {
        // Everything that can be checked is checked before the data directory is touched.
        if (commandLine.script) script = ReadScript(*commandLine.script);
        game = MakeGame(commandLine, err);
    } catch (const std::exception& e) {
        err << "ramyard: " << e.what() << '\n';
        return 2;
    }
    // Without a skill on the command line the bot plays as the expert. As in RunScript, a failed
    // Close replaces the run's status.
    if (commandLine.autoplay) {
        const int status = RunAutoplay(*game, *commandLine.autoplay, out, err,
                                       commandLine.botSkill.value_or(BotSkill::Expert));
        return game->Close() ? status : kExitProgressNotSaved;
    }
    return RunScript(*game, script, out, err);
}

}  // namespace ry
