#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"

namespace {

// One Advance over N world-space moves that stay alive for the whole run; "per_tween" is the time
// one tween costs per frame.
void BM_TweenAdvance(benchmark::State& state) {
    engine::World world;
    engine::TweenManager tweens;
    engine::TweenManager::SetCurrent(&tweens);
    const auto count = state.range(0);
    for (int64_t i = 0; i < count; ++i) {
        engine::Transform& mover = world.CreateObject("mover")->transform();
        engine::DOMove(mover, {1, 2, 3}, 1e9f);
    }
    for (auto _ : state) tweens.Advance(1.0f / 60, 1.0f / 60);
    state.counters["per_tween"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["active"] = static_cast<double>(tweens.ActiveCount());
    engine::TweenManager::SetCurrent(nullptr);
}
BENCHMARK(BM_TweenAdvance)->Arg(1)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
