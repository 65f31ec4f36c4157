//===- formula_check.h - Checking math trees before they are typeset -------===//
//
// A math tree comes from the model card as any JSON value; it is checked
// before layout so that a malformed tree is named, never drawn half-way.
// typeset_check is what the self-test runs on every formula and condition.
//
#pragma once

#include <optional>
#include <string>

#include "math/math_box.h"
#include "zu/base/json.h"
#include "zu/base/result.h"

namespace zu::desktop::math {

// Ok, or the first malformed node's message, depth first, arguments left to
// right: "not a node: {json}", "{tag}: text", "unknown node {tag} with {n}
// arguments", "s: em", "g: row", "m: rows", "m: row". Works without
// recursion, so any depth of tree is checked.
Expected<Ok, std::string> check_formula_tree(const JsonValue& node);

struct FormulaSize {
  float width = 0;
  float ascent = 0;
  float descent = 0;
};

// The tree checked, then typeset in display style at `size` (as size and
// base size) in opaque white; its size, or the check's message, or "empty or
// not finite: {w} x {a}+{d}" when the width is not positive or a length is
// not finite.
Expected<FormulaSize, std::string> typeset_check(const MathFonts& fonts, const JsonValue& node, float size);

// A 32-bit float as the shortest decimal that reads back as it, never in
// exponent form; "NaN", "inf" and "-inf" for the special values.
std::string float32_plain_text(float x);

} // namespace zu::desktop::math
