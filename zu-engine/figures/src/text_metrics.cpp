//===- text_metrics.cpp - Widths of figure texts as the embedded fonts draw them --===//

#include "zu/figures/text_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>
#include <cstdlib>
#include <iterator>

#include "zu/base/utf8.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/svg.h"

namespace zu::figures {

namespace {

// Measures how wide a text will be drawn, from tables of character advances, and uses those widths
// to shorten, wrap, thin out and move the texts of SVG figures. The tables are flat lists in the
// order of the code point blocks, and measured_width is the base that the rest builds on. The
// shortening functions first find what fits and then step back to whole words. fit_texts_inside
// and text_boxes both walk the text elements of a finished drawing through rewrite_text_elements,
// the first to pull them inside the picture, the second to report where they lie.
struct FontBlock {
  char32_t first;
  char32_t last;
};

// Widths of one face in font units, of which `em` make up the font size. An advance of 0 in the
// table means that the face lacks the character.
struct FaceAdvances {
  double em;
  double missing;  // the advance of the face's missing-glyph box
  const std::uint16_t* advance;  // one per code point of kBlocks, in order
};

#include "font_advances.inc"

// Both ends of a block belong to it, hence the + 1.
constexpr std::size_t table_size() {
  std::size_t n = 0;
  for (const FontBlock& b : kBlocks) n += b.last - b.first + 1;
  return n;
}
// Lookups compute their index from kBlocks alone, so a table shorter than the blocks would be read
// past its end. A mismatch stops the build instead.
static_assert(table_size() == std::size(kSansAdvances) && table_size() == std::size(kSansBoldAdvances) &&
              table_size() == std::size(kMonoAdvances));

// Both monospaced faces are measured with the same table, while the sans faces have one for each
// weight.
const FaceAdvances& advances_of(TextFace face) {
  switch (face) {
  case TextFace::SansBold: return kSansBold;
  case TextFace::Mono:
  case TextFace::MonoBold: return kMono;
  case TextFace::Sans: break;
  }
  return kSans;
}

// The advance in font units; a character the face lacks is drawn from
// another face or as a box, counted here as the widest of those.
double advance_units(const FaceAdvances& f, char32_t c) {
  std::size_t at = 0;
  for (const FontBlock& b : kBlocks) {
    if (c >= b.first && c <= b.last) {
      // `at` counts the code points of the blocks already passed: after a first block of 95, the
      // third character of the second block sits at 95 + 2 = 97.
      const std::uint16_t a = f.advance[at + (c - b.first)];
      if (a != 0) return a;
      break;
    }
    at += b.last - b.first + 1;
  }
  return f.missing > f.em ? f.missing : f.em;
}

} // namespace

// The size given here is a default that a font-size attribute overrides in fit_element and
// text_boxes. An unknown or empty class is taken as 12 in the plain sans face.
TextStyle text_style_of_class(std::string_view cls) {
  if (cls == "zup-t") return {TextFace::Mono, 14};
  if (cls == "zup-l") return {TextFace::SansBold, 15};
  if (cls == "zup-mt") return {TextFace::MonoBold, 15};
  if (cls == "zup-bt") return {TextFace::SansBold, 13};
  if (cls == "zup-lt") return {TextFace::Sans, 13};
  if (cls == "zup-vt") return {TextFace::Mono, 13};
  if (cls == "zup-ht") return {TextFace::Mono, 12};
  return {TextFace::Sans, 12};
}

// Adds up single advances without kerning, so the width of a joined text is the sum of its parts,
// which fit_keeping_unit uses.
double measured_width(std::string_view text, const TextStyle& style) {
  const FaceAdvances& f = advances_of(style.face);
  double units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = utf8_next(text, i);
    // A number's mark draws nothing.
    if (!is_number_mark(c)) units += advance_units(f, c);
  }
  // Font units become the unit of the size: 3000 units of a face with em 2000 at size 12 are 3000
  // / 2000 * 12 = 18.
  return units / f.em * style.size;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Words a shortened text does not end with: they lead on to what was cut.
bool is_lead_word(std::string_view w) {
  static constexpr std::string_view kLead[] = {"a",  "an", "and", "as",   "at",  "by",   "for", "from", "in", "into",
                                               "of", "on", "or",  "per",  "the", "to",   "with", "=",   "-",  "+",
                                               ":",  "x",  "\u00d7", "\u2013", "\u2014", "\u2212", "over", "against"};
  for (std::string_view s : kLead)
    if (w == s) return true;
  return false;
}

} // namespace

// Returns a byte position no later than `end`, or the text's length when `end` is beyond it. In
// "speed of the car" an end of 10 falls inside "the": the cut goes back to 8, then "of" is dropped
// as a lead word, and 5 is returned, leaving "speed".
std::size_t whole_words_end(std::string_view text, std::size_t end) {
  if (end >= text.size()) return text.size();
  std::size_t cut = end;
  // With a blank right at the cut, the word before it is already whole.
  if (!is_blank(text[end])) {
    // Back to the blank before the word the cut falls in.
    std::size_t b = end;
    while (b > 0 && !is_blank(text[b - 1])) --b;
    if (b == 0) return end;  // one word: nothing whole to keep
    cut = b - 1;
  }
  auto trim = [&] {
    while (cut > 0 && is_blank(text[cut - 1])) --cut;
  };
  trim();
  // A bracket group left open goes whole.
  for (;;) {
    int depth = 0;
    std::size_t open = std::string_view::npos;
    for (std::size_t i = 0; i < cut; ++i) {
      if (text[i] == '(') {
        // Remembers the outermost open bracket, so cutting there removes nested groups as well:
        // "Area (in m" becomes "Area".
        if (depth++ == 0) open = i;
      } else if (text[i] == ')' && depth > 0) {
        --depth;
      }
    }
    // A group that opens the text is kept although it is unclosed, since cutting at 0 would leave
    // nothing.
    if (depth == 0 || open == 0) break;
    cut = open;
    trim();
  }
  // An item of a list joined by ";" goes whole: "C0 = 0.25" is not left
  // as "C0 =" (the ";" stays, for the mark). An item that is a list of
  // values keeps the whole values it shows.
  if (const std::size_t semi = text.substr(0, cut).rfind(';'); semi != std::string_view::npos && semi > 0) {
    const std::string_view item = text.substr(semi, cut - semi);
    // More "[" than "]" since the last ";" means that the cut lies inside a list of values.
    const bool values = std::count(item.begin(), item.end(), '[') > std::count(item.begin(), item.end(), ']');
    std::size_t next = cut;
    while (next < text.size() && is_blank(text[next])) ++next;
    // The item counts as whole if the text ends or another ";" follows. Otherwise "C0 = 0.25; C1
    // =" goes back to "C0 = 0.25;".
    if (!values && next < text.size() && text[next] != ';') cut = semi + 1;
  }
  // No closing word that leads on to what was cut.
  for (;;) {
    std::size_t w = cut;
    while (w > 0 && !is_blank(text[w - 1])) --w;
    // The first word stays even if it is a lead word, so this loop cannot empty the text.
    if (w == 0 || !is_lead_word(text.substr(w, cut - w))) break;
    cut = w;
    trim();
  }
  return cut;
}

// The result can be wider than the part up to `end` plus the mark, because a blank may come
// between them. fit_to_width therefore measures it again.
std::string shortened_text(std::string_view text, std::size_t end, std::string_view mark) {
  std::string head(text.substr(0, whole_words_end(text, end)));
  // The last character shown: a number's mark after it shows nothing.
  std::size_t shown = head.size();
  // Walks back over trailing number marks, which draw nothing, so that the spacing depends on the
  // last visible character. The marks themselves stay in the result.
  while (shown >= 4) {
    // Every mark's code point takes four bytes, the first 0xF3 or 0xF4.
    const auto lead = static_cast<unsigned char>(head[shown - 4]);
    std::size_t at = shown - 4;
    if ((lead != 0xF3 && lead != 0xF4) || !is_number_mark(utf8_next(head, at))) break;
    shown -= 4;
  }
  const char last = shown > 0 ? head[shown - 1] : '\0';
  // After a digit or one of these signs the mark is set apart: "12 …" does not look like a number
  // with digits cut off.
  const bool spaced = (last >= '0' && last <= '9') || last == ',' || last == '.' || last == ';';
  return head + (spaced ? " " : "") + std::string(mark);
}

// Returns the text unchanged if it fits, otherwise a start of it with "…". The result may be the
// mark alone, or empty when not even that fits.
std::string fit_to_width(std::string_view text, const TextStyle& style, double room) {
  if (measured_width(text, style) <= room) return std::string(text);
  static constexpr std::string_view kEllipsis = "\u2026";
  if (measured_width(kEllipsis, style) > room) return "";
  // The longest start of whole characters that fits with the mark, then
  // back to whole words; a shorter start while the words do not fit.
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    utf8_next(text, i);
    if (measured_width(text.substr(0, i), style) + measured_width(kEllipsis, style) > room) break;
    // Recorded after a whole character, so `end` is a character boundary.
    end = i;
  }
  for (;;) {
    std::string out = shortened_text(text, end, kEllipsis);
    // At end 0 there is nothing shorter to try, so the loop stops here whether or not the result
    // fits.
    if (measured_width(out, style) <= room || end == 0) return measured_width(out, style) <= room ? out : "";
    const std::size_t cut = whole_words_end(text, end);
    // Each round makes `end` smaller, which ends the loop: by whole words where that gains
    // something, else by one byte and then back over UTF-8 continuation bytes to the start of a
    // character.
    end = cut < end ? cut : end - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  }
}

// Cuts the words before a closing bracket group and keeps the group, so "Average flow (m/s)" loses
// words but not "(m/s)".
std::string fit_keeping_unit(std::string_view text, const TextStyle& style, double room) {
  if (measured_width(text, style) <= room) return std::string(text);
  const std::size_t open = text.rfind(" (");
  // The last group must be simple. In "f (g(x))" another bracket opens inside it, and the whole
  // text is cut the plain way.
  if (text.ends_with(")") && open != std::string_view::npos && open > 0 &&
      text.substr(open + 2).find('(') == std::string_view::npos) {
    const std::string_view unit = text.substr(open);
    const std::string head = fit_to_width(text.substr(0, open), style, room - measured_width(unit, style));
    // A head cut to nothing but "…" says nothing: the plain cut then.
    if (head.size() > std::string_view("\u2026").size()) return head + std::string(unit);
  }
  return fit_to_width(text, style, room);
}

// Returns one line if the text fits, two if some blank splits it within the room, and an empty
// list if none does, so callers must handle all three.
std::vector<std::string> wrap_in_two(std::string_view text, const TextStyle& style, double room) {
  if (measured_width(text, style) <= room) return {std::string(text)};
  std::vector<std::string> best;
  double best_long = 0;
  for (std::size_t at = text.find(' '); at != std::string_view::npos; at = text.find(' ', at + 1)) {
    const std::string_view a = text.substr(0, at);
    std::string_view b = text.substr(at + 1);
    while (b.starts_with(' ')) b.remove_prefix(1);
    if (a.empty() || b.empty()) continue;
    const double longer = std::max(measured_width(a, style), measured_width(b, style));
    // The best split has the shortest longer line. In a monospaced face "Mean daily flow rate"
    // splits into 4/15, 10/9 or 15/4 characters, and the middle one wins. On a tie the earlier
    // split stays.
    if (longer > room || (!best.empty() && longer >= best_long)) continue;
    best = {std::string(a), std::string(b)};
    best_long = longer;
  }
  return best;
}

// Finds the smallest k for which every k-th label, from the first on, keeps `gap` to its
// neighbour. Each pair holds a centre and a width. Just neighbours are compared, so the centres
// have to be in order along the axis.
std::size_t label_stride(const std::vector<std::pair<double, double>>& labels, double gap) {
  const std::size_t n = labels.size();
  for (std::size_t k = 1; k < n; ++k) {
    bool clear = true;
    for (std::size_t i = 0; i + k < n && clear; i += k) {
      const auto& [a, wa] = labels[i];
      const auto& [b, wb] = labels[i + k];
      // Centres must be half of both widths plus the gap apart: at centres 0, 10, 20, 30 with
      // width 16 and gap 2 the need is 18, so k = 1 fails and k = 2 passes.
      clear = std::fabs(b - a) >= (wa + wb) / 2 + gap;
    }
    if (clear) return k;
  }
  // No stride worked, so n leaves the first label alone. An empty list gives 1, which a caller can
  // still use as a loop step.
  return std::max<std::size_t>(n, 1);
}

// Decodes once, from left to right: "&amp;lt;" becomes "&lt;" and not "<", because the scan goes
// on after the ";" it has used.
std::string svg_unescape(std::string_view content) {
  std::string out;
  out.reserve(content.size());
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] != '&') {
      out += content[i];
      continue;
    }
    const std::size_t semi = content.find(';', i);
    // An "&" without a ";" in the next 10 bytes is taken as an ordinary character.
    if (semi == std::string_view::npos || semi - i > 10) {
      out += content[i];
      continue;
    }
    const std::string_view name = content.substr(i + 1, semi - i - 1);
    std::string decoded;
    if (name == "amp") decoded = "&";
    else if (name == "lt") decoded = "<";
    else if (name == "gt") decoded = ">";
    else if (name == "quot") decoded = "\"";
    else if (name == "apos") decoded = "'";
    else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits(name.substr(hex ? 2 : 1));
      char* stop = nullptr;
      const unsigned long v = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
      // The digits must be used up to the last one and give a code point from 1 to 0x10FFFF. Both
      // "&#65;" and "&#x41;" give "A".
      if (!digits.empty() && stop && *stop == '\0' && v > 0 && v < 0x110000) append_utf8(decoded, static_cast<char32_t>(v));
    }
    // An unknown entity keeps its "&", and the following rounds copy the rest as it stands.
    if (decoded.empty()) {
      out += content[i];
      continue;
    }
    out += decoded;
    i = semi;
  }
  return out;
}

} // namespace zu::figures

namespace zu::figures {

namespace {

// Distance that fitted texts keep from the ends of the picture, in the drawing's units.
constexpr double kEdge = 4;
// The part of the size above and below the baseline that capitals, digits
// and descenders of DejaVu reach.
constexpr double kAscent = 0.76;
constexpr double kDescent = 0.24;

// The value span of an attribute in a start tag, or npos.
std::pair<std::size_t, std::size_t> attribute_span(std::string_view tag, std::string_view name) {
  // The blank before the name keeps "x" from matching the end of a longer name such as "dx". The
  // span found belongs to this exact string, so it must be looked up again after an edit.
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return {std::string_view::npos, 0};
  const std::size_t from = at + key.size();
  const std::size_t to = tag.find('"', from);
  if (to == std::string_view::npos) return {std::string_view::npos, 0};
  return {from, to - from};
}

// Reads the number at the start and ignores what follows, so "12px" gives 12. Empty text, text
// without a number, infinity and NaN give nothing.
std::optional<double> number_at(std::string_view text) {
  const std::string s(text);
  char* stop = nullptr;
  const double v = std::strtod(s.c_str(), &stop);
  if (s.empty() || stop == s.c_str() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string number_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Where the text starts along its run and the room it may take, for an
// anchor at p on a run from kEdge to length - kEdge.
double fitted_anchor(double p, double w, std::string_view anchor, double length) {
  // An end anchor at 50 with width 60 starts at -10, so it is shifted by 14 to 64 and the text
  // covers 4 to 64. The width must already fit between the edges, because just one end is
  // corrected.
  const double start = anchor == "end" ? p - w : anchor == "middle" ? p - w / 2 : p;
  double shift = 0;
  if (start < kEdge)
    shift = kEdge - start;
  else if (start + w > length - kEdge)
    shift = (length - kEdge) - (start + w);
  return p + shift;
}

// Returns the start tag and the escaped text without the closing tag, which fit_texts_inside adds.
// Attributes are read from `tag`, which stays as it was, while edits go into the copy `t`.
std::string fit_element(std::string_view tag, std::string_view content, double width, double height) {
  std::string t(tag);
  const auto cls = attribute_span(tag, "class");
  TextStyle style = text_style_of_class(cls.first == std::string_view::npos ? "" : tag.substr(cls.first, cls.second));
  const auto size = attribute_span(tag, "font-size");
  if (size.first != std::string_view::npos)
    if (const auto s = number_at(tag.substr(size.first, size.second)); s && *s > 0) style.size = *s;
  const auto anchor_at = attribute_span(tag, "text-anchor");
  std::string anchor = anchor_at.first == std::string_view::npos
                           ? "start"
                           : std::string(tag.substr(anchor_at.first, anchor_at.second));
  // Measured in decoded form, since "&amp;" is drawn as one character. Each return escapes the
  // text again.
  std::string text = svg_unescape(content);
  double w = measured_width(text, style);

  const auto transform = attribute_span(tag, "transform");
  const bool turned = transform.first != std::string_view::npos;
  // A turned text runs along the height, so that is the length it has to fit.
  const double run = turned ? height : width;
  bool cut = false;
  if (w > run - 2 * kEdge) {
    text = fit_to_width(text, style, run - 2 * kEdge);
    w = measured_width(text, style);
    cut = true;
  }
  // Inserts before the closing ">" when the tag has no anchor yet. `anchor` is updated too,
  // because fitted_anchor below must reckon with the new one.
  auto set_anchor = [&](std::string_view to) {
    const auto a = attribute_span(t, "text-anchor");
    if (a.first != std::string_view::npos)
      t.replace(a.first, a.second, to);
    else
      t.insert(t.size() - 1, " text-anchor=\"" + std::string(to) + "\"");
    anchor = std::string(to);
  };
  if (turned) {
    // translate(x,y) rotate(-90): the run goes up the page from (x, y).
    const std::string_view tr = tag.substr(transform.first, transform.second);
    // With any other transform the text may have been shortened, but its position is left alone.
    if (!tr.starts_with("translate(") || tr.find("rotate(-90)") == std::string_view::npos) return t + xml_escape(text);
    const std::size_t comma = tr.find(',');
    const std::size_t close = tr.find(')');
    if (comma == std::string_view::npos || close == std::string_view::npos || close < comma) return t + xml_escape(text);
    const auto y = number_at(tr.substr(comma + 1, close - comma - 1));
    if (!y) return t + xml_escape(text);
    if (cut) set_anchor("middle");
    // Along the run a distance up the page is height - y.
    const double along = fitted_anchor(height - *y, w, anchor, height);
    const std::string value = std::string(tr.substr(0, comma + 1)) + number_text(height - along) + std::string(tr.substr(close));
    // Looked up again in `t`, since set_anchor may have moved the attribute.
    const auto tr2 = attribute_span(t, "transform");
    t.replace(tr2.first, tr2.second, value);
    return t + xml_escape(text);
  }
  const auto x_at = attribute_span(tag, "x");
  const auto x = x_at.first == std::string_view::npos ? std::nullopt : number_at(tag.substr(x_at.first, x_at.second));
  if (x) {
    double nx = 0;
    // A shortened text was cut to the full room between the edges, so it starts at the left edge
    // wherever its anchor was.
    if (cut) {
      set_anchor("start");
      nx = kEdge;
    } else {
      nx = fitted_anchor(*x, w, anchor, width);
    }
    // A text that is already inside keeps its x exactly as written, without rounding to one
    // decimal.
    if (nx != *x) {
      const auto x2 = attribute_span(t, "x");
      t.replace(x2.first, x2.second, number_text(nx));
    }
  }
  // Searched in `t` and not in `tag`, because the edits to the anchor and x can shift the position
  // of y.
  const auto y_at = attribute_span(t, "y");
  if (const auto y = y_at.first == std::string_view::npos ? std::nullopt : number_at(t.substr(y_at.first, y_at.second))) {
    // Range for the baseline: at size 12 in a picture 100 high it is 10.12 to 96.12, which leaves
    // 1 unit beyond the letters on each side.
    const double lo = kAscent * style.size + 1;
    const double hi = height - kDescent * style.size - 1;
    // std::clamp needs its lower bound not to exceed the upper one. In a picture too low for the
    // text, `lo` serves as both and the top of the letters stays visible.
    const double ny = std::clamp(*y, lo, std::max(lo, hi));
    if (ny != *y) t.replace(y_at.first, y_at.second, number_text(ny));
  }
  return t + xml_escape(text);
}

} // namespace

// Copies the body and lets `rewrite` append what replaces each plain text element. If it appends
// nothing, the element disappears from the result. The views in TextElement point into `body` and
// last as long as it does.
std::string rewrite_text_elements(std::string_view body,
                                  const std::function<void(std::string& out, const TextElement& element)>& rewrite) {
  static constexpr std::string_view kOpen = "<text ";
  static constexpr std::string_view kClose = "</text>";
  std::string out;
  out.reserve(body.size() + 64);
  std::size_t at = 0;
  while (at < body.size()) {
    const std::size_t open = body.find(kOpen, at);
    if (open == std::string_view::npos) break;
    const std::size_t gt = body.find('>', open);
    const std::size_t close = body.find(kClose, open);
    // Elements that contain other tags, close themselves or lack an end are not passed to
    // `rewrite`, because their content is not plain text.
    if (gt == std::string_view::npos || close == std::string_view::npos || close < gt ||
        body.substr(gt + 1, close - gt - 1).find('<') != std::string_view::npos || body[gt - 1] == '/') {
      // Not a plain text element: copied as it stands.
      out.append(body.substr(at, open + kOpen.size() - at));
      // Moves just past the opening, so the loop advances and a plain element further on is still
      // found.
      at = open + kOpen.size();
      continue;
    }
    out.append(body.substr(at, open - at));
    const std::size_t end = close + kClose.size();
    rewrite(out, TextElement{body.substr(open, end - open), body.substr(open, gt + 1 - open),
                             body.substr(gt + 1, close - gt - 1)});
    at = end;
  }
  if (at < body.size()) out.append(body.substr(at));
  return out;
}

// y is the baseline, not the top: at size 10 and y = 50 the box reaches from 42.4 to 52.4. Any
// anchor other than "end" or "middle" counts as a start.
TextBox text_box(std::string_view text, const TextStyle& style, std::string_view anchor, double x, double y) {
  const double w = measured_width(text, style);
  const double left = anchor == "end" ? x - w : anchor == "middle" ? x - w / 2 : x;
  return {left, y - kAscent * style.size, left + w, y + kDescent * style.size};
}

// Uses rewrite_text_elements purely as a walk, and the string it returns is dropped. Turned texts
// and those without a readable x and y get no box, so the list can be shorter than the number of
// texts.
std::vector<TextBox> text_boxes(std::string_view body) {
  std::vector<TextBox> out;
  rewrite_text_elements(body, [&](std::string&, const TextElement& e) {
    const std::string_view tag = e.start_tag;
    if (attribute_span(tag, "transform").first != std::string_view::npos) return;
    auto attribute = [&](std::string_view name) -> std::string_view {
      const auto at = attribute_span(tag, name);
      // A missing attribute gives an empty view, which number_at turns into no value.
      return at.first == std::string_view::npos ? std::string_view() : tag.substr(at.first, at.second);
    };
    const auto x = number_at(attribute("x"));
    const auto y = number_at(attribute("y"));
    if (!x || !y) return;
    TextStyle style = text_style_of_class(attribute("class"));
    if (const auto size = number_at(attribute("font-size")); size && *size > 0) style.size = *size;
    const std::string_view anchor = attribute("text-anchor");
    out.push_back(text_box(svg_unescape(e.content), style, anchor.empty() ? "start" : anchor, *x, *y));
  });
  return out;
}

// Width and height must be in the same units as the coordinates in the body. Texts that
// rewrite_text_elements does not pass on stay where they are, even if they reach outside.
std::string fit_texts_inside(std::string_view body, double width, double height) {
  return rewrite_text_elements(body, [&](std::string& out, const TextElement& e) {
    out += fit_element(e.start_tag, e.content, width, height);
    out += "</text>";
  });
}

} // namespace zu::figures
