//===- record_reader.h - Strict typed records read from a JSON text ---------===//
//
// The built-in card and index are read as typed records: a key repeated in a
// record, a missing required key or a value of the wrong JSON type is a
// fault, while a key repeated in a map keeps its last value. The ordered JSON
// value cannot tell those apart once read (it has already merged the
// repeats), so the text is first checked by the JSON module and then walked
// by this cursor, which sees every key as written and knows where it stands
// for the fault's line and column. Strings and generic values are decoded by
// the JSON module itself; the cursor only finds their extent.
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zu/base/json.h"

namespace zu::desktop {

// A fault of a record: what went wrong and the byte where it was seen, or
// kFaultPlaced when the description already states its place.
inline constexpr std::size_t kFaultPlaced = static_cast<std::size_t>(-1);
struct RecordFault {
  std::string description;
  std::size_t at = 0;
};

// "{description} at line {line} column {column}" for a fault in `text`, the
// column counting characters as the JSON module does.
std::string record_fault_text(std::string_view text, const RecordFault& fault);

// Walks one JSON text that json_parse has accepted. Every read either
// succeeds and moves past the value, or records the fault and returns a
// failure; after a fault the cursor must not be used further.
class RecordCursor {
 public:
  // Checks the whole text with the JSON module first (nesting and size
  // bounds included); a text it refuses gives that fault.
  static std::optional<RecordCursor> open(std::string_view text, RecordFault& fault);

  // The kind of the next value.
  JsonKind peek();
  std::size_t position() const { return pos_; }

  bool read_string(std::string& out, RecordFault& fault);
  // A number text that reads as an integer from 0 to 255.
  bool read_u8(std::uint8_t& out, RecordFault& fault);
  // Any value, decoded by the JSON module.
  bool read_any(JsonValue& out, RecordFault& fault);
  void skip_value();

  // Objects: begin, then next_key until it returns false (the closing brace
  // was consumed); the caller reads or skips each member's value.
  bool begin_object(RecordFault& fault);
  bool next_key(std::string& key, std::size_t& key_at);
  // Arrays: begin, then next_item until it returns false.
  bool begin_array(RecordFault& fault);
  bool next_item();

  // A fault of the wrong type at the next value.
  RecordFault wrong_type(std::string_view expected);

 private:
  explicit RecordCursor(std::string_view text) : s_(text) {}
  void skip_ws();
  std::size_t string_end(std::size_t open) const;  // past the closing quote

  std::string_view s_;
  std::size_t pos_ = 0;
};

} // namespace zu::desktop
