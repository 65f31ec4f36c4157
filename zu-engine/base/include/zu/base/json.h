//===- json.h - Ordered JSON values that keep every number's text -------------===//
//
// The one JSON module of the program. A JsonValue keeps object members in the
// order they were written and each number as the exact text it was written
// with ("2.50", "-0" and "1e400" stay as they are): cache keys compare those
// texts byte for byte and answers show them unchanged. The reader is strict
// RFC 8259 JSON with bounded nesting and input size; it never throws, and its
// errors carry a description with a 1-based line and column.
//
// A leaf module: it includes nothing of the runtime or the engine.
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace zu {

enum class JsonKind : std::uint8_t { Null, Bool, Number, String, Array, Object };

struct JsonMember;

class JsonValue {
 public:
  JsonValue() = default;  // null
  // Copied, moved and destroyed in json.cpp alone: the payload's variant
  // instantiates a constructor per alternative at each depth of its union,
  // code every file that handles values would otherwise compile again.
  JsonValue(const JsonValue&);
  JsonValue(JsonValue&&) noexcept;
  JsonValue& operator=(const JsonValue&);
  JsonValue& operator=(JsonValue&&) noexcept;
  ~JsonValue();

  static JsonValue null();
  static JsonValue boolean(bool b);
  // The caller guarantees that `text` is a valid JSON number.
  static JsonValue number(std::string text);
  static JsonValue string(std::string utf8);
  // Overloads rather than `= {}` defaults: a default argument would need the
  // element type complete inside this class (clang instantiates it there).
  static JsonValue array();
  static JsonValue array(std::vector<JsonValue> items);
  // The caller guarantees distinct keys (set() keeps them distinct).
  static JsonValue object();
  static JsonValue object(std::vector<JsonMember> members);

  JsonKind kind() const { return kind_; }
  bool is_null() const { return kind_ == JsonKind::Null; }
  bool is_bool() const { return kind_ == JsonKind::Bool; }
  bool is_number() const { return kind_ == JsonKind::Number; }
  bool is_string() const { return kind_ == JsonKind::String; }
  bool is_array() const { return kind_ == JsonKind::Array; }
  bool is_object() const { return kind_ == JsonKind::Object; }

  // Each accessor checks the kind and panics on a mismatch.
  bool as_bool() const;
  const std::string& number_text() const;
  const std::string& as_string() const;
  const std::vector<JsonValue>& items() const;
  std::vector<JsonValue>& items();
  const std::vector<JsonMember>& members() const;
  std::vector<JsonMember>& members();

  // The value of the member `key` of an object; null for a missing key and
  // for a value that is not an object.
  const JsonValue* find(std::string_view key) const;
  // The text of the member `key`; empty when it is absent or not a string,
  // or when this is not an object.
  std::string string_member(std::string_view key) const;

  // On an object: replaces the value of an existing member in its place, or
  // appends a new member. This is how duplicate keys collapse: the last value
  // wins and the first position stays.
  void set(std::string key, JsonValue value);

  // Deep equality; numbers compare by their text.
  friend bool operator==(const JsonValue& a, const JsonValue& b);

 private:
  void check(JsonKind k) const;

  // One payload at a time keeps a value small (a large array of numbers
  // costs one slot per element): the text holds a number's text or a
  // string.
  JsonKind kind_ = JsonKind::Null;
  std::variant<std::monostate, bool, std::string, std::vector<JsonValue>, std::vector<JsonMember>> p_;
};

struct JsonMember {
  std::string key;
  JsonValue value;

  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

inline JsonValue JsonValue::null() { return JsonValue(); }

// A JSON null that lives as long as the program, for a reader to point at
// where a member is missing; made at its first use, not before main.
const JsonValue& json_null_value();

// Finds members of an object under construction by key: a scan while the
// object is small, a hash index once it has grown, so building an object of
// n members with repeated keys stays linear. The members vector is the
// caller's; every push_back must go through add().
class JsonMemberIndex {
 public:
  // The position of `key` among `members`, or members.size() when absent.
  std::size_t find(const std::vector<JsonMember>& members, const std::string& key);
  void add(std::vector<JsonMember>& members, std::string key, JsonValue value);

 private:
  static constexpr std::size_t kHashFrom = 16;
  std::unordered_map<std::string, std::size_t> index_;
};

// [SECTION] Reading

// A reader error. `line` and `column` are 1-based (the column counts
// characters, not bytes); line 0 means the error has no position (the text
// is too large to read at all).
struct JsonError {
  std::string description;
  std::uint32_t line = 0;
  std::uint32_t column = 0;

  friend bool operator==(const JsonError&, const JsonError&) = default;
};

// "{description} at line {line} column {column}", or the description alone
// for line 0.
std::string json_error_text(const JsonError& e);

enum class DuplicateKeys : std::uint8_t {
  KeepLast,  // a repeated key replaces the earlier value in its place
  Reject,    // a repeated key is a read error (strict records)
};

struct JsonReadOptions {
  // The built-in model data is about half a megabyte; outside texts (control
  // lines, scripts, requests) are far smaller. The bound also caps memory: a
  // text of tiny values costs about 24 times its size once read.
  std::size_t max_bytes = std::size_t{8} << 20;
  // Arrays and objects nested deeper than this are refused, which also
  // bounds the reader's recursion.
  unsigned max_depth = 128;
  DuplicateKeys duplicates = DuplicateKeys::KeepLast;
};

class [[nodiscard]] JsonRead {
 public:
  JsonRead(JsonValue v) : v_(std::in_place_index<0>, std::move(v)) {}  // NOLINT: implicit by design
  JsonRead(JsonError e) : v_(std::in_place_index<1>, std::move(e)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  JsonValue& value() { return std::get<0>(v_); }
  const JsonValue& value() const { return std::get<0>(v_); }
  const JsonError& error() const { return std::get<1>(v_); }

 private:
  std::variant<JsonValue, JsonError> v_;
};

// Reads one JSON value; white space may surround it, nothing else may
// follow. Strings must be valid UTF-8 and may not hold raw control
// characters; a \u escape must not leave a surrogate unpaired.
JsonRead json_parse(std::string_view text, const JsonReadOptions& options = {});

// [SECTION] Writing

enum class JsonLayout : std::uint8_t {
  Compact,  // no blanks at all: {"a":1,"b":[1,2]}
  Spaced,   // ", " and ": " as separators, no line breaks: {"a": 1, "b": [1, 2]}
  // One member or element a line, indented by two spaces a level, ": "
  // after keys; empty arrays and objects stay "[]" and "{}" (files that
  // people read).
  Indented,
};

std::string json_write(const JsonValue& v, JsonLayout layout = JsonLayout::Compact);
void json_write_to(std::string& out, const JsonValue& v, JsonLayout layout = JsonLayout::Compact);

// A string as a JSON string literal: quotation mark and reverse solidus
// escaped, \b \f \n \r \t for those controls, \u00xx (lower-case hex) for
// the other controls below U+0020, every other character as it is.
void json_write_string(std::string& out, std::string_view utf8);

// [SECTION] Number texts

// A finite double as the shortest decimal text that reads back as the same
// double, always holding a "." or an "e": 3.0, 0.00001, 1e-6, 1.5e+20,
// 1000000000000000.0 (fixed notation up to 16 integer digits, "0.000ddd"
// down to 1e-5, exponent notation outside). Negative zero becomes 0.0.
// Precondition: x is finite.
std::string json_double_text(double x);

// A finite single-precision value as the shortest decimal text that reads
// back as the same single-precision value (not the same double: 1279.6f is
// "1279.6", not "1279.5999755859375"), laid out as json_double_text lays out
// a double: "1280.0", "0.1", "1e+20", "1e-45". Negative zero becomes 0.0.
// Precondition: x is finite.
std::string json_float_text(float x);

// A single-precision value as a JSON number in the text above; null when it
// is not finite, which JSON cannot write.
JsonValue json_float(float x);

// A number text read as a signed 64-bit integer: an optional sign followed
// only by decimal digits, within range. "-0" gives 0; "3.0" and "1e2" give
// nothing.
std::optional<std::int64_t> json_number_to_i64(std::string_view text);

// A JSON number text read as the nearest double: a magnitude beyond the
// double range gives an infinity, one below it a zero of the same sign.
// Nothing for a text that is not a JSON number.
std::optional<double> json_number_to_double(std::string_view text);

// The double of a JSON number when it is finite; nothing for another type
// or a number beyond the double range (and for a null pointer).
std::optional<double> json_finite_number(const JsonValue& v);
std::optional<double> json_finite_number(const JsonValue* v);

// Whether `text` is exactly one JSON number (RFC 8259 grammar).
bool is_json_number_text(std::string_view text);

} // namespace zu
