//===- model_card.cpp - The built-in model card, model index and model list --===//

#include "data/model_card.h"

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <span>

#include "data/record_reader.h"
#include "zu/base/panic.h"
#include "zu/civil/model.h"

namespace zu::embedded {
// Turns the two embedded JSON texts into typed card and index data and answers lookups on them.
// Generic readers for records, maps, lists and fixed-length arrays take a callback, and the
// readers for cards and index models nest these over one shared RecordCursor. A reader that
// returns false has already filled the fault, so its callers only pass the false upwards until
// read_model_card or read_model_index turns it into text. The load functions keep each result for
// the whole program, and the lookups go through them.
std::string_view model_card_json();
std::string_view model_index_json();
} // namespace zu::embedded

namespace zu::desktop {

// The list is built on the first call and not changed afterwards, so pointers into it stay valid.
// An entry holds the function that gives the engine model, so listing the models does not build
// one.
const std::vector<ModelEntry>& built_in_models() {
  static const std::vector<ModelEntry> list{
      ModelEntry{kCivilModelId, &civil::civil_model, embedded::model_card_json()},
  };
  return list;
}

const ModelEntry* civil_model_entry() {
  for (const ModelEntry& e : built_in_models())
    if (e.id == kCivilModelId) return &e;
  return nullptr;
}

namespace {

// [SECTION] Record rules

using MemberReader = std::function<bool(std::size_t field)>;

// Reads one record: keys in any order, unknown keys skipped, a repeated
// known key a fault, each required key present.
bool read_record(RecordCursor& c, RecordFault& fault, std::span<const std::string_view> fields,
                 std::span<const bool> required, const MemberReader& read_member) {
  if (!c.begin_object(fault)) return false;
  // One flag per known field, at the same index as in `fields` and `required`; the last loop
  // indexes all three together, so they must agree in length and order.
  std::vector<bool> seen(fields.size(), false);
  std::string key;
  std::size_t key_at = 0;
  while (c.next_key(key, key_at)) {
    const auto it = std::find(fields.begin(), fields.end(), key);
    if (it == fields.end()) {
      // The value has to be consumed even when unwanted, or the following next_key would start in
      // front of it instead of at a comma or brace. Unknown keys are not tracked, so repeating one
      // is no fault.
      c.skip_value();
      continue;
    }
    const auto field = static_cast<std::size_t>(it - fields.begin());
    if (seen[field]) {
      fault = RecordFault{"duplicate field `" + key + "`", key_at};
      return false;
    }
    seen[field] = true;
    if (!read_member(field)) return false;
  }
  // Goes in table order, so the first missing field of the table is the one named: a card of only
  // `{"id":"x"}` passes over the optional `dist` and reports `display`, although `caps` is missing
  // too.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (required[i] && !seen[i]) {
      // Placed just past the record's closing brace, where the reader learns it.
      fault = RecordFault{"missing field `" + std::string(fields[i]) + "`", c.position() - 1};
      return false;
    }
  return true;
}

// A map keyed by text: a repeated key keeps its last value.
bool read_map(RecordCursor& c, RecordFault& fault, const std::function<bool(const std::string&)>& read_value) {
  if (!c.begin_object(fault)) return false;
  std::string key;
  std::size_t key_at = 0;
  // Unlike read_record, this keeps no list of keys seen. The last value wins because the callbacks
  // store with insert_or_assign, and an earlier value is still read in full, so a fault in it
  // fails the map.
  while (c.next_key(key, key_at))
    if (!read_value(key)) return false;
  return true;
}

// Reads items until the closing bracket; an empty array calls nothing and succeeds. The callback
// must consume its item, because next_item does not move past it, and it does its own storing.
bool read_list(RecordCursor& c, RecordFault& fault, const std::function<bool()>& read_item) {
  if (!c.begin_array(fault)) return false;
  while (c.next_item())
    if (!read_item()) return false;
  return true;
}

// A fixed-length array read item by item; another length is a fault.
bool read_tuple(RecordCursor& c, RecordFault& fault, std::size_t length, std::string_view what,
                const std::function<bool(std::size_t)>& read_item) {
  const std::size_t start = c.position();
  if (!c.begin_array(fault)) return false;
  std::size_t n = 0;
  while (c.next_item()) {
    // Checked before the item is read, so `read_item` gets only indexes below `length`. With
    // length 2, a third item arrives with n at 2 and is refused here unread, while a single item
    // ends the loop with n at 1 and fails the check below.
    if (n == length) {
      fault = RecordFault{"invalid length: more than " + std::to_string(length) + " elements, expected " +
                              std::string(what),
                          start};
      return false;
    }
    if (!read_item(n)) return false;
    ++n;
  }
  if (n != length) {
    fault = RecordFault{"invalid length " + std::to_string(n) + ", expected " + std::string(what), start};
    return false;
  }
  return true;
}

// A string, or null where the tables allow it (none).
bool read_optional_string(RecordCursor& c, RecordFault& fault, std::optional<std::string>& out) {
  if (c.peek() == JsonKind::Null) {
    c.skip_value();
    out.reset();
    return true;
  }
  std::string s;
  if (!c.read_string(s, fault)) return false;
  out = std::move(s);
  return true;
}

// [SECTION] Card records

bool read_run(RecordCursor& c, RecordFault& fault, FormulaRun& run) {
  return read_tuple(c, fault, 2, "a formula run [text, style]", [&](std::size_t i) {
    return i == 0 ? c.read_string(run.text, fault) : c.read_u8(run.style, fault);
  });
}

bool read_output(RecordCursor& c, RecordFault& fault, CardOutput& out) {
  static constexpr std::array<std::string_view, 3> kFields{"symbol", "meaning", "unit"};
  static constexpr std::array<bool, 3> kRequired{false, false, false};
  return read_record(c, fault, kFields, kRequired, [&](std::size_t f) {
    std::string* const target[] = {&out.symbol, &out.meaning, &out.unit};
    return c.read_string(*target[f], fault);
  });
}

bool read_cap(RecordCursor& c, RecordFault& fault, CapData& cap) {
  // The place of a name here is its case number in the switch below, and its flag in kRequired
  // sits at the same place, so a new field has to be added in all three. `example`, the eleventh,
  // is number 10 and lands in the default case.
  static constexpr std::array<std::string_view, 11> kFields{
      "name",    "kind",    "purpose",  "eq",       "math",   "conditions",
      "cond_math", "outputs", "question", "target", "example"};
  static constexpr std::array<bool, 11> kRequired{true, false, false, false, false, false,
                                                  false, false, false, false, false};
  return read_record(c, fault, kFields, kRequired, [&](std::size_t f) -> bool {
    switch (f) {
      case 0: return c.read_string(cap.name, fault);
      case 1: return c.read_string(cap.kind, fault);
      case 2: return c.read_string(cap.purpose, fault);
      case 3:
        return read_list(c, fault, [&] {
          cap.eq.emplace_back();
          return read_run(c, fault, cap.eq.back());
        });
      case 4: {
        JsonValue v;
        if (!c.read_any(v, fault)) return false;
        // A JSON null is stored as no math at all, the same as an absent key, so code that uses
        // `math` has a single empty case.
        if (v.is_null())
          cap.math.reset();
        else
          cap.math = std::move(v);
        return true;
      }
      case 5:
        return read_list(c, fault, [&] {
          cap.conditions.emplace_back();
          return c.read_any(cap.conditions.back(), fault);
        });
      // Nulls stay in this list as values, unlike for `math`, because the entries are matched to
      // the conditions by position.
      case 6:
        return read_list(c, fault, [&] {
          cap.cond_math.emplace_back();
          return c.read_any(cap.cond_math.back(), fault);
        });
      case 7:
        return read_list(c, fault, [&] {
          cap.outputs.emplace_back();
          return read_output(c, fault, cap.outputs.back());
        });
      case 8: return c.read_string(cap.question, fault);
      case 9: return read_optional_string(c, fault, cap.target);
      default:
        return read_map(c, fault, [&](const std::string& symbol) {
          std::pair<std::string, std::string> pair;
          if (!read_tuple(c, fault, 2, "an example pair [value, unit]", [&](std::size_t i) {
                return c.read_string(i == 0 ? pair.first : pair.second, fault);
              }))
            return false;
          cap.example.insert_or_assign(symbol, std::move(pair));
          return true;
        });
    }
  });
}

bool read_explain(RecordCursor& c, RecordFault& fault, Explain& e) {
  static constexpr std::array<std::string_view, 2> kFields{"short", "standard"};
  static constexpr std::array<bool, 2> kRequired{false, false};
  return read_record(c, fault, kFields, kRequired, [&](std::size_t f) {
    return read_optional_string(c, fault, f == 0 ? e.short_text : e.standard_text);
  });
}

bool read_card(RecordCursor& c, RecordFault& fault, ModelData& card) {
  static constexpr std::array<std::string_view, 6> kFields{"id", "dist", "display", "version", "caps", "explain"};
  static constexpr std::array<bool, 6> kRequired{true, false, true, false, true, false};
  return read_record(c, fault, kFields, kRequired, [&](std::size_t f) -> bool {
    switch (f) {
      case 0: return c.read_string(card.id, fault);
      case 1: return c.read_string(card.dist, fault);
      case 2: return c.read_string(card.display, fault);
      case 3: return c.read_string(card.version, fault);
      case 4:
        return read_map(c, fault, [&](const std::string& id) {
          // A fresh record for each key, so a repeated id replaces the earlier card whole and does
          // not blend fields of the two.
          CapData cap;
          if (!read_cap(c, fault, cap)) return false;
          card.caps.insert_or_assign(id, std::move(cap));
          return true;
        });
      default:
        return read_map(c, fault, [&](const std::string& id) {
          Explain e;
          if (!read_explain(c, fault, e)) return false;
          card.explain.insert_or_assign(id, std::move(e));
          return true;
        });
    }
  });
}

// [SECTION] Index records

bool read_topic(RecordCursor& c, RecordFault& fault, IndexTopic& topic) {
  static constexpr std::array<std::string_view, 2> kFields{"name", "caps"};
  static constexpr std::array<bool, 2> kRequired{true, true};
  return read_record(c, fault, kFields, kRequired, [&](std::size_t f) -> bool {
    if (f == 0) return c.read_string(topic.name, fault);
    return read_list(c, fault, [&] {
      IndexEntry e;
      if (!read_tuple(c, fault, 3, "an entry [id, name, kind]", [&](std::size_t i) {
            std::string* const target[] = {&e.id, &e.name, &e.kind};
            return c.read_string(*target[i], fault);
          }))
        return false;
      topic.caps.push_back(std::move(e));
      return true;
    });
  });
}

bool read_index_model(RecordCursor& c, RecordFault& fault, IndexModel& m) {
  static constexpr std::array<std::string_view, 6> kFields{"id", "display", "field", "summary", "version", "topics"};
  static constexpr std::array<bool, 6> kRequired{true, true, true, true, true, true};
  return read_record(c, fault, kFields, kRequired, [&](std::size_t f) -> bool {
    if (f < 5) {
      std::string* const target[] = {&m.id, &m.display, &m.field, &m.summary, &m.version};
      return c.read_string(*target[f], fault);
    }
    return read_list(c, fault, [&] {
      m.topics.emplace_back();
      return read_topic(c, fault, m.topics.back());
    });
  });
}

} // namespace

CardRead read_model_card(std::string_view text) {
  RecordFault fault;
  std::optional<RecordCursor> c = RecordCursor::open(text, fault);
  if (!c) return CardRead{std::nullopt, record_fault_text(text, fault)};
  ModelData card;
  if (!read_card(*c, fault, card)) return CardRead{std::nullopt, record_fault_text(text, fault)};
  return CardRead{std::move(card), {}};
}

IndexRead read_model_index(std::string_view text) {
  RecordFault fault;
  std::optional<RecordCursor> c = RecordCursor::open(text, fault);
  if (!c) return IndexRead{std::nullopt, record_fault_text(text, fault)};
  ModelIndex all;
  const bool ok = read_list(*c, fault, [&] {
    IndexModel m;
    // Each record is read in full before its id is looked at, so a fault in another model's record
    // fails the whole index too.
    if (!read_index_model(*c, fault, m)) return false;
    // Records of other models of the catalogue are not built in.
    if (m.id == kCivilModelId) all.push_back(std::move(m));
    return true;
  });
  if (!ok) return IndexRead{std::nullopt, record_fault_text(text, fault)};
  return IndexRead{std::move(all), {}};
}

ModelIndex index_or_panic(std::string_view text) {
  IndexRead read = read_model_index(text);
  if (!read.index) panic("the bundled index is valid: " + read.fault);
  return std::move(*read.index);
}

const ModelIndex& load_model_index() {
  // A function-local static: the first caller reads, the others wait.
  static const ModelIndex index = index_or_panic(embedded::model_index_json());
  return index;
}

// Reads the card once per position. The reference stays valid because the slots are static and the
// vector is not resized. Other threads asking for the same position wait in call_once until the
// card is stored; other positions have their own flag.
const ModelData& load_model_card(std::size_t position) {
  struct Slot {
    std::once_flag once;
    ModelData card;
  };
  // A once_flag can be neither copied nor moved, so the vector must be made at its full size; code
  // that grew it later would not compile.
  static std::vector<Slot> slots(built_in_models().size());
  if (position >= slots.size()) panic("a built-in model position is below the list's length");
  Slot& slot = slots[position];
  std::call_once(slot.once, [&] {
    CardRead read = read_model_card(built_in_models()[position].card_text);
    // A card that does not read leaves the empty card: pages then show no card texts.
    if (read.card) slot.card = std::move(*read.card);
  });
  return slot.card;
}

const CapData* find_cap_data(std::string_view model_id, std::string_view cap_id) {
  if (model_id != kCivilModelId) return nullptr;
  // Position 0 is the civil model because the built-in list has it as its first and only entry.
  // The returned pointer reaches into the shared card and so stays valid after the call; an
  // unreadable card has no caps, so the lookup then ends in null.
  const ModelData& card = load_model_card(0);
  const auto it = card.caps.find(std::string(cap_id));
  return it == card.caps.end() ? nullptr : &it->second;
}

std::optional<std::string> first_card_question(const ModelData& card, const std::vector<IndexEntry>& entries) {
  for (const IndexEntry& e : entries) {
    const auto it = card.caps.find(e.id);
    if (it != card.caps.end() && !it->second.question.empty()) return it->second.question;
  }
  return std::nullopt;
}

std::optional<std::string> worked_example_question(std::string_view model_id) {
  if (model_id != kCivilModelId) return std::nullopt;
  const ModelData& card = load_model_card(0);  // the card before the index
  for (const IndexModel& m : load_model_index()) {
    if (m.id != model_id) continue;
    std::vector<IndexEntry> entries;
    // Joins the topics into one list, so a topic whose capabilities have no question passes the
    // search on to the next topic.
    for (const IndexTopic& t : m.topics) entries.insert(entries.end(), t.caps.begin(), t.caps.end());
    return first_card_question(card, entries);
  }
  return std::nullopt;
}

} // namespace zu::desktop
