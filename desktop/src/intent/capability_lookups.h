//===- capability_lookups.h - Capability pages pictured for the sentence reader ===//
//
// When a sentence opens a capability, the rest of it is read against that
// page before the window has opened it; when it speaks of figures, the reader
// needs the titles of the figures the page would show. Both come from the
// engine side, on the calling thread.
//
#pragma once

#include <string_view>

#include "intent/context.h"

namespace zu::desktop::intent {

// Puts the context on the capability page as the window opens it: view
// "capability", the model and its "model/key" path, no answer, figures,
// enlarged figure or explanation, the reading banner closed, the answer and
// the regions stale. For a capability of the civil model: the card's name
// (empty when the card has none) and one input per form field but the
// target, with the worked example's value; a dimensionless input (SI unit
// empty or "1") has no unit, and one counted in a unit the form has no box
// for carries that unit as its fixed unit. For any other key the inputs stay
// empty and the name stays as it was. Never fails.
void resolve_capability_path(SentenceContext& context, std::string_view model_id, std::string_view key);

// The fixed units of the open civil page's inputs, which the state report
// does not carry: the unit the form counts such an input in, found by its
// symbol as written. Nothing changes away from a civil page.
void read_fixed_units(SentenceContext& context);

// While the answer is stale: clears the mark and, for a civil capability,
// computes it with the context's input values (and units, where an input has
// one) and takes the titles of the figures drawn for that answer. An answer
// that is not solved keeps the titles there were; a figure list that does not
// read gives no titles. When the answer is not stale, nothing happens: the
// computation runs once per opening or change.
void capability_figure_titles(SentenceContext& context);

} // namespace zu::desktop::intent
