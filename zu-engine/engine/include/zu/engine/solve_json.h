//===- solve_json.h - The JSON solve exchange and the per-thread answer cache -===//
//
// The desktop's compute path hands the engine a request as JSON text,
// {"key": ..., "inputs": ..., "target": ...}, and gets the answer back as
// JSON text. Each thread keeps the last successful answer of such a solve so
// that the figure engine, asking next on the same thread, reuses it instead
// of solving again.
//
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zu/engine/answer.h"
#include "zu/engine/solve.h"
#include "zu/base/json.h"
#include "zu/engine/model.h"

namespace zu {

// A request as read from its JSON form.
struct SolveRequest {
  std::string key;                  // "" when missing or not a string
  std::vector<GivenInput> inputs;   // in written order
  std::optional<std::string> target;  // only when a string
};

// "inputs" may be an object ({"Q": "6 m^3/s"}) or an array of [name, value]
// pairs ([["Q", "6 m^3/s"]]); both read the same pairs. A pair element that
// is not an array reads as ("", null); anything else gives no inputs.
SolveRequest read_solve_request(const JsonValue& request);

// Solves one request text on `model` and returns the answer's JSON text. A
// text that is not JSON gives {"outcome":"UNRECOGNIZED_FORMAT","message":
// "not a JSON request: {reader error}"} and leaves the cache alone; every
// other request replaces the thread's cache slot: with the answer when it is
// SOLVED, else with nothing.
//
// The model is the caller's: the engine never names a particular model.
std::string solve_json(const Model& model, std::string_view request_text);

// [key, inputs, target] of the request exactly as written there (null for a
// missing member), in compact JSON. Spacing does not change the key; the
// order of the inputs and their notation (object or array) do.
std::string answer_cache_key(const JsonValue& request);

// The thread's one cache slot: empty, or the key of a solved request with
// its answer and the work steps the solve used.
class AnswerCache {
 public:
  struct Entry {
    std::string key;
    Answer answer;
    std::uint64_t steps = 0;
  };

  // The calling thread's slot.
  static AnswerCache& current();

  void store(std::string key, const Answer& answer, std::uint64_t steps);
  // The same, taking the answer over rather than copying it.
  void store(std::string key, Answer&& answer, std::uint64_t steps);
  void clear() { slot_.reset(); }

  // A copy of the answer and its steps when the slot holds `key`.
  std::optional<Entry> find(std::string_view key) const;

 private:
  std::optional<Entry> slot_;
};

} // namespace zu
