#include <benchmark/benchmark.h>

#include "bench/full_board.h"
#include "platform/session/dump.h"

namespace {

// One dump of the full board, as a script's `dump` line writes it.
void BM_DumpFullBoard(benchmark::State& state) {
    bench::FullBoard board;
    for (auto _ : state) benchmark::DoNotOptimize(lapmon::session::DumpState(board.engine()));
}
BENCHMARK(BM_DumpFullBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
