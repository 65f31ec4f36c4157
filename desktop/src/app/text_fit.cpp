//===- text_fit.cpp - Texts fitted to their room: shortened at a word, boxed ===//

#include "app/text_fit.h"

#include <algorithm>

#include "app/capability_page.h"
#include "zu/base/utf8.h"
#include "zu/figures/text_metrics.h"

namespace zu::desktop {

namespace {

// The end of the longest start of `text` that fits `room` with the mark
// after it: whole characters only.
std::size_t characters_that_fit(std::string_view text, const TextWidth& width_of, float room) {
  const float mark = width_of(kEllipsisMark);
  std::size_t fits = 0;
  for (std::size_t next = 0; next < text.size();) {
    (void)zu::utf8_next(text, next);
    if (width_of(text.substr(0, next)) + mark > room) break;
    fits = next;
  }
  return fits;
}

bool within_first_word(std::string_view text, std::size_t end) {
  if (end >= text.size() || text[end] == ' ' || text[end] == '\t' || text[end] == '\n') return false;
  return text.substr(0, end).find_first_of(" \t\n") == std::string_view::npos;
}

// The start of `text` up to the last whole word before `fits`, with the
// mark; empty when the cut falls in the first word.
std::string whole_words_with_mark(std::string_view text, std::size_t fits) {
  if (fits == 0 || within_first_word(text, fits)) return std::string();
  const std::size_t whole = figures::whole_words_end(text, fits);
  if (whole == 0) return std::string();
  return figures::shortened_text(text, whole, kEllipsisMark);
}

} // namespace

std::string cut_at_word(std::string_view text, const TextWidth& width_of, float room) {
  std::string out = whole_words_with_mark(text, characters_that_fit(text, width_of, room));
  // The mark may take a blank before it (" …" after a number or a comma).
  if (!out.empty() && width_of(out) > room)
    out = whole_words_with_mark(text, characters_that_fit(text, width_of, room - width_of(" ")));
  return !out.empty() && width_of(out) <= room ? out : std::string();
}

std::string shorten_at_word(std::string_view text, const TextWidth& width_of, float room) {
  if (width_of(text) <= room) return std::string(text);
  return cut_at_word(text, width_of, room);
}

std::vector<std::string> fit_text_box(std::string_view text, const TextWidth& width_of, float width,
                                      std::size_t max_lines) {
  max_lines = std::max<std::size_t>(max_lines, 1);
  const std::vector<std::string_view> lines = value_lines(text, width_of, width, width);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size() && i < max_lines; ++i) out.emplace_back(lines[i]);
  if (lines.size() <= max_lines) return out;
  // The last line the box holds says that the text goes on.
  const std::string_view last = lines[max_lines - 1];
  std::string shortened = cut_at_word(last, width_of, width);
  if (shortened.empty()) {
    shortened = std::string(last.substr(0, characters_that_fit(last, width_of, width)));
    shortened += kEllipsisMark;
  }
  out.back() = std::move(shortened);
  return out;
}

TooltipRoom tooltip_room(float screen_width, float screen_height, float font_size, float padding_x, float padding_y) {
  // The margin keeps the tooltip's border and shadow inside too.
  constexpr float kMargin = 6.0f;
  TooltipRoom room;
  room.width = std::max(std::min(30.0f * font_size, screen_width - 2.0f * (kMargin + padding_x)), font_size);
  const float height = screen_height - 2.0f * (kMargin + padding_y);
  if (font_size > 0.0f && height > font_size) room.lines = static_cast<std::size_t>(height / font_size);
  return room;
}

} // namespace zu::desktop
