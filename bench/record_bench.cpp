//===- record_bench.cpp - Benchmarks of recording frames: hashes and composing --===//
//
// Frames of a 1920 x 1080 recording. The hash of one RGBA frame, taken for
// every frame whose picture changed: at least 1 GB/s. A still frame costs no
// pass over the pixels; a composed one stays under 15 ms (real time at 30 fps).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "record/compose.h"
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

namespace {

namespace rec = zu::desktop::record;

rec::Recorder full_hd_recorder() {
  rec::Recorder r;
  r.frame_width = 1920;
  r.frame_height = 1080;
  r.picture_width = 1920;
  r.picture_height = 1080;
  r.picture.resize(std::size_t{1920} * 1080 * 4);
  for (std::size_t i = 0; i < r.picture.size(); ++i) r.picture[i] = (i % 4 == 3) ? 255 : static_cast<std::uint8_t>(i * 7);
  r.picture_serial = 1;
  return r;
}

// A held still scene: the key equals the last one, so the frame is the last
// frame again, neither composed nor hashed.
void BM_RecordFrameStill(benchmark::State& state) {
  rec::Recorder r = full_hd_recorder();
  r.pointer = std::array{0.4f, 0.4f};
  if (!rec::record_frame(r).ok()) state.SkipWithError("record_frame failed");
  for (auto _ : state) {
    if (!rec::record_frame(r).ok()) state.SkipWithError("record_frame failed");
  }
  state.counters["distinct"] = static_cast<double>(r.distinct_frames);
}
BENCHMARK(BM_RecordFrameStill)->Unit(benchmark::kMicrosecond);

// A new window picture under a ring at full strength, the pointer and a
// caption card: fit (a copy), drawing, compositing the card and the hash.
void BM_RecordFrameComposed(benchmark::State& state) {
  rec::Recorder r = full_hd_recorder();
  r.pointer = std::array{0.4f, 0.4f};
  r.highlight = rec::HighlightRing{{0.3f, 0.3f, 0.2f, 0.1f}, 0, ~std::uint64_t{0}};
  rec::RgbaImage card;
  card.width = 900;
  card.height = 140;
  card.rgba.assign(std::size_t{900} * 140 * 4, 0);
  for (std::size_t i = 0; i < card.rgba.size(); i += 4) {
    card.rgba[i] = card.rgba[i + 1] = card.rgba[i + 2] = 9;  // premultiplied dark at 0.86
    card.rgba[i + 3] = 219;
  }
  r.caption_overlay = rec::CaptionOverlay{std::move(card), 0, ~std::uint64_t{0}, 510, 880.0f, 65.0f, 0.0f};
  r.frame_count = 100;
  for (auto _ : state) {
    ++r.picture_serial;  // a new picture: the key changes
    if (!rec::record_frame(r).ok()) state.SkipWithError("record_frame failed");
  }
}
BENCHMARK(BM_RecordFrameComposed)->Unit(benchmark::kMillisecond);

// A frame of a zoom: the bilinear fit of a third of the window to the frame.
void BM_FitFrameZoomed(benchmark::State& state) {
  rec::Recorder r = full_hd_recorder();
  r.view_rect = {0.3f, 0.3f, 0.34f, 0.34f};
  for (auto _ : state) benchmark::DoNotOptimize(rec::fit_frame(r));
}
BENCHMARK(BM_FitFrameZoomed)->Unit(benchmark::kMillisecond);

} // namespace
