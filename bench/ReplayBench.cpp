// What recording costs the frame (budget: a saved replay never costs a frame over its budget):
// the frame that ends a battle (the next scene asked for by a button, as the menu button does)
// without any recording, and with the battle recorded and its replay handed to the writer's
// thread, after a short battle and after a five-minute one; the frame of the window's F9, which
// copies the battle so far; a whole frame of a battle being recorded against one that is not;
// and the writer's own time to pack and write a five-minute battle, off the frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "app/BattleRecorder.h"
#include "app/ReplayWriter.h"
#include "content/BattleScene.h"
#include "platform/content/Content.h"
#include "platform/device/FakeDevice.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/vehicle/Vehicles.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kAfterBattle = 2;  // a scene with nothing in it stands for the menu

struct Recorded {
    explicit Recorded(bool record) : device(engine.events()) {
        Vehicles::Install(physics);
        engine.SetStore(&store);
        engine.SetDevice(&device);
        engine.RegisterScene(static_cast<int>(SceneId::Derby), "Derby",
                             [this](Engine& e) { BuildBattleScene(e, content, GameMode::Derby); });
        engine.RegisterScene(kAfterBattle, "After", [](Engine&) {});
        store.SetInt(keys::CurrentLevel, 5);
        store.SetInt(keys::menuStart, 1);
        if (!record) return;
        writer.emplace(folder, content.dir());
        recorder.emplace(engine, 7);
        recorder->SetSink([this](ReplayFile replay, BattleRecorder::Handover, std::uint64_t id) {
            writer->Keep(std::move(replay), "", id);
        });
    }
    ~Recorded() {
        recorder.reset();
        if (writer) writer->Flush();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void Battle(int frames) {
        engine.LoadSceneNow(static_cast<int>(SceneId::Derby));
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }

    Engine engine;
    MemoryPreferenceStore store;
    FakeDevice device;
    ContentLibrary content;
    PhysicsWorld physics{engine};
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "ramyard-bench-replays";
    std::optional<ReplayWriter> writer;
    std::optional<BattleRecorder> recorder;
};

// Arguments: recorded (0 or 1), the battle's frames before its end.
void BattleEndFrame(benchmark::State& state) {
    Recorded r(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        r.Battle(static_cast<int>(state.range(1)));
        r.engine.QueueInput([&r] { r.engine.LoadScene(kAfterBattle); });
        state.ResumeTiming();
        r.engine.Frame(kFrame);
        state.PauseTiming();
        // The writer works beside the frames; it is let finish before the next battle.
        if (r.writer) r.writer->Flush();
        state.ResumeTiming();
    }
}

// The window's F9 after five minutes: the battle so far is copied and handed to the writer.
void BattleKeepSoFar(benchmark::State& state) {
    Recorded r(true);
    r.Battle(18000);
    std::uint64_t id = 1000;
    for (auto _ : state) {
        std::optional<ReplayFile> replay = r.recorder->Snapshot();
        r.writer->Keep(std::move(*replay), "f9", ++id);
        state.PauseTiming();
        r.writer->Flush();
        state.ResumeTiming();
    }
}

// A frame in play, recorded or not (argument 0 or 1).
void RecordedBattleFrame(benchmark::State& state) {
    Recorded r(state.range(0) != 0);
    r.Battle(30);
    for (auto _ : state) r.engine.Frame(kFrame);
}

// The writer's side: packing and writing five minutes of battle, which no frame waits for.
void ReplayPackAndWrite(benchmark::State& state) {
    Recorded r(true);
    r.Battle(18000);
    const ReplayFile replay = *r.recorder->Snapshot();
    const auto file = r.folder / "bench.ryreplay";
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = replay.Encode().size();
        r.writer->WriteTo(replay, file).get();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BattleEndFrame)
    ->Args({0, 300})
    ->Args({1, 300})
    ->Args({0, 18000})
    ->Args({1, 18000})
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BattleKeepSoFar)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecordedBattleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReplayPackAndWrite)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ry
