//===- page_parts.h - What the capability page asks of its cards -----------===//
//
// The central panel is laid out by the capability page; the cards it places
// (the question's reading, the not-read card, the explanation and the
// figures) live in files of their own. None of them changes the state: they
// queue actions on the page's output, which the frame applies after the
// layout, and record the rectangles that scripts reach them by.
//
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "action/action.h"
#include "app/app_state.h"
#include "app/palette.h"

namespace zu::desktop {

// What the page's widgets asked for during one frame.
struct PageOutput {
  std::vector<action::Action> actions;
  // An input's value, unit or choice, or the find row's target, changed.
  bool inputs_changed = false;
};

// [SECTION] The cards' shared frame

// The frame of the page's answer, inputs, explanation and figures cards: a
// rounded outline over `rect` filled with `card`, the region `region` for its
// visible part, and a child area on the content (18 points in at the sides,
// 14 at the top and bottom) whose clip lies 1 point inside the outline.
// Always pair with end_section_card.
struct SectionCard {
  Rect rect;
  Rect inner_clip;
};
// `scrolls`: the child area scrolls its content with the wheel.
SectionCard begin_section_card(DesktopApp& app, const Palette& palette, const Rect& rect, const char* region,
                               const char* id, bool scrolls = false);
void end_section_card(const SectionCard& card);

// [SECTION] The question's cards

// The contents of the reading card, inside the frame the page draws.
// `primary`: the page shows the reading's own capability.
void reading_card(const std::string& question, const Reading& reading, bool primary, const CapabilityPage& page,
                  const Palette& palette, ScreenReport& screen, PageOutput& out);

// What the not-read card reports: its close button, and the position
// (from 1) of the closest capability clicked.
struct NotReadChoice {
  bool close = false;
  std::optional<std::size_t> chosen;
};

// The contents of the not-read card, inside the frame the page draws.
void not_read_card(const NotRead& not_read, const std::string& question, const AppView& view, const Palette& palette,
                   ScreenReport& screen, NotReadChoice& out);

// [SECTION] The explanation and the figures

// The explanation card's body, inside its scroll area: what the answer
// means, the formula, the purpose and the conditions.
void details_body(const CapabilityPage& page, const Palette& palette);

// The figures card in `rect`: its frame, header, grid or tabs, raster
// requests and regions. Reads the theme, the compute generation, the worker
// channel, the host and the thread spawner of `app`. `stack_width`: the
// figures go one under the other, each at most that wide (a narrow window's
// figures tab, whose card is as tall as they need and scrolls with the page).
void figures_section(DesktopApp& app, const Palette& palette, const Rect& rect, CapabilityPage& page, PageOutput& out,
                     std::optional<float> stack_width = std::nullopt);

// The room of the figures card above and below its figures: its frame and
// margins, the header row and the gap under it.
inline constexpr float kFiguresCardFrame = 64.0f;

// The width of the stacked figures of a card `card_width` wide whose first
// figure has the aspect `aspect` (height over width), when `visible` points
// of the card show: the first figure whole in view when it can be at least
// `least` wide that way, else the card's full width (the page scrolls to it).
float stacked_figure_width(float card_width, float visible, float aspect, float least);

// The card's height that holds `n` figures stacked `width` wide.
float stacked_figures_height(std::size_t n, float width, float aspect);

} // namespace zu::desktop
