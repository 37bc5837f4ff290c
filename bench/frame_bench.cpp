#include <benchmark/benchmark.h>

#include "engine/runtime/engine.h"

namespace {

class Spinner : public engine::ComponentOf<Spinner> {
public:
    void Update() override {
        auto& t = transform();
        t.SetLocalEulerAngles(t.localEulerAngles() + engine::Vec3{0, 1, 0});
    }
    engine::Routine Sleep() { co_await engine::Wait(1e6f); }
};

// One frame of a scene with 1 000 objects that turn each frame and 100 routines waiting.
void BM_FrameWithObjectsAndRoutines(benchmark::State& state) {
    engine::Engine engine(engine::Prefs::InMemory());
    auto& world = engine.world();
    for (int i = 0; i < 1000; ++i) {
        auto* spinner = world.CreateObject("spinner")->AddComponent<Spinner>();
        if (i < 100) spinner->StartRoutine(spinner->Sleep());
    }
    engine.Step(1.0f / 60);
    for (auto _ : state) engine.Step(1.0f / 60);
    state.counters["routines"] = static_cast<double>(world.RoutineCount());
}
BENCHMARK(BM_FrameWithObjectsAndRoutines);

}  // namespace
