//===- question_bridge.cpp - A typed question as the window shows it ------===//

#include "search/question_bridge.h"

#include <algorithm>

#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "zu/civil/model.h"
#include "zu/reader/read_question.h"
#include "zu/reader/search.h"

namespace zu::desktop {
namespace {

// Bounds both lists a question can end with: the alternatives of a Reading and the closest rows of
// a NotRead.
constexpr std::size_t kRowLimit = 6;


// Splits only where white space follows the number: "3.5 m/s" gives "3.5" and "m/s", but "3.5m/s"
// stays whole with an empty unit, as does a text that is a number and nothing more.
std::pair<std::string, std::string> text_value(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  const std::size_t n = leading_number_length(t);
  if (n > 0 && n < t.size()) {
    std::size_t at = n;
    // A whole character is decoded, not one byte, so that a separator of several bytes can be
    // recognised too.
    const char32_t next = utf8_next(t, at);
    const std::string_view rest = trim_white_space(t.substr(n));
    if (is_white_space(next) && !rest.empty()) return {std::string(t.substr(0, n)), std::string(rest)};
  }
  return {std::string(t), ""};
}

// The empty topic stands only when the model index does not list the key.
SearchRow row_of(const std::string& key, const JsonValue& entry, float score) {
  return search_rows(kCivilModel, key, entry.string_member("name"), score, "");
}

// The rows of the outcome's "alternatives" whose "capability" is a text.
std::vector<SearchRow> alternative_rows(const JsonValue& outcome) {
  std::vector<SearchRow> rows;
  const JsonValue* alternatives = outcome.find("alternatives");
  if (!alternatives || !alternatives->is_array()) return rows;
  for (const JsonValue& a : alternatives->items()) {
    const JsonValue* key = a.find("capability");
    if (key && key->is_string()) rows.push_back(row_of(key->as_string(), a, 0.0f));
  }
  return rows;
}

// The score is not taken from the reader's outcome but looked up in a ranking of the same
// question, cut at 20 entries; a capability that is not among them scores 0.
float ranked_score(std::string_view question, const std::string& key) {
  JsonRead ranking = json_parse(rank_capabilities(civil::civil_model(), question, 20));
  if (!ranking.ok() || !ranking.value().is_array()) return 0.0f;
  for (const JsonValue& e : ranking.value().items())
    if (e.string_member("key") == key) return ranking_score(e);
  return 0.0f;
}

Reading reading_of(const JsonValue& outcome, const std::string& key, std::string_view question) {
  Reading r;
  r.capability = row_of(key, outcome, ranked_score(question, key));
  const JsonValue* request = outcome.find("request");
  const JsonValue* inputs = outcome.find("inputs");
  if (request && request->is_object()) {
    // Inputs inside the request take precedence over the outcome's own, which serve when the
    // request has no such object.
    if (const JsonValue* ri = request->find("inputs"); ri && ri->is_object()) inputs = ri;
    if (const JsonValue* t = request->find("target"); t && t->is_string()) r.target = t->as_string();
  }
  if (inputs && inputs->is_object()) {
    for (const JsonMember& m : inputs->members()) {
      auto [value, unit] = value_text(m.value);
      r.inputs.push_back({m.key, std::move(value), std::move(unit)});
    }
  }
  // For capability A and alternatives A, B, B, C the reading keeps B, C. The limit counts the rows
  // kept, so skipped duplicates use up no place.
  for (SearchRow& row : alternative_rows(outcome)) {
    if (r.alternatives.size() == kRowLimit) break;
    const auto same = [&](const SearchRow& o) { return std::string_view(o.model) == row.model && o.key == row.key; };
    if (same(r.capability) || std::any_of(r.alternatives.begin(), r.alternatives.end(), same)) continue;
    r.alternatives.push_back(std::move(row));
  }
  r.outcome = outcome_member(outcome);
  const JsonValue* answer = outcome.find("answer");
  // An ambiguous outcome counts as having no answer even if it carries one, and its warnings are
  // then left out as well. When this is true, answer is not null, which the next line relies on.
  r.has_answer = r.outcome != Outcome::Ambiguous && answer && !answer->is_null();
  if (const JsonValue* w = r.has_answer ? answer->find("warnings") : nullptr; w && w->is_array())
    for (const JsonValue& s : w->items())
      if (s.is_string()) r.warnings.push_back(s.as_string());
  r.message = outcome.string_member("message");
  if (const JsonValue* needs = outcome.find("needs"); needs && needs->is_array())
    for (const JsonValue& n : needs->items())
      if (n.is_string()) r.needs.push_back(n.as_string());
  return r;
}

} // namespace

std::pair<std::string, std::string> value_text(const JsonValue& value) {
  switch (value.kind()) {
    case JsonKind::Null: return {"", ""};
    case JsonKind::Bool: return {value.as_bool() ? "true" : "false", ""};
    case JsonKind::Number: return {value.number_text(), ""};
    case JsonKind::String: return text_value(value.as_string());
    case JsonKind::Array: {
      const auto& items = value.items();
      // Strings in a flat list are shown without quotes and are not split into value and unit: [1,
      // "a"] becomes "1, a". An empty list counts as flat and gives an empty text; one nested list
      // or object makes the whole array appear as JSON.
      const bool flat = std::all_of(items.begin(), items.end(), [](const JsonValue& e) {
        return e.is_null() || e.is_bool() || e.is_number() || e.is_string();
      });
      if (!flat) return {json_write(value), ""};
      std::string out;
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += items[i].is_string() ? items[i].as_string() : json_write(items[i]);
      }
      return {out, ""};
    }
    case JsonKind::Object: return {json_write(value), ""};
  }
  return {"", ""};
}

// A "capability" text in the reader's outcome decides for a Reading; everything else becomes a
// NotRead, with its rows and message chosen below.
AskedQuestion read_asked_question(std::string_view question) {
  const std::string_view trimmed = trim_white_space(question);
  if (trimmed.empty()) return NotRead{"Type a question, e.g. one of the worked examples.", {}};
  const JsonValue outcome = read_question(civil::civil_model(), trimmed);
  if (const JsonValue* key = outcome.find("capability"); key && key->is_string())
    return reading_of(outcome, key->as_string(), trimmed);

  NotRead n;
  std::vector<SearchRow> rows = alternative_rows(outcome);
  // Only an ambiguous outcome passes on the reader's message; otherwise it stays empty and the
  // general advice below fills it.
  if (outcome_member(outcome) == Outcome::Ambiguous) n.message = outcome.string_member("message");
  // The reader's own alternatives come first; the search is a fallback for when there are none.
  if (rows.empty()) rows = search_model(trimmed, kRowLimit);
  // The search already keeps to the limit, but the reader's alternatives arrive uncut.
  if (rows.size() > kRowLimit) rows.resize(kRowLimit);
  n.closest = std::move(rows);
  if (n.message.empty())
    n.message = "No model reads this question. Try other words, use a worked example's wording, or search on the left.";
  return n;
}

} // namespace zu::desktop
