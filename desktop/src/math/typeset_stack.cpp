//===- typeset_stack.cpp - Typesetting scripts, fractions, radicals and matrices --===//
//
// Scripts, big operators, accents, fractions, radicals and matrices: the
// constructions that stack boxes above and below a nucleus.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "math/typeset.h"
#include "zu/base/utf8.h"

namespace zu::desktop::math {

namespace {

bool present(const JsonValue* v) { return v && !v->is_null(); }

bool is_prime_text(const std::string& t) { return t == "′" || t == "″" || t == "‴"; }

bool is_prime_node(const JsonValue& node) {
  const std::string* tag = node_tag(node);
  return tag && *tag == "r" && is_prime_text(node_text(node, 1));
}

bool is_integral(std::string_view symbol) {
  return symbol == "∫" || symbol == "∬" || symbol == "∭" || symbol == "∮" || symbol == "∯";
}

// A script to set: a node, or the rest of a row whose first element was a
// prime (what row_node of that rest would give, without copying it).
struct Script {
  const JsonValue* node = nullptr;
  std::span<const JsonValue> rest;
  bool is_rest = false;
  bool present() const { return is_rest || node != nullptr; }
};

MathBox set_script(const TypesetContext& ctx, const Script& script, const MathStyle& style) {
  if (script.is_rest) return layout_row(ctx, script.rest, style);
  return typeset_formula(ctx, *script.node, style);
}

// Primes join the nucleus; what follows them in a row is the superscript.
// True when the superscript began with a prime, which is then set after
// the nucleus and taken out of `sp`.
bool join_prime(const TypesetContext& ctx, MathBox& b, Script& sp, bool kern_italic, float s) {
  if (!sp.node) return false;
  const JsonValue* prime = nullptr;
  const std::string* tag = node_tag(*sp.node);
  if (is_prime_node(*sp.node)) {
    prime = sp.node;
    sp = Script{};
  } else if (tag && *tag == "g") {
    const JsonValue* list = node_arg(*sp.node, 1);
    if (list && list->is_array() && !list->items().empty() && is_prime_node(list->items()[0])) {
      prime = &list->items()[0];
      std::span<const JsonValue> rest(list->items());
      rest = rest.subspan(1);
      sp = rest.empty() ? Script{} : Script{nullptr, rest, true};
    }
  }
  if (!prime) return false;
  MathBox p = layout_text_run(ctx, node_text(*prime, 1), "math", 0.92f * s, ctx.math_color);
  const float x = b.width + (kern_italic ? 0.17f : 0.04f) * s;
  const float pw = p.width;
  place_box(b, std::move(p), x, -0.06f * s);
  b.width = x + pw;
  return true;
}

// The cells of a matrix, row by row, each set in text style; a row that is
// not a list has none.
std::vector<std::vector<MathBox>> matrix_cells(const TypesetContext& ctx, const JsonValue& rows, const MathStyle& cs) {
  std::vector<std::vector<MathBox>> cells;
  if (rows.is_array()) {
    cells.reserve(rows.items().size());
    for (const JsonValue& row : rows.items()) {
      std::vector<MathBox>& out = cells.emplace_back();
      if (!row.is_array()) continue;
      out.reserve(row.items().size());
      for (const JsonValue& cell : row.items()) out.push_back(typeset_formula(ctx, cell, cs));
    }
  }
  return cells;
}

// A matrix's body between its delimiters, each grown to the body's height,
// with a thin space inside each; the body alone when it has none.
MathBox with_delimiters(const TypesetContext& ctx, MathBox body, std::string_view left, std::string_view right,
                        float s) {
  if (left.empty() && right.empty()) return body;
  const float dtop = body.ascent + 0.06f * s;
  const float dbot = body.descent + 0.06f * s;
  MathBox out;
  float at = 0;
  if (!left.empty()) {
    MathBox l = layout_delimiters(ctx, left, dtop, dbot, s);
    const float lw = l.width;
    place_box(out, std::move(l), at, 0);
    at += lw;
  }
  place_space(out, at, 0.18f * s);
  at += 0.18f * s;
  const float bw = body.width;
  place_box(out, std::move(body), at, 0);
  at += bw;
  place_space(out, at, 0.18f * s);
  at += 0.18f * s;
  if (!right.empty()) {
    MathBox r = layout_delimiters(ctx, right, dtop, dbot, s);
    const float rw = r.width;
    place_box(out, std::move(r), at, 0);
    at += rw;
  }
  out.width = at;
  out.italic_letter = false;
  return out;
}

} // namespace

// [SECTION] Scripts

MathBox layout_scripts(const TypesetContext& ctx, const JsonValue& base, const JsonValue* sub, const JsonValue* sup,
                       const MathStyle& style) {
  const float s = style.size;
  // Scripts on a big operator are its limits.
  if (const std::string* tag = node_tag(base); tag && *tag == "L")
    return layout_big_operator(ctx, node_text(base, 1), sub ? sub : &json_null_value(),
                               sup ? sup : &json_null_value(), style);
  // The nucleus.
  MathBox b = typeset_formula(ctx, base, style);
  bool kern_italic = b.italic_letter;
  Script sb;
  Script sp;
  if (present(sub)) sb.node = sub;
  if (present(sup)) sp.node = sup;
  if (join_prime(ctx, b, sp, kern_italic, s)) {
    if (!sb.present() && !sp.present()) {
      b.italic_letter = false;
      return b;
    }
    kern_italic = false;
  }
  // The shifts of the scripts: up for a superscript, down for a subscript,
  // apart enough when both are present.
  const MathStyle ss = script_style(style);
  MathBox lo;
  MathBox hi;
  if (sb.present()) lo = set_script(ctx, sb, ss);
  if (sp.present()) hi = set_script(ctx, sp, ss);
  float u = max_num(max_num(0.42f * s, b.ascent - 0.3f * s), 0.25f * s + hi.descent);
  float v = max_num(max_num(0.18f * s, b.descent + 0.06f * s), lo.ascent - 0.55f * s);
  if (sb.present() && sp.present()) {
    v = max_num(v, 0.25f * s);
    const float gap = (u - hi.descent) - (lo.ascent - v);
    if (gap < 0.12f * s) v += 0.12f * s - gap;
  }
  // The scripts after the nucleus, kerned after an italic letter.
  const float kern = (kern_italic ? 0.06f : 0.02f) * s;
  const float bw = b.width;
  float extra = 0;
  if (sp.present()) {
    extra = max_num(extra, kern + hi.width);
    place_box(b, std::move(hi), bw + kern, -u);
  }
  if (sb.present()) {
    extra = max_num(extra, 0.02f * s + lo.width);
    place_box(b, std::move(lo), bw + 0.02f * s, v);
  }
  b.width = bw + extra + 0.04f * s;
  b.italic_letter = false;
  return b;
}

// [SECTION] Big operators

MathBox layout_big_operator(const TypesetContext& ctx, std::string_view symbol, const JsonValue* lower,
                            const JsonValue* upper, const MathStyle& style) {
  const float s = style.size;
  // The limits, in script style.
  const MathStyle ls = script_style(style);
  const bool has_lo = present(lower);
  const bool has_up = present(upper);
  MathBox lo;
  MathBox up;
  if (has_lo) lo = typeset_formula(ctx, *lower, ls);
  if (has_up) up = typeset_formula(ctx, *upper, ls);
  // The symbol: a name is plain text; one character is magnified and
  // centred on the math axis.
  MathBox o;
  bool stacked = true;
  const bool integral = is_integral(symbol);
  if (utf8_length(symbol) > 1) {
    o = layout_text_run(ctx, symbol, "math", s, ctx.math_color);
  } else {
    const float k = style.display_style ? (integral ? 1.75f : 1.45f) : (integral ? 1.25f : 1.1f);
    MathBox g = layout_text_run(ctx, symbol, "math", k * s, ctx.math_color);
    const float a = (integral ? 0.93f : 0.77f) * k * s;
    const float d = (integral ? 0.26f : 0.25f) * k * s;
    const float shift = (a - d) / 2 - 0.3f * s;
    const float gw = g.width;
    g.ascent = 0;
    g.descent = 0;
    place_box(o, std::move(g), 0, shift);
    o.width = gw;
    o.ascent = a - shift;
    o.descent = d + shift;
    stacked = style.display_style && !integral;
  }
  MathBox out;
  const float ow = o.width;
  const float oa = o.ascent;
  const float od = o.descent;
  const float upw = up.width;
  const float lw = lo.width;
  const float upd = up.descent;
  const float lasc = lo.ascent;
  if (stacked) {
    // Limits centred above and below.
    const float w = max_num(max_num(ow, has_lo ? lw : 0), has_up ? upw : 0);
    place_box(out, std::move(o), (w - ow) / 2, 0);
    if (has_up) place_box(out, std::move(up), (w - upw) / 2, -(oa + 0.12f * s + upd));
    if (has_lo) place_box(out, std::move(lo), (w - lw) / 2, od + 0.12f * s + lasc);
    out.width = w + 0.1f * s;
  } else {
    // Limits at the side, tucked under an integral's slant.
    place_box(out, std::move(o), 0, 0);
    if (has_up)
      place_box(out, std::move(up), ow + (integral ? 0.0f : 0.04f * s), -(oa - 0.35f * s + min_num(upd, 0.1f * s)));
    if (has_lo) place_box(out, std::move(lo), ow - (integral ? 0.18f * s : 0.0f), od - 0.1f * s + 0.5f * lasc);
    out.width = ow + max_num(max_num(0, has_up ? upw : 0), has_lo ? lw : 0) + 0.12f * s;
  }
  out.italic_letter = false;
  return out;
}

// [SECTION] Accents

MathBox layout_accent(const TypesetContext& ctx, std::string_view name, const JsonValue& body,
                      const MathStyle& style) {
  const float s = style.size;
  MathBox b = typeset_formula(ctx, body, style);
  const float cx = b.width / 2 + (b.italic_letter ? 0.08f * s : 0.0f);
  const float y = b.ascent + 0.1f * s;
  const float lw = max_num(0.05f * s, 1.0f);
  const float hw = min_num(max_num(0.45f * b.width, 0.18f * s), 2.0f * s);
  auto path = [&](std::vector<Point> points) { b.items.emplace_back(PathItem{std::move(points), lw}); };
  if (name == "hat") {
    path({{cx - hw, -y}, {cx, -y - 0.16f * s}, {cx + hw, -y}});
  } else if (name == "bar") {
    b.items.emplace_back(RectItem{{cx - hw, -y - lw}, {cx + hw, -y}});
  } else if (name == "vec") {
    const float yv = -(y + 0.08f * s);
    path({{cx - hw, yv}, {cx + hw, yv}});
    path({{cx + hw - 0.12f * s, yv - 0.08f * s}, {cx + hw, yv}, {cx + hw - 0.12f * s, yv + 0.08f * s}});
  } else if (name == "dot") {
    b.items.emplace_back(DotItem{{cx, -(y + 0.06f * s)}, 0.055f * s});
  } else if (name == "ddot") {
    b.items.emplace_back(DotItem{{cx - 0.12f * s, -(y + 0.06f * s)}, 0.055f * s});
    b.items.emplace_back(DotItem{{cx + 0.12f * s, -(y + 0.06f * s)}, 0.055f * s});
  } else if (name == "ring") {
    b.items.emplace_back(RingItem{{cx, -(y + 0.09f * s)}, 0.08f * s, 0.8f * lw});
  } else {
    constexpr float kTwoPi = 6.28318530717958647692f;
    std::vector<Point> wave;
    wave.reserve(13);
    for (int i = 0; i <= 12; ++i) {
      const float t = static_cast<float>(i) / 12.0f;
      wave.push_back({cx + hw * (2 * t - 1), -(y + 0.08f * s) - 0.06f * s * std::sin(kTwoPi * t)});
    }
    path(std::move(wave));
  }
  b.ascent = max_num(b.ascent, y + 0.22f * s);
  b.italic_letter = false;
  return b;
}

// [SECTION] Fractions

MathBox layout_fraction(const TypesetContext& ctx, const JsonValue& numerator, const JsonValue& denominator,
                        bool rule, const MathStyle& style) {
  const float s = style.size;
  // Parts at full size in display style, script size otherwise.
  const MathStyle ps = style.display_style ? MathStyle{style.size, style.base_size, false} : script_style(style);
  MathBox n = typeset_formula(ctx, numerator, ps);
  MathBox d = typeset_formula(ctx, denominator, ps);
  // Metrics; the rule is centred on the math axis.
  const float t = max_num(0.055f * s, 1.0f);
  const float h = t / 2;
  const float gap = (style.display_style ? 0.16f : 0.10f) * s;
  const float pad = 0.12f * s;
  const float nw = n.width;
  const float dw = d.width;
  const float w = 2 * pad + max_num(nw, dw);
  const float a = 0.3f * s;
  MathBox out;
  // Numerator, denominator, rule.
  const float nd = n.descent;
  const float da = d.ascent;
  place_box(out, std::move(n), (w - nw) / 2, -(a + h + gap + nd));
  place_box(out, std::move(d), (w - dw) / 2, gap + h - a + da);
  if (rule) out.items.emplace_back(RectItem{{pad / 2, -a - h}, {w - pad / 2, h - a}});
  out.width = w;
  out.italic_letter = false;
  return out;
}

// [SECTION] Radicals

MathBox layout_radical(const TypesetContext& ctx, const JsonValue& radicand, const JsonValue* index,
                       const MathStyle& style) {
  const float s = style.size;
  // The radicand and the sign's extents.
  MathBox r = typeset_formula(ctx, radicand, style);
  const float w = 0.62f * s;
  const float a = r.ascent + 0.16f * s;
  const float d = r.descent + 0.04f * s;
  MathBox out;
  // An index sits over the tick and pushes the sign right when wide.
  float o = 0;
  if (present(index)) {
    MathBox i = typeset_formula(ctx, *index, script_style(script_style(style)));
    o = max_num(0, i.width - 0.35f * w);
    const float idesc = i.descent;
    place_box(out, std::move(i), 0, -(0.15f * a + idesc + 0.1f * s));
  }
  // The sign: tick, down stroke, up stroke and the bar over the radicand.
  const float lw = max_num(0.06f * s, 1.0f);
  const float rw = r.width;
  out.items.emplace_back(PathItem{{{o, -0.3f * a},
                                   {o + 0.18f * w, -0.4f * a},
                                   {o + 0.48f * w, d},
                                   {o + w, -a},
                                   {o + w + rw + 0.1f * s, -a}},
                                  lw});
  // The radicand, the extents and the width.
  place_box(out, std::move(r), o + w + 0.05f * s, 0);
  out.ascent = max_num(out.ascent, a + lw);
  out.descent = max_num(out.descent, d);
  out.width = o + w + rw + 0.16f * s;
  out.italic_letter = false;
  return out;
}

// [SECTION] Matrices

MathBox layout_matrix(const TypesetContext& ctx, const JsonValue& rows, std::string_view left,
                      std::string_view right, std::string_view align, const MathStyle& style) {
  const float s = style.size;
  const MathStyle cs{style.size, style.base_size, false};
  std::vector<std::vector<MathBox>> cells = matrix_cells(ctx, rows, cs);
  // Column widths.
  std::size_t n = 0;
  for (const auto& row : cells) n = std::max(n, row.size());
  std::vector<float> colw(n, 0.0f);
  for (const auto& row : cells)
    for (std::size_t k = 0; k < row.size(); ++k) colw[k] = max_num(colw[k], row[k].width);
  // Row extents and baselines, the block centred on the axis.
  std::vector<float> asc(cells.size());
  std::vector<float> desc(cells.size());
  float h = 0;
  for (std::size_t j = 0; j < cells.size(); ++j) {
    asc[j] = 0.7f * s;
    desc[j] = 0.2f * s;
    for (const MathBox& c : cells[j]) {
      asc[j] = max_num(asc[j], c.ascent);
      desc[j] = max_num(desc[j], c.descent);
    }
    h += asc[j] + desc[j];
  }
  if (!cells.empty()) h += static_cast<float>(cells.size() - 1) * 0.28f * s;
  const float top = 0.3f * s + 0.5f * h;
  // Columns by alignment.
  auto gap_after = [&](std::size_t k) {
    if (align == "l") return s;
    if (align == "rl") return k % 2 == 0 ? s : 0.0f;
    return 0.8f * s;
  };
  std::vector<float> colx(n, 0.0f);
  float x = 0;
  for (std::size_t k = 0; k < n; ++k) {
    colx[k] = x;
    x += colw[k];
    if (k + 1 < n) x += gap_after(k);
  }
  MathBox body;
  float y = -top;
  for (std::size_t j = 0; j < cells.size(); ++j) {
    const float base = y + asc[j];
    for (std::size_t k = 0; k < cells[j].size(); ++k) {
      MathBox& c = cells[j][k];
      float off = (colw[k] - c.width) / 2;
      if (align == "l") off = 0;
      if (align == "rl") off = k % 2 == 0 ? colw[k] - c.width : 0;
      place_box(body, std::move(c), colx[k] + off, base);
    }
    y += asc[j] + desc[j] + 0.28f * s;
  }
  // The body's extents.
  body.width = x;
  body.ascent = max_num(body.ascent, top);
  body.descent = max_num(body.descent, h - top);
  body.italic_letter = false;
  return with_delimiters(ctx, std::move(body), left, right, s);
}

} // namespace zu::desktop::math
