#include <benchmark/benchmark.h>

#include <string>

#include "engine/runtime/engine.h"
#include "engine/services/audio_out.h"
#include "engine/services/haptics.h"
#include "game/board/monster.h"
#include "game/scenes/game_data.h"
#include "game/scenes/scenes.h"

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

// One frame of a scene of 1 000 objects with nothing to do each frame; "per_object" is what each
// one adds to the frame.
void BM_FrameIdleObjects(benchmark::State& state) {
    engine::Engine engine(engine::Prefs::InMemory());
    constexpr int kObjects = 1000;
    for (int i = 0; i < kObjects; ++i) engine.world().CreateObject("idle");
    engine.Step(1.0f / 60);
    for (auto _ : state) engine.Step(1.0f / 60);
    state.counters["per_object"] =
        benchmark::Counter(kObjects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameIdleObjects);

// One headless frame of the real game scene with all 8 tiles open and a monster on each, as a
// saved game finds them at start-up.
void BM_FrameFullBoard(benchmark::State& state) {
    engine::AudioOutRecorder audio;
    engine::AudioOut::Scope audioScope(audio);
    engine::HapticsRecorder haptics;
    engine::Haptics::Scope hapticsScope(haptics);
    const lapmon::GameData data = lapmon::LoadGameData(lapmon::DefaultContentFolder());
    engine::Engine engine(engine::Prefs::InMemory());
    engine::Prefs& prefs = engine.prefs();
    prefs.SetInt("tileCount", 4);
    for (int tile = 0; tile < 8; ++tile) {
        prefs.SetInt("monster" + std::to_string(tile), 0);
        prefs.SetInt("monsterlevel" + std::to_string(tile), 1 + tile % 3);
        prefs.SetInt("shiny" + std::to_string(tile), 0);
    }
    engine::World& world = engine.world();
    lapmon::RegisterScenes(world, data);
    world.LoadSceneNow(*world.SceneIndex("starter1"));
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);  // past the start-up animations
    for (auto _ : state) engine.Step(1.0f / 60);
    state.counters["objects"] = static_cast<double>(world.objects().size());
    state.counters["monsters"] = static_cast<double>(world.FindObjectsOfType<lapmon::Monster>().size());
}
BENCHMARK(BM_FrameFullBoard);

}  // namespace
