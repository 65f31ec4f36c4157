//===- details_parts.h - The explanation card's formula and conditions -----===//
//
// The capability's formula is typeset from the model card's math tree when
// the tree is sound; a formula wider than the card is broken into lines at
// its wide spaces and each line shrunk to fit, never below 0.7 of its size.
// Conditions with a sound tree are typeset inline, shrunk to fit but never
// below 11.625 points; the others show their text. Nothing is cached: the
// card lays everything out anew in each frame it is shown.
//
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/palette.h"
#include "data/model_card.h"
#include "math/math_box.h"
#include "zu/base/json.h"

namespace zu::desktop {

// The formula's base size and the smallest share of it a line shrinks to.
inline constexpr float kFormulaSize = 21.0f;
inline constexpr float kFormulaMinShare = 0.7f;
// A condition's size and the smallest size it shrinks to.
inline constexpr float kConditionSize = 15.5f;
inline constexpr float kConditionMinSize = 11.625f;

// The tree typeset with the fonts of the current GUI context, in one colour,
// at `size` (also the base size). Needs a context whose atlas holds the
// window's font families.
math::MathBox typeset_with_fonts(const JsonValue& tree, Rgba color, float size, bool display);

// The pieces a too-wide formula may be broken into: the runs of a group
// node's items between spaces of at least 0.99 em (those spaces dropped;
// one that meets an empty run joins it), each as a group node; any other
// tree is one piece.
std::vector<JsonValue> formula_pieces(const JsonValue& tree);

// The formula's lines for a width limit of `limit` points (at least 80 is
// the caller's business): the whole tree when it fits, else the pieces
// filled into lines joined by one-em spaces, each line shrunk to fit.
std::vector<math::MathBox> formula_lines(const JsonValue& tree, float limit, Rgba color);

// A condition's box for a width limit: at 15.5 points, or smaller to fit.
math::MathBox condition_box(const JsonValue& tree, float limit, Rgba color);

// The i-th condition's math tree, or null when the card has none for it,
// it is null, or it is not a sound tree.
const JsonValue* condition_tree(const CapData& card, std::size_t i);

// What a condition without a tree shows: a string's text, any other
// value's compact JSON.
std::string condition_text(const JsonValue& condition);

// A label at the toolkit's default size in `color`, wrapped at the area's edge.
void default_label(Rgba color, std::string_view text);

// The formula of the card, inside the current layout.
void formula_widget(const CapData& card, const Palette& palette);
// One condition: the bullet, then its formula or its text.
void condition_formula(Rgba text, Rgba accent, const JsonValue* tree, const JsonValue& condition);

} // namespace zu::desktop
