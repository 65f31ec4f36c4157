//===- capability_page.h - The central panel: the open capability's page ---===//
//
// The page decides what the central panel shows (the not-read card, the
// model overview or the open capability) and where its four cards go: one
// column with tabs in a narrow panel, two columns in a wide one, and tabs in
// the right column when the figures would be too small to read. The cards
// themselves draw into the rectangle they are given and queue what a click
// asks for on the frame's PageOutput; the page hands those actions on and
// turns input edits into the delayed computation.
//
// The layout arithmetic and the texts the cards derive from the state are
// plain functions, so that they can be checked without a frame.
//
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/page_parts.h"
#include "app/palette.h"
#include "app/panels.h"
#include "compute/capability_form.h"
#include "compute/compute_bridge.h"

namespace zu::desktop {

// [SECTION] Layout arithmetic

inline constexpr float kWideFrom = 880.0f;          // narrower panels get tabs
inline constexpr float kTallEnough = 600.0f;        // shorter wide pages may tab their right column
inline constexpr float kReadableFigure = 250.0f;    // the smallest figure cell worth a column of its own

inline constexpr const char* kLayoutNarrow = "narrow";
inline constexpr const char* kLayoutWide = "wide";
inline constexpr const char* kLayoutWideTabs = "wide, figures and explanation as tabs";

// How tall the answer card wants to be for a result (none: not yet computed).
float answer_height_estimate(const std::optional<ComputeResult>& result);

// The answer card's height on this page: the estimate of its result, at
// least that of an answer with every output of the card, never less than it
// was before, so that the input form below stays where it is when a refusal
// follows an answer or the other way round. Remembered in the page.
float answer_room(CapabilityPage& page);

// The width of one figure cell when `n` figures go in `columns` columns of a
// right column `width` wide and an area `height` high; `aspect` is the
// height over the width of the first figure.
float figure_cell_width(std::size_t n, std::size_t columns, float width, float height, float aspect);

// The column count with the widest cell (the fewest columns on a tie) and that width.
std::pair<std::size_t, float> best_figure_columns(std::size_t n, float width, float height, float aspect);

// What the page measured before its cards.
struct PageLayoutInput {
  float left = 0, right = 0;  // of the central panel's available area
  float top = 0;              // Y0: below the header, the title and the reading card
  float bottom = 0;
  std::size_t figures = 0;
  float aspect = 340.0f / 520.0f;  // of the first figure
  float estimate = 150.0f;         // answer_height_estimate
};

// Where the cards go. A rectangle that is not laid out stays empty; in the
// narrow layout `content` gets the card of the current tab and `tabs` the
// tab row, in the tabbed right column `tabs` and `content` are the right
// column's.
struct PageLayout {
  const char* name = kLayoutNarrow;
  Rect answer;
  Rect inputs;
  Rect tabs;
  Rect content;
  Rect figures;
  Rect details;
};
PageLayout plan_page_layout(const PageLayoutInput& in);

// The least heights of the cards that run down to the page's bottom: below
// them the page does not squeeze its cards but scrolls as a whole.
struct PageNeeds {
  float inputs = 0;    // the inputs card with every field of the form
  float content = 0;   // the narrow layout's card of the current tab
  float side = 0;      // the tabbed right column's card
  float details = 0;   // the explanation under the figures
};
inline constexpr float kLeastDetails = 150.0f;  // the explanation card, when it runs to the bottom
inline constexpr float kLeastSideCard = 200.0f; // a tabbed right column's card

// Moves the bottoms of the cards that end at the page's bottom down to what
// they need, each to the same new bottom, and returns that bottom (the
// layout's own when everything fits). Nothing above them moves.
float extend_page_layout(PageLayout& layout, const PageNeeds& needs);

// [SECTION] The sections

// The answer card: heading, then the values in the scroll area "answer".
void answer_section(DesktopApp& app, const Palette& palette, const Rect& rect, const CapabilityPage& page,
                    PageOutput& out);

// The inputs card: the live-answer note, the find row of a relation, then
// the form in the scroll area "inputs". `focus` is the input whose field
// takes the keyboard focus this frame.
void inputs_section(DesktopApp& app, const Palette& palette, const Rect& rect, CapabilityPage& page,
                    const std::optional<std::string>& focus, PageOutput& out);

// The explanation card: its body in the scroll area that scripts call "explanation".
void details_section(DesktopApp& app, const Palette& palette, const Rect& rect, const CapabilityPage& page);

// [SECTION] Answer card

// Where the copy button was drawn this frame, clipped to what shows.
struct CopyState {
  bool shown = false;
  Rect rect;
};

// The heading row: the outcome's word with its dot, "worked example", and
// at the right end the spinner or the time the computation took.
void answer_heading(const CapabilityPage& page, const Palette& palette, bool automated);
// The heading's word: "Computing" before a result, "Worked example" for the
// example shown beside a question none of whose values it took, "Answer",
// or the outcome's label.
std::string answer_heading_word(const CapabilityPage& page);

// The values, the equation and the assumptions, or the outcome's message.
// `section` is the answer section's rectangle: a low one gets the compact row.
void answer_card(const CapabilityPage& page, const Palette& palette, const Rect& section, CopyState& copy,
                 PageOutput& out);

inline constexpr std::size_t kValueTextLimit = 1500;  // characters shown of a value
inline constexpr std::size_t kLongValue = 41;         // characters from which a value shows smaller
inline constexpr float kCompactAnswerBelow = 170.0f;

// "0.50 ms", "12.3 ms", "151 ms": the precision goes by the unrounded time.
std::string elapsed_text(double ms);

// A value's text as the card shows it: cut to 1500 characters and " …".
std::string value_display_text(std::string_view text);

// A warning of an answer as the answer and reading cards write it.
std::string caution_text(std::string_view warning);

// A value's lines at a wrap width: broken only at blanks, so a list breaks
// between its items and never inside a number ("-0." over "04856"); an item
// wider than the wrap width stands whole on its line while it fits `room`,
// and only one wider than that is cut where it reaches `room`.
std::vector<std::string_view> value_lines(std::string_view text, const std::function<float(std::string_view)>& width_of,
                                          float wrap, float room);

// The first value's size: large row 30 (17 when long), compact row 22 (15).
float first_value_size(bool compact, std::string_view display);

// [SECTION] Input form

// The rectangles of the input rows, by "input:{symbol}".
using InputRegions = std::vector<std::pair<std::string, Rect>>;

inline constexpr float kTwoInputColumnsFrom = 820.0f;
inline constexpr const char* kNoInputs = "This capability needs no inputs.";

// The header row: "Inputs", the note, and the Compute and Reset buttons.
void live_answer_note(DesktopApp& app, const Palette& palette, PageOutput& out);

// The quantity to find of a relation's form.
void find_row(DesktopApp& app, const Palette& palette, CapabilityForm& form, bool& inputs_changed);

// The inputs card's height when it holds every row of the form, for a card
// `width` points wide (with its frame and margins). Needs a frame.
float inputs_card_height(const CapabilityForm& form, float width);

// One row per shown input (the target's field is not shown).
void input_form(CapabilityForm& form, const Palette& palette, PageOutput& out, const std::optional<std::string>& focus,
                const std::optional<std::string>& scroll_to, InputRegions& regions);

// The fields the form shows, in its order: all but the target's.
std::vector<std::size_t> shown_fields(const CapabilityForm& form);

// 2 from 820 points of form width, else 1.
int input_columns(float form_width);

// A field's label as its cell shows it in `room` points: whole when it
// fits; from the word that tells it apart from the most alike of `labels`
// (the form's other labels), after "…", when the words they share at their
// start leave that word no room ("…farther observation well" where both
// would read "distance…"); else as it is, for the cell to cut.
std::string distinct_label(std::string_view label, const std::vector<std::string>& labels,
                           const std::function<float(std::string_view)>& width_of, float room);

// The label cell's width for a field `width` wide.
float input_label_width(float width);

// The value edit's hint: the shape of a vector or matrix, "default" for an
// optional field, none for a required one.
std::string_view input_hint(const FormField& field);

// What a choice field's box shows: its value, else "choose" or "default".
std::string_view choice_preview(const FormField& field);

// What a value box `box_width` points wide shows, in the current font: a
// list (vector, matrix, edges) broken into lines between its items, at the
// blanks after its commas, so that no number is cut at the box's edge; any
// other value as it is.
std::string value_box_text(const FormField& field, float box_width);

// The find row's text: "{symbol}   {meaning}" of the target's field, the
// target itself when no field has it, empty without a target.
std::string find_text(const CapabilityForm& form);

} // namespace zu::desktop
