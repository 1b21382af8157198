/*
 * Records each battle into a ReplayFile from the engine's own callbacks. Building a battle scene
 * starts a Battle with a copy of the starting state; fixed steps, noted inputs and frame ends then
 * add to it, and unloading the scene or shutting down closes it and passes the file to sink_. A
 * battle unloaded in mid-frame waits in closing_ until that frame's time is known, which leaves
 * battle_ free for the next scene.
 */
#include "app/BattleRecorder.h"

#include <cmath>
#include <sstream>
#include <utility>

#include "app/AutoPilot.h"
#include "app/BattleDigest.h"
#include "app/GameVersion.h"
#include "battle/GameManager.h"
#include "battle/LevelManager.h"
#include "battle/UIController.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/CarController.h"
#include "progress/SceneId.h"

namespace ry {
namespace {

// Sixty frames of a sixtieth add up to a hair under a second.
constexpr double kSecondEpsilon = 1e-9;

bool IsBattle(int scene) {
    return scene == static_cast<int>(SceneId::Derby) ||
           scene == static_cast<int>(SceneId::WhirlPool);
}

bool Shown(const Ref<GameObject>& panel) {
    return panel && panel->activeInHierarchy();
}

// Null when there is no manager, the index is outside Levels, the slot is empty or the level has
// no LevelManager. Close then leaves the kills unset.
LevelManager* PlayedLevel() {
    GameManager* gm = GameManager::intance;
    if (!gm || gm->CurrentLevel < 0 ||
        static_cast<std::size_t>(gm->CurrentLevel) >= gm->Levels.size())
        return nullptr;
    GameObject* level = gm->Levels[static_cast<std::size_t>(gm->CurrentLevel)].get();
    return level ? level->GetComponent<LevelManager>() : nullptr;
}

}  // namespace

// Kept copyable: Snapshot and the error handover close a copy, so the battle itself goes on
// recording.
struct BattleRecorder::Battle {
    ReplayFile file;
    std::uint64_t id = 0;
    long startFrame = 0;
    double startTime = 0;
    int errorsAtStart = 0;
    bool errorHanded = false;
    // The car whose controls a replay hands back: the player's car, followed until it is gone
    // (a wreck on its way out still drives with what it was given).
    Ref<CarController> car;
    Ref<UIController> ui;

    double Seconds(const Engine& engine) const { return engine.time().time - startTime; }
    // Counts from the frame in which the battle was built, which is 0: started at frame 100, frame
    // 103 is its third.
    std::uint64_t FrameNow(const Engine& engine) const {
        return static_cast<std::uint64_t>(engine.time().frameCount - startFrame);
    }
};

BattleRecorder::BattleRecorder(Engine& engine, std::uint64_t seed) : engine_(engine), seed_(seed) {
    engine.Provide(this);
    engine.AddSystem(*this);
}

BattleRecorder::~BattleRecorder() {
    // The recorder may outlive its engine, as the physics world does.
    if (Engine::CurrentOrNull() == &engine_) {
        engine_.RemoveSystem(*this);
        engine_.Provide<BattleRecorder>(nullptr);
    }
}

BattleRecorder* BattleRecorder::For(const Engine& engine) {
    return engine.Service<BattleRecorder>();
}

void BattleRecorder::Note(Engine& engine, ReplayInput input) {
    BattleRecorder* recorder = For(engine);
    if (!recorder || !recorder->battle_) return;
    Battle& b = *recorder->battle_;
    input.beforeFrame = !engine.inFrame();
    // Between frames the counter still shows the last one, so input noted after frame 7 belongs to
    // frame 8 and is marked as coming before it. Input noted during frame 7 stays with 7.
    input.frame = b.FrameNow(engine) + (input.beforeFrame ? 1 : 0);
    b.file.inputs.push_back(std::move(input));
}

const ReplayFile* BattleRecorder::current() const {
    return battle_ ? &battle_->file : nullptr;
}

std::optional<ReplayFile> BattleRecorder::Snapshot() const {
    if (!battle_) return std::nullopt;
    Battle copy = *battle_;
    Close(copy);
    // The move is spelled out because a member of a local is not moved implicitly on return.
    return std::move(copy.file);
}

void BattleRecorder::Begin(int scene) {
    auto b = std::make_unique<Battle>();
    b->id = ++battles_;
    b->startFrame = engine_.time().frameCount;
    b->startTime = engine_.time().time;
    b->errorsAtStart = engine_.errorCount();
    ReplayFile& f = b->file;
    f.build = std::string(BuildId());
    f.seed = seed_;
    f.scene = scene;
    f.mode = static_cast<int>(scene == static_cast<int>(SceneId::Derby) ? GameMode::Derby
                                                                        : GameMode::WhirlPool);
    if (engine_.hasStore()) f.prefs = engine_.prefs().Entries();
    std::ostringstream random;
    // The generator's present state is saved beside the seed, since draws made before this battle
    // may already have moved it on.
    random << engine_.random();
    f.random = random.str();
    f.time = engine_.time();
    f.accumulated = engine_.clock().accumulated();
    if (engine_.hasDevice()) f.clock = engine_.device().Now();
    f.appPaused = engine_.applicationPaused();
    f.aiDrivers = AIDriver::DriversOn(engine_);
    battle_ = std::move(b);
}

void BattleRecorder::FixedStep(float) {
    if (!battle_) return;
    Battle& b = *battle_;
    if (!b.car || !b.car->gameObject().activeInHierarchy()) b.car = PlayerCar(engine_);
    ReplayStep step;
    if (CarController* car = b.car.get()) {
        // A bot's step is marked without its controls; any other driver's controls are stored. A
        // step with no car is appended too, so the steps stay in line with the fixed steps run.
        if (dynamic_cast<AutoPilot*>(car->driver())) {
            step.kind = ReplayStep::Kind::Bot;
        } else {
            step.kind = ReplayStep::Kind::Car;
            step.controls = car->controls();
        }
    }
    AppendRun(b.file.steps, step);
}

void BattleRecorder::FrameEnded(Battle& b) {
    const double seconds = b.Seconds(engine_);
    const auto whole = static_cast<std::size_t>(std::floor(seconds + kSecondEpsilon));
    if (b.file.digests.size() < whole) {
        const std::uint64_t digest = BattleDigest(engine_);
        // One digest for each whole second. A frame that jumps from 1.9 s to 4.0 s fills seconds
        // 2, 3 and 4 with the same digest, so the index keeps matching the second.
        b.file.digests.resize(whole, digest);
    }
    // The first panel seen settles the result and its time; later panels change neither.
    if (b.file.result.empty()) {
        if (!b.ui) b.ui = engine_.FindObjectOfType<UIController>();
        if (UIController* ui = b.ui.get()) {
            if (Shown(ui->LevelCompletePanel) || Shown(ui->TreasireCompletePanel))
                b.file.result = "won";
            else if (Shown(ui->LevelFailPanel))
                b.file.result = "lost";
            if (!b.file.result.empty()) b.file.seconds = seconds;
        }
    }
    // Compared with the count at the start, so errors from before the battle do not mark it.
    if (engine_.errorCount() > b.errorsAtStart) {
        b.file.gameErrors = true;
        if (!b.errorHanded && sink_) {
            // At most one error handover a battle. The finished file may follow later as Ended,
            // under the same id.
            b.errorHanded = true;
            Battle copy = b;
            Close(copy);
            sink_(std::move(copy.file), Handover::GameError, b.id);
        }
    }
}

// Reads the live scene, so it has to run while the battle's objects still exist. Without a result,
// the seconds run up to now.
void BattleRecorder::Close(Battle& b) const {
    ReplayFile& f = b.file;
    f.finalDigest = BattleDigest(engine_);
    if (GameManager* gm = GameManager::intance) f.level = gm->CurrentLevel;
    if (LevelManager* level = PlayedLevel()) f.kills = level->DeadEnemies;
    if (f.result.empty()) f.seconds = b.Seconds(engine_);
}

void BattleRecorder::Hand(std::unique_ptr<Battle> battle) {
    // A battle left before its first frame has nothing to play back.
    if (!sink_ || battle->file.frames.empty()) return;
    const std::uint64_t id = battle->id;
    sink_(std::move(battle->file), Handover::Ended, id);
}

void BattleRecorder::EndOfFrame(double realSeconds) {
    // Comes before the running battle: this frame's time belongs to the one that was unloaded in
    // it, even if the next is already built.
    if (closing_) {
        AppendRun(closing_->file.frames, realSeconds);
        Hand(std::move(closing_));
    }
    // A battle whose scene was built at this frame's end begins with the next frame.
    if (battle_ && battle_->FrameNow(engine_) > 0) {
        // The time goes in before FrameEnded, so a copy handed over there for an error includes
        // this frame.
        AppendRun(battle_->file.frames, realSeconds);
        FrameEnded(*battle_);
    }
}

void BattleRecorder::SceneUnloading(int) {
    if (!battle_) return;
    std::unique_ptr<Battle> b = std::move(battle_);
    if (engine_.inFrame()) {
        // The frame's end unloads the scene: what the frame left is seen now, while the
        // battle's objects are still there; the frame's time comes with its end.
        if (b->FrameNow(engine_) > 0) FrameEnded(*b);
        Close(*b);
        closing_ = std::move(b);
    } else {
        // Outside a frame there is no frame time to wait for, so the file goes out at once.
        Close(*b);
        Hand(std::move(b));
    }
}

void BattleRecorder::SceneBuilding(int buildIndex) {
    if (IsBattle(buildIndex)) Begin(buildIndex);
}

void BattleRecorder::Shutdown() {
    if (!battle_) return;
    // A battle cut short here is handed over as Ended too, possibly with an empty result.
    Close(*battle_);
    Hand(std::move(battle_));
}

}  // namespace ry
