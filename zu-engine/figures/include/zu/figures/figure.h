//===- figure.h - The figure record and the model-figure interface ------------===//
//
// A figure leaves the figure engine as five texts. Generic builders return a
// FigureDraft that push_figure finishes; a model's figure code reads the
// answer and inputs through the functions below, may solve again within the
// context's solve limit, and finishes each figure with finish_model_figure.
// Nothing here reports an error: a miss, a value of the wrong shape or a
// refused solve gives nothing, and the figure (or its part) is left out.
//
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/engine/answer.h"
#include "zu/engine/explain.h"
#include "zu/engine/model.h"
#include "zu/engine/solve.h"
#include "zu/engine/typed_value.h"

namespace zu::figures {

struct Figure {
  std::string slug;
  std::string kind;
  std::string title;
  std::string svg;
  std::string caption;
};

struct FigureDraft {
  std::string title;
  std::string body;
  std::string caption;
};

// What a model's figure hook receives. The model and answer outlive it.
struct FigureContext {
  const Model* model = nullptr;
  std::string key;
  std::vector<GivenInput> inputs;
  const Answer* answer = nullptr;
  std::optional<std::string> target;
  std::uint64_t solves_used = 0;
  std::uint64_t solve_limit = 400;
  // The request's clock and window: a model's own re-solves keep to the
  // same time rule as the generic figures'. The chooser sets it from the
  // request; a context built by hand runs without it (repeatable runs).
  bool clock = false;
  std::optional<double> ms;
};

// The figure list: a JSON array of objects with the keys "slug", "kind",
// "title", "svg", "caption" in this order.
std::string figures_json(std::span<const Figure> figures);

// A text, JSON string, integer (decimal), float (Python's repr) or JSON
// boolean as text; nothing for null, JSON numbers, arrays and objects.
std::optional<std::string> engine_value_text(const EngineValue& value);

// " Your inputs: a = 1, b = 2.5 m." over the first eight inputs; empty for
// none. Each text as typed, every number in it marked as typed (while a
// figure is built: figure_numbers.h), so that the figure writes each value
// it shares with an input as typed; a number given as a number, by the
// figure's rule with the unit its input is counted in, where the model and
// key name one, large stresses and forces in their kilo unit ("c = 20
// kPa").
std::string inputs_caption(std::span<const GivenInput> inputs, const Model* model = nullptr,
                           std::string_view key = {});

// The answer's numbers, read as shown_output_value (answer_facts.h) gives
// them.
std::optional<double> answer_number(const Answer& answer, std::string_view name);
std::optional<std::vector<double>> answer_number_list(std::span<const OutputValue> values, std::string_view name);
std::optional<std::string> answer_field_text(std::span<const OutputValue> values, std::string_view name);
// Kept as part of the figure record's interface, though only the tests call it.
bool named_number_is_finite(std::span<const SiInput> pairs, std::string_view name);

// A given input coerced by its declaration in the context's capability;
// nothing when the capability, the declaration or the input is missing or the
// value does not coerce.
std::optional<TypedValue> typed_input(const FigureContext& context, std::string_view name);
// The word of a text or choice input.
std::optional<std::string> text_input(const FigureContext& context, std::string_view name);
// A finite number as [x], an integer as [x], a vector with finite entries.
std::optional<std::vector<double>> number_list_input(const FigureContext& context, std::string_view name);

// Both solve on the calling thread and count against the context's limit;
// a refused solve below the limit still counts.
std::optional<Answer> resolve_overridden(FigureContext& context,
                                         std::span<const std::pair<std::string, double>> overrides);
std::optional<Answer> solve_other(FigureContext& context, std::string_view key,
                                  std::span<const GivenInput> inputs);

// The figure of a model's builder: the answer's values in its texts as the
// answer card writes them (card_values.h), then every number its title,
// caption and body write by the one rule (figure_numbers.h), before its
// texts are placed.
Figure finish_model_figure(const FigureContext& context, std::string_view kind, std::string_view title,
                           double height, std::string_view alt, std::string_view body);

// Appends generic figure number n (1 to 4) or, past four or without a
// draft, nothing; the answer's `outputs` written in its texts as the answer
// card writes them (card_values.h), every number by the one rule
// (figure_numbers.h).
void push_figure(std::string_view inputs_text, std::string_view hyphenated_key, std::vector<Figure>& figures,
                 std::string_view kind, std::optional<FigureDraft> fd, std::span<const DisplayEntry> outputs);

} // namespace zu::figures
