//===- window_picture_test.cpp - Tests of window pictures read back by each renderer --===//
//
// Pictures of the window read back by each renderer, on the virtual display
// that CTest's xvfb-run provides.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <SDL.h>
#include <SDL_vulkan.h>
#include <imgui.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../support/result_support.h"
#include "app/shell_hooks.h"
#include "main/launcher.h"
#include "window/renderer.h"
#include "window/window_picture.h"

namespace zu::desktop {
namespace {

using Rgba = std::array<int, 4>;
using testing::failure_of;

// Channels as exact multiples of 1/255, so every renderer stores them as given.
constexpr Rgba kBackground{32, 64, 128, 255};
constexpr Rgba kTopLeft{200, 60, 20, 255};     // red, green and blue all differ: BGRA order shows
constexpr Rgba kBottomRight{10, 180, 90, 255};
// The top-left block spans rows 20 to 60; a picture upside down has it at
// the bottom instead.
constexpr float kTopLeftBox[4] = {20, 20, 100, 60};
// The frame that asks; the window has been shown and drawn by then.
constexpr int kAskAt = 4;
// How many frames the picture may take to arrive.
constexpr int kFramesToArrive = 3;

ImU32 colour(const Rgba& c) { return IM_COL32(c[0], c[1], c[2], c[3]); }

struct Seen {
  int renderer = -1;
  int frames = 0;
  int asked_at = 0;
  int arrived_at = 0;
  bool early_picture = false; // one came before any was asked for
  int drawable_width = 0, drawable_height = 0;
  std::optional<shell::FramePicture> picture;
};

void quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

// The drawable size as the renderer in use reports it.
void measure_drawable(Seen& seen) {
  if (SDL_Window* gl_window = SDL_GL_GetCurrentWindow()) {
    SDL_GL_GetDrawableSize(gl_window, &seen.drawable_width, &seen.drawable_height);
    return;
  }
  for (Uint32 id = 1; id < 256; ++id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) {
      SDL_Vulkan_GetDrawableSize(w, &seen.drawable_width, &seen.drawable_height);
      return;
    }
  }
}

// Mesa's software drivers (and the LLVM they compile shaders with) keep
// caches made on the first draw for the life of the library. When SDL quits
// and unloads them, the sanitizer builds report that memory as leaked from
// an unknown module, which no suppression can name; it is the driver's, not
// ours. Every library loaded while the window is open stays loaded for the
// rest of this process.
void keep_loaded_libraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
          (void)dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

// Paints two blocks over the background, asks the shell's host for one
// picture and quits when it arrives (or when it is overdue).
class PictureApp final : public ShellApp {
public:
  explicit PictureApp(Seen& seen) : seen_(seen), host_(make_sdl_host()) {}
  void update_frame() override {
    ++seen_.frames;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    dl->AddRectFilled(ImVec2(kTopLeftBox[0], kTopLeftBox[1]), ImVec2(kTopLeftBox[2], kTopLeftBox[3]), colour(kTopLeft));
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    dl->AddRectFilled(ImVec2(size.x - 90, size.y - 50), ImVec2(size.x - 10, size.y - 10), colour(kBottomRight));
    if (std::optional<shell::FramePicture> p = shell::take_frame_picture()) {
      if (seen_.asked_at == 0) {
        seen_.early_picture = true;
      } else if (!seen_.picture) {
        seen_.picture = std::move(p);
        seen_.arrived_at = seen_.frames;
        quit();
      }
    }
    if (seen_.frames == kAskAt) {
      keep_loaded_libraries();
      measure_drawable(seen_);
      seen_.asked_at = seen_.frames;
      host_->request_window_picture();
    }
    if (seen_.frames == kAskAt + kFramesToArrive) quit(); // overdue: the checks report it
    if (seen_.frames > 400) std::abort(); // the quit never arrived
  }
  std::array<float, 4> background() const override {
    return {kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, kBackground[3] / 255.0f};
  }
  // Frames run on their own up to the request; after it the loop may sleep,
  // and only the picture's own wake-up brings the frame that takes it.
  bool wants_frames() const override { return seen_.frames < kAskAt; }

private:
  Seen& seen_;
  std::shared_ptr<GuiHost> host_;
};

Rgba pixel(const shell::FramePicture& p, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * p.width + static_cast<std::size_t>(x)) * 4;
  return {p.rgba[at], p.rgba[at + 1], p.rgba[at + 2], p.rgba[at + 3]};
}

// Float colours may round either way to bytes.
bool near(const Rgba& a, const Rgba& b) {
  for (std::size_t i = 0; i < 4; ++i)
    if (std::abs(a[i] - b[i]) > 1) return false;
  return true;
}

std::string text(const Rgba& c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," + std::to_string(c[3]);
}

// Each renderer answers a request with the next frame as drawn: the drawable
// size, four bytes a pixel, rows from the top, red first.
TEST(WindowPicture, EachRendererReadsBackTheFrameItDrew) {
  struct Case {
    const char* word;
    int index;
  };
  const Case cases[] = {
      {"gl", kRendererGl},
      {"glcore", kRendererPainter},
      {"vulkan", kRendererVulkan},
  };
  ::unsetenv("ZUMIRA_RENDERER");
  for (const Case& c : cases) {
    std::filesystem::remove(renderer_memory_path());
    Seen seen;
    LaunchOptions options;
    options.renderer = c.word;
    options.size = std::pair{700.0f, 500.0f};
    const auto error = launch_with_renderer(options, [&](const StartOptions& start) {
      seen.renderer = start.renderer;
      return std::make_unique<PictureApp>(seen);
    });
    ASSERT_EQ(failure_of(error), "") << c.word;
    ASSERT_EQ(seen.renderer, c.index) << c.word;
    EXPECT_FALSE(seen.early_picture) << c.word;
    ASSERT_TRUE(seen.picture.has_value()) << c.word << ": no picture " << kFramesToArrive << " frames after the request";
    EXPECT_GT(seen.arrived_at, seen.asked_at) << c.word;
    EXPECT_LE(seen.arrived_at, seen.asked_at + kFramesToArrive) << c.word;
    EXPECT_EQ(shell::take_frame_picture(), std::nullopt) << c.word << ": the closed window left a picture";

    const shell::FramePicture& p = *seen.picture;
    ASSERT_GT(seen.drawable_width, 0) << c.word;
    EXPECT_EQ(p.width, static_cast<std::uint32_t>(seen.drawable_width)) << c.word;
    EXPECT_EQ(p.height, static_cast<std::uint32_t>(seen.drawable_height)) << c.word;
    ASSERT_EQ(p.rgba.size(), std::size_t{p.width} * p.height * 4) << c.word;
    ASSERT_GT(p.width, 200u);
    ASSERT_GT(p.height, 200u);

    const int w = static_cast<int>(p.width), h = static_cast<int>(p.height);
    struct Probe {
      const char* where;
      int x, y;
      Rgba expected;
    };
    const Probe probes[] = {
        {"inside the top-left block", 50, 40, kTopLeft},
        {"the top-left block's first row", 60, static_cast<int>(kTopLeftBox[1]), kTopLeft},
        {"just above the top-left block", 60, static_cast<int>(kTopLeftBox[1]) - 1, kBackground},
        {"where a flipped picture has the top-left block", 50, h - 1 - 40, kBackground},
        {"inside the bottom-right block", w - 50, h - 30, kBottomRight},
        {"below the bottom-right block", w - 50, h - 5, kBackground},
        {"the middle", w / 2, h / 2, kBackground},
        {"the first pixel", 0, 0, kBackground},
        {"the last pixel", w - 1, h - 1, kBackground},
    };
    for (const Probe& probe : probes) {
      const Rgba got = pixel(p, probe.x, probe.y);
      EXPECT_TRUE(near(got, probe.expected))
          << c.word << ", " << probe.where << " (" << probe.x << ", " << probe.y << "): " << text(got) << ", expected "
          << text(probe.expected);
    }
  }
}

// Rows come bottom first from OpenGL; flipping reverses them and keeps each
// row whole. A short buffer is left alone rather than read past its end.
TEST(WindowPicture, FlipRowsReversesWholeRows) {
  struct Case {
    const char* name;
    std::uint32_t width, height;
    std::vector<std::uint8_t> in, out;
  };
  const Case cases[] = {
      {"three rows", 1, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}},
      {"two rows of two", 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
       {9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"one row", 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"short buffer", 1, 3, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> pixels = c.in;
    shell::flip_rows(pixels, c.width, c.height);
    EXPECT_EQ(pixels, c.out) << c.name;
  }
}

} // namespace
} // namespace zu::desktop
