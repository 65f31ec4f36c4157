//===- panels.h - The panels the frame lays out, each in its own file ------===//
//
// The frame update owns the panel windows (their places, fills and strokes);
// these functions fill them. Each queues what a click asks for as an action
// on `pending` and records its controls' screen regions, so scripts reach
// the same controls that people click.
//
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/palette.h"
#include "app/widgets.h"

namespace zu::desktop {

// [SECTION] Shared by the panels

// Stores `r` clipped to `clip` under `name`, only when something is left.
void record_region(DesktopApp& app, const std::string& name, const Rect& r, const Rect& clip);

// A label in a family and size of its own; wrapped at the window's edge when asked.
void text_in(Rgba color, const char* family, float size, std::string_view text, bool wrapped = false);

// [SECTION] Top bar

// The hover text of the navigation toggle and the theme switch's label.
std::string_view nav_toggle_hover(bool nav_shown);
std::string_view theme_switch_label(bool dark);
// The switch's sign alone, for a bar too short for its label.
std::string_view theme_switch_sign(bool dark);

// Inside the top bar's panel window: toggle, brand, model name, breadcrumb,
// theme switch and About.
void top_bar_content(DesktopApp& app, const Palette& palette, bool nav_shown, const Rect& screen_rect);

// [SECTION] Navigation and search

inline constexpr std::size_t kSearchRowLimit = 60;
inline constexpr const char* kNothingMatches = "Nothing matches. Try fewer or shorter words.";
inline constexpr const char* kSearchFieldId = "##search_field";

// Inside the navigation panel's window: the search box and the list below it.
void navigation_content(DesktopApp& app, const Palette& palette, const Rect& screen_rect);

// [SECTION] Model overview

// The number of topic columns for a content width: one per 340 points, 1 to 3.
int overview_columns(float width);

// The model's header card and its topic cards inside `page`; nothing for a
// model the index does not hold.
void model_overview_page(DesktopApp& app, const Palette& palette, std::string_view model, const Rect& page, const Rect& clip);

// [SECTION] Capability page

// The central panel's content: the not-read card, then the model overview
// or the open capability's page (capability_page.h has its parts).
void capability_page(DesktopApp& app, const Palette& palette);

// [SECTION] About

// 12345678 → "12,345,678".
std::string group_digits(std::uint64_t count);

// The renderer in use by its display name: "none" before any started.
std::string_view renderer_display_name(std::optional<int> index);

// The count line over the model index.
std::string about_count_line(const ModelIndex& index);

// The About window's texts that never change, as it draws them.
struct AboutTexts {
  std::string_view offline;         // under the count line
  std::string_view keyboard_label;  // a section label
  std::string_view keyboard;        // the shortcuts
  std::string_view computer_label;  // a section label
  std::string_view fonts;           // the fonts and their licences
  std::string_view close;           // the button
};
const AboutTexts& about_texts();

// The room inside the About window's margins that the screen leaves it.
struct AboutRoom {
  float width = 0.0f;
  float height = 0.0f;
};

// The About window's content; true when "Close" was clicked this frame.
// `body_height` carries what the text measured last frame: a text taller
// than the room scrolls above a Close row that stays in view.
bool about_contents(const Palette& palette, int renderer, const AboutRoom& room, float& body_height);

// [SECTION] Ask panel

// What the frame keeps between the ask panel and the rest of the frame.
using RegionList = std::vector<std::pair<std::string, Rect>>;

// The column of the ask box: at most 1040 points, centred.
struct AskColumn {
  float width = 0;
  float margin = 0;
};
AskColumn ask_column(float available_width);

// The text edit's width inside a column of `column_width` points: the row
// inside the box's margins less the button and the gap before it.
float ask_field_width(float column_width);

// The example of the hint: unchanged in a wide window; in a narrow one cut
// to what a field `field_width` points wide shows, with "…".
std::string ask_hint_example(std::string_view example, bool narrow, float field_width);

// A question wrapped to a width: the spaces where a line ends turned into
// line breaks, so that it keeps its length, and where they are.
struct WrappedQuestion {
  std::string shown;
  std::vector<std::size_t> soft_breaks;
};
// Greedy, word by word; a word wider than the width stays whole on its line.
WrappedQuestion wrap_question(std::string_view text, const std::function<float(std::string_view)>& width_of, float width);
WrappedQuestion wrap_question(std::string_view text, const SizedFont& font, float width);

// The question back from an edited copy of its wrapped form: `before` was
// shown with breaks at `soft_breaks`, `after` is the edited copy; the breaks
// the edit left in place become spaces again.
std::string unwrap_question(std::string_view before, const std::vector<std::size_t>& soft_breaks, std::string_view after);

// The bottom panel's height for the ask panel laid out as it is now.
float ask_panel_height(const DesktopApp& app, bool narrow);

// Up and Down browse the questions asked while the field holds no typed
// text; `take_key` consumes one plain press of a key (by scan code).
void history_keys(DesktopApp& app, const std::function<bool(int)>& take_key);

// The field, its button and its hint line, inside the bottom panel. Queues
// nothing: a click on "Ask" sets `ask_requested`.
void ask_panel(DesktopApp& app, const Palette& palette, bool narrow, std::string_view example, RegionList& region_list,
               bool& ask_requested);

// [SECTION] The question's cards (helpers)

// "{} = {} {}" per value read, without a ".0" after plain digits.
std::vector<std::string> format_assignment(const std::vector<ReadInput>& inputs);

// "Closest match" or "Read as".
std::string_view reading_verb(const Reading& reading, bool primary);

// The reader's message under the reading row, or nothing: only for the
// reading's own capability without an answer, not when the page's refusal
// already says the same, and no more once the user's own form has answered.
std::optional<std::string> reading_message(const Reading& reading, bool primary, const CapabilityPage& page);

// What the reading card adds once the form no longer holds what was read
// (an edit, a script's set, a reset): "the form was changed after this
// reading"; nothing before.
std::optional<std::string_view> reading_note(const CapabilityPage& page);

// An other reading's label: its name, with its model's name when the model
// differs from the page's.
std::string reading_label(const SearchRow& row, std::string_view page_model);

// Whether the other readings' chips fit inline in `room` points (else they
// collapse into a menu): 7 points a character and 34 a chip, estimated.
bool readings_fit_inline(const std::vector<std::string>& labels, float room);

// Places items left to right from the cursor, starting a new line when the
// next one would cross the right edge of the available width; each item is
// centred on its line.
class WrapRow {
 public:
  explicit WrapRow(float line_height);
  // Puts the cursor where an item `width` × `height` goes.
  void next(float width, float height);
  // The width of a whole line.
  float width() const { return right_ - left_; }
  // The cursor under the last line.
  void finish();

 private:
  float left_ = 0, right_ = 0, x_ = 0, y_ = 0, line_ = 0;
  bool first_ = true;
};

// A tab chip's width for its text (tab_chip's own sizing).
float chip_width(std::string_view text);

// A button without a frame showing a cross in `text_dim`, "Close" as its
// hover text, centred in a square `size` points wide at `at`.
bool card_close_button(const Palette& palette, ImVec2 at, float size, const char* id);

// One line of text at `at`, cut with "…" to `width`.
void one_line_text(std::string_view text, Rgba color, std::string_view family, float size, ImVec2 at, float width);

} // namespace zu::desktop
