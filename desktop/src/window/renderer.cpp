//===- renderer.cpp - Renderer kinds, their words and the order to try them --===//

#include "window/renderer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "window/app_info.h"
#include "window/datafolder.h"
#include "zu/base/utf8.h"
#include "zu/base/text.h"

namespace zu::desktop {

namespace {

struct RendererWord {
  const char* word;
  int index;
};

// Entries are compared with an already lowered word, so a capital letter in this table would never
// match. "opengl" selects the painter, while "gl" and "gles" select the OpenGL ES renderer.
constexpr std::array<RendererWord, 10> kWords{{
    {"dx12", kRendererDx12},
    {"d3d12", kRendererDx12},
    {"directx", kRendererDx12},
    {"vk", kRendererVulkan},
    {"vulkan", kRendererVulkan},
    {"gl", kRendererGl},
    {"gles", kRendererGl},
    {kGpuLayerGlWord, kRendererGl},
    {"opengl", kRendererPainter},
    {kPainterWord, kRendererPainter},
}};

// Direct3D 12 is absent, so it enters an order only as the preferred kind, and avoiding it changes
// nothing.
constexpr std::array<int, 3> kDefaultOrder{kRendererVulkan, kRendererGl, kRendererPainter};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::mutex g_current_mutex;
std::optional<int> g_current;
// The same value for a fatal-signal handler, which may not take a lock.
std::atomic<int> g_current_unlocked{-1};

} // namespace

std::optional<int> renderer_names(std::string_view word) {
  while (!word.empty() && is_space(word.front())) word.remove_prefix(1);
  while (!word.empty() && is_space(word.back())) word.remove_suffix(1);
  if (word.empty()) return std::nullopt;
  const std::string lowered = zu::ascii_lower(word);
  for (const auto& w : kWords) {
    if (lowered == w.word) return w.index;
  }
  return std::nullopt;
}

const char* renderer_display_word(int index) {
  switch (index) {
  case kRendererDx12: return "dx12";
  case kRendererVulkan: return "vulkan";
  case kRendererGl: return "gl";
  case kRendererPainter: return kPainterWord;
  default: return "unknown";
  }
}

std::vector<int> read_avoided_renderers(std::string_view text) {
  std::vector<int> avoided;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.starts_with("avoid=")) continue;
    line.remove_prefix(6);
    // An unknown or empty piece adds nothing: "avoid=vk,,gl" gives Vulkan and then GL. "avoid=" is
    // one empty piece and gives no kinds, which is why it serves as the reset text.
    for (;;) {
      const auto comma = line.find(',');
      if (auto kind = renderer_names(line.substr(0, comma))) avoided.push_back(*kind);
      if (comma == std::string_view::npos) break;
      line.remove_prefix(comma + 1);
    }
  }
  return avoided;
}

std::filesystem::path renderer_memory_path() { return data_folder() / "renderer.txt"; }

std::optional<int> preferred_renderer(const std::optional<std::string>& option, const char* env_value) {
  // A present option decides alone; even when its word is unknown, the environment value is not
  // consulted.
  if (option) return renderer_names(*option);
  if (env_value == nullptr || !zu::is_well_formed_utf8(env_value)) return std::nullopt;
  return renderer_names(env_value);
}

RendererOrder renderer_order(std::optional<int> preferred, const std::vector<int>& avoided) {
  RendererOrder result;
  std::vector<int> kept;
  for (int kind : kDefaultOrder) {
    if (std::find(avoided.begin(), avoided.end(), kind) == avoided.end()) kept.push_back(kind);
  }
  // Tested on the defaults that are left, not on the length of the avoided list, which may hold
  // repeats or Direct3D 12.
  if (kept.empty()) {
    result.reset_memory = true;
    kept.assign(kDefaultOrder.begin(), kDefaultOrder.end());
  }
  auto take = [&](int kind) {
    if (std::find(result.order.begin(), result.order.end(), kind) == result.order.end()) result.order.push_back(kind);
  };
  // The preference goes first even if it is avoided. With the painter preferred and Vulkan
  // avoided, kept is GL, painter; the order becomes painter, GL, Vulkan, since take skips the
  // painter the second time.
  if (preferred) take(*preferred);
  for (int kind : kept) take(kind);
  // Avoided kinds are put last rather than dropped, so every default still gets its turn if the
  // others fail.
  for (int kind : kDefaultOrder) take(kind);
  return result;
}

std::vector<int> plan_renderer_order(std::optional<int> preferred, const std::filesystem::path& memory) {
  // A file that cannot be read counts as empty text: nothing is avoided.
  const std::string text = read_private_file(memory).value_or(std::string());
  RendererOrder order = renderer_order(preferred, read_avoided_renderers(text));
  // A failed write is ignored because the order is already complete; the next call would find the
  // same text and reset again.
  if (order.reset_memory) (void)write_private_file(memory, "avoid=\n");
  return order.order;
}

std::optional<int> current_renderer() {
  // A panic unwinds through lock_guard, so the lock is never left held.
  std::lock_guard<std::mutex> lock(g_current_mutex);
  return g_current;
}

// Both copies are stored under the lock, so two concurrent callers cannot leave them with
// different values.
void set_current_renderer(int index) {
  std::lock_guard<std::mutex> lock(g_current_mutex);
  g_current = index;
  g_current_unlocked.store(index, std::memory_order_relaxed);
}

// A handler may have interrupted the very thread that holds the mutex, and locking would then
// hang. Relaxed order is enough because the number stands alone and announces no other data.
int current_renderer_without_lock() { return g_current_unlocked.load(std::memory_order_relaxed); }

// A constant, not a read of the model index: crash reports print the title,
// and a panic while the index is being read must not read it again. The
// model index tests hold the constant to the index's display name.
std::string app_title() { return std::string("ZUMIRA ") + kModelDisplayName; }

std::string app_id() { return kAppId; }

} // namespace zu::desktop
