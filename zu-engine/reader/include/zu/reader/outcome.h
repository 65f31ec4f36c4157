//===- outcome.h - What the reader answers for a question ---------------------===//
//
// Every question gets one JSON object (insertion-ordered keys) that says how
// it was read and what came of it: a refusal, a reading that needs more, a
// solved reading with the engine's answer, or a choice between readings.
// The desktop opens a capability with the "request" of the object, so the
// key order is part of what callers rely on.
//
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/base/json.h"
#include "zu/engine/answer.h"
#include "zu/engine/model.h"
#include "zu/reader/binder.h"

namespace zu {

using AskOutcome = JsonValue;

// {"outcome", "capability": null, "inputs": {}, "target": null, "message"}.
AskOutcome outcome_object(Outcome outcome, std::string_view message);

// The display name and kind of a key: a relation's name and "formula", a
// procedure's name and "procedure", or two empty texts.
std::pair<std::string, std::string> capability_label(const Model& model, std::string_view key);

// {"capability": key, "name": its label} for each key, in order.
JsonValue alternative_entry(const Model& model, const std::vector<std::string>& keys);

// The reading as the outcome object: solved through the engine when it is
// complete, NEEDS_INPUT with what is missing and why when it is not.
// `label` is "reader" or "form"; an empty `alternatives` adds no key.
AskOutcome answer_object(const Model& model, const CandidateReading& reading, std::string_view label,
                         std::vector<JsonValue> alternatives);

// The same object for a reading offered as one of several: the outcome
// AMBIGUOUS with `message`, and no answer, so a complete reading is not
// solved only for its answer to be dropped.
AskOutcome ambiguous_object(const Model& model, const CandidateReading& reading, std::vector<JsonValue> alternatives,
                            std::string message);

} // namespace zu
