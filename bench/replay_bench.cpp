// What recording adds to a frame: the recorder's work for a frame that sampled the same input as
// the one before (an idle headless frame) and for one whose input changed, written to a mapped
// file as a run writes it. Compare with BM_FrameFullBoard.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/session/replay.h"

namespace {

using lapmon::session::ReplayFrame;
using lapmon::session::ReplayRecorder;

// Records one frame per iteration, `change` making each frame differ as the case needs.
void RecordFrames(benchmark::State& state, const std::function<void(ReplayFrame&)>& change) {
    std::string path = "/tmp/lapmon_replay_bench_" + std::to_string(::getpid()) + ".jsonl";
    {
        ReplayRecorder recorder(lapmon::session::MappedReplayFile(path), 1ULL << 40);
        recorder.Start({"bench", 1, "starter1", "ready", {540, 960}, {}, ""});
        ReplayFrame frame;
        frame.realDeltaSeconds = 1.0f / 60;
        frame.screen = {540, 960};
        for (auto _ : state) {
            change(frame);
            recorder.Frame(frame);
        }
    }
    std::remove(path.c_str());
}

// Every frame's checksum differs, its input does not.
void BM_RecordIdleFrame(benchmark::State& state) {
    RecordFrames(state, [](ReplayFrame& frame) { frame.checksum += 0x9e3779b9u; });
}
BENCHMARK(BM_RecordIdleFrame);

void BM_RecordChangedInput(benchmark::State& state) {
    RecordFrames(state, [](ReplayFrame& frame) { frame.raw.pointerDown = !frame.raw.pointerDown; });
}
BENCHMARK(BM_RecordChangedInput);

}  // namespace
