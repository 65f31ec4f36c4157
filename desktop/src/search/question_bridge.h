//===- question_bridge.h - A typed question as the window shows it ------------===//
//
// The desktop's only caller of the question reader: the reader's outcome
// object becomes plain records, a Reading (one capability reads the
// question) or a NotRead (none does: a message and the closest
// capabilities). Runs on the ask worker; keeps no state.
//
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "search/capability_search.h"
#include "zu/base/json.h"
#include "zu/engine/answer.h"

namespace zu::desktop {

struct ReadInput {
  std::string symbol;
  std::string value;
  std::string unit;
  bool operator==(const ReadInput&) const = default;
};

struct Reading {
  SearchRow capability;
  std::vector<ReadInput> inputs;
  std::vector<SearchRow> alternatives;  // at most 6, without the capability itself
  std::optional<Outcome> outcome;  // absent when the reader names no outcome code
  std::string message;
  std::vector<std::string> needs;
  std::optional<std::string> target;
  bool has_answer = false;
  // The answer's word on inputs beyond the range its method holds for.
  std::vector<std::string> warnings;
};

struct NotRead {
  std::string message;
  std::vector<SearchRow> closest;  // at most 6
};

using AskedQuestion = std::variant<Reading, NotRead>;

// The question read against the built-in model. Never fails.
AskedQuestion read_asked_question(std::string_view question);

// A JSON value as the window shows it: (display text, unit). A text such as
// "3.5 m/s" splits into 3.5 and m/s; a list of plain values is joined by ", ".
std::pair<std::string, std::string> value_text(const JsonValue& value);

} // namespace zu::desktop
