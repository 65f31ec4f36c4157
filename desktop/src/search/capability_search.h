//===- capability_search.h - Capabilities ranked for a text, as window rows ---===//
//
// Every list of capabilities the window shows (search results, the closest
// capabilities of a question, readings, the state report) is a list of
// SearchRow. The navigation panel asks on every frame while it is shown, so
// the last query and its rows are kept, and a frame with the same text costs
// one comparison and one copy.
//
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "zu/base/json.h"

namespace zu::desktop {

struct SearchRow {
  std::string key;
  std::string name;
  std::string topic;          // the model-index topic that lists it, or the caller's
  std::string model_display;  // the model's display name, or its id
  const char* model = "";     // the built-in model's id; never freed
  float score = 0.0f;
  bool operator==(const SearchRow&) const = default;
};

inline constexpr const char* kCivilModel = "civil_engineering";

// The capabilities ranked for `text` (trimmed), best first, at most `limit`.
// Equal scores order by model id, then key. Never fails; safe from any thread.
std::vector<SearchRow> search_model(std::string_view text, std::size_t limit);

// The "score" of one element of a ranking, narrowed to 32 bits; 0 when it is
// missing, not a number, or not finite.
float ranking_score(const JsonValue& element);

// One row: the name and topic come from the model index when it lists the
// key (else the given name, or the key, and the given topic).
SearchRow search_rows(const char* model, std::string_view key, std::string_view name, float score,
                      std::string_view topic);

} // namespace zu::desktop
