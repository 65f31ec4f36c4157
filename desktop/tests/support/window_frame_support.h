//===- window_frame_support.h - What the window's frame tests share -------===//
//
// What the window's frame tests share: a GUI context with no window, a host
// that records what the frame asks of it, worker jobs held until a test runs
// them, and one frame at a time of a given size with given keys.
#pragma once

#include <gtest/gtest.h>

#include <SDL_scancode.h>
#include <imgui.h>

#include <cfloat>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/frame.h"
#include "app/start_work.h"
#include "data/model_card.h"
#include "math/math_fonts.h"

namespace zu::desktop::testing {

using namespace std::chrono_literals;

class FakeTexture final : public GuiTexture {
 public:
  explicit FakeTexture(std::string name) : name(std::move(name)) {}
  ImTextureID id() const override { return nullptr; }
  std::string name;
};

struct FakeHost final : GuiHost {
  int repaints = 0;
  std::vector<std::chrono::milliseconds> delayed;
  std::vector<std::string> uploads;
  std::string clipboard;
  std::pair<float, float> size{0, 0};
  int closes = 0;
  int pictures_asked = 0;
  void request_repaint() override { ++repaints; }
  void request_repaint_after(std::chrono::milliseconds d) override { delayed.push_back(d); }
  TextureHandle upload_texture(std::string_view name, const RasterImage&) override {
    uploads.emplace_back(name);
    return std::make_shared<FakeTexture>(std::string(name));
  }
  void copy_to_clipboard(std::string_view t) override { clipboard = t; }
  void set_window_size(float w, float h) override { size = {w, h}; }
  void close_window() override { ++closes; }
  void request_window_picture() override { ++pictures_asked; }
};

// Jobs are kept, not run, unless a test runs them.
struct HeldJobs {
  std::vector<std::function<void()>> jobs;
  WorkerSpawner spawner() {
    return [this](std::function<void()> job) {
      jobs.push_back(std::move(job));
      return true;
    };
  }
  void run_all() {
    auto now = std::move(jobs);
    jobs.clear();
    for (auto& j : now) j();
  }
};

// The window's font families, built once for the whole test program and
// shared by every context a test makes: building them again for each app
// was most of a short frame test's time. Nothing a test does changes them
// (the app installs its fonts only into an atlas that lacks them).
inline ImFontAtlas* shared_font_atlas() {
  static ImFontAtlas* atlas = [] {
    auto* a = new ImFontAtlas();  // lives as long as the tests
    math::install_math_fonts(*a);
    return a;
  }();
  return atlas;
}

// The toolkit context, a fake host, held jobs and one frame at a time.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext(shared_font_atlas());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The SDL back end's key map: keys by scan code.
    io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
    io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
    io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
    io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    host_ = std::make_shared<FakeHost>();
  }
  void TearDown() override {
    app_.reset();
    ImGui::DestroyContext(context_);
  }

  DesktopApp& make(AppStart start = {}) {
    app_ = create_app(start, host_, held_.spawner());
    return *app_;
  }

  // One frame of the given size; `press` keys are down for this frame only.
  void frame(float width, float height, std::vector<int> press = {}, bool ctrl = false, bool shift = false,
             Clock::time_point now = Clock::now()) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = 1.0f / 60.0f;
    io.KeyCtrl = ctrl;
    io.KeyShift = shift;
    for (int k : press) io.KeysDown[k] = true;
    ImGui::NewFrame();
    update_frame(*app_, now);
    ImGui::Render();
    for (int k : press) io.KeysDown[k] = false;
    io.KeyCtrl = io.KeyShift = false;
  }

  void open_first_capability() {
    open_capability(*app_, kCivilModelId, first_key(), false);
    ASSERT_NE(app_->page(), nullptr);
  }

  // A left click in the middle of a recorded region (or at `dx` points from
  // its left edge), over three frames: move, press, release.
  void click_region(const std::string& region, float w, float h, std::optional<float> dx = std::nullopt) {
    ASSERT_TRUE(app_->screen.regions.contains(region)) << region;
    const Rect r = app_->screen.regions.at(region);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(dx ? r.left + *dx : (r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
    frame(w, h);
    io.MouseDown[0] = true;
    frame(w, h);
    io.MouseDown[0] = false;
    frame(w, h);
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  }

  static std::string first_key() { return load_model_index().front().topics.front().caps.front().id; }

  ImGuiContext* context_ = nullptr;
  std::shared_ptr<FakeHost> host_;
  HeldJobs held_;
  std::unique_ptr<DesktopApp> app_;
};

} // namespace zu::desktop::testing
