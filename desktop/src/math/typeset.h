//===- typeset.h - The formula typesetter: math trees to boxes -------------===//
//
// Lays out the model card's math trees (nested JSON arrays whose first
// element is a node tag) as MathBox data, measuring text with the GUI
// toolkit's fonts and nothing else, so a context with no window lays out
// every formula. Lengths are em fractions of the size in force, s; the
// math axis is 0.3 s above the baseline. Ascents and descents of text runs
// are estimated by glyph class, not measured, and every vertical placement
// rests on those estimates.
//
// Trees are checked with check_formula_tree first (formula_check.h); on a
// tree it did not accept, the typesetter still returns a box and never
// fails, but which box is not promised.
//
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "math/math_box.h"
#include "zu/base/json.h"

namespace zu::desktop::math {

// The families of text runs: the three math families and the toolkit's
// proportional family for prose.
inline constexpr std::string_view kProse = "prose";

// One node. A value that is not a node, or a tag the typesetter does not
// know, gives the empty box.
MathBox typeset_formula(const TypesetContext& ctx, const JsonValue& node, const MathStyle& style);

// One run of text in a family at a size, its baseline on the box's
// baseline; the only item is the run.
MathBox layout_text_run(const TypesetContext& ctx, std::string_view text, std::string_view family, float size,
                        std::uint32_t color);

// [SECTION] Rows and delimiters

// A row ("g"): children side by side with operator, punctuation and
// function-name spacing; values that are not nodes are skipped.
MathBox layout_row(const TypesetContext& ctx, std::span<const JsonValue> children, const MathStyle& style);
// A fenced group ("d") around a body already typeset; the delimiters
// stretch when the body is taller than a line.
MathBox layout_fenced(const TypesetContext& ctx, std::string_view left, std::string_view right, MathBox body,
                      float size);
// One delimiter reaching `top` above and `bottom` below the baseline, drawn
// as paths for ( ) [ ] ⌈ ⌉ ⌊ ⌋ | ‖ ⟨ ⟩ { }; any other text is its plain run.
MathBox layout_delimiters(const TypesetContext& ctx, std::string_view text, float top, float bottom, float size);
// The 17 points of a stretched round parenthesis.
std::vector<Point> delimiter_curve_points(float top, float bottom, float width, bool right);

// [SECTION] Scripts, big operators and accents

// "^", "_" and "^_": a null sub or sup is absent. Primes (′ ″ ‴) written as
// the superscript are set as part of the nucleus.
MathBox layout_scripts(const TypesetContext& ctx, const JsonValue& base, const JsonValue* sub, const JsonValue* sup,
                       const MathStyle& style);
// "L": a limit that is null (pointer or JSON null) is absent.
MathBox layout_big_operator(const TypesetContext& ctx, std::string_view symbol, const JsonValue* lower,
                            const JsonValue* upper, const MathStyle& style);
// "a": hat, bar, vec, dot, ddot, ring; any other name draws a wave.
MathBox layout_accent(const TypesetContext& ctx, std::string_view name, const JsonValue& body,
                      const MathStyle& style);

// [SECTION] Fractions, radicals and matrices

MathBox layout_fraction(const TypesetContext& ctx, const JsonValue& numerator, const JsonValue& denominator,
                        bool rule, const MathStyle& style);
// "q": a null index is absent.
MathBox layout_radical(const TypesetContext& ctx, const JsonValue& radicand, const JsonValue* index,
                       const MathStyle& style);
// "m": rows of cells; align "l", "rl" or centred (anything else).
MathBox layout_matrix(const TypesetContext& ctx, const JsonValue& rows, std::string_view left,
                      std::string_view right, std::string_view align, const MathStyle& style);

} // namespace zu::desktop::math
