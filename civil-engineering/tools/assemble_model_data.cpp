//===- assemble_model_data.cpp - Build the one-line civil model data text ---===//
//
// Usage: assemble_model_data OUTPUT SOURCE...
//
// Each SOURCE is a JSON object. The objects are merged key by key (nested
// objects merge recursively; any other repeated key is an error), then two
// members are reshaped:
//   "procedures": an object from capability key to record becomes the list of
//                 records in key order (each record's own "key" must match);
//   "forms":      an object from capability key to a list of documented
//                 questions becomes one list, the capabilities in key order.
// The result is written on one line with the keys of every object sorted and
// the separators ", " and ": ", as Python's json.dumps(sort_keys=True) writes.
//
// Number and string texts are copied byte for byte: the reader keeps each
// number's text, so "0.0002" stays "0.0002" and "6.0" stays "6.0". A string
// is written back with the writer's escapes; a source escape that the writer
// would write differently ("\/", "\u00e9", "\u000a") is refused, so no string
// ever leaves in another form than it came. Keys are ordered by their UTF-8
// bytes, which is code-point order.
//===----------------------------------------------------------------------===//

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/base/json.h"

namespace {

using zu::JsonKind;
using zu::JsonMember;
using zu::JsonValue;

struct AssemblyError {
  std::string message;
};

// The escape sequences of a JSON text in the order written. The text has
// been read, so every backslash opens an escape inside a string.
std::vector<std::string_view> escapes(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = text.find('\\'); i != std::string_view::npos; i = text.find('\\', i)) {
    const std::size_t len = text[i + 1] == 'u' ? 6 : 2;
    out.push_back(text.substr(i, len));
    i += len;
  }
  return out;
}

// Refuses a source whose strings would not be written back byte for byte.
// The writer copies every unescaped character as it is, so the strings keep
// their bytes exactly when the escapes, in order, are those it writes.
void check_escapes(std::string_view source, const JsonValue& read, const std::string& name) {
  const std::vector<std::string_view> written = escapes(source);
  if (written.empty()) return;
  const std::string rewritten = zu::json_write(read);
  const std::vector<std::string_view> canonical = escapes(rewritten);
  for (std::size_t k = 0; k < written.size(); ++k)
    if (k >= canonical.size() || written[k] != canonical[k])
      throw AssemblyError{name + ": the escape " + std::string(written[k]) +
                          " would not be copied as written; write the character as the output does"};
}

JsonValue read_source(const std::string& text, const std::string& name) {
  zu::JsonReadOptions options;
  options.max_bytes = std::numeric_limits<std::size_t>::max();
  options.duplicates = zu::DuplicateKeys::Reject;
  zu::JsonRead read = zu::json_parse(text, options);
  if (!read.ok()) {
    const zu::JsonError& e = read.error();
    std::string what = e.description;
    // The reader's own words for a repeated key; this tool has always said
    // "repeated key" and its messages stay as they were.
    constexpr std::string_view kDuplicate = "duplicate key ";
    if (what.compare(0, kDuplicate.size(), kDuplicate) == 0) what = "repeated key " + what.substr(kDuplicate.size());
    throw AssemblyError{name + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + what};
  }
  check_escapes(text, read.value(), name);
  return std::move(read.value());
}

JsonValue* find_member(JsonValue& obj, const std::string& key) {
  for (JsonMember& m : obj.members())
    if (m.key == key) return &m.value;
  return nullptr;
}

void merge_into(JsonValue& into, JsonValue from, const std::string& path) {
  for (JsonMember& m : from.members()) {
    JsonValue* existing = find_member(into, m.key);
    if (!existing) {
      into.members().push_back(std::move(m));
      continue;
    }
    std::string sub = path.empty() ? m.key : path + "." + m.key;
    if (!existing->is_object() || !m.value.is_object()) throw AssemblyError{"\"" + sub + "\" is given twice"};
    merge_into(*existing, std::move(m.value), sub);
  }
}

// Keys are distinct (the reader refuses repeats, the merge joins them), so
// the order is total; std::string compares bytes as unsigned.
void sort_members(JsonValue& v) {
  if (v.is_object()) {
    std::sort(v.members().begin(), v.members().end(),
              [](const JsonMember& a, const JsonMember& b) { return a.key < b.key; });
    for (JsonMember& m : v.members()) sort_members(m.value);
  } else if (v.is_array()) {
    for (JsonValue& item : v.items()) sort_members(item);
  }
}

// "procedures": {key: record} -> [record, ...] in key order (members already sorted).
void flatten_procedures(JsonValue& top) {
  JsonValue* procs = find_member(top, "procedures");
  if (!procs) return;
  if (!procs->is_object()) throw AssemblyError{"\"procedures\" must be an object from key to record"};
  std::vector<JsonValue> list;
  for (JsonMember& m : procs->members()) {
    const JsonValue* key = m.value.is_object() ? m.value.find("key") : nullptr;
    if (!key || !key->is_string() || key->as_string() != m.key)
      throw AssemblyError{"the record under \"" + m.key + "\" does not carry that key"};
    list.push_back(std::move(m.value));
  }
  *procs = JsonValue::array(std::move(list));
}

// "forms": {key: [question, ...]} -> one list, capabilities in key order.
void flatten_forms(JsonValue& top) {
  JsonValue* forms = find_member(top, "forms");
  if (!forms) return;
  if (!forms->is_object()) throw AssemblyError{"\"forms\" must be an object from key to a list of questions"};
  std::vector<JsonValue> list;
  for (JsonMember& m : forms->members()) {
    if (!m.value.is_array()) throw AssemblyError{"the questions of \"" + m.key + "\" must be a list"};
    for (JsonValue& item : m.value.items()) list.push_back(std::move(item));
  }
  *forms = JsonValue::array(std::move(list));
}

bool read_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: assemble_model_data OUTPUT SOURCE...\n";
    return 2;
  }
  JsonValue top = JsonValue::object();
  try {
    for (int i = 2; i < argc; ++i) {
      std::string text;
      if (!read_file(argv[i], text)) {
        std::cerr << "cannot read " << argv[i] << "\n";
        return 1;
      }
      JsonValue v = read_source(text, argv[i]);
      if (!v.is_object()) throw AssemblyError{std::string(argv[i]) + ": the source must be a JSON object"};
      merge_into(top, std::move(v), "");
    }
    sort_members(top);
    flatten_procedures(top);
    flatten_forms(top);
  } catch (const AssemblyError& e) {
    std::cerr << e.message << "\n";
    return 1;
  }
  const std::string out = zu::json_write(top, zu::JsonLayout::Spaced);
  // Write through a temporary name so a failed run never leaves a half file
  // that the build would take as up to date.
  std::string tmp = std::string(argv[1]) + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << out;
    if (!f) {
      std::cerr << "cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[1]) != 0) {
    std::cerr << "cannot rename " << tmp << "\n";
    return 1;
  }
  return 0;
}
