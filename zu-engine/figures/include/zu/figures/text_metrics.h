//===- text_metrics.h - Widths of figure texts as the embedded fonts draw them -===//
//
// Every figure lays its texts out by these widths: the advance widths of the
// faces the window draws figures with (DejaVu Sans Book and Bold, DejaVu Sans
// Mono Book), taken from the font files into a table at build time, so that
// the engine measures a text without loading any font. Kerning is left out;
// it only ever narrows a DejaVu text, so a measured width is never short.
//
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zu::figures {

enum class TextFace { Sans, SansBold, Mono, MonoBold };

struct TextStyle {
  TextFace face = TextFace::Sans;
  double size = 12;  // px
};

// The face and size the figure style sheet gives a text of this class; a
// class the sheet gives no font draws in the document's default, Sans 12 px.
// Weight 600 draws bold (the nearest face); monospace bold is the regular
// mono face emboldened in place, with the same advances.
TextStyle text_style_of_class(std::string_view cls);

// The drawn width in px of a plain (unescaped) text.
double measured_width(std::string_view text, const TextStyle& style);
inline double measured_width(std::string_view text, std::string_view cls) {
  return measured_width(text, text_style_of_class(cls));
}

// Where a text shortened to its first `end` bytes (a character boundary) may
// end, so that it is read whole: at the last blank at or before `end` when
// the text goes on within a word there, before a bracket group it would
// leave open ("exceedance (m^3/s per" ends at "exceedance"), after the
// last whole item of a list joined by ";" ("Q = 2 m^3/s;  C0 = 0.25" ends
// after the ";"), and without a closing small word ("of", "in"), "=" or
// such a sign. A text of one word ends at `end` itself: a word wider than
// the room can only be cut.
std::size_t whole_words_end(std::string_view text, std::size_t end);

// The start of a text up to `end` (as whole_words_end gives it) with the
// mark of a shortened text after it: " …" after a number or a comma, so
// that the mark never reads as part of a number, else "…".
std::string shortened_text(std::string_view text, std::size_t end, std::string_view mark);

// The text when it fits in room px; else its longest start of whole words
// that fits with "…" after it (shortened_text); the empty text when not even
// "…" fits.
std::string fit_to_width(std::string_view text, const TextStyle& style, double room);

// The text when it fits in room px; else, for a text that closes with its
// unit in brackets (" (m³/s)"), the start cut by fit_to_width with the unit
// kept after it, so that a cut title still names its unit; else
// fit_to_width.
std::string fit_keeping_unit(std::string_view text, const TextStyle& style, double room);

// The text as one line when it fits in room px, else as two lines that each
// fit, broken at the blank that leaves the longer line shortest; empty when
// no break fits.
std::vector<std::string> wrap_in_two(std::string_view text, const TextStyle& style, double room);

// The step k (1, 2, 3, ...) at which every k-th label of a row, from the
// first, keeps at least `gap` px from the next; each label is its centre
// and width along the row, in order. The labels beyond the last are not
// drawn, so a row too crowded for any step answers the row's length.
std::size_t label_stride(const std::vector<std::pair<double, double>>& centre_and_width, double gap);

// The plain text of SVG element content: &amp; &lt; &gt; &quot; &apos; and
// numeric references decoded, anything else kept as written.
std::string svg_unescape(std::string_view content);

} // namespace zu::figures

namespace zu::figures {

// One plain text element of an SVG body: its start tag, content without
// markup, then "</text>".
struct TextElement {
  std::string_view whole;      // from "<text " to "</text>" included
  std::string_view start_tag;  // "<text ...>"
  std::string_view content;    // escaped, as written
};

// A copy of an SVG body in which `rewrite` appends, in place of each plain
// text element, what it makes of it. A text element that is not plain
// (self-closing, holding markup or never closed) and everything between the
// elements are copied as they stand.
std::string rewrite_text_elements(std::string_view body,
                                  const std::function<void(std::string& out, const TextElement& element)>& rewrite);

// The measured box of a text as drawn: its run from the anchor, from 0.76
// of its size above the baseline to 0.24 below.
struct TextBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool clear_of(const TextBox& other, double gap) const {
    return right + gap <= other.left || other.right + gap <= left || bottom + gap <= other.top ||
           other.bottom + gap <= top;
  }
};
TextBox text_box(std::string_view text, const TextStyle& style, std::string_view anchor, double x, double y);

// The boxes of the plain text elements of an SVG body that are not turned,
// in order, each in the font of its class and size.
std::vector<TextBox> text_boxes(std::string_view body);

// A copy of an SVG body in which every text element lies inside a figure of
// this width and height, 4 px clear of each edge, by its measured extent: a
// text running past an edge is moved back inside, and one wider than the
// room is cut (ending in "…") and set at the left edge. A text turned a
// quarter left (transform "translate(x,y) rotate(-90)") is held likewise
// along the height. Every figure passes its body through this last.
std::string fit_texts_inside(std::string_view body, double width, double height);

} // namespace zu::figures
