//===- card_values.h - An answer's values written in figures as its card writes them -===//
//
// One value has one text on a page: the answer card writes each output in
// six significant digits, or as many more as tell it from the others of its
// unit (display_values), and a figure that writes an output of the answer
// in the answer's own unit writes it the same. The builders write their
// values as they go, in four digits to keep labels short; this pass, run
// once over every finished figure before its texts are placed, rewrites
// each "name = number unit" whose name is an output of the answer, whose
// unit is that output's and whose number is that output's value (or, after
// "name = [", its list's items in order) as the card does: a kept text of
// the figure's rule (figure_numbers.h), which yields only where it would
// read as another value of the figure. A number marked with its value is
// read by that value. A value in another unit ("Pa = 110.2 kN/m") or of
// another quantity is left as it is.
//
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zu/engine/answer.h"
#include "zu/engine/explain.h"

namespace zu::figures {

// The answer's values as the card reads them (pointers into `values`).
std::vector<DisplayEntry> card_entries(const std::vector<OutputValue>& values);

// A plain text (a caption) with the answer's values rewritten as above.
std::string card_values_in_text(std::string_view text, std::span<const DisplayEntry> outputs);

// A figure body with the contents of its text elements so rewritten; its
// other elements and attributes as they are.
std::string card_values_in_body(std::string_view body, std::span<const DisplayEntry> outputs);

} // namespace zu::figures
