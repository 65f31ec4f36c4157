//===- solve.h - Solving a capability and assembling its answer ----------------===//
//
// solve is the engine's one entry for computing anything. It never fails:
// every refusal, missing input and internal fault comes back as an Answer
// with an outcome code and a message. For a capability it checks the given
// names, reads each value (a quantity converted to SI, a plain number, or a
// value coerced by its declared type), insists on the required inputs,
// checks whole-number kinds and the capability's conditions, then computes
// through the model's compute hook. The first failing check decides the
// answer.
//
// The answer builders below are shared with the relation path.
//
#pragma once

#include <cstdint>

#include <complex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zu/engine/answer.h"
#include "zu/engine/value.h"
#include "zu/engine/model.h"

namespace zu {

// One given input: a name and its value as the request gave it. A list of
// them keeps the caller's order and may name an input twice.
using GivenInput = std::pair<std::string, EngineValue>;

// Input symbol -> SI value, for every input read as a number.
using Bindings = std::unordered_map<std::string, double>;
// Input symbol -> chosen word, for every input coerced to a choice.
using Choices = std::unordered_map<std::string, std::string>;

// [SECTION] Solving

// The capability of that key, else the relation of that key, else
// INVALID_INPUT "unknown capability '{key}'". The target only matters to a
// relation.
Answer solve(const Model& model, std::string_view key, std::span<const GivenInput> inputs,
             std::optional<std::string_view> target);

// One capability by its key; an unknown key gets the same refusal as solve
// gives, so this is safe to call directly. The compute hook runs under a
// work budget of kSolveWorkSteps runtime steps (or the caller's tighter
// limit): inputs that need more are refused, so every answer comes soon.
Answer run_capability(const Model& model, std::string_view key, std::span<const GivenInput> inputs);

// A quantity's number and unit text. A bare number (Int, Float, or a text
// with nothing after the number) is in `default_unit`. '6 m^3/s' -> (6,
// 'm^3/s'), '.5 kPa' -> (0.5, 'kPa'), '2e m' -> (2, 'e m'). Nothing for a
// text without a number in front, and for every other value.
struct QuantityText {
  double number = 0;
  std::string unit;
};
std::optional<QuantityText> split_quantity_text(const EngineValue& value, std::string_view default_unit);

// The strict decimal form of a number: an optional sign, digits with at most
// one ".", an optional exponent; or "inf", "infinity", "nan" in any case.
// Digits may be grouped by single "_" between two digits ("1_000"), as
// Python's float() and the question reader read them.
// Nothing may surround it.
std::optional<double> read_decimal(std::string_view text);

// A plain-number input: a text ('3/4', ' 1 000 ', '-2.5e3'; blanks anywhere
// are dropped, letters refused), an Int, a Float, or a JSON boolean (1 or 0).
std::optional<double> read_plain_number(const EngineValue& value);

// A number input's value as the solve reads it: for the kind "number" (or a
// kind the model does not define) a plain number, unconverted; otherwise a
// quantity, a bare number being in the kind's unit, converted to SI (a
// difference kind takes no offset). A value that does not read gives the
// reason; the solve words each reason as its answer, a figure drops it.
enum class NumberReadFault : std::uint8_t { NotANumber, NotAQuantity, WrongDimension, NotFinite };
struct NumberRead {
  std::optional<double> si;        // when the value reads
  NumberReadFault fault{};         // otherwise
  std::string unit;                // the unit text written, for WrongDimension
};
NumberRead read_number_input(const Model& model, const CapabilityInput& input, const EngineValue& value);

// Whether a condition's difference d satisfies its op (">", "<", ">=",
// "<=", "!="). A value with a sizeable imaginary part, a failed evaluation
// (nothing) and NaN satisfy no op; "=", "==" and unknown ops never hold.
bool condition_holds(std::string_view op, std::optional<std::complex<double>> difference);

// The runtime steps one capability's compute hook may take: a second or two
// of the slowest steps (polygon clipping) on a loaded desktop machine, while
// every documented request needs under a tenth of it. A request that needs
// more is refused, naming its longest list, rather than left to run for
// minutes.
inline constexpr std::uint64_t kSolveWorkSteps = 5'000'000;

// [SECTION] Answers

inline constexpr const char* kInternalErrorMessage =
    "Internal error: this is a defect in the engine, not a property of your question. "
    "Please report it with the question.";
inline constexpr const char* kFailedCheckMessage =
    "I computed a value but it did not pass the checks, so I am not showing it.";

// Only the outcome code and the message.
Answer make_answer(Outcome outcome, std::string message);

// INVALID_INPUT "{capability name}: {text}." carrying the inputs read so far
// and the primary output's symbol as solved_for.
Answer invalid_input_answer(const Capability& capability, std::span<const SiInput> given, std::string_view text);

// INTERNAL_ERROR with the fixed text and nothing else.
Answer internal_error_answer();

// The SI unit text of a kind; "" for "number", "" and a name that is no kind.
std::string unit_of_kind(const Model& model, std::string_view kind);

// The hook's output pairs as value records, each with the unit of the
// declared output of that name ("" when none is declared).
std::vector<OutputValue> map_native_values(std::vector<std::pair<std::string, EngineValue>> pairs,
                                           const Capability& capability, const Model& model);

// The answer of a computed capability. A residual above 1e-9 (or NaN)
// withholds the values as INTERNAL_ERROR but keeps the descriptive fields.
// An output that is not a finite number, or holds one anywhere inside (a
// list element: the procedure gave an infinity or NaN, which reach here as
// null), is refused as INVALID_INPUT rather than reported as solved; so is
// a value outside its output's declared bounds, the refusal naming the
// output, its value, the bound and the inputs that drive it.
//
// `given` holds the inputs read as numbers in the order first given, with
// their last values: it is both the answer's si list and the front of its
// used_inputs. `arguments` are the coerced inputs, lists among them, that a
// bound's formula or a value's rounding may name.
Answer finish_outcome(const Capability& capability, std::vector<OutputValue> values, std::vector<SiInput> given,
                      double residual, const Choices& choices, const Model& model,
                      const InputMap& arguments = InputMap{});

} // namespace zu
