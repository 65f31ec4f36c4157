//===- compute_bridge.h - The desktop's road to the engine for a computation -===//
//
// A capability page's form becomes the engine's JSON request, is solved on
// the calling thread (which keeps the solved answer for the figure engine
// that asks next on the same thread), and the answer comes back as the rows
// the answer card shows, with the card's explanation filled in.
//
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/capability_form.h"
#include "compute/rasterize.h"
#include "data/model_card.h"
#include "zu/base/json.h"
#include "zu/engine/answer.h"

namespace zu::desktop {

struct ComputeValue {
  std::string name;
  std::string meaning;
  std::string text;  // as displayed
  std::string raw;   // a number's digits as written, a string bare, else JSON
  std::string unit;  // empty for "1"
  bool operator==(const ComputeValue&) const = default;
};

struct ComputeResult {
  std::optional<Outcome> outcome;  // absent until an answer is in
  std::string message;
  std::vector<ComputeValue> values;
  std::string equation;
  std::vector<std::string> assumptions;
  // What the answer says of inputs beyond the range its method holds for.
  std::vector<std::string> warnings;
  std::optional<std::string> explanation;
  double elapsed_ms = 0.0;
  bool solved = false;
  std::string request;
};

// An input's value as the explanation reads it: a JSON boolean (boolean
// inputs), an integer ("007" gives 7, "-0" gives -0), a finite float ("2e3"
// gives 2000.0), or the text as typed ("1e999").
JsonValue explanation_value(std::string_view text, std::string_view type);

// How the form reads a number field's text before anything else does: the
// refusal, naming the field, of a text that holds more than one number ("3
// 4", "4 000", "2 e3"), which the engine's plain-number reading would join
// and a quantity's would cut; nothing for one number (its unit after it in
// a field with a unit box), for an empty text and for a field of another
// type, which the engine reads and refuses itself.
std::optional<std::string> field_text_refusal(const FormField& field, std::string_view text);

// The form's request text: {"key", "inputs", "target"} in compact JSON.
std::string request_text(const CapabilityForm& form);

// Solves the form on the calling thread. Never fails: engine failures
// arrive as outcome and message, as does a field the form refuses to read,
// which no solve and no figure then reads either.
ComputeResult compute_request(const ModelEntry& entry, const CapabilityForm& form);

// One figure of a computed answer, with its pixels when the SVG renders.
struct FigureRecord {
  std::string slug;
  std::string title;
  std::string caption;
  std::string svg;
  std::shared_ptr<const RasterImage> raster;
  // What the figure shows ("section", "graph", …); the state report names it.
  std::string kind;
};

// The figures of a request just computed on this thread (the figure engine
// reuses the answer the thread keeps), each rasterised at `scale`.
std::vector<FigureRecord> figures_for_result(const Model& (*model)(), std::string_view request, bool dark, float scale);

// The heading the window shows for an outcome; "Not computed" for none.
std::string outcome_label(std::optional<Outcome> outcome);

// The result's outcome code as text; empty while it has none.
std::string_view outcome_code(const ComputeResult& result);

} // namespace zu::desktop
