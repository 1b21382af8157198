// A headless battle frame with a level's full content (budget: 0.3 ms, i.e. 50x real time): the
// Derby scene as the game builds it, at a mid level, with the player's car, the enemies driving
// at it through the physics, the HUD, the arena with its pick-ups and zones, the camera and the
// store. The damage rule is off, so no battle ends while it is measured. Beside it, what the
// window adds on top: making that frame's draw list (without GL).
#include <benchmark/benchmark.h>

#include "app/PhysicsWorldQueries.h"
#include "content/BattleScene.h"
#include "platform/content/Content.h"
#include "platform/device/FakeDevice.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/DrawListBuilder.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/Vehicles.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kMidLevel = 5;

struct Battle {
    explicit Battle(int menuStart) : device(engine.events()) {
        Vehicles::Install(physics);
        engine.SetStore(&store);
        engine.SetDevice(&device);
        engine.RegisterScene(static_cast<int>(SceneId::Derby), "Derby",
                             [this](Engine& e) { BuildBattleScene(e, content, GameMode::Derby); });
        store.SetInt(keys::CurrentMode, static_cast<int>(GameMode::Derby));
        store.SetInt(keys::CurrentLevel, kMidLevel);
        store.SetInt(keys::CurrentCar, 2);
        store.SetInt(keys::menuStart, menuStart);
        engine.LoadSceneNow(static_cast<int>(SceneId::Derby));
        CarController::SetDamageRule(nullptr);
    }
    void Frame() { engine.Frame(kFrame); }

    Engine engine;
    MemoryPreferenceStore store;
    FakeDevice device;
    ContentLibrary content;
    PhysicsWorld physics{engine};
};

// In play: the opening wave has spawned and the enemies close in on the car.
void BattleFrame(benchmark::State& state) {
    Battle battle(/*menuStart=*/1);
    for (int i = 0; i < 30; ++i) battle.Frame();
    for (auto _ : state) battle.Frame();
    state.counters["objects"] = static_cast<double>(battle.engine.objectCount());
}

// During the intro: a camera dolly rides its waypoints over the arena.
void BattleIntroFrame(benchmark::State& state) {
    Battle battle(/*menuStart=*/0);
    battle.Frame();
    for (auto _ : state) battle.Frame();
}

// Building the scene and its first frame, as a restart or the next level does.
void BattleSceneLoad(benchmark::State& state) {
    Battle battle(/*menuStart=*/1);
    for (auto _ : state) {
        battle.engine.LoadSceneNow(static_cast<int>(SceneId::Derby));
        battle.Frame();
    }
}

// The draw list of that frame at 1280x720: the HUD's batch, every mesh sorted, shades on the
// ground the physics finds, effects and bars.
void BattleDrawList(benchmark::State& state) {
    Battle battle(/*menuStart=*/1);
    for (int i = 0; i < 30; ++i) battle.Frame();
    DrawListBuilder builder;
    for (auto _ : state) {
        const PhysicsWorldQueries world(battle.engine);
        benchmark::DoNotOptimize(&builder.Build(battle.engine, 1280, 720, {}, world));
    }
    state.counters["meshes"] =
        static_cast<double>(builder.list().opaque.size() + builder.list().transparent.size());
    state.counters["billboards"] = static_cast<double>(builder.list().billboards.size());
}

BENCHMARK(BattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BattleDrawList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BattleIntroFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BattleSceneLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ry
