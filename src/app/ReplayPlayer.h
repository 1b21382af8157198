#pragma once
// Plays a recorded battle back: `ramyard --replay FILE`, headless as fast as it goes or in the
// window at the recorded pace. The battle starts from what the recording kept (the store, the
// random generator, the clocks), every frame runs with its recorded real time and inputs, and
// the player's car drives with its recorded controls at each fixed step. The game's own
// recorder records the battle again as it replays, and each of its digests is held against the
// recording's as it comes: the first second whose state differs is where the replay departed.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/ReplayFile.h"
#include "platform/engine/EngineSystem.h"
#include "platform/vehicle/CarDriver.h"

namespace ry {

struct CommandLine;
class Game;

class ReplayPlayer : public EngineSystem {
public:
    // `game` is one made for replaying (GameSetup::replay) and not started; the recording is
    // one it can play (CheckPlayable).
    ReplayPlayer(Game& game, ReplayFile replay);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // ReplayError unless the recording was made by this build with this content, of a battle.
    static void CheckPlayable(const ReplayFile& replay, const std::string& contentDigest);

    // Sets up what the battle started from and builds its scene.
    void Start();
    // Every recorded frame has run (or the replay departed, and the rest would mean nothing).
    bool finished() const;
    // The real seconds of the next frame, as recorded.
    double NextFrameSeconds() const;
    // Runs the next recorded frame through the game's step.
    void Step();

    // Where the replay left the recording: "second N" and what differed; empty while it holds.
    const std::string& departure() const { return departure_; }
    // The replayed battle as the game recorded it again; complete once finished.
    const ReplayFile& replayed() const { return replayed_; }
    const ReplayFile& recording() const { return replay_; }
    std::uint64_t frame() const { return frame_; }

    void FixedStep(float dt) override;

private:
    class Driver : public CarDriver {
    public:
        explicit Driver(ReplayPlayer& player) : player_(player) {}
        CarControls NextControls(const CarController& car) override;

    private:
        ReplayPlayer& player_;
    };

    void ApplyBefore(std::uint64_t frame);
    void ApplyInFrame(std::uint64_t frame);
    void Seat();
    void Compare();
    void Finish();
    // The second the battle is in now: one after the last whole one recorded again.
    std::size_t SecondNow() const;
    void Depart(std::size_t second, const std::string& what);

    Game& game_;
    ReplayFile replay_;
    ReplayFile replayed_;
    bool replayedWhole_ = false;
    Driver driver_{*this};
    std::uint64_t frame_ = 0;
    std::size_t frameRun_ = 0;
    std::uint64_t inFrameRun_ = 0;
    std::size_t nextInput_ = 0;
    std::size_t stepRun_ = 0;
    std::uint64_t inStepRun_ = 0;
    std::uint64_t step_ = 0;
    std::size_t compared_ = 0;
    bool finished_ = false;
    std::string departure_;
};

// `ramyard --headless --replay FILE`: the battle replayed as fast as it goes, then one JSON line
// (`mode`, `level`, `result`, `seconds`, `kills`, `digest`). 0 when it played as recorded, 1 when
// it departed (one line on `err` naming the second), 2 when the file cannot be played.
int RunReplay(const CommandLine& commandLine, std::ostream& out, std::ostream& err);

// `ramyard --replay FILE`: the same, watched in the window at the recorded pace. The viewer's
// keys: Space or P pause and resume the playback, C changes the camera, F11 full screen.
int RunReplayWindow(const CommandLine& commandLine, std::ostream& out, std::ostream& err);

}  // namespace ry
