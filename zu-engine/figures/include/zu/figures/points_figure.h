//===- points_figure.h - Points and vectors in the plane ----------------------===//
//
// Two modes, chosen by the inputs. A two-column matrix input of 3 to 400 rows
// is a point set: its rows are drawn as dots coloured by a label per row from
// the answer or an input, with further two-column sets as squares, two-entry
// vector inputs as stars and the decision line w.x + b = 0 when the inputs
// hold a vector w and a number b. Otherwise every two-entry vector of the
// inputs and the answer is drawn from the origin, the answer's in strong
// colours. Both modes draw to one scale across and up. Nothing is solved again.
//
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zu/figures/answer_facts.h"
#include "zu/figures/figure.h"

namespace zu::figures {

// Each number with 4 significant digits.
std::vector<std::string> sig4_texts(std::span<const double> numbers);

// Whether the named output (is_output) or declared input carries exactly
// this unit text; false when no such output or input exists.
bool has_unit(const AnswerFacts& facts, std::string_view unit, std::string_view name, bool is_output);

// Nothing when an edges input is given (the graph figure serves those), and
// in vectors mode when fewer than two non-zero vectors of the first answer
// vector's unit remain or none of them comes from the answer.
std::optional<FigureDraft> points_figure(const AnswerFacts& facts);

} // namespace zu::figures
