//===- renderer.h - Renderer kinds, their words and the order to try them -===//
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zu::desktop {

// The renderer index is what current_renderer() returns and what every
// attempt hands the application.
enum RendererIndex : int {
  kRendererDx12 = 0,
  kRendererVulkan = 1,
  kRendererGl = 2,      // OpenGL ES 3 through SDL
  kRendererPainter = 3, // the plain desktop OpenGL 3.3 painter
};
inline constexpr int kRendererCount = 4;

// The word that selects OpenGL ES through SDL besides "gl" and "gles", and the
// painter's own word (also its display word and the word of the usage text).
inline constexpr const char* kGpuLayerGlWord = "sdl-gl";
inline constexpr const char* kPainterWord = "glcore";

// The kind a word selects: trimmed, ASCII letters lowered; none when unknown.
std::optional<int> renderer_names(std::string_view word);

// The word that names a renderer in logs, the About window and crash reports.
const char* renderer_display_word(int index);

// The avoided kinds of a renderer.txt text, in order of appearance (repeats kept).
std::vector<int> read_avoided_renderers(std::string_view text);

// renderer.txt in the data folder.
std::filesystem::path renderer_memory_path();

// The preference: the option's word when the option is present (an unknown
// word then means no preference), else ZUMIRA_RENDERER's value (env_value,
// null when unset or not valid text).
std::optional<int> preferred_renderer(const std::optional<std::string>& option, const char* env_value);

struct RendererOrder {
  std::vector<int> order;
  bool reset_memory = false; // every default was avoided: renderer.txt starts over
};

// The preferred kind, then the defaults that are not avoided, then the avoided
// defaults in default order; each kind once.
RendererOrder renderer_order(std::optional<int> preferred, const std::vector<int>& avoided);

// renderer_order over the renderer.txt at memory; when every default is
// avoided the file is rewritten to the single line "avoid=" (the only write).
std::vector<int> plan_renderer_order(std::optional<int> preferred, const std::filesystem::path& memory);

// The renderer of the window that is open or was last tried; none before the
// first attempt.
std::optional<int> current_renderer();
void set_current_renderer(int index);
// The same without a lock, for a signal handler: -1 before the first attempt.
int current_renderer_without_lock();

// "ZUMIRA Civil Engineering" and "zumira-civil-engineering".
std::string app_title();
std::string app_id();

} // namespace zu::desktop
