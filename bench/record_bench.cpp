// The hash of one 1920 x 1080 RGBA frame, taken for every frame of a
// recording whose picture changed; the target is at least 1 GB/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "record/frames.h"

namespace {

void BM_FrameHashFullHd(benchmark::State& state) {
  std::vector<std::uint8_t> frame(std::size_t{1920} * 1080 * 4);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>((i * 131) ^ (i >> 9));
  for (auto _ : state) benchmark::DoNotOptimize(zu::desktop::record::frame_hash(frame));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(frame.size()));
}
BENCHMARK(BM_FrameHashFullHd)->Unit(benchmark::kMicrosecond);

} // namespace
