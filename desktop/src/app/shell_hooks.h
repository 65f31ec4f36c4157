//===- shell_hooks.h - What the window shell calls, and the state copies ---===//
//
// The shell drives the application through two operations: the per-frame
// update, and a filter on each frame's raw input that shuts the user's own
// mouse and keyboard out while a script drives the window (so a recording
// shows only what the script did). Nothing is saved through the shell.
//
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/app_state.h"

union SDL_Event;

namespace zu::desktop {

// [SECTION] Raw input of one frame

struct PointerMoved { float x = 0, y = 0; };
struct PointerButton { int button = 0; bool down = false; };
struct KeyEvent { int scancode = 0; bool down = false; };
struct TextEvent { std::string text; };
struct WheelEvent { float dx = 0, dy = 0; };
// The reply to a screenshot the step runner asked for.
struct ScreenshotReply { int width = 0, height = 0; std::shared_ptr<const std::vector<std::uint8_t>> rgba; };
// The pointer has left the window.
struct PointerGone {};
using RawEvent = std::variant<PointerMoved, PointerButton, KeyEvent, TextEvent, WheelEvent, ScreenshotReply, PointerGone>;

struct Modifiers {
  bool alt = false, ctrl = false, shift = false, mac_cmd = false, command = false;
  bool operator==(const Modifiers&) const = default;
};

struct RawInput {
  std::vector<RawEvent> events;
  Modifiers modifiers;
  std::vector<std::string> hovered_files;
  std::vector<std::string> dropped_files;
};

// While the run is automated: only screenshot replies stay, one pointer-gone
// event closes the list, no modifier is held and no file is dragged or
// dropped. Otherwise the input passes unchanged. The SDL shell filters its
// events with keep_sdl_event_when_automated instead.
// Kept as part of the window shell's interface, though only the tests call it.
void app_raw_input_hook(const DesktopApp& app, RawInput& input);

// The same rule for one SDL event before the toolkit sees it: false drops it.
bool keep_sdl_event_when_automated(const SDL_Event& event);

// [SECTION] The shell's host of the window

// Repaints through SDL's event queue (safe from any thread), textures
// through the current GL context when there is one, the clipboard and the
// window size through SDL, pictures of the window through the back end that
// draws the next frame.
std::shared_ptr<GuiHost> make_sdl_host();

// The shell's per-frame call: a picture of the window read back since the
// last frame becomes `app.window_picture`, then the frame runs.
void app_update(DesktopApp& app);

// The colour the shell clears to before the panels paint: RGB 12, 12, 12 at
// alpha 180, premultiplied.
std::array<float, 4> shell_clear_color();

} // namespace zu::desktop
