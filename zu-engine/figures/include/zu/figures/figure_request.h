//===- figure_request.h - The figure engine's entry from the window side -----===//
//
// figure_request takes a figure request as JSON text, {"key", "inputs",
// "target", "budget", "ms", "clock"}, re-uses the answer that the compute on
// the same thread has just cached when the request names the same key,
// inputs and target, hands everything to the figure chooser and returns the
// chosen figures as one JSON list. It never fails: whatever goes wrong
// yields a list, at worst "[]".
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zu/base/json.h"
#include "zu/engine/model.h"
#include "zu/engine/solve.h"
#include "zu/figures/chooser.h"

namespace zu::figures {

// The chooser reads at most this many inputs of a request.
inline constexpr std::size_t kFigureRequestInputs = 64;

// A request as the chooser takes it. Members of another form than the one
// accepted read as absent.
struct FigureRequest {
  std::string key;
  std::vector<GivenInput> inputs;  // the first 64, in written order
  std::optional<std::string> target;
  FigureLimits limits;
};

// "inputs" as an object {name: value} or an array of [name, value] pairs (an
// element that is not an array with a string first gives the name "", one
// with fewer than two items the value null); "budget" only as a plain
// unsigned 64-bit whole number; "ms" only when finite and positive; "clock"
// only as true or false. A value that is not an object reads as {}.
FigureRequest read_figure_request(const JsonValue& request);

// The figure list of the request text, on the model (which the caller keeps
// alive): the model's figures first, then the generic ones.
std::string figure_request(const Model& model, std::string_view request);

} // namespace zu::figures
