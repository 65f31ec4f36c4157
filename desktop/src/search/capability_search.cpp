//===- capability_search.cpp - Capabilities ranked for a text, as window rows --===//

#include "search/capability_search.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "data/model_card.h"
#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/civil/model.h"
#include "zu/reader/search.h"

namespace zu::desktop {
namespace {

// The last query and its rows. A new memo is copied before the lock is
// taken and moved in under it, so a copy that fails leaves the old one whole.
struct SearchMemo {
  std::mutex lock;
  // Unset until the first query is remembered, so a fresh memo matches nothing.
  std::optional<std::string> text;
  // Part of the key: the same text asked with another limit is ranked again.
  std::size_t limit = 0;
  std::vector<SearchRow> rows;
};

SearchMemo& memo() {
  static SearchMemo m;
  return m;
}

// The rows are copied while the lock is still held, so the caller owns its list and a later
// remember on another thread cannot change it.
std::optional<std::vector<SearchRow>> remembered(std::string_view text, std::size_t limit) {
  SearchMemo& m = memo();
  std::lock_guard guard(m.lock);
  if (!m.text || *m.text != text || m.limit != limit) return std::nullopt;
  return m.rows;
}

void remember(std::string_view text, std::size_t limit, const std::vector<SearchRow>& rows) {
  std::string new_text(text);
  std::vector<SearchRow> new_rows = rows;
  SearchMemo& m = memo();
  std::lock_guard guard(m.lock);
  m.text = std::move(new_text);
  m.limit = limit;
  m.rows = std::move(new_rows);
}

} // namespace

float ranking_score(const JsonValue& element) {
  const JsonValue* v = element.find("score");
  if (!v || !v->is_number()) return 0.0f;
  const std::optional<double> x = parse_float_text(v->number_text());
  if (!x || !std::isfinite(*x)) return 0.0f;
  const float f = static_cast<float>(*x);
  // A finite double can lie beyond a float's range: 1e39 narrows to infinity and counts as 0.
  // Keeping NaN out also matters to the sort in search_model, which needs a consistent order.
  return std::isfinite(f) ? f : 0.0f;
}

SearchRow search_rows(const char* model, std::string_view key, std::string_view name, float score,
                      std::string_view topic) {
  SearchRow row;
  row.model = model;
  row.key = std::string(key);
  row.score = score;
  row.model_display = model;
  bool listed = false;
  for (const IndexModel& m : load_model_index()) {
    if (m.id != model) continue;
    row.model_display = m.display;
    for (const IndexTopic& t : m.topics) {
      for (const IndexEntry& e : t.caps) {
        if (e.id == key) {
          row.name = e.name;
          row.topic = t.name;
          listed = true;
          break;
        }
      }
      // The inner break leaves only the entries; this one leaves the topics, so the first topic
      // that lists the key gives the row its name and topic.
      if (listed) break;
    }
    break;
  }
  // A key the index does not list still makes a row, and its model_display may already have come
  // from the index.
  if (!listed) {
    row.name = name.empty() ? std::string(key) : std::string(name);
    row.topic = std::string(topic);
  }
  return row;
}

std::vector<SearchRow> search_model(std::string_view text, std::size_t limit) {
  const std::string_view query = trim_white_space(text);
  if (query.empty()) return {};
  if (std::optional<std::vector<SearchRow>> rows = remembered(query, limit)) return std::move(*rows);

  std::vector<SearchRow> rows;
  // A ranking that does not parse or is no array leaves the rows empty, and that empty result is
  // remembered like any other.
  JsonRead ranking = json_parse(rank_capabilities(civil::civil_model(), query, limit));
  if (ranking.ok() && ranking.value().is_array()) {
    for (const JsonValue& e : ranking.value().items()) {
      const JsonValue* key = e.find("key");
      if (!key || !key->is_string()) continue;
      rows.push_back(
          search_rows(kCivilModel, key->as_string(), e.string_member("name"), ranking_score(e), e.string_member("topic")));
    }
  }
  // Two rows with score 0.5 and keys "b" and "a" of one model come out as "a", "b". The model ids
  // are C strings, so they are compared as text and not as pointers.
  std::stable_sort(rows.begin(), rows.end(), [](const SearchRow& a, const SearchRow& b) {
    if (a.score != b.score) return a.score > b.score;
    if (const int c = std::string_view(a.model).compare(b.model); c != 0) return c < 0;
    return a.key < b.key;
  });
  // Cut only after sorting, so that the best rows are the ones kept.
  if (rows.size() > limit) rows.resize(limit);
  remember(query, limit, rows);
  return rows;
}

} // namespace zu::desktop
