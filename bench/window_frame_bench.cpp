// The window's own share of the time to the first frame, without a display:
// building the state (fonts, themes) and one laid-out frame of the home view;
// and an idle frame, which should cost little. The whole start under a
// virtual display is measured by window_first_frame.sh.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "app/app_state.h"
#include "app/frame.h"

namespace {

using namespace zu::desktop;

class NoHost final : public GuiHost {
 public:
  void request_repaint() override {}
  void request_repaint_after(std::chrono::milliseconds) override {}
  TextureHandle upload_texture(std::string_view, const RasterImage&) override { return nullptr; }
  void copy_to_clipboard(std::string_view) override {}
  void set_window_size(float, float) override {}
};

bool no_thread(std::function<void()>) { return true; }

void one_frame(DesktopApp& app) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(1320, 860);
  io.DeltaTime = 1.0f / 60.0f;
  ImGui::NewFrame();
  update_frame(app);
  ImGui::Render();
}

void BM_WindowStateAndFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    auto app = create_app(AppStart{}, std::make_shared<NoHost>(), no_thread);
    one_frame(*app);
    app.reset();
    ImGui::DestroyContext(ctx);
  }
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
