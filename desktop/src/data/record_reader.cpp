//===- record_reader.cpp - Strict typed records read from a JSON text -----===//

#include "data/record_reader.h"

#include <cstdint>
#include <string>

#include "zu/base/utf8.h"

namespace zu::desktop {

// Walks a JSON text that has already been accepted and hands out its values one at a time, keeping
// the byte position for faults. Because open runs json_parse over the whole text first, the other
// methods rely on its structure and test only for the expected kind. They share one position: the
// begin and next methods bring it to a value, which the caller must read or skip before the next
// step. record_fault_text turns a byte position into line and column.
std::string record_fault_text(std::string_view text, const RecordFault& fault) {
  if (fault.at == kFaultPlaced) return fault.description;
  std::size_t line = 1;
  std::size_t line_start = 0;
  const std::size_t at = fault.at < text.size() ? fault.at : text.size();
  for (std::size_t i = 0; i < at; ++i)
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  // Columns start at 1 and count characters, not bytes: with two spaces and then the fault on the
  // second line, the two characters before it give column 3.
  const std::size_t column = utf8_length(text.substr(line_start, at - line_start)) + 1;
  return fault.description + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::optional<RecordCursor> RecordCursor::open(std::string_view text, RecordFault& fault) {
  JsonRead read = json_parse(text);
  if (!read.ok()) {
    // The JSON module states its own position; keep its words and place.
    fault.description = json_error_text(read.error());
    fault.at = kFaultPlaced;
    return std::nullopt;
  }
  // The cursor keeps a view, so `text` has to outlive it.
  RecordCursor c(text);
  c.skip_ws();
  return c;
}

void RecordCursor::skip_ws() {
  while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
}

JsonKind RecordCursor::peek() {
  skip_ws();
  switch (s_[pos_]) {
    case '{': return JsonKind::Object;
    case '[': return JsonKind::Array;
    case '"': return JsonKind::String;
    case 't':
    case 'f': return JsonKind::Bool;
    case 'n': return JsonKind::Null;
    default: return JsonKind::Number;
  }
}

std::size_t RecordCursor::string_end(std::size_t open) const {
  // Stepping two bytes over a backslash keeps an escaped quote from ending the string: for
  // `"a\"b"` with open at 0, i goes 1, 2, 4, 5 and the result is 6.
  std::size_t i = open + 1;
  while (s_[i] != '"') i += s_[i] == '\\' ? 2 : 1;  // the text is valid: every escape is complete
  return i + 1;
}

void RecordCursor::skip_value() {
  skip_ws();
  const char c = s_[pos_];
  if (c == '"') {
    pos_ = string_end(pos_);
    return;
  }
  if (c != '{' && c != '[') {
    while (pos_ < s_.size() && s_[pos_] != ',' && s_[pos_] != '}' && s_[pos_] != ']' && s_[pos_] != ' ' &&
           s_[pos_] != '\t' && s_[pos_] != '\n' && s_[pos_] != '\r')
      ++pos_;
    return;
  }
  // Nesting is bounded by the JSON module's check; a depth count suffices.
  std::size_t depth = 0;
  do {
    const char d = s_[pos_];
    if (d == '"') {
      pos_ = string_end(pos_);
      // Jumps to the loop condition; depth is at least 1 here, as the first byte was a bracket.
      // Strings are passed whole so that brackets inside them are not counted.
      continue;
    }
    if (d == '{' || d == '[') ++depth;
    if (d == '}' || d == ']') --depth;
    ++pos_;
  } while (depth > 0);
}

RecordFault RecordCursor::wrong_type(std::string_view expected) {
  static constexpr const char* kNames[] = {"null", "a boolean", "a number", "a string", "an array", "an object"};
  // peek also moves past white space, so pos_ below is the value's first byte. The numeric value
  // of the kind picks the name, so the table must follow the order of JsonKind.
  const JsonKind k = peek();
  return RecordFault{"invalid type: " + std::string(kNames[static_cast<int>(k)]) + ", expected " + std::string(expected),
                     pos_};
}

bool RecordCursor::read_string(std::string& out, RecordFault& fault) {
  if (peek() != JsonKind::String) {
    fault = wrong_type("a string");
    return false;
  }
  const std::size_t end = string_end(pos_);
  JsonRead read = json_parse(s_.substr(pos_, end - pos_));
  out = read.value().as_string();  // a string of a valid text: always reads
  pos_ = end;
  return true;
}

bool RecordCursor::read_u8(std::uint8_t& out, RecordFault& fault) {
  if (peek() != JsonKind::Number) {
    fault = wrong_type("an integer from 0 to 255");
    return false;
  }
  const std::size_t start = pos_;
  skip_value();
  const std::optional<std::int64_t> v = json_number_to_i64(s_.substr(start, pos_ - start));
  if (!v || *v < 0 || *v > 255) {
    fault = RecordFault{"invalid value: " + std::string(s_.substr(start, pos_ - start)) +
                            ", expected an integer from 0 to 255",
                        start};
    return false;
  }
  out = static_cast<std::uint8_t>(*v);
  return true;
}

bool RecordCursor::read_any(JsonValue& out, RecordFault& /*fault*/) {
  skip_ws();
  const std::size_t start = pos_;
  skip_value();
  JsonRead read = json_parse(s_.substr(start, pos_ - start));
  out = std::move(read.value());
  return true;
}

bool RecordCursor::begin_object(RecordFault& fault) {
  if (peek() != JsonKind::Object) {
    fault = wrong_type("an object");
    return false;
  }
  ++pos_;
  return true;
}

bool RecordCursor::next_key(std::string& key, std::size_t& key_at) {
  skip_ws();
  // The comma is consumed at the start of the next call, not after the value, so the first member
  // and later ones share this path, and an empty object goes straight to the brace.
  if (s_[pos_] == ',') {
    ++pos_;
    skip_ws();
  }
  if (s_[pos_] == '}') {
    ++pos_;
    return false;
  }
  key_at = pos_;
  RecordFault unused;  // a key of a valid text is always a string
  read_string(key, unused);
  skip_ws();
  ++pos_;  // the colon
  return true;
}

bool RecordCursor::begin_array(RecordFault& fault) {
  if (peek() != JsonKind::Array) {
    fault = wrong_type("an array");
    return false;
  }
  ++pos_;
  return true;
}

bool RecordCursor::next_item() {
  skip_ws();
  if (s_[pos_] == ',') {
    ++pos_;
    skip_ws();
  }
  if (s_[pos_] == ']') {
    ++pos_;
    return false;
  }
  return true;
}

} // namespace zu::desktop
