//===- window_bench_support.h - A window without a display, for the benchmarks --===//
//
// A window without a display for the benchmarks: a host that paints nothing
// and one laid-out frame of the app at a fixed size.
#pragma once

#include <chrono>
#include <string_view>

#include <imgui.h>

#include "app/app_state.h"
#include "app/frame.h"

namespace zu::desktop::bench {

class NoHost final : public GuiHost {
 public:
  void request_repaint() override {}
  void request_repaint_after(std::chrono::milliseconds) override {}
  TextureHandle upload_texture(std::string_view, const RasterImage&) override { return nullptr; }
  void copy_to_clipboard(std::string_view) override {}
  void set_window_size(float, float) override {}
};

inline void one_frame(DesktopApp& app) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(1320, 860);
  io.DeltaTime = 1.0f / 60.0f;
  ImGui::NewFrame();
  update_frame(app);
  ImGui::Render();
}

} // namespace zu::desktop::bench
