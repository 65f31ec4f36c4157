//===- typeset.cpp - The formula typesetter: math trees to boxes ----------===//

#include "math/typeset.h"

#include <imgui.h>
#include <unicode/uchar.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

#include "math/math_fonts.h"
#include "zu/base/utf8.h"

namespace zu::desktop::math {

namespace {

// Trees from the card reader nest at most 128 arrays; a tree built in memory
// may nest deeper than the stack allows, so deeper nodes are left empty.
constexpr int kMaxDepth = 256;
// Counts the typeset_formula calls open on this thread, including those reached again through the
// layout functions. Being per thread, it lets layouts on different threads run without sharing a
// count.
thread_local int t_depth = 0;

// Ties the count to a scope, so every return in typeset_formula gives its level back. A copy would
// decrement twice for one increment, hence the deleted copies.
struct DepthGuard {
  DepthGuard() { ++t_depth; }
  ~DepthGuard() { --t_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

bool contains(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// Glyph classes for the estimated extents of a run.
bool is_tall(char32_t c) {
  return (c >= '0' && c <= '9') || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE) ||
         contains(U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂", c);
}
bool is_deep(char32_t c) { return contains(U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋", c); }

// An unknown family gives null. layout_text_run then keeps the run with its estimated baseline and
// does not measure its width.
const ImFont* family_font(const TypesetContext& ctx, std::string_view family) {
  if (family == kProse) return ctx.fonts.prose;
  if (family == "math-it") return ctx.fonts.math_it;
  if (family == "math-bf") return ctx.fonts.math_bf;
  if (family == "math") return ctx.fonts.math;
  return nullptr;
}

std::size_t char_count(std::string_view s) { return utf8_length(s); }

// ASCII letters, or letters from U+00AA up: function and operator names.
bool is_letter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return c >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

// A word is an "r" node whose text has two or more characters, all letters: "sin" is one, while
// "x", "(" and "x2" are not.
bool is_word(const std::string& tag, const JsonValue& node) {
  if (tag != "r") return false;
  const JsonValue* t = node_arg(node, 1);
  if (!t || !t->is_string() || char_count(t->as_string()) < 2) return false;
  const std::string& s = t->as_string();
  for (std::size_t i = 0; i < s.size();)
    if (!is_letter(utf8_next(s, i))) return false;
  return true;
}

// The classes that take a thin space next to a function name. "close" is not a node tag but a
// class that layout_row assigns to closing brackets. "r" is left out, which keeps two adjacent
// names from being spaced twice and lets "sin" sit tight against "(".
bool is_ord(std::string_view cls) {
  static constexpr std::string_view kOrd[] = {"close", "^_", "^", "_", "a", "d", "f", "g", "i", "k", "n", "q"};
  for (std::string_view o : kOrd)
    if (cls == o) return true;
  return false;
}

bool is_binary_char(std::string_view t) {
  static constexpr std::string_view kBinary[] = {"+", "−", "·", "×", "÷", "±", "∓", "∩", "∪",
                                                 "∖", "∧", "∨", "⊕", "⊗", "⊙", "∘", "∗", "∙", "⊔"};
  for (std::string_view b : kBinary)
    if (t == b) return true;
  return false;
}

} // namespace

// [SECTION] Text runs and dispatch

MathBox layout_text_run(const TypesetContext& ctx, std::string_view text, std::string_view family, float size,
                        std::uint32_t color) {
  auto run = std::make_shared<TextRun>();
  run->text = std::string(text);
  run->font = family_font(ctx, family);
  run->size = size;
  run->color = color;
  // The toolkit lays the run out on one line; its baseline sits at the
  // font's ascent below the run's top.
  run->baseline = 0.93f * size;
  if (run->font) {
    // Measured at the size the font was rasterised at, then scaled, so that
    // a size that is not finite gives a width that is not finite either.
    const ImFont* f = run->font;
    if (f->FontSize > 0) {
      // CalcTextSizeA is asked for the width at FontSize, so both it and the ascent need this
      // factor. With a FontSize of 38.4 and a converted size of 19.2, the scale is 0.5 and a
      // measured width of 60 becomes 30.
      const float scale = toolkit_text_size(f, size) / f->FontSize;
      run->width = f->CalcTextSizeA(f->FontSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x * scale;
      if (!text.empty()) run->baseline = f->Ascent * scale;
    }
  }
  MathBox box;
  box.width = run->width;
  // Extents by glyph class.
  bool tall = false;
  bool deep = false;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = utf8_next(text, i);
    tall = tall || is_tall(c);
    deep = deep || is_deep(c);
  }
  // At size 20 a run with a tall glyph rises 14.8 and one without rises 10.8; a deep glyph makes
  // the descent 4.4 instead of 0.4. One such glyph decides for the whole run.
  box.ascent = (tall ? 0.74f : 0.54f) * size;
  box.descent = (deep ? 0.22f : 0.02f) * size;
  // Read before the run is moved into the item, which leaves the pointer null. The negative offset
  // puts the run's top above the box's baseline, since y grows downward.
  const float b = run->baseline;
  box.items.emplace_back(TextItem{std::move(run), Point{0, -b}});
  return box;
}

MathBox typeset_formula(const TypesetContext& ctx, const JsonValue& node, const MathStyle& style) {
  const std::string* tag = node_tag(node);
  // The limit is tested before the guard is made, so a refused node leaves the count alone. The
  // 256th nested call still lays out its node; the next one returns the empty box.
  if (!tag || t_depth >= kMaxDepth) return {};
  DepthGuard guard;
  const float s = style.size;
  // Stands in JSON null for a missing argument, so the type tests below need no pointer check.
  // Where absence itself matters, as for scripts, limits and a radical's index, the code passes
  // node_arg's pointer on instead.
  auto arg = [&](std::size_t i) -> const JsonValue& {
    const JsonValue* v = node_arg(node, i);
    return v ? *v : json_null_value();
  };
  const std::string& t = *tag;
  if (t == "n" || t == "o" || t == "p" || t == "r") return layout_text_run(ctx, node_text(node, 1), "math", s, ctx.math_color);
  if (t == "i") {
    MathBox box = layout_text_run(ctx, node_text(node, 1), "math-it", s, ctx.math_color);
    box.italic_letter = char_count(node_text(node, 1)) == 1;
    return box;
  }
  if (t == "k") return layout_text_run(ctx, node_text(node, 1), "math-bf", s, ctx.math_color);
  if (t == "t") return layout_text_run(ctx, node_text(node, 1), kProse, 0.94f * s, ctx.prose_color);
  if (t == "s") {
    // Anything but a finite number leaves the space at zero width. A negative number is kept and
    // gives a negative width, which moves the following box back.
    double em = 0;
    if (arg(1).is_number()) {
      const auto v = json_number_to_double(arg(1).number_text());
      if (v && std::isfinite(*v)) em = *v;
    }
    MathBox box;
    box.width = static_cast<float>(em * s);
    return box;
  }
  if (t == "g") {
    const JsonValue& list = arg(1);
    return list.is_array() ? layout_row(ctx, list.items(), style) : MathBox{};
  }
  if (t == "f") {
    // The rule goes only for an integer 0 ("0.0" and "0" as text keep it).
    bool rule = true;
    if (arg(3).is_number()) {
      const auto v = json_number_to_i64(arg(3).number_text());
      rule = !(v && *v == 0);
    }
    return layout_fraction(ctx, arg(1), arg(2), rule, style);
  }
  if (t == "d") {
    MathBox body = typeset_formula(ctx, arg(3), style);
    return layout_fenced(ctx, node_text(node, 1), node_text(node, 2), std::move(body), s);
  }
  if (t == "q") return layout_radical(ctx, arg(1), node_arg(node, 2), style);
  if (t == "m") {
    // The two branches differ in value category, so the conditional makes a temporary string;
    // binding it to the reference keeps it alive through the call.
    const std::string& align = arg(4).is_string() ? arg(4).as_string() : std::string("c");
    return layout_matrix(ctx, arg(1), node_text(node, 2), node_text(node, 3), align, style);
  }
  if (t == "L") return layout_big_operator(ctx, node_text(node, 1), node_arg(node, 2), node_arg(node, 3), style);
  if (t == "a") return layout_accent(ctx, node_text(node, 1), arg(2), style);
  if (t == "^") return layout_scripts(ctx, arg(1), nullptr, node_arg(node, 2), style);
  if (t == "_") return layout_scripts(ctx, arg(1), node_arg(node, 2), nullptr, style);
  // The combined node stores the subscript first and the superscript second, the order
  // layout_scripts takes them in.
  if (t == "^_") return layout_scripts(ctx, arg(1), node_arg(node, 2), node_arg(node, 3), style);
  return {};
}

// [SECTION] Rows

MathBox layout_row(const TypesetContext& ctx, std::span<const JsonValue> children, const MathStyle& style) {
  const float s = style.size;
  // Operator gaps are full at the base size or in display style and shrink to 0.6 of that in
  // smaller text. The 0.99 leaves room for rounding in the size.
  const bool full = style.size >= 0.99f * style.base_size || style.display_style;
  MathBox row;
  float x = 0;
  std::string prev;  // empty: the start of the row
  for (std::size_t k = 0; k < children.size(); ++k) {
    const JsonValue& child = children[k];
    // Values that are not nodes take no room.
    const std::string* tag = node_tag(child);
    if (!tag) continue;
    if (*tag == "o") {
      // Operators: binary ones lose their gaps where they are unary.
      const std::string& t = node_text(child, 1);
      // Only what comes before decides this: in "a = −b" the minus follows an operator and gets no
      // gaps, while in "a − b" it follows a letter and gets both.
      const bool unary = prev.empty() || prev == "open" || prev == "o" || prev == "p" || prev == "s";
      float g = 0.28f;
      if (char_count(t) == 1 && is_binary_char(t)) g = unary ? 0.0f : 0.22f;
      float gap = g * s;
      // At size 20 a binary plus has 4.4 on each side and any other operator, such as "=", has
      // 5.6; in reduced text the plus would have 2.64 at that same size.
      if (!full) gap *= 0.6f;
      place_space(row, x, gap);
      x += gap;
      MathBox run = layout_text_run(ctx, t, "math", s, ctx.math_color);
      // The width must be read before the box is moved into the row; the same order is kept for
      // every box placed below.
      const float w = run.width;
      place_box(row, std::move(run), x, 0);
      x += w;
      place_space(row, x, gap);
      x += gap;
      prev = "o";
      continue;
    }
    // Everything else, with a thin space around function names.
    const bool word = is_word(*tag, child);
    // Space before a name depends on the previous class, space after it on the next node. In "x
    // sin y" the first gap comes from here and the second from the lookahead below.
    if (word && is_ord(prev)) {
      place_space(row, x, 0.2f * s);
      x += 0.2f * s;
    }
    MathBox box = typeset_formula(ctx, child, style);
    const float w = box.width;
    place_box(row, std::move(box), x, 0);
    x += w;
    if (*tag == "p") {
      place_space(row, x, 0.17f * s);
      x += 0.17f * s;
    }
    if (word && k + 1 < children.size()) {
      // A following ordinary atom or a second name ("ln ln", "sin az") is
      // set off by the same thin space, as typeset mathematics does.
      const std::string* next = node_tag(children[k + 1]);
      if (next && (is_ord(*next) || is_word(*next, children[k + 1]))) {
        place_space(row, x, 0.2f * s);
        x += 0.2f * s;
      }
    }
    prev = *tag;
    const std::string& text = node_text(child, 1);
    // Brackets arrive as plain "r" text, so their class is refined here for the next child: a
    // minus after "(" becomes unary, and a name after ")" gets its thin space. All six are ASCII,
    // so a byte length of 1 is enough.
    if (*tag == "r" && text.size() == 1) {
      if (text == "(" || text == "[" || text == "{") prev = "open";
      if (text == ")" || text == "]" || text == "}") prev = "close";
    }
  }
  // The width is the final pen position, so trailing gaps count. The letter flag is cleared, so a
  // row holding a single italic letter does not pass for a bare letter.
  row.width = x;
  row.italic_letter = false;
  return row;
}

// [SECTION] Fenced groups and stretched delimiters

MathBox layout_fenced(const TypesetContext& ctx, std::string_view left, std::string_view right, MathBox body,
                      float size) {
  const float s = size;
  const float a = body.ascent;
  const float d = body.descent;
  // At size 20 the limit is 23. A body of 14.8 + 4.4 = 19.2 keeps ordinary glyphs; one of 18 + 12
  // = 30 gets drawn delimiters with top 1.6 + 18 = 19.6 and bottom 1.6 + 12 = 13.6.
  const bool stretch = a + d > 1.15f * s;
  const float top = 0.08f * s + max_num(a, 0.74f * s);
  const float bottom = 0.08f * s + max_num(d, 0.22f * s);
  auto delimiter = [&](std::string_view text) {
    // An absent delimiter still takes a sliver of width, and the gap beside it is kept.
    if (text.empty()) {
      MathBox empty;
      empty.width = 0.05f * s;
      return empty;
    }
    if (stretch) return layout_delimiters(ctx, text, top, bottom, s);
    return layout_text_run(ctx, text, "math", s, ctx.math_color);
  };
  const float gap = stretch ? 0.10f * s : 0.04f * s;
  MathBox out;
  float x = 0;
  MathBox l = delimiter(left);
  const float lw = l.width;
  place_box(out, std::move(l), x, 0);
  x += lw;
  place_space(out, x, gap);
  x += gap;
  const float bw = body.width;
  place_box(out, std::move(body), x, 0);
  x += bw;
  place_space(out, x, gap);
  x += gap;
  MathBox r = delimiter(right);
  const float rw = r.width;
  place_box(out, std::move(r), x, 0);
  x += rw;
  out.width = x;
  return out;
}

// Samples a half sine from y = -top down to y = bottom. The left curve runs from 0.7 of the width
// at its ends to 0.25 in the middle; the right one mirrors it, from 0.3 to 0.75.
std::vector<Point> delimiter_curve_points(float top, float bottom, float width, bool right) {
  constexpr float kPi = 3.14159265358979323846f;
  std::vector<Point> points;
  points.reserve(17);
  for (int i = 0; i <= 16; ++i) {
    const float t = static_cast<float>(i) / 16.0f;
    const float y = -top + t * (top + bottom);
    const float b = 0.45f * width * std::sin(kPi * t);
    points.push_back(Point{right ? 0.3f * width + b : 0.7f * width - b, y});
  }
  return points;
}

namespace {

// The braces: a straight stem at 0.45 W, a point toward the body's side at
// the middle and hooks away from it at both ends, smoothstepped.
std::vector<Point> brace_points(float top, float bottom, float w, bool right) {
  const float yt = -top;
  const float ym = (bottom - top) / 2;
  const float h = top + bottom;
  auto smooth = [](float v) { return v * v * (3 - 2 * v); };
  std::vector<Point> points;
  points.reserve(49);
  for (int i = 0; i <= 48; ++i) {
    const float y = yt + (static_cast<float>(i) / 48.0f) * h;
    // Distance from the middle as a fraction of half the height: 0 at the point, 1 at either end.
    // It divides by the height, so top + bottom must not be zero. The clamp absorbs rounding at
    // the ends.
    const float u = min_num(std::fabs(y - ym) / (0.5f * h), 1.0f);
    float f = 0.45f;
    // For a left brace the outer 18 percent of each half swings from 0.45 to 0.82 of the width and
    // the inner 18 percent from 0.45 to 0.08; the part between is the stem.
    if (u > 0.82f) f = 0.45f + 0.37f * smooth((u - 0.82f) / 0.18f);
    else if (u < 0.18f) f = 0.45f - 0.37f * smooth((0.18f - u) / 0.18f);
    points.push_back(Point{right ? (1 - f) * w : f * w, y});
  }
  return points;
}

} // namespace

MathBox layout_delimiters(const TypesetContext& ctx, std::string_view text, float top, float bottom, float size) {
  const float s = size;
  // The floor keeps strokes from thinning out in small text: at size 20 the line is 1.5 wide, and
  // below about 17.3 it stays at 1.3.
  const float lw = max_num(0.075f * s, 1.3f);
  const float w = 0.45f * s;
  const float yt = -top;
  const float yb = bottom;
  // Midway between -top and bottom, not the baseline: top 19.6 and bottom 13.6 put the angle
  // brackets' point at -3, that is 3 above it.
  const float ym = (bottom - top) / 2;
  std::vector<std::vector<Point>> paths;
  if (text == "(") paths.push_back(delimiter_curve_points(top, bottom, w, false));
  else if (text == ")") paths.push_back(delimiter_curve_points(top, bottom, w, true));
  else if (text == "[") paths.push_back({{0.8f * w, yt}, {0.35f * w, yt}, {0.35f * w, yb}, {0.8f * w, yb}});
  else if (text == "]") paths.push_back({{0.2f * w, yt}, {0.65f * w, yt}, {0.65f * w, yb}, {0.2f * w, yb}});
  else if (text == "⌈") paths.push_back({{0.8f * w, yt}, {0.35f * w, yt}, {0.35f * w, yb}});
  else if (text == "⌉") paths.push_back({{0.2f * w, yt}, {0.65f * w, yt}, {0.65f * w, yb}});
  else if (text == "⌊") paths.push_back({{0.35f * w, yt}, {0.35f * w, yb}, {0.8f * w, yb}});
  else if (text == "⌋") paths.push_back({{0.65f * w, yt}, {0.65f * w, yb}, {0.2f * w, yb}});
  else if (text == "|") paths.push_back({{0.5f * w, yt}, {0.5f * w, yb}});
  else if (text == "‖") {
    paths.push_back({{0.35f * w, yt}, {0.35f * w, yb}});
    paths.push_back({{0.65f * w, yt}, {0.65f * w, yb}});
  } else if (text == "⟨") paths.push_back({{0.8f * w, yt}, {0.25f * w, ym}, {0.8f * w, yb}});
  else if (text == "⟩") paths.push_back({{0.2f * w, yt}, {0.75f * w, ym}, {0.2f * w, yb}});
  else if (text == "{") paths.push_back(brace_points(top, bottom, w, false));
  else if (text == "}") paths.push_back(brace_points(top, bottom, w, true));
  else return layout_text_run(ctx, text, "math", s, ctx.math_color);
  MathBox box;
  // The box claims the full 0.45 em width and the requested extents, whatever the strokes cover,
  // so a left and a right delimiter of one group take equal room.
  box.width = w;
  box.ascent = top;
  box.descent = bottom;
  for (std::vector<Point>& p : paths) box.items.emplace_back(PathItem{std::move(p), lw});
  return box;
}

} // namespace zu::desktop::math
