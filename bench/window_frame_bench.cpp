//===- window_frame_bench.cpp - Benchmarks of the window's first frame and idle frame --===//
//
// The window's own share of the time to the first frame, without a display:
// building the state (fonts, themes) and one laid-out frame of the home view;
// and an idle frame, which should cost little. The whole start under a
// virtual display is measured by window_first_frame.sh.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "app/app_state.h"
#include "app/frame.h"
#include "window_bench_support.h"

namespace {

using namespace zu::desktop;
using bench::NoHost;
using bench::one_frame;

bool no_thread(std::function<void()>) { return true; }

void BM_WindowStateAndFirstFrame(benchmark::State& state) {
  int atlas_width = 0, atlas_height = 0, glyphs = 0;
  for (auto _ : state) {
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    auto app = create_app(AppStart{}, std::make_shared<NoHost>(), no_thread);
    one_frame(*app);
    // The font atlas the renderer would upload.
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas_width = atlas.TexWidth;
    atlas_height = atlas.TexHeight;
    glyphs = 0;
    for (const ImFont* font : atlas.Fonts) glyphs += font->Glyphs.Size;
    app.reset();
    ImGui::DestroyContext(ctx);
  }
  state.counters["atlas_MiB"] = static_cast<double>(atlas_width) * atlas_height / (1 << 20);
  state.counters["atlas_height"] = atlas_height;
  state.counters["glyphs"] = glyphs;
}
BENCHMARK(BM_WindowStateAndFirstFrame)->Unit(benchmark::kMillisecond);

void BM_WindowIdleFrame(benchmark::State& state) {
  ImGuiContext* ctx = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  auto app = create_app(AppStart{}, std::make_shared<NoHost>(), no_thread);
  one_frame(*app);
  for (auto _ : state) one_frame(*app);
  app.reset();
  ImGui::DestroyContext(ctx);
}
BENCHMARK(BM_WindowIdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
