//===- answer_facts.h - What the figure chooser learns from an answer ---------===//
//
// Plain records made once per figure request and read by every generic
// builder, plus the shared readers and labels that make every figure name and
// format a quantity the same way.
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/engine/answer.h"
#include "zu/engine/model.h"
#include "zu/engine/solve.h"
#include "zu/engine/value.h"

namespace zu::figures {

// A meaning as a figure writes it: the quantity's words and unit, without
// the notes a model's meanings carry for whoever enters the value (a
// question's reader, a form's user): how it may be written ("(fraction, or
// % in a question)", "(stated, e.g. 0.62)", "(whole years)"), what is
// taken when it is left out ("(default 0)", "(optional)"), its sign
// convention ("(negative for injection)", ", positive from its first to its
// second node"), its order or count ("(in pipe order)", "(three)") and its
// range ("(0 to 1)"). On a figure such a note misleads (the values swept
// are not the one stated) and crowds out the words that matter. A bracket
// group of a unit and a note keeps its unit ("(m^2/s, positive toward x =
// L)" gives "(m^2/s)").
std::string figure_words(std::string_view meaning);

// The unit of an input whose kind the model names without declaring it, so
// that its values are taken as plain numbers: the unit they are counted in
// all the same, as the model's reading of the input tells (a rate per unit
// of time, 1/s); empty for any other input.
std::string_view undeclared_kind_unit(const Model& model, const Capability& capability, const CapabilityInput& input);

// One output of an answer as the figure engine sees it.
struct OutputEntry {
  std::string name;
  std::string unit;     // may be empty, or "1" for a pure number
  std::string meaning;  // of the capability output with that symbol (figure_words); may be empty
  EngineValue value;
};

// An output's value as its card shows it: every number no larger than the
// value's rounding (the rounding of the terms a procedure added) is 0, so
// that no figure draws or writes that rounding as a value.
EngineValue shown_output_value(const OutputValue& v);

// A scalar output, or one element (zero-based) of a list-valued output.
struct PlottedQuantity {
  std::string name;
  std::optional<std::size_t> index;
};

// One declared input.
struct InputSpec {
  std::string symbol;
  std::string kind;
  std::string meaning;  // figure_words of the declared meaning; with the unit of an undeclared kind
  std::string type = "number";  // an empty declared type reads "number"
  std::string unit;             // SI unit of the kind; empty for "number"
  std::vector<std::string> choices;  // "true", "false" for a boolean input
  std::optional<double> minimum;
  std::optional<double> maximum;
  bool required = false;
  std::optional<std::uint64_t> min_length;
  std::optional<std::uint64_t> max_length;
};

struct AnswerFacts {
  std::string primary_name;
  std::vector<OutputEntry> outputs;
  std::vector<PlottedQuantity> plotted;  // at most 4
  std::string answer_label;              // at most 64 characters
  std::vector<InputSpec> input_specs;
  std::optional<std::string> word_output;
  std::vector<GivenInput> given;
};

// One input quantity that a sweep can vary.
struct SweepVariable {
  std::uint8_t element = 0;  // 1 for an entry of a vector or matrix input
  std::size_t flat_index = 0;
  std::optional<double> minimum;
  std::optional<double> maximum;
  std::optional<double> step;
  bool matrix = false;
  std::size_t columns = 0;
  std::string input_name;
  std::string label;
  std::string unit;
  std::vector<double> whole;  // the whole vector or matrix, row by row
  std::vector<PlottedQuantity> plotted;
  std::optional<std::string> holding_text;
  std::pair<std::size_t, std::size_t> span{0, 0};
  std::optional<std::string> shade_output;
  std::optional<std::vector<double>> samples;
  double entered = 0;
  // The entered value as the user typed it, in `unit`; empty where it was
  // given as a number rather than typed.
  std::string entered_text;
  bool integer = false;
  bool symmetric = false;
  bool log = false;
  bool walk = false;
};

// The answer's outputs: one per value of a capability's answer (with the
// capability output's meaning), or for a relation the primary value alone
// under the answer's target. A relation answer without a finite primary
// value has no entry.
std::vector<OutputEntry> answer_outputs(const Model& model, std::string_view key, const Answer& answer);

// One spec per declared input of the capability of that key, in order; an
// empty list for a key that names no capability.
std::vector<InputSpec> capability_input_specs(const Model& model, std::string_view key);

// Every item a finite JSON number; nothing when one is not.
std::optional<std::vector<double>> numbers_of(std::span<const JsonValue> items);
// "yes", "no", or a JSON string of 1 to 48 characters.
std::optional<std::string> choice_word(const EngineValue& value);
std::optional<double> plotted_value(std::span<const OutputEntry> entries, const PlottedQuantity& q);

// A plotted quantity's number as the answer card writes it among the
// answer's values (display_numbers: six digits, or as many more as tell it
// from the others of its unit), without the unit: the one text a page
// gives that value. Nothing when it is no finite number.
std::optional<std::string> card_number(std::span<const OutputEntry> entries, const PlottedQuantity& q);

// "q = 0.5 m^3/s", "z = 3 + 4i", "v = [1, 2, 3, 4, ...] m", "ok = yes"; the
// numbers as the card writes them among `entries`, the answer's outputs.
std::optional<std::string> entry_label(std::span<const OutputEntry> entries, const OutputEntry& entry);
// A meaning with the bracket group that closes it taken off when that group
// names this unit, in the same or another spelling ("Chezy coefficient
// (m^(1/2)/s)" for m^0.5/s): a label then writes its unit once, as the
// kind spells it.
std::string without_unit_group(std::string_view meaning, std::string_view unit);
// "The head loss, entry 3 (m)".
std::string value_label(std::span<const OutputEntry> entries, const PlottedQuantity& q);
// The meaning of the first entry of that name (its name when the meaning is
// empty); the name itself when no entry has it.
std::string output_label(std::span<const OutputEntry> entries, std::string_view name);
// "Q" for a scalar, "h[3]" for element 2 of a list output.
std::string quantity_short_name(const PlottedQuantity& q);
// "name: value unit" for each name, or "name: no answer": each value
// divided by `scale` and written by the figure's rule with `unit` (the unit
// of the axis the values are drawn on; none when empty or "1").
std::vector<std::string> answer_lines(std::span<const std::string> names,
                                      std::span<const std::optional<double>> values, std::string_view unit = "",
                                      double scale = 1);

std::string capitalise_first(std::string_view text);
// The first character by its lower-case mapping, the rest unchanged ("NPSH"
// becomes "nPSH": callers that must keep such words use lower_first_word).
std::string lowercase_first(std::string_view text);
// "Flow (m^3/s)" -> "Flow".
std::string strip_unit(std::string_view text);

// "Flow rate" -> "flow rate"; "NPSH margin", "Q" and "pH value" stay.
std::string lower_first_word(std::string_view text);

// The inputs with v's input given the text that puts x in v's place: the
// number inside its text, the entry of its vector or matrix, or the whole
// input (rounded for an integer input, with its unit otherwise).
std::vector<GivenInput> set_sweep_value(std::span<const GivenInput> inputs, const SweepVariable& v, double x);

// False when v's entered value is a whole number naming one of the nodes and
// its input is declared a number or a vector: a graph's node numbers are not
// swept.
bool sweep_var_allowed(std::span<const std::string> node_names, std::span<const InputSpec> specs,
                       const SweepVariable& v);

} // namespace zu::figures
