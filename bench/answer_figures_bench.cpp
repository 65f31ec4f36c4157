//===- answer_figures_bench.cpp - Benchmarks of the window's figures of one answer --===//
//
// The figures of one answer as the window makes them: the compute worker's
// figures_for_result at scale 2 (the figure SVG and its raster), over every
// capability's worked example, each on a new thread as the compute worker
// is. The computation before it is not timed.
// Counters: the median and the worst capability in milliseconds. Target:
// median 30 ms, worst 100 ms. The first answer of the process also loads the
// figure fonts and renders their glyphs (the window's warm-up thread does
// that before any answer): worst_later_ms leaves that one answer out. The label carries a hash of every raster's
// pixels, so that two builds can be seen to draw the same.
#include <benchmark/benchmark.h>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compute/capability_form.h"
#include "compute/compute_bridge.h"
#include "selftest/selftest.h"
#include "zu/figures/chooser.h"

namespace {

using namespace zu::desktop;

// Runs `job` on a thread of its own with the compute worker's 64 MiB stack.
void on_new_thread(const std::function<void()>& job) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, std::size_t{64} << 20);
  pthread_t id;
  auto body = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  if (pthread_create(&id, &attr, body, const_cast<std::function<void()>*>(&job)) == 0) pthread_join(id, nullptr);
  pthread_attr_destroy(&attr);
}

void BM_WindowFiguresOfOneAnswer(benchmark::State& state) {
  // The same figures on every run, however busy the machine: the figures'
  // wall-clock window off, as the window's figure checks run.
  zu::figures::set_default_figure_clock(false);
  const std::vector<SelftestModel> models = built_in_selftest_models();
  const SelftestModel& civil = models.front();
  std::vector<double> ms;
  double worst_later = 0.0;
  std::size_t figures = 0;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a over the first pass
  bool first_pass = true;
  for (auto _ : state) {
    double total = 0.0;
    for (const std::string& cap : civil.caps) {
      // As the compute worker: a new thread per answer, which solves and
      // then draws (the figure engine reads the answer its thread solved).
      std::optional<double> t;
      std::vector<FigureRecord> drawn;
      on_new_thread([&] {
        const std::optional<CapabilityForm> form = capability_info(cap);
        if (!form) return;
        const ComputeResult result = compute_request(civil.entry, *form);
        if (!result.solved) return;
        const auto start = std::chrono::steady_clock::now();
        drawn = figures_for_result(civil.entry.model, result.request, false, 2.0f);
        t = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      });
      if (!t) continue;
      benchmark::DoNotOptimize(drawn.data());
      for (const FigureRecord& f : drawn) {
        if (!first_pass || !f.raster) continue;
        for (const std::uint8_t byte : f.raster->pixels) hash = (hash ^ byte) * 1099511628211ull;
      }
      figures += drawn.size();
      if (!ms.empty()) worst_later = std::max(worst_later, *t);
      ms.push_back(*t);
      total += *t;
    }
    state.SetIterationTime(total / 1000.0);
    first_pass = false;
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.empty() ? 0.0 : ms.back();
  state.counters["worst_later_ms"] = worst_later;
  char label[40];
  std::snprintf(label, sizeof label, "pixels %016llx", static_cast<unsigned long long>(hash));
  state.SetLabel(label);
  state.counters["figures"] = static_cast<double>(figures) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WindowFiguresOfOneAnswer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
