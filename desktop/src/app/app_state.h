//===- app_state.h - Everything behind the window, owned by its thread -----===//
//
// DesktopApp is the whole state of the window: what page is open, the ask
// box and its history, the reading of the last question, the search text,
// the theme, the open windows, the actions the frame queued, the request
// generations and the ends of the worker channel. Only the window thread
// touches it; workers get copies and answer through the channel. Nothing of
// it is saved when the window closes.
//
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <imgui.h>

#include "action/action.h"
#include "app/page_history.h"
#include "app/palette.h"
#include "app/workers.h"
#include "compute/capability_form.h"
#include "compute/compute_bridge.h"
#include "data/model_card.h"
#include "search/question_bridge.h"

namespace zu::desktop {

using Clock = std::chrono::steady_clock;

struct DesktopApp;

// The scheduler of a script, a command sentence or control mode, as the
// frame update sees it (the automation's runner is one): each frame gives it
// one unit of work, on the layout of the last frame.
class FrameRunner {
 public:
  virtual ~FrameRunner() = default;
  virtual void step(DesktopApp& app, Clock::time_point now) = 0;
};

// [SECTION] What the platform does for the window

// A texture of the GUI; dropping the last handle releases it.
class GuiTexture {
 public:
  virtual ~GuiTexture() = default;
  virtual ImTextureID id() const = 0;
  // Draws the texture over the rectangle a..b. A renderer whose back end
  // binds no textures of ours paints through a draw-list callback instead.
  virtual void paint(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 tint, float rounding) const {
    dl->AddImageRounded(id(), a, b, ImVec2(0, 0), ImVec2(1, 1), tint, rounding);
  }
};
using TextureHandle = std::shared_ptr<GuiTexture>;

// A picture of the whole window as the renderer drew it: RGBA bytes, rows
// from the top, in physical pixels.
struct WindowPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// The few platform services the window state asks for. The real one talks
// to the window's shell; tests count the calls.
class GuiHost {
 public:
  virtual ~GuiHost() = default;
  // Safe from any thread: a frame comes soon.
  virtual void request_repaint() = 0;
  // A frame comes after the delay, not before (nothing repaints meanwhile).
  virtual void request_repaint_after(std::chrono::milliseconds delay) = 0;
  // Null when the renderer takes no textures of ours.
  virtual TextureHandle upload_texture(std::string_view name, const RasterImage& image) = 0;
  virtual void copy_to_clipboard(std::string_view text) = 0;
  virtual void set_window_size(float width, float height) = 0;
  // Asks the window to close at the end of this frame (the program then ends).
  virtual void close_window() {}
  // Asks for a picture of the next frame drawn; it arrives in a later frame
  // as DesktopApp::window_picture. A renderer that cannot read its frames
  // back never answers.
  virtual void request_window_picture() {}
};

// [SECTION] Screen report

struct Rect {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Rect&) const = default;
  float width() const { return right - left; }
  float height() const { return bottom - top; }
};

// The intersection of two rectangles (possibly empty).
Rect intersect(const Rect& a, const Rect& b);

// One item that a list drew (overview row, topic section, capability row).
struct ScreenItem {
  std::string title;
  std::optional<std::string> target;  // "civil_engineering" or "civil_engineering/{key}"
  const char* kind = "capability";    // "overview", "topic" or "capability"
  Rect rect;
  bool current = false;
  bool visible = false;
  std::uint8_t section_state = 2;  // 0 closed, 1 open, 2 not a section
};

// What one frame recorded about the screen while it was laid out.
struct ScreenReport {
  std::map<std::string, Rect> regions;  // sorted by name
  std::string layout;
  std::vector<ScreenItem> items;
  std::map<std::string, float> scroll_offsets;
  // The figures card showed its figures as tabs (one at a time).
  bool figures_as_tabs = false;
  // The enlarged figure's title as its lines were drawn.
  std::vector<std::string> enlarged_title_lines;
};

// [SECTION] The open page

// One figure's texture for one place (the figures card, or the enlarged
// window), with the raster asked for and the last one answered. A slot
// whose last answer was a failure keeps its width and theme, so the same
// raster is not asked for again until the width or the theme changes.
struct TextureSlot {
  TextureHandle texture;
  bool waiting = false;                 // a raster is in flight
  std::uint32_t requested_width = 0;    // what the raster in flight was asked for
  bool requested_dark = false;
  std::uint32_t width = 0;  // of the last answered raster, drawn or failed
  bool dark = false;
};

struct PageFigure {
  std::string slug;
  std::string title;
  std::string caption;
  std::string svg;
  std::string kind;
  std::pair<float, float> natural_size{520.0f, 340.0f};
  TextureSlot card_slot;
  TextureSlot enlarged_slot;
};

enum class PageTab : std::uint8_t { Inputs, Figures, Explanation };

struct CapabilityPage {
  std::string key;
  std::string title;
  std::string topic;
  CapabilityForm form;
  std::vector<PageFigure> figures;
  std::optional<ComputeResult> result;
  ModelEntry model;
  const CapData* card = nullptr;
  bool computing = false;
  bool edited = false;
  // Opened for a question none of whose values it could take: the answer
  // is the worked example's, not the question's.
  bool example_for_question = false;
  // The user (or a script) changed an input since the page opened; the
  // values of a reading do not count.
  bool changed_by_user = false;
  // The height the answer card has been given on this page (its estimate,
  // never less than before).
  float answer_room = 0.0f;
  // The reading card's height on this page, never less than before: the
  // reader's message giving way leaves its place, so the form stays put.
  float reading_room = 0.0f;
  long reading_room_width = 0;  // the card's width that room was measured at
  // The user's own form got its answer: the reader's message has given way
  // for good (a later refusal does not bring it back).
  bool reading_settled = false;
  // The page's whole height, never less than before while the layout, its
  // tab and its width stay the same: a card that shrinks (a refusal in place
  // of an answer, figures gone) does not pull a scrolled page back.
  float page_room = 0.0f;
  std::string page_room_key;
  // Names the page's scroll areas: a page opens at its top, not at the
  // scroll of the page before.
  std::uint64_t page_serial = 0;
  // Names the form's widgets: a new one whenever the program puts values in
  // (opening, a reset, a script's set), so that a text edit holding the
  // keyboard focus lets go instead of writing its own copy over them.
  std::uint64_t form_serial = 0;
  std::size_t selected_figure = 0;
  PageTab tab = PageTab::Inputs;
  PageTab side_tab = PageTab::Figures;  // of the wide layout: figures or explanation
  std::optional<std::string> scroll_to_input;
  // Frames left in which the scroll that brings the field an ask focuses
  // into view is kept from cutting the title under the top bar.
  int ask_scroll_frames = 0;
  // The figures tab was just chosen: the next frame measures the room the
  // view shows below the tab row, which the stacked figures then fit.
  bool measure_figures_room = false;
  std::optional<float> figures_room;
  std::optional<std::string> last_edited_input;
  // The steps of the page's values, which "undo" takes back.
  PageHistory history;
};

// A page the user left: its values and their history, shown again when the
// page opens again.
struct LeftPage {
  CapabilityForm form;
  PageHistory history;
  bool edited = false;
  bool changed_by_user = false;
};

struct HomeView {};
struct OverviewView {
  std::string_view model;
};
using AppView = std::variant<HomeView, OverviewView, std::unique_ptr<CapabilityPage>>;

struct ScrollRequest {
  std::string area;
  action::ScrollAmount amount;
};

// (model id, capability key; empty for the model itself)
using ModelTarget = std::pair<std::string, std::string>;

// [SECTION] The application state

struct DesktopApp {
  // Page and navigation.
  AppView view = HomeView{};
  // The pages left, by capability key: opened again, each shows the values
  // the user left there.
  std::map<std::string, LeftPage> left_pages;
  // The change group the next change of a page's values belongs to: a
  // sentence, a control line, a click. Its id only grows.
  ChangeGroup change_group;
  std::optional<ModelTarget> selection;
  std::optional<bool> nav_open;
  std::string search_text;
  std::uint64_t search_row = 0;
  bool focus_search = false;
  // The search field selects its text once it has the focus that Ctrl+K
  // asked for, so that typing replaces the old search.
  bool select_search = false;
  // Ask box and readings.
  std::string ask_text;
  std::vector<std::string> ask_history;
  std::optional<std::size_t> history_pos;
  bool focus_ask = true;
  bool reading_busy = false;
  std::string question;
  std::optional<Reading> reading;
  std::optional<NotRead> not_read;
  std::optional<ModelTarget> reading_target;
  std::optional<std::string> focus_input;
  // Answer, figures and computing.
  std::optional<Clock::time_point> last_input_change;
  std::optional<std::size_t> enlarged_figure;
  std::optional<std::uint64_t> enlarge_request;
  std::uint64_t ask_generation = 0;
  std::uint64_t compute_generation = 0;
  std::shared_ptr<WorkerChannel> worker_rx = WorkerChannel::create();
  WorkerChannel::Sender worker_tx = worker_rx->sender();
  // Theme and windows.
  bool dark = true;
  ThemeStyles styles;
  int renderer = 0;
  bool about_open = false;
  // The About text's height as last measured; the window holds what fits.
  float about_text_height = 0.0f;
  // Frame and automation.
  std::vector<action::Action> pending;
  ScreenReport screen;
  ScreenReport last_screen;
  std::optional<ScrollRequest> scroll_request;
  bool automated = false;
  // The warm-up waits for start_due_warm_up.
  bool warm_up_due = false;
  // The scheduler of a script, a command sentence or control mode.
  std::unique_ptr<FrameRunner> runner;
  // A picture of the window that arrived for this frame; dropped at its end
  // when nothing took it.
  std::optional<WindowPicture> window_picture;
  // How far the navigation panel is open, 0 to 1 (its slide animation);
  // below 0 before the first frame, which shows it at its target at once.
  float nav_openness = -1.0f;
  float nav_width = 280.0f;
  // The toolkit's frame hook that lays the window out in points of the
  // zoom factor; 0 when none is installed.
  unsigned zoom_hook = 0;
  // The ask box had the keyboard focus at the end of the last frame.
  bool ask_field_focused = false;
  // The program replaced ask_text while the field may hold its own copy.
  bool ask_text_replaced = false;
  // The question as the field shows it: ask_text with the spaces where a
  // line wraps turned into line breaks (the same length), and where those are.
  std::string ask_shown;
  std::vector<std::size_t> ask_soft_breaks;
  // The platform; shared with the workers for their repaint requests.
  std::shared_ptr<GuiHost> host;
  // How a worker's job gets its thread: a detached one with a 64 MiB stack
  // (tests may run jobs in place or hold them).
  std::function<bool(std::function<void()>)> spawn = start_detached;

  DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;
  ~DesktopApp();

  CapabilityPage* page() {
    auto* p = std::get_if<std::unique_ptr<CapabilityPage>>(&view);
    return p != nullptr ? p->get() : nullptr;
  }
  const CapabilityPage* page() const {
    const auto* p = std::get_if<std::unique_ptr<CapabilityPage>>(&view);
    return p != nullptr ? p->get() : nullptr;
  }
  RepaintRequest repaint_request() const;
};

// What one renderer attempt hands the window state.
struct AppStart {
  std::optional<std::uint64_t> enlarge;
  std::optional<std::string> open;
  std::optional<std::string> theme;
  std::optional<std::string> ask;
  std::optional<float> scale;
  int renderer = 0;
  bool automated = false;
  // The window starts the warm-up itself once its first frame is on screen
  // (start_due_warm_up); otherwise create_app starts it.
  bool warm_up_after_first_frame = false;
};

// Builds the state on the window thread, with the GUI context current and
// the host of the window. ZUMIRA_CRASH_TEST=panic, abort or segv fails there.
// `spawn` starts the worker threads (the warm-up among them).
using WorkerSpawner = std::function<bool(std::function<void()>)>;
std::unique_ptr<DesktopApp> create_app(const AppStart& start, std::shared_ptr<GuiHost> host,
                                       WorkerSpawner spawn = start_detached);

// Starts the warm-up that create_app left for later, once.
void start_due_warm_up(DesktopApp& app);

// Makes the toolkit lay the window out in points of `styles.zoom` from the
// next frame on (nothing at zoom 1). Needs a current GUI context.
void install_zoom(DesktopApp& app);

// The theme's word: "dark" or "light" choose; anything else follows the
// toolkit's own (dark).
bool start_theme_is_dark(const std::optional<std::string>& theme);

} // namespace zu::desktop
