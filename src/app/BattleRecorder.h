#pragma once
// Records every battle as it is played. A system of the engine's frame: as a battle scene is
// about to be built it keeps what the battle starts from (the store, the random generator, the
// clocks); after each fixed step it takes what the player's car drove with; GameInputs tells it
// of every other input; after each frame it keeps the frame's real time and, at each whole
// second of game time, a digest of the battle's state. When the battle's scene goes (or the run
// ends) the recording is handed to its sink. A game error during a battle marks the recording
// and hands it over at once too, so a run that dies afterwards still leaves it behind.
//
// It only looks: nothing of the battle reads or changes because it is there.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/ReplayFile.h"
#include "platform/engine/EngineSystem.h"

namespace ry {

class Engine;

class BattleRecorder : public EngineSystem {
public:
    // Why a recording is handed over: its battle ended (the scene went, the run ended), or the
    // game reported an error during it (the battle goes on, and is handed over again at its end).
    enum class Handover { Ended, GameError };
    // `battle` tells the battles of a run apart: the same number is the same battle.
    using Sink = std::function<void(ReplayFile replay, Handover why, std::uint64_t battle)>;

    // Joins `engine`'s frame (after the systems already there: the physics steps first).
    // `seed` is the run's, kept for the record.
    BattleRecorder(Engine& engine, std::uint64_t seed);
    ~BattleRecorder() override;
    BattleRecorder(const BattleRecorder&) = delete;
    BattleRecorder& operator=(const BattleRecorder&) = delete;

    // The recorder of `engine`'s run, or null.
    static BattleRecorder* For(const Engine& engine);
    // Keeps an input of the battle being recorded (nothing when none is), with its frame as of
    // now: the running frame's input phase, or before the next frame when between frames.
    static void Note(Engine& engine, ReplayInput input);

    void SetSink(Sink sink) { sink_ = std::move(sink); }
    bool recording() const { return battle_ != nullptr; }
    // The battle being recorded so far, its end the state now (between frames); none when no
    // battle is being recorded.
    std::optional<ReplayFile> Snapshot() const;
    // What has been recorded of the battle in progress (its digests so far), or null.
    const ReplayFile* current() const;
    std::uint64_t battlesStarted() const { return battles_; }

    void FixedStep(float dt) override;
    void EndOfFrame(double realSeconds) override;
    void SceneUnloading(int buildIndex) override;
    void SceneBuilding(int buildIndex) override;
    void Shutdown() override;

private:
    struct Battle;

    void Begin(int scene);
    // What the frame that just ran left: the digests of the seconds it completed, the result
    // once it shows, and whether the game reported an error in it.
    void FrameEnded(Battle& battle);
    // The end of the recording: the state now, the battle's result and kills.
    void Close(Battle& battle) const;
    void Hand(std::unique_ptr<Battle> battle);

    Engine& engine_;
    std::uint64_t seed_;
    Sink sink_;
    std::unique_ptr<Battle> battle_;
    // A battle whose scene went at the end of the running frame: it takes that frame's time
    // from the frame's end, then goes to the sink.
    std::unique_ptr<Battle> closing_;
    std::uint64_t battles_ = 0;
};

}  // namespace ry
