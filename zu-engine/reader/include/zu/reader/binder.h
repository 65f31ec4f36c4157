//===- binder.h - Placing the values a question states on a capability's inputs -===//
//
// One question is read against one candidate capability: statements
// ("Q = 5 m3/s"), written lists, free numbers with their units and choice
// words are placed on the capability's inputs. Nothing is refused here:
// every problem is a doubt (the reading is then incomplete) or a stated
// value counted as unread, so that the caller can compare the readings of
// several capabilities and prefer the one that used the question best.
//
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "zu/engine/model.h"
#include "zu/engine/value.h"
#include "zu/reader/index.h"
#include "zu/reader/tokens.h"
#include "zu/reader/written_values.h"

namespace zu {

// The values stated in a question as placed on one capability's inputs.
struct StatedValues {
  std::string key;                     // the capability's
  std::vector<bool> consumed;          // one flag per token: taken as a value, a unit or a statement
  std::unordered_map<std::string, EngineValue> bindings;  // input symbol -> value
  std::vector<std::string> doubt;      // in the order found
  std::uint64_t unread = 0;            // stated values placed on no input
};

// One capability's reading of a question: the values placed on its inputs,
// what is missing and why, and the output asked for. Complete when nothing
// is needed, nothing is unread and nothing is doubted.
struct CandidateReading {
  std::string key;
  std::vector<std::pair<std::string, EngineValue>> inputs;  // in the capability's input order
  std::vector<std::string> needs;                           // required inputs left unbound
  std::vector<std::string> doubt;
  // How many of the first doubts are of the values stated (the doubts of
  // bind_stated_values); those after them test the question as a whole.
  std::size_t value_doubts = 0;
  std::optional<std::string> target;  // the asked output's symbol
  std::uint64_t unread = 0;
  float score = 0.0f;  // set by the caller: the search score plus the bonus
  float bonus = 0.0f;  // for a question whose asked words match the target

  bool complete() const { return needs.empty() && unread == 0 && doubt.empty(); }
};

// The reading of the question by one capability: the stated values placed
// (bind_stated_values), then the asked output and the tests of the question
// against the capability, each failed test a doubt. Never fails.
CandidateReading bind_values(const Model& model, const QuestionIndex& index, const Capability& capability,
                             std::span<const Token> tokens);

// A value the caller leaves unplaced: the number or list token at `token`
// stands right beside `word`, a word of the question the capability does
// not mention, which may say what the value is.
struct UnplacedValue {
  std::size_t token = 0;
  std::string word;
};

// What bind_values reads of a question whatever the capability: its
// statement tokens with each value whole (statement_tokens, then
// read_written_forms), which of those tokens write a value's unit, and the
// values beside a word the reader does not know at all. A question is read
// against a dozen capabilities: this is read once for all of them.
struct QuestionStatements {
  std::vector<Token> tokens;
  std::vector<bool> unit_token;               // for each of `tokens`
  std::vector<UnplacedValue> beside_unknown;  // by position into `tokens`
};
QuestionStatements read_question_statements(const QuestionIndex& index, std::span<const Token> tokens);

// bind_values of a question's statements read before.
CandidateReading bind_values(const Model& model, const QuestionIndex& index, const Capability& capability,
                             const QuestionStatements& statements);

// Statements, lists, free numbers and choices, in that order, each step
// seeing what the steps before it consumed and bound. Each value is read
// from its whole written form (read_written_forms): one that does not read
// is never placed; `consumed` is given for the tokens passed in. Reads the model's
// kinds for the units of inputs and the index's known symbols and word
// weights. Each of `unplaced` (positions into `tokens`) is counted unread,
// with a doubt quoting it as written, and never placed. Never fails.
StatedValues bind_stated_values(const Model& model, const QuestionIndex& index, const Capability& capability,
                                std::span<const Token> tokens, std::span<const UnplacedValue> unplaced = {});

// A question's tokens without what only formats its statements: quotes,
// backticks, "$" and "**" around a statement ("`b = 3 m`", "'risk =
// 0.1'"); a heading "Data:" or "Given:" before them; a unit in brackets
// after a name moved after its value, which has none ("b (m) = 3" reads
// "b = 3 m", "times (min): [5, 10]" reads "times: [5, 10] min"); a value
// in brackets right after its link read bare ("= (50 years)"). Every other
// token is kept as it is. bind_values reads the question's tokens so.
std::vector<Token> statement_tokens(std::span<const Token> tokens);

// Where the first part of a question in parts ends ("(a) ... Find the
// coefficient. (b) How long ..."): the position of the second part's label,
// or the token count when the question has no parts. A question in parts
// is read for its first part.
std::size_t first_part_end(std::span<const Token> tokens);

// The model's kind of an input when a value of it needs a unit: a known kind
// that is not dimensionless. Null for a pure-number input (a dimensionless
// kind, or a kind the model does not know).
const QuantityKind* unit_kind_of(const Model& model, const CapabilityInput& input);

// The number of array levels met following first elements (an empty array
// counts as one level); 0 for a value that is not an array.
std::size_t list_depth(const JsonValue& value);

} // namespace zu
