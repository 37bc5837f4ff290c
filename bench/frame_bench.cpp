#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/full_board.h"
#include "engine/runtime/engine.h"
#include "engine/ui/feedback_layer.h"
#include "game/board/monster.h"
#include "game/board/run_area.h"
#include "game/manager/game_feedback.h"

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

// One headless frame of the full board.
void BM_FrameFullBoard(benchmark::State& state) {
    bench::FullBoard board;
    for (auto _ : state) board.Frames(1);
    state.counters["objects"] = static_cast<double>(board.world().objects().size());
    state.counters["monsters"] = static_cast<double>(board.world().FindObjectsOfType<lapmon::Monster>().size());
}
BENCHMARK(BM_FrameFullBoard);

// One frame of the full board with N of its monsters running laps that never tire them: a frame
// should grow with the runners, not with their square.
void BM_FrameRunners(benchmark::State& state) {
    bench::FullBoard board(true);
    auto* track = board.world().FindFirstObjectOfType<lapmon::RunArea>();
    track->UpdateMaxRunnerCount(8);
    std::vector<lapmon::Monster*> monsters = board.world().FindObjectsOfType<lapmon::Monster>();
    for (int64_t i = 0; i < state.range(0) && i < static_cast<int64_t>(monsters.size()); ++i) {
        monsters[i]->payoutsBeforeSleep = monsters[i]->exhaustRemaining = 1 << 30;
        monsters[i]->DropOnTrack();
    }
    board.Frames(600);  // past the glide to the start line
    for (auto _ : state) board.Frames(1);
    state.counters["runners"] = static_cast<double>(track->RunnerCount());
}
BENCHMARK(BM_FrameRunners)->Arg(0)->Arg(8);

// One frame of the board with 4 runners paying and their answers running: a runner is paid every
// quarter second in turn, so that rising amounts and flying coins are always on the way.
void BM_FrameFourRunnersPaying(benchmark::State& state) {
    bench::FullBoard board(true);
    std::vector<lapmon::Monster*> monsters = board.world().FindObjectsOfType<lapmon::Monster>();
    std::vector<lapmon::Monster*> runners(monsters.begin(), monsters.begin() + 4);
    for (lapmon::Monster* runner : runners) {
        runner->payoutsBeforeSleep = runner->exhaustRemaining = 1 << 30;
        runner->DropOnTrack();
    }
    board.Frames(600);  // past the glide to the start line
    auto* answers = board.world().FindFirstObjectOfType<lapmon::GameFeedback>();
    answers->SetEnabled(state.range(0) != 0);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 15 == 0) runners[(frame / 15) % 4]->LevelUP(true);
        board.Frames(1);
    }
    state.counters["liveItems"] =
        static_cast<double>(board.world().FindFirstObjectOfType<engine::FeedbackLayer>()->Items().size());
}
// Arg: the answers on (1) or off (0), so that their own share of the frame shows.
BENCHMARK(BM_FrameFourRunnersPaying)->Arg(0)->Arg(1);

}  // namespace
