// A headless battle frame with a level's full content (budget: 0.3 ms, i.e. 50x real time): the
// Derby scene as the game builds it, at a mid level, with the player's car, the enemies driving
// at it through the physics, the HUD, the arena with its pick-ups and zones, the camera and the
// store. The damage rule is off, so no battle ends while it is measured. Beside it, what the
// window adds on top: making that frame's draw list (without GL).
#include <benchmark/benchmark.h>

#include "app/PhysicsWorldQueries.h"
#include "battle/GameManager.h"
#include "battle/LevelManager.h"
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

// How the frame grows with the field: the same battle with 1, 8, 32 or 128 AI-driven cars,
// every one chasing the player through the physics (nobody dies), and that frame's draw list.
// Each phase's CPU time a frame, so a slow frame says where it went: `fixed` (the fixed steps,
// the physics and the cars' driving), `update`, `rest` (input, routines, LateUpdate, OnGUI,
// the end of the frame), `ui` (the UI batch) and `list` (the rest of the draw list).
void BattleFrameWithCars(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    Battle battle(/*menuStart=*/1);
    battle.Frame();
    Engine& engine = battle.engine;
    const GameManager& gm = *GameManager::intance;
    const LevelManager& level =
        *gm.Levels[static_cast<std::size_t>(gm.CurrentLevel)]->GetComponent<LevelManager>();
    // The opening wave stands where the level put it; the rest fill the yard in a grid, a second
    // layer dropping onto the first once the first is full.
    int placed = static_cast<int>(engine.FindObjectsOfType<AIDriver>().size());
    for (int k = 0; placed < cars; ++k, ++placed) {
        const int layer = k / 88, row = (k % 88) / 11, column = k % 11;
        const Vec3 at{-17.5f + 3.5f * column, 1.0f + 3.0f * layer, -17.5f + 5.0f * row};
        engine.Instantiate(level.Enemy[static_cast<std::size_t>(k) % level.Enemy.size()], at, {});
    }
    for (int i = 0; i < 30; ++i) battle.Frame();
    engine.SetProfiling(true);
    DrawListBuilder builder;
    FrameProfile sum;
    double ui = 0, list = 0;
    for (auto _ : state) {
        battle.Frame();
        const FrameProfile& p = engine.profile();
        sum.fixed += p.fixed;
        sum.update += p.update;
        sum.input += p.input + p.routines + p.late + p.present + p.end;
        builder.Build(engine, 1280, 720, {}, PhysicsWorldQueries(engine));
        ui += builder.uiMs() * 1000;
        list += (builder.buildMs() - builder.uiMs()) * 1000;
    }
    auto perFrame = [&](double us) {
        return benchmark::Counter(us, benchmark::Counter::kAvgIterations);
    };
    state.counters["cars"] = static_cast<double>(engine.FindObjectsOfType<AIDriver>().size());
    state.counters["fixed_us"] = perFrame(sum.fixed);
    state.counters["update_us"] = perFrame(sum.update);
    state.counters["rest_us"] = perFrame(sum.input);
    state.counters["ui_us"] = perFrame(ui);
    state.counters["list_us"] = perFrame(list);
}

BENCHMARK(BattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BattleFrameWithCars)->Arg(1)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BattleDrawList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BattleIntroFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BattleSceneLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ry
