/*
 * Plays a recorded battle again and reports the first second in which it goes another way. The
 * player puts the recorded starting state into the game, feeds it the recorded frame times, inputs
 * and car controls, and compares the digests made by the game's own recorder with those in the
 * file. Start comes once, before the first Step; each Step then plays one frame until the replay
 * is finished. Of the two run functions, one plays straight through and the other keeps the
 * recorded pace in a window. They return 0 when no departure was found, 1 for a departure and 2
 * for a refused replay.
 */
#include "app/ReplayPlayer.h"

#include <chrono>
#include <cmath>
#include <ostream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/AutoPilot.h"
#include "app/BattleDigest.h"
#include "app/BattleRecorder.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/GameInputs.h"
#include "app/GameVersion.h"
#include "app/RunFiles.h"
#include "app/backends/sdl/WindowBackend.h"
#include "platform/content/Content.h"
#include "platform/content/InputLimits.h"
#include "platform/device/DesktopDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleCamera.h"
#include "progress/SceneId.h"

namespace ry {
namespace {

std::string Second(std::size_t second) {
    return "second " + std::to_string(second);
}

}  // namespace

// Registers this object twice: as a system of the engine, which lets FixedStep count physics
// steps, and as the recorder's sink, which receives the replayed battle. Both keep its address, so
// the player must stay where it is and be destroyed before the game.
ReplayPlayer::ReplayPlayer(Game& game, ReplayFile replay)
    : game_(game), replay_(std::move(replay)) {
    game_.engine().AddSystem(*this);
    game_.recorder().SetSink(
        [this](ReplayFile replayed, BattleRecorder::Handover why, std::uint64_t) {
            // Only the first recording handed over as ended is kept: a later one would replace the
            // battle being compared.
            if (why != BattleRecorder::Handover::Ended || replayedWhole_) return;
            replayed_ = std::move(replayed);
            replayedWhole_ = true;
        });
}

ReplayPlayer::~ReplayPlayer() {
    // The sink's function captures this object, so it is cleared before the members go.
    game_.recorder().SetSink(nullptr);
    if (Engine::CurrentOrNull() == &game_.engine()) game_.engine().RemoveSystem(*this);
}

// Throws at the first mismatch. State digests must agree exactly, and another build or other
// content could change them with nothing wrong in the recording.
void ReplayPlayer::CheckPlayable(const ReplayFile& replay, const std::string& contentDigest) {
    if (replay.build != BuildId())
        throw ReplayError("it was recorded by another build of the game (build " + replay.build +
                          ", this is build " + std::string(BuildId()) + ")");
    if (replay.content != contentDigest)
        throw ReplayError("it was recorded with other content (content " + replay.content +
                          ", this game's is " + contentDigest + ")");
    if (replay.scene != static_cast<int>(SceneId::Derby) &&
        replay.scene != static_cast<int>(SceneId::WhirlPool))
        throw ReplayError("it holds no battle (scene " + std::to_string(replay.scene) + ")");
    // Step reads the current frame run without a bounds test, so an empty list has to be stopped
    // here.
    if (replay.frames.empty()) throw ReplayError("it holds no frame");
    // Narrowed before comparing, because the recording holds a float: 0.02 as a float is not equal
    // to 0.02 as a double.
    if (replay.time.fixedDeltaTime != static_cast<float>(EngineConfig{}.fixedDeltaTime))
        throw ReplayError("its physics stepped at another rate");
}

// The scene is loaded last. The recorded state is the one from just before the scene was built, so
// the store, the generator and the clocks must be in place for whatever its building reads or
// draws.
void ReplayPlayer::Start() {
    Engine& engine = game_.engine();
    PreferenceStore& store = game_.store();
    for (const auto& [key, value] : replay_.prefs) {
        if (auto* i = std::get_if<std::int32_t>(&value))
            store.SetInt(key, *i);
        else if (auto* f = std::get_if<float>(&value))
            store.SetFloat(key, *f);
        else
            store.SetString(key, std::get<std::string>(value));
    }
    std::istringstream random(replay_.random);
    random >> engine.random();
    engine.SetTime(replay_.time, replay_.accumulated);
    engine.device().SetClock(replay_.clock);
    AIDriver::SetDriversOn(engine, replay_.aiDrivers);
    if (replay_.appPaused) engine.SetApplicationPaused(true);
    engine.LoadSceneNow(replay_.scene);
}

bool ReplayPlayer::finished() const {
    return finished_;
}

// Looks at the next frame without taking it, so the window's loop can tell when it is due; zero
// once the runs are used up.
double ReplayPlayer::NextFrameSeconds() const {
    return frameRun_ < replay_.frames.size() ? replay_.frames[frameRun_].value : 0;
}

// One frame: the inputs recorded ahead of it, the game's frame with the others queued into its
// input phase, then the comparison. Must not be called before Start has loaded the battle.
void ReplayPlayer::Step() {
    if (finished_) return;
    const double seconds = NextFrameSeconds();
    // The cursor moves on before the frame is played, so that after the last frame frameRun_
    // already equals the number of runs, which the tests below and in Compare go by. In a run of
    // 3, inFrameRun_ goes to 1, to 2, then back to 0 as frameRun_ advances.
    if (++inFrameRun_ >= replay_.frames[frameRun_].count) {
        ++frameRun_;
        inFrameRun_ = 0;
    }
    ++frame_;
    ApplyBefore(frame_);
    // The recorded presses go in the input phase, and the car takes its seat after them: a
    // press that brings the car back onto the field hands it over in the same frame.
    game_.engine().QueueInput([this, frame = frame_] {
        ApplyInFrame(frame);
        Seat();
    });
    game_.Step(seconds);
    Compare();
    // Finish runs only for a replay that has held to its last frame, and may find a departure
    // itself. Any departure, found there or earlier, ends the replay with this frame.
    if (frameRun_ == replay_.frames.size() && departure_.empty()) Finish();
    if (!departure_.empty()) finished_ = true;
}

void ReplayPlayer::ApplyBefore(std::uint64_t frame) {
    Engine& engine = game_.engine();
    while (nextInput_ < replay_.inputs.size() && replay_.inputs[nextInput_].frame == frame &&
           replay_.inputs[nextInput_].beforeFrame) {
        // The cursor moves on before the input is applied, so one that fails or throws is not
        // tried again.
        const ReplayInput& in = replay_.inputs[nextInput_++];
        bool done = false;
        // An exception counts as an input that found nothing: it becomes a departure with its
        // second instead of ending the program.
        try {
            done = ApplyInput(engine, in);
        } catch (const std::exception&) {
        }
        if (!done && departure_.empty())
            Depart(SecondNow(),
                   "an input before frame " + std::to_string(frame) + " finds nothing to act on");
    }
}

void ReplayPlayer::ApplyInFrame(std::uint64_t frame) {
    Engine& engine = game_.engine();
    while (nextInput_ < replay_.inputs.size() && replay_.inputs[nextInput_].frame == frame) {
        const ReplayInput& in = replay_.inputs[nextInput_++];
        if (in.beforeFrame) continue;  // out of order: only a damaged recording has that
        // ApplyInput stands first in the condition, so the frame's remaining inputs still act
        // after a departure has been noted.
        if (!ApplyInput(engine, in) && departure_.empty())
            Depart(SecondNow(),
                   "an input in frame " + std::to_string(frame) + " finds no \"" + in.path + "\"");
    }
}

// Asked again in each frame, because the player's car can leave the field and come back as one
// that has no driver of ours. A car with an AutoPilot is left alone: there the bot has the wheel.
void ReplayPlayer::Seat() {
    CarController* car = PlayerCar(game_.engine());
    if (!car || car->driver() == &driver_ || car->gameObject().GetComponent<AutoPilot>()) return;
    car->SetDriver(&driver_);
}

CarControls ReplayPlayer::Driver::NextControls(const CarController& car) {
    ReplayPlayer& p = player_;
    // Reads the run the cursor is in and does not move it; FixedStep does that, so steps in which
    // no car asks are counted too.
    if (p.stepRun_ < p.replay_.steps.size()) {
        const ReplayStep& step = p.replay_.steps[p.stepRun_].value;
        if (step.kind == ReplayStep::Kind::Car) return step.controls;
    }
    // The recording had no car at the wheel here: the car keeps its controls, as it does with
    // nobody driving, and the digests will say where that leads.
    CarControls held = car.controls();
    // Fire and camera are presses, not positions: held over, they would count as pressed again at
    // each such step.
    held.fire = false;
    held.camera = false;
    return held;
}

// Counts every physics step, also those of NoCar and Bot runs. With runs of 2 and 1 steps,
// stepRun_ becomes 1 after the second step and 2 after the third; from then on NextControls finds
// no recorded controls.
void ReplayPlayer::FixedStep(float) {
    ++step_;
    if (stepRun_ < replay_.steps.size() && ++inStepRun_ >= replay_.steps[stepRun_].count) {
        ++stepRun_;
        inStepRun_ = 0;
    }
}

// Checks only the digests added since the last call, with compared_ as the place reached. They
// come from the recorder while the battle runs, and from the copy the sink took once it has ended.
// Digest 0 belongs to second 1, hence the one added in the messages.
void ReplayPlayer::Compare() {
    const ReplayFile* now = replayedWhole_ ? &replayed_ : game_.recorder().current();
    if (!now) {
        if (departure_.empty()) Depart(1, "the battle is not there");
        return;
    }
    for (; compared_ < now->digests.size(); ++compared_) {
        // The replay has lasted longer than the recording: with 30 digests recorded, a 31st is
        // reported as second 31.
        if (compared_ >= replay_.digests.size()) {
            if (departure_.empty())
                Depart(compared_ + 1, "the replay goes on past the recorded battle's length");
            return;
        }
        if (now->digests[compared_] != replay_.digests[compared_]) {
            if (departure_.empty())
                Depart(compared_ + 1, "the state digest is " + DigestText(now->digests[compared_]) +
                                          ", recorded " + DigestText(replay_.digests[compared_]));
            return;
        }
    }
    // Tested after the digests, so a difference in state is named ahead of the early end it may
    // have led to.
    if (replayedWhole_ && frameRun_ < replay_.frames.size() && departure_.empty())
        Depart(now->digests.size() + 1, "the battle ended at frame " + std::to_string(frame_) +
                                            " of " + std::to_string(replay_.frameCount()));
}

void ReplayPlayer::Finish() {
    // What came between frames after the last one (a store write) is part of the end.
    Engine& engine = game_.engine();
    while (nextInput_ < replay_.inputs.size()) {
        const ReplayInput& in = replay_.inputs[nextInput_++];
        // An input that fails here is no departure by itself; if it mattered, the digest of the
        // end differs.
        try {
            ApplyInput(engine, in);
        } catch (const std::exception&) {
        }
    }
    // A recording may stop before its battle is decided. The recorder has then handed nothing
    // over, and a snapshot of the battle so far takes that place.
    if (!replayedWhole_) {
        if (auto snapshot = game_.recorder().Snapshot()) {
            replayed_ = std::move(*snapshot);
            replayedWhole_ = true;
        }
    }
    finished_ = true;
    // Once more, over the final recording, for digests added since the last call.
    Compare();
    if (!departure_.empty()) return;
    // Compare walks only the digests the replay has, so missing ones are found here: 28 against 30
    // recorded is reported as second 29.
    if (replayed_.digests.size() < replay_.digests.size()) {
        Depart(replayed_.digests.size() + 1,
               "the replayed battle is shorter than the recorded one");
        return;
    }
    // Covers what happened after the last whole second, which no other digest sees.
    if (replayed_.finalDigest != replay_.finalDigest)
        Depart(replayed_.digests.size() + 1, "the state at the end is " +
                                                 DigestText(replayed_.finalDigest) + ", recorded " +
                                                 DigestText(replay_.finalDigest));
}

// The second under way, one more than those completed: after 12 digests it is second 13.
std::size_t ReplayPlayer::SecondNow() const {
    const ReplayFile* now = replayedWhole_ ? &replayed_ : game_.recorder().current();
    return (now ? now->digests.size() : 0) + 1;
}

// Overwrites whatever is there, so callers first make sure departure_ is empty; that keeps the
// earliest one. A text here is also what makes Step stop.
void ReplayPlayer::Depart(std::size_t second, const std::string& what) {
    departure_ = Second(second) + ": " + what;
}

namespace {

// The recording of the command line's --replay, checked to be one this game plays; throws
// ReplayError or InputError with the reason.
ReplayFile LoadReplay(const CommandLine& commandLine) {
    // The option must be set: it is used here and in the messages below without a test.
    const std::filesystem::path& file = *commandLine.replay;
    const std::string bytes = ReadFileCapped(file, "replay", ReplayFile::kMaxFileBytes);
    ReplayFile replay = ReplayFile::Decode(bytes);
    ReplayPlayer::CheckPlayable(replay, ContentDigest(ContentLibrary::DefaultDir()));
    return replay;
}

GameSetup ReplaySetup(const CommandLine& commandLine, const ReplayFile& replay) {
    GameSetup setup;
    if (commandLine.config) setup.config = LoadConfig(*commandLine.config);
    setup.seed = replay.seed;
    setup.headless = commandLine.headless;
    setup.replay = true;
    return setup;
}

// The JSON line of a played replay: the battle as it went this time.
void PrintResult(const ReplayPlayer& player, std::ostream& out) {
    const ReplayFile& r = player.replayed();
    // The ordered form keeps the keys as listed here. Seconds are rounded to hundredths, so
    // 12.3456 prints as 12.35, and an undecided battle's empty result prints as "none".
    nlohmann::ordered_json line{{"mode", r.mode},
                                {"level", r.level},
                                {"result", r.result.empty() ? "none" : r.result},
                                {"seconds", std::round(r.seconds * 100) / 100},
                                {"kills", r.kills},
                                {"digest", DigestText(r.finalDigest)}};
    out << line.dump() << '\n' << std::flush;
}

int Report(const ReplayPlayer& player, const CommandLine& commandLine, std::ostream& out,
           std::ostream& err) {
    if (!player.departure().empty()) {
        err << "ramyard: the replay of " << commandLine.replay->string()
            << " departs from the recording in " << player.departure() << '\n';
        return 1;
    }
    PrintResult(player, out);
    return 0;
}

bool Refused(const std::exception& e, const CommandLine& commandLine, std::ostream& err) {
    err << "ramyard: cannot replay " << commandLine.replay->string() << ": " << e.what() << '\n';
    return true;
}

}  // namespace

int RunReplay(const CommandLine& commandLine, std::ostream& out, std::ostream& err) {
    ReplayFile replay;
    std::unique_ptr<Game> game;
    // Covers reading the recording and building the game, which end in status 2. An exception
    // thrown while playing is not caught here and goes on to the caller.
    try {
        replay = LoadReplay(commandLine);
        game = std::make_unique<Game>(ReplaySetup(commandLine, replay), err);
    } catch (const std::exception& e) {
        Refused(e, commandLine, err);
        return 2;
    }
    int status = 0;
    {
        // The block around the player destroys it before Shutdown, as its destructor still uses
        // the game's recorder and engine.
        ReplayPlayer player(*game, std::move(replay));
        player.Start();
        while (!player.finished()) player.Step();
        status = Report(player, commandLine, out, err);
    }
    game->Shutdown();
    return status;
}

int RunReplayWindow(const CommandLine& commandLine, std::ostream& out, std::ostream& err) {
    ReplayFile replay;
    std::unique_ptr<Game> game;
    try {
        replay = LoadReplay(commandLine);
        // Frames are not held to the display: the replay keeps the recorded pace itself.
        game = OpenWindowGame(commandLine, true, err, ReplaySetup(commandLine, replay));
    } catch (const std::exception& e) {
        Refused(e, commandLine, err);
        return 2;
    }
    // Outside the try block: a backend that is not a window makes this cast throw to the caller.
    auto& window = dynamic_cast<WindowBackend&>(game->backend());
    window.ShowTouchPads(false);

    using Clock = std::chrono::steady_clock;
    int status = 0;
    {
        ReplayPlayer player(*game, std::move(replay));
        bool paused = false;
        bool cameraChanged = false;
        // The viewer's keys act on the view only. The camera is view state: nothing of the
        // battle reads it but the camera itself, so a camera of the viewer's choosing leaves
        // the battle as recorded; the recorded camera presses still step it as the player did.
        // A pause stops the frames (the game's own pause stays the recorded one's).
        window.SetViewer([&](Key key) {
            if (key == Key::Space || key == Key::P) paused = !paused;
            if (key == Key::C)
                if (auto* camera = game->engine().FindObjectOfType<VehicleCamera>()) {
                    camera->ChangeCamera();
                    cameraChanged = true;
                }
        });
        player.Start();
        // Taken after the scene is loaded, so the loading time is not caught up on.
        Clock::time_point start = Clock::now();
        double played = 0;
        // The clock's epoch stands for "not finished yet".
        Clock::time_point ended{};
        while (!window.closeRequested()) {
            if (player.finished()) {
                // The last frame stays up a moment before the window goes.
                if (ended == Clock::time_point{}) ended = Clock::now();
                if (Clock::now() - ended > std::chrono::seconds(3)) break;
                // Input is still polled, so the window can be closed during the wait.
                window.PollInput(*game);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            if (paused) {
                const Clock::time_point at = Clock::now();
                window.PollInput(*game);
                if (cameraChanged) {
                    cameraChanged = false;
                    // No frame runs in a pause, so the camera is moved by hand and the standing
                    // battle drawn again from its new place.
                    if (auto* camera = game->engine().FindObjectOfType<VehicleCamera>())
                        camera->LateUpdate();
                    window.Present(*game);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                // The time spent paused is not the battle's to catch up on.
                start += Clock::now() - at;
                continue;
            }
            // Due times add up from the start instead of from the last frame. Frames of 0.016
            // seconds are due at 0.016, 0.032 and 0.048, so after one that is 5 ms late the next
            // wait is shorter and the pace recovers.
            const double next = played + player.NextFrameSeconds();
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(next)));
            // The coming frame shows the new camera anyway, so a later pause need not redraw for
            // this key press.
            cameraChanged = false;
            player.Step();
            played = next;
        }
        // Closed before the end, a replay that held so far has nothing to report.
        if (player.finished() || !player.departure().empty())
            status = Report(player, commandLine, out, err);
    }
    game->Shutdown();
    return status;
}

}  // namespace ry
