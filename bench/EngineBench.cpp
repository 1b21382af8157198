// Engine frame overhead: one frame with 1,000 objects (budget: 50 us with an Update each).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Engine.h"

namespace ry {
namespace {

class Ticking : public Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

class Idle : public Component {};

template <class C>
void EngineFrame(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine.CreateGameObject(std::to_string(i))->AddComponent<C>();
    engine.Frame(1.0 / 60);  // every Start done before timing
    for (auto _ : state) engine.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK_TEMPLATE(EngineFrame, Ticking)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(EngineFrame, Idle)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ry
