//===- json.cpp - The ordered JSON value and its reader -----------------------===//
//
// A small recursive-descent reader of our own rather than a general library:
// it keeps every number as the text it was written with (a general parser
// hands integers over as converted values, which loses "-0"), keeps members
// in order with one policy for repeated keys, and reports its errors as
// values with a character-counted line and column instead of exceptions.
//
#include "zu/base/json.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "zu/base/panic.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu {

// [SECTION] The value

JsonValue::JsonValue(const JsonValue&) = default;
JsonValue::JsonValue(JsonValue&&) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue&) = default;
JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;
JsonValue::~JsonValue() = default;

JsonValue JsonValue::boolean(bool b) {
  JsonValue v;
  v.kind_ = JsonKind::Bool;
  v.p_ = b;
  return v;
}

// The assert is compiled out under NDEBUG, and the text is then stored unchecked, so callers must
// pass only texts that is_json_number_text accepts.
JsonValue JsonValue::number(std::string text) {
  assert(is_json_number_text(text) && "the writer copies number texts as they are");
  JsonValue v;
  v.kind_ = JsonKind::Number;
  v.p_ = std::move(text);
  return v;
}

JsonValue JsonValue::string(std::string utf8) {
  JsonValue v;
  v.kind_ = JsonKind::String;
  v.p_ = std::move(utf8);
  return v;
}

JsonValue JsonValue::array() { return array(std::vector<JsonValue>{}); }

JsonValue JsonValue::array(std::vector<JsonValue> items) {
  JsonValue v;
  v.kind_ = JsonKind::Array;
  v.p_ = std::move(items);
  return v;
}

JsonValue JsonValue::object() { return object(std::vector<JsonMember>{}); }

JsonValue JsonValue::object(std::vector<JsonMember> members) {
  JsonValue v;
  v.kind_ = JsonKind::Object;
  v.p_ = std::move(members);
  return v;
}

// Each accessor below calls this before std::get. Number and String both keep a std::string in p_,
// so only kind_ can tell them apart.
void JsonValue::check(JsonKind k) const {
  if (kind_ != k) panic("JSON value of the wrong kind");
}

using JsonItems = std::vector<JsonValue>;
using JsonMembers = std::vector<JsonMember>;

bool JsonValue::as_bool() const { check(JsonKind::Bool); return std::get<bool>(p_); }
const std::string& JsonValue::number_text() const { check(JsonKind::Number); return std::get<std::string>(p_); }
const std::string& JsonValue::as_string() const { check(JsonKind::String); return std::get<std::string>(p_); }
const JsonItems& JsonValue::items() const { check(JsonKind::Array); return std::get<JsonItems>(p_); }
JsonItems& JsonValue::items() { check(JsonKind::Array); return std::get<JsonItems>(p_); }
const JsonMembers& JsonValue::members() const { check(JsonKind::Object); return std::get<JsonMembers>(p_); }
JsonMembers& JsonValue::members() { check(JsonKind::Object); return std::get<JsonMembers>(p_); }

// Returns nullptr both for a missing key and for a value that is no object, so lookups need no
// kind check first. The pointer leads into the member vector, and a later set() that appends may
// invalidate it.
const JsonValue* JsonValue::find(std::string_view key) const {
  if (kind_ != JsonKind::Object) return nullptr;
  for (const JsonMember& m : std::get<JsonMembers>(p_))
    if (m.key == key) return &m.value;
  return nullptr;
}

// A missing key, a member of another kind and a member holding "" all give the same empty string.
std::string JsonValue::string_member(std::string_view key) const {
  const JsonValue* v = find(key);
  return v && v->is_string() ? v->as_string() : std::string();
}

// A replaced value keeps its member's place in the order, while a new key goes to the end. On
// anything but an object, members() panics.
void JsonValue::set(std::string key, JsonValue value) {
  for (JsonMember& m : members()) {
    if (m.key == key) {
      m.value = std::move(value);
      return;
    }
  }
  members().push_back({std::move(key), std::move(value)});
}

// The kinds must be compared too, since the number 1 and the string "1" hold equal payloads.
// Numbers compare as texts, so 1 and 1.0 differ, and object members must come in the same order.
bool operator==(const JsonValue& a, const JsonValue& b) { return a.kind_ == b.kind_ && a.p_ == b.p_; }

// Returns the position of the key, or members.size() when it is absent. Small objects are scanned
// directly; the hash index is built on the first lookup at kHashFrom members or more. From then on
// members must be appended through add(), because one pushed directly would not be found.
std::size_t JsonMemberIndex::find(const std::vector<JsonMember>& members, const std::string& key) {
  if (members.size() < kHashFrom) {
    for (std::size_t k = 0; k < members.size(); ++k)
      if (members[k].key == key) return k;
    return members.size();
  }
  // An empty index means "not built yet". emplace keeps the first entry for a key, so a repeated
  // key resolves to its earliest position, as the scan above does.
  if (index_.empty())
    for (std::size_t k = 0; k < members.size(); ++k) index_.emplace(members[k].key, k);
  auto it = index_.find(key);
  return it != index_.end() ? it->second : members.size();
}

// Does not look for the key itself, so the caller calls find() first. The index entry is made
// before the push, while members.size() is still the new member's position and the key has not yet
// been moved away.
void JsonMemberIndex::add(std::vector<JsonMember>& members, std::string key, JsonValue value) {
  if (!index_.empty()) index_.emplace(key, members.size());
  members.push_back({std::move(key), std::move(value)});
}

std::string json_error_text(const JsonError& e) {
  if (e.line == 0) return e.description;
  return e.description + " at line " + std::to_string(e.line) + " column " + std::to_string(e.column);
}

// [SECTION] Number texts

namespace {


// Length of the JSON number at the start of `s`, 0 when there is none; then
// `broke_at` is the index where the grammar failed (s.size() when the text
// ran out). A leading zero followed by a digit is no number ("01").
std::size_t scan_number(std::string_view s, std::size_t* broke_at = nullptr) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  // Captures i by reference, so it reports the index reached when it is called: "-x" breaks at 1,
  // and "1." breaks at 2, which is the size of the text.
  const auto fail = [&] {
    if (broke_at) *broke_at = i;
    return std::size_t{0};
  };
  if (i < n && s[i] == '-') ++i;
  if (i >= n || !is_ascii_digit(s[i])) return fail();
  if (s[i] == '0') {
    ++i;
    if (i < n && is_ascii_digit(s[i])) return fail();
  } else {
    while (i < n && is_ascii_digit(s[i])) ++i;
  }
  if (i < n && s[i] == '.') {
    ++i;
    if (i >= n || !is_ascii_digit(s[i])) return fail();
    while (i < n && is_ascii_digit(s[i])) ++i;
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= n || !is_ascii_digit(s[i])) return fail();
    while (i < n && is_ascii_digit(s[i])) ++i;
  }
  // Stops at the first character that cannot continue the number, so "1x" gives 1. Callers must
  // check what follows.
  return i;
}

}  // namespace

bool is_json_number_text(std::string_view text) {
  // Without the emptiness check an empty text would pass, since its scanned length 0 equals its
  // size.
  return !text.empty() && scan_number(text) == text.size();
}

// Looser than the JSON grammar in one way and stricter in another: a leading "+" and leading zeros
// are taken ("+007" reads as 7), but a fraction or exponent is refused even when the value is
// whole ("1.0", "1e3").
std::optional<std::int64_t> json_number_to_i64(std::string_view text) {
  std::size_t start = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    start = 1;
  }
  if (start == text.size()) return std::nullopt;
  for (std::size_t i = start; i < text.size(); ++i)
    if (!is_ascii_digit(text[i])) return std::nullopt;
  // Accumulate negatively so that the minimum, whose magnitude has no
  // positive 64-bit form, reads too.
  std::int64_t v = 0;
  constexpr std::int64_t kMin = INT64_MIN;
  for (std::size_t i = start; i < text.size(); ++i) {
    int d = text[i] - '0';
    // Tested before the multiplication, because signed overflow is undefined. kMin / 10 is
    // -922337203685477580 and kMin % 10 is -8, so after those 18 digits a last digit of 8 still
    // fits and 9 does not.
    if (v < kMin / 10 || (v == kMin / 10 && d > -(kMin % 10))) return std::nullopt;
    v = v * 10 - d;
  }
  if (negative) return v;
  // "9223372036854775808" without a minus sign ends here: it was accumulated as kMin, whose
  // negation would overflow.
  if (v == kMin) return std::nullopt;
  return -v;
}

// Gives nullopt only for a text that is no JSON number or that from_chars rejects for a reason
// other than range. Too large a magnitude becomes an infinity and too small a one becomes zero,
// each with the written sign.
std::optional<double> json_number_to_double(std::string_view text) {
  // The grammar is checked first because from_chars also takes texts JSON does not allow, such as
  // "inf", "nan" and "01".
  if (!is_json_number_text(text)) return std::nullopt;
  const char* first = text.data();
  const char* last = first + text.size();
  const bool negative = text[0] == '-';
  double v = 0.0;
  auto [ptr, ec] = std::from_chars(first, last, v);
  if (ec == std::errc() && ptr == last) return v;
  if (ec != std::errc::result_out_of_range) return std::nullopt;

  // Out of range: the magnitude is beyond the largest double or below the
  // smallest. Which one follows from the decimal exponent of the first
  // non-zero digit, with the written exponent saturated.
  std::size_t i = negative ? 1 : 0;
  // int_len counts the integer digits, pos counts digits on both sides of the point, and lead is
  // the index of the first non-zero one among them, or -1 while none has been seen.
  long long int_len = 0, lead = -1, pos = 0;
  for (; i < text.size() && is_ascii_digit(text[i]); ++i, ++pos) {
    ++int_len;
    if (lead < 0 && text[i] != '0') lead = pos;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && is_ascii_digit(text[i]); ++i, ++pos)
      if (lead < 0 && text[i] != '0') lead = pos;
  }
  long long exp10 = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (text[i] == '+' || text[i] == '-') eneg = text[i++] == '-';
    for (; i < text.size(); ++i) {
      // Digits past the cap are skipped, so an exponent of any length cannot overflow; the value
      // stays below 10^10.
      if (exp10 < 1000000000) exp10 = exp10 * 10 + (text[i] - '0');
    }
    if (eneg) exp10 = -exp10;
  }
  if (lead < 0) return negative ? -0.0 : 0.0;  // all zeros never overflow
  // "12e400" has int_len 2 and lead 0, giving 2 - 1 - 0 + 400 = 401, an infinity. "0.001e-400" has
  // int_len 1 and lead 3, giving 1 - 1 - 3 - 400 = -403, a zero.
  const long long magnitude = int_len - 1 - lead + exp10;
  const double big = magnitude >= 0 ? HUGE_VAL : 0.0;
  return negative ? -big : big;
}

// A number that overflows, such as 1e999, gives nullopt just like a value of another kind; one
// that underflows passes as zero.
std::optional<double> json_finite_number(const JsonValue& v) {
  if (!v.is_number()) return std::nullopt;
  const std::optional<double> x = json_number_to_double(v.number_text());
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

// Takes a pointer so that the result of JsonValue::find can be passed on without a null check.
std::optional<double> json_finite_number(const JsonValue* v) {
  if (v == nullptr) return std::nullopt;
  return json_finite_number(*v);
}

// [SECTION] The reader

namespace {

// Reads one text once. The read_ methods share pos_ and return false as soon as an error is
// recorded, and each caller passes that false upward until run() returns error_. On success they
// leave pos_ just past what they read.
class Reader {
 public:
  Reader(std::string_view text, const JsonReadOptions& opts) : s_(text), opts_(opts) {}

  JsonRead run() {
    skip_ws();
    JsonValue v;
    if (!read_value(v, 0)) return error_;
    skip_ws();
    if (pos_ < s_.size()) {
      fail("trailing characters after the JSON value");
      return error_;
    }
    return v;
  }

 private:
  bool at_end() const { return pos_ >= s_.size(); }
  char peek() const { return s_[pos_]; }

  void skip_ws() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  // Records the first error at the current position and returns false.
  bool fail(std::string description) { return fail_at(pos_, std::move(description)); }

  bool fail_at(std::size_t at, std::string description) {
    if (!failed_) {
      failed_ = true;
      error_.description = std::move(description);
      std::uint32_t line = 1;
      std::size_t line_start = 0;
      const std::size_t end = std::min(at, s_.size());
      for (std::size_t i = 0; i < end; ++i) {
        if (s_[i] == '\n') {
          ++line;
          line_start = i + 1;
        }
      }
      // Columns count characters, not bytes.
      error_.line = line;
      error_.column = static_cast<std::uint32_t>(1 + utf8_length(s_.substr(line_start, end - line_start)));
    }
    return false;
  }

  // depth is the number of arrays and objects around this value: 0 at the top, and one more is
  // passed on entering a container. Callers skip white space first, as none is skipped here.
  bool read_value(JsonValue& out, unsigned depth) {
    if (at_end()) return fail("unexpected end of text");
    switch (peek()) {
      case '{': return read_object(out, depth + 1);
      case '[': return read_array(out, depth + 1);
      case '"': {
        std::string s;
        if (!read_string(s)) return false;
        out = JsonValue::string(std::move(s));
        return true;
      }
      case 't': return read_literal("true", JsonValue::boolean(true), out);
      case 'f': return read_literal("false", JsonValue::boolean(false), out);
      case 'n': return read_literal("null", JsonValue::null(), out);
      default: break;
    }
    if (peek() == '-' || is_ascii_digit(peek())) return read_number(out);
    return fail("expected a JSON value");
  }

  bool read_literal(std::string_view word, JsonValue v, JsonValue& out) {
    for (std::size_t i = 0; i < word.size(); ++i) {
      // A text that ends inside the word, such as "tru", is reported as cut short at its end. A
      // wrong letter is reported at the word's start, since pos_ has not moved yet.
      if (pos_ + i >= s_.size()) return fail_at(s_.size(), "unexpected end of text");
      if (s_[pos_ + i] != word[i]) return fail("expected a JSON value");
    }
    // A literal run on into letters or digits ("trueish") is no literal.
    std::size_t end = pos_ + word.size();
    if (end < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[end]);
      if (std::isalnum(c) || c == '_') return fail("expected a JSON value");
    }
    pos_ = end;
    out = std::move(v);
    return true;
  }

  bool read_number(JsonValue& out) {
    std::size_t broke_at = 0;
    std::size_t n = scan_number(s_.substr(pos_), &broke_at);
    if (n == 0) {
      // A grammar break at the very end means the number was cut short, as in "-" or "1e".
      // Anywhere else the offending character is reported, so "-x" points at the x.
      if (pos_ + broke_at >= s_.size()) return fail_at(s_.size(), "unexpected end of text");
      return fail_at(pos_ + broke_at, "invalid number");
    }
    const std::size_t end = pos_ + n;
    // A number must end at a delimiter: "1x" and "0.5.1" are no numbers.
    if (end < s_.size()) {
      char c = s_[end];
      if (is_ascii_digit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-' ||
          std::isalpha(static_cast<unsigned char>(c)))
        return fail_at(end, "invalid number");
    }
    // The text is copied exactly as written, so "1.50" and "-0" keep their form when written out
    // again.
    out = JsonValue::number(std::string(s_.substr(pos_, n)));
    pos_ = end;
    return true;
  }

  static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hex digits after "\u" at pos_; -1 after recording an error.
  long read_hex4() {
    long v = 0;
    for (int k = 0; k < 4; ++k) {
      // The comma operator records the error and then yields -1; returning fail()'s false directly
      // would read as the code point 0.
      if (pos_ >= s_.size()) return fail("unexpected end of text"), -1;
      int h = hex_value(s_[pos_]);
      if (h < 0) return fail("invalid \\u escape in a string"), -1;
      v = v * 16 + h;
      ++pos_;
    }
    return v;
  }



  // Serves both keys and values. pos_ must be on the opening quotation mark, and out must be
  // empty, because the decoded bytes are appended to it.
  bool read_string(std::string& out) {
    ++pos_;  // the opening quotation mark
    for (;;) {
      // Fast path: copy a run of plain characters at once.
      std::size_t run = pos_;
      while (run < s_.size()) {
        unsigned char c = static_cast<unsigned char>(s_[run]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++run;
      }
      out.append(s_, pos_, run - pos_);
      pos_ = run;
      if (at_end()) return fail("unexpected end of text");
      unsigned char c = static_cast<unsigned char>(peek());
      if (c == '"') {
        ++pos_;
        return true;
      }
      // Control characters may appear only as escapes, so a raw newline or tab inside a string is
      // refused.
      if (c < 0x20) return fail("control character in a string");
      if (c >= 0x80) {
        // JSON text must be well-formed UTF-8: an ill-formed sequence (as
        // the one decoder judges it) is refused, not replaced.
        const Utf8Char u = utf8_decode_at(s_, pos_);
        if (!u.well_formed) return fail("invalid UTF-8 in a string");
        out.append(s_, pos_, u.size);
        pos_ += u.size;
        continue;
      }
      // A backslash escape.
      ++pos_;
      if (at_end()) return fail("unexpected end of text");
      char e = peek();
      ++pos_;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          // pos_ is past the "u" by now, so stepping back two gives the backslash. Surrogate
          // errors point there even after more digits have been read.
          const std::size_t escape_at = pos_ - 2;
          long cp = read_hex4();
          if (cp < 0) return false;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return fail_at(escape_at, "unpaired surrogate in a \\u escape");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate must be followed at once by "\\u" and a low one.
            const bool backslash = pos_ < s_.size() && s_[pos_] == '\\';
            // Tells a text cut off after the high surrogate from one where something else follows.
            // It also guarantees that s_[pos_ + 1] exists when the next check reads it.
            if (pos_ >= s_.size() || (backslash && pos_ + 1 >= s_.size()))
              return fail_at(s_.size(), "unexpected end of text");
            if (!backslash || s_[pos_ + 1] != 'u') return fail_at(escape_at, "unpaired surrogate in a \\u escape");
            pos_ += 2;
            long low = read_hex4();
            if (low < 0) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail_at(escape_at, "unpaired surrogate in a \\u escape");
            // Each half carries ten bits: for D83D and DE00 this is 0x10000 + (0x3D << 10) + 0x200
            // = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          append_utf8(out, static_cast<char32_t>(cp));
          break;
        }
        default:
          // Step back so that the error points at the character after the backslash.
          --pos_;
          return fail("invalid escape in a string");
      }
    }
  }

  // Every level of nesting adds read_value and a container reader to the call stack, so this limit
  // is what bounds the recursion on deeply nested input. It runs before the bracket is consumed,
  // so the error points at that bracket.
  bool enter(unsigned depth) {
    if (depth > opts_.max_depth)
      return fail("nesting deeper than " + std::to_string(opts_.max_depth) + " levels");
    return true;
  }

  bool read_array(JsonValue& out, unsigned depth) {
    if (!enter(depth)) return false;
    ++pos_;
    std::vector<JsonValue> items;
    skip_ws();
    // The empty array is handled only here. Inside the loop a value must follow each comma, so
    // "[1,]" fails at the bracket.
    if (!at_end() && peek() == ']') {
      ++pos_;
      out = JsonValue::array(std::move(items));
      return true;
    }
    for (;;) {
      skip_ws();
      JsonValue item;
      if (!read_value(item, depth)) return false;
      items.push_back(std::move(item));
      skip_ws();
      if (at_end()) return fail("unexpected end of text");
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == ']') {
        ++pos_;
        out = JsonValue::array(std::move(items));
        return true;
      }
      return fail("expected ',' or ']' in an array");
    }
  }

  bool read_object(JsonValue& out, unsigned depth) {
    if (!enter(depth)) return false;
    ++pos_;
    std::vector<JsonMember> members;
    // Large objects find repeated keys through a hash index, so that an
    // outside text with very many keys cannot make the reader quadratic.
    JsonMemberIndex index;
    skip_ws();
    if (!at_end() && peek() == '}') {
      ++pos_;
      out = JsonValue::object(std::move(members));
      return true;
    }
    for (;;) {
      skip_ws();
      if (at_end()) return fail("unexpected end of text");
      if (peek() != '"') return fail("expected a string key in an object");
      // Kept so that a duplicate is reported at its key, although it is only detected after the
      // value has been read.
      const std::size_t key_at = pos_;
      std::string key;
      if (!read_string(key)) return false;
      skip_ws();
      if (at_end()) return fail("unexpected end of text");
      if (peek() != ':') return fail("expected ':' after an object key");
      ++pos_;
      skip_ws();
      JsonValue value;
      if (!read_value(value, depth)) return false;

      // The lookup comes after the value, so a syntax error inside a repeated key's value is
      // reported before the duplicate is.
      const std::size_t found = index.find(members, key);
      if (found < members.size()) {
        if (opts_.duplicates == DuplicateKeys::Reject) {
          std::string quoted;
          // Quoting through the writer escapes any control characters in the key, which keeps them
          // out of the message.
          json_write_string(quoted, key);
          return fail_at(key_at, "duplicate key " + quoted);
        }
        // The last value wins but stays in the first one's place: {"a":1,"b":2,"a":3} reads as a =
        // 3, then b = 2.
        members[found].value = std::move(value);
      } else {
        index.add(members, std::move(key), std::move(value));
      }

      skip_ws();
      if (at_end()) return fail("unexpected end of text");
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == '}') {
        ++pos_;
        out = JsonValue::object(std::move(members));
        return true;
      }
      return fail("expected ',' or '}' in an object");
    }
  }

  std::string_view s_;
  // A reference, like the view above it, so the options and the text must both outlive the reader;
  // json_parse uses it within one expression.
  const JsonReadOptions& opts_;
  std::size_t pos_ = 0;
  bool failed_ = false;
  JsonError error_;
};

}  // namespace

JsonRead json_parse(std::string_view text, const JsonReadOptions& options) {
  // Checked before any reading, so an oversized text costs no parsing; a text of exactly max_bytes
  // is accepted.
  if (text.size() > options.max_bytes)
    return JsonError{"JSON text longer than " + std::to_string(options.max_bytes) + " bytes", 0, 0};
  return Reader(text, options).run();
}

const JsonValue& json_null_value() {
  // One shared object built on the first call, so the returned reference stays valid after the
  // call and costs no new value each time.
  static const JsonValue value;
  return value;
}

} // namespace zu
