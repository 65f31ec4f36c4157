//===- model_card.h - The built-in model card, model index and model list ---===//
//
// The program carries two documents besides the engine's model data: the
// model card (per capability: texts, formula, conditions, outputs, worked
// example, explanation texts) and the model index (the model's name and its
// topics with their capabilities in display order). Both are read once, on
// first use by any thread, and are shared read-only afterwards.
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zu/base/json.h"
#include "zu/engine/model.h"

namespace zu::desktop {

// [SECTION] The built-in model list

struct ModelEntry {
  std::string_view id;
  const Model& (*model)();  // builds the engine model on first use
  std::string_view card_text;
};

// Exactly one entry, "civil_engineering".
const std::vector<ModelEntry>& built_in_models();

inline constexpr std::string_view kCivilModelId = "civil_engineering";

// The civil model's entry of that list.
const ModelEntry* civil_model_entry();

// [SECTION] The model index

struct IndexEntry {
  std::string id;
  std::string name;
  std::string kind;
};

struct IndexTopic {
  std::string name;
  std::vector<IndexEntry> caps;
};

struct IndexModel {
  std::string id;
  std::string display;
  std::string field;
  std::string summary;
  std::string version;
  std::vector<IndexTopic> topics;
};

using ModelIndex = std::vector<IndexModel>;

// [SECTION] The model card

// One styled run of a formula's plain-text form.
struct FormulaRun {
  std::string text;
  std::uint8_t style = 0;  // 0 base line, 1 superscript, 2 subscript

  friend bool operator==(const FormulaRun&, const FormulaRun&) = default;
};

struct CardOutput {
  std::string symbol;
  std::string meaning;
  std::string unit;  // empty for a dimensionless output
};

struct CapData {
  std::string name;
  std::string kind;
  std::string purpose;
  std::vector<FormulaRun> eq;
  std::optional<JsonValue> math;  // a math tree, stored as written
  std::vector<JsonValue> conditions;
  std::vector<JsonValue> cond_math;  // one per condition; null: drawn as text
  std::vector<CardOutput> outputs;
  std::string question;
  std::optional<std::string> target;
  // Input symbol to (value text, unit text); an empty unit means SI.
  std::unordered_map<std::string, std::pair<std::string, std::string>> example;
};

struct Explain {
  std::optional<std::string> short_text;     // "short"
  std::optional<std::string> standard_text;  // "standard"
};

struct ModelData {
  std::string id;
  std::string dist;
  std::string display;
  std::string version;
  std::unordered_map<std::string, CapData> caps;
  std::unordered_map<std::string, Explain> explain;
};

// [SECTION] Reading

// A card document read by the record rules; the fault text (with line and
// column) when it does not read.
struct CardRead {
  std::optional<ModelData> card;
  std::string fault;
};
CardRead read_model_card(std::string_view text);

struct IndexRead {
  std::optional<ModelIndex> index;  // the "civil_engineering" records, in order
  std::string fault;
};
IndexRead read_model_index(std::string_view text);

// An index text read, or a panic "the bundled index is valid: {fault}": a
// built-in index that does not read is a broken build.
ModelIndex index_or_panic(std::string_view text);

// The shared index, read on the first call. A built-in index that does not
// read is a broken build: a panic "the bundled index is valid: {fault}".
const ModelIndex& load_model_index();

// The shared card of the built-in model at `position` (below the list's
// length), read on the first call for that position. A card that does not
// read gives the empty card, silently.
const ModelData& load_model_card(std::size_t position);

// [SECTION] Lookups

// The card of one capability of the model `model_id`; null when the id is not
// exactly "civil_engineering" or the capability has no card.
const CapData* find_cap_data(std::string_view model_id, std::string_view cap_id);

// The question of the first entry, in order, whose card has a non-empty one.
std::optional<std::string> first_card_question(const ModelData& card, const std::vector<IndexEntry>& entries);

// The worked example of a model: the first card question in index order.
std::optional<std::string> worked_example_question(std::string_view model_id);

} // namespace zu::desktop
