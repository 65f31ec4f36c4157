//===- coerce.cpp - Given input values to their declared types ------------===//

#include "zu/engine/coerce.h"

#include <cmath>
#include <cstdint>

#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "zu/runtime/re.h"
#include "zu/runtime/repr.h"
#include "zu/engine/quantity_messages.h"

namespace zu {

namespace {

// [SECTION] Small text steps

constexpr std::string_view kMinusSign = "\xE2\x88\x92";  // U+2212

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (s.substr(i, from.size()) == from) {
      out += to;
      i += from.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

std::string remove_chars(std::string_view s, std::string_view chars) {
  std::string out;
  for (char c : s)
    if (chars.find(c) == std::string_view::npos) out += c;
  return out;
}

std::string shown_items(const std::vector<EngineValue>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += given_value_text(items[i]);
  }
  return out + "]";
}

CoerceRefusal refuse(std::string message) { return CoerceRefusal{std::move(message)}; }
CoerceRefusal not_coercible() { return CoerceRefusal{std::nullopt}; }

// min_length and max_length against a count of characters, numbers or edges.
std::optional<CoerceRefusal> check_length(const CapabilityInput& in, std::uint64_t count) {
  if (in.min_length && count < *in.min_length)
    return refuse(in.symbol + ": needs at least " + std::to_string(*in.min_length) + " entries, got " +
                  std::to_string(count));
  if (in.max_length && count > *in.max_length)
    return refuse(in.symbol + ": allows at most " + std::to_string(*in.max_length) + " entries, got " +
                  std::to_string(count));
  return std::nullopt;
}

// Each item through number_from_value; the first message refuses the input.
TextResult<std::vector<double>> numbers_of(const std::vector<EngineValue>& items, const std::string& symbol) {
  std::vector<double> out;
  out.reserve(items.size());
  for (const EngineValue& item : items) {
    TextResult<double> x = number_from_value(item, symbol);
    if (!x.ok()) return std::move(x).error();
    out.push_back(x.value());
  }
  return out;
}

std::vector<EngineValue> texts_as_items(const std::vector<std::string>& texts) {
  std::vector<EngineValue> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(EngineValue::text(t));
  return out;
}

std::vector<EngineValue> characters_of(std::string_view text) {
  std::vector<EngineValue> out;
  for (char32_t c : decode_utf8(text)) {
    std::string one;
    append_utf8(one, c);
    out.push_back(EngineValue::text(std::move(one)));
  }
  return out;
}

// [SECTION] The seven types

CoerceResult coerce_text(const CapabilityInput& in, const EngineValue& v) {
  // A Text is kept as given (not trimmed), within its length limits.
  if (v.is_text()) {
    if (auto refusal = check_length(in, utf8_length(v.as_text()))) return *refusal;
    return TypedValue{TypedValue::Text{v.as_text()}};
  }
  // A JSON string is taken without the length checks.
  if (v.is_json() && v.json().is_string()) return TypedValue{TypedValue::Text{v.json().as_string()}};
  // Anything else, a number included, is not text.
  return refuse(in.symbol + ": expected text, got " + given_value_text(v));
}

CoerceResult coerce_choice(const CapabilityInput& in, const EngineValue& v) {
  const std::string word = unicode_lower(trim_white_space(plain_value_text(v)));
  for (const std::string& choice : in.choices)
    if (unicode_lower(choice) == word) return TypedValue{TypedValue::Text{choice}};
  std::string listed;
  for (std::size_t i = 0; i < in.choices.size(); ++i) listed += (i > 0 ? ", " : "") + in.choices[i];
  return refuse(in.symbol + ": one of " + listed + "; got " + given_value_text(v));
}

CoerceResult coerce_boolean(const CapabilityInput& in, const EngineValue& v) {
  if (v.is_json() && v.json().is_bool()) return TypedValue{TypedValue::Boolean{v.json().as_bool()}};
  // The Int 1 reads as "1" and is true; the Float 1.0 reads as "1.0" and is not.
  const std::string word = unicode_lower(trim_white_space(plain_value_text(v)));
  if (word == "true" || word == "yes" || word == "1") return TypedValue{TypedValue::Boolean{true}};
  if (word == "false" || word == "no" || word == "0") return TypedValue{TypedValue::Boolean{false}};
  return refuse(in.symbol + ": expected true or false, got " + given_value_text(v));
}

CoerceResult coerce_integer(const CapabilityInput& in, const EngineValue& v) {
  const std::string inexact = in.symbol + ": expected a whole number written exactly, got " + given_value_text(v);
  std::int64_t n = 0;
  if (v.is_json() && v.json().is_bool()) {
    // A boolean is not a count.
    return refuse(in.symbol + ": expected a whole number, got " + given_value_text(v));
  }
  if (v.is_int()) {
    // An Int as it is.
    n = v.as_int();
  } else if (std::optional<std::int64_t> i;
             v.is_json() && v.json().is_number() && (i = json_number_to_i64(v.json().number_text()))) {
    // A JSON number written as an integer, read exactly beyond 2^53 too.
    n = *i;
  } else if (v.is_text() && looks_like_integer_text(v.as_text())) {
    // Integer text with thousands separators, read exactly.
    std::string digits = replace_all(trim_white_space(v.as_text()), kMinusSign, "-");
    std::optional<std::int64_t> i = parse_i64(remove_chars(digits, ",_"));
    if (!i) return refuse(inexact);
    n = *i;
  } else {
    // Any other number must be whole and exactly representable: 2^53 is
    // the last integer a double holds without a gap.
    TextResult<double> x = number_from_value(v, in.symbol);
    if (!x.ok()) return refuse(x.message());
    constexpr double kExactLimit = 9007199254740992.0;
    if (x.value() != std::trunc(x.value()) || std::fabs(x.value()) > kExactLimit) return refuse(inexact);
    n = static_cast<std::int64_t>(x.value());
  }
  // Bounds, quoted as the model data writes them.
  const auto as_double = static_cast<double>(n);
  if (in.min && as_double < in.min->value)
    return refuse(in.symbol + ": must be at least " + in.min->text + ", got " + format_sig(6, as_double));
  if (in.max && as_double > in.max->value)
    return refuse(in.symbol + ": must be at most " + in.max->text + ", got " + format_sig(6, as_double));
  return TypedValue{TypedValue::Integer{n}};
}

CoerceResult coerce_vector(const CapabilityInput& in, const EngineValue& v) {
  std::vector<EngineValue> items;
  if (v.is_text()) {
    items = texts_as_items(split_list_text(v.as_text()));
  } else if (auto listed = engine_value_items(v)) {
    items = std::move(*listed);
  } else {
    return not_coercible();
  }
  TextResult<std::vector<double>> numbers = numbers_of(items, in.symbol);
  if (!numbers.ok()) return refuse(numbers.message());
  if (auto refusal = check_length(in, numbers.value().size())) return *refusal;
  return TypedValue{TypedValue::Vector{std::move(numbers).value()}};
}

CoerceResult coerce_matrix(const CapabilityInput& in, const EngineValue& v) {
  // Rows and their items: a text splits into rows, and a text row in a list
  // gives one item per character.
  std::vector<std::vector<EngineValue>> rows;
  if (v.is_text()) {
    for (const std::string& row : split_matrix_rows(v.as_text())) rows.push_back(texts_as_items(split_list_text(row)));
  } else {
    std::optional<std::vector<EngineValue>> listed = engine_value_items(v);
    if (!listed) return not_coercible();
    for (const EngineValue& row : *listed) {
      if (row.is_text()) {
        rows.push_back(characters_of(row.as_text()));
        continue;
      }
      std::optional<std::vector<EngineValue>> items = engine_value_items(row);
      if (!items) return not_coercible();
      rows.push_back(std::move(*items));
    }
  }
  // Every item must be a number; a bad item is reported before the shape.
  std::vector<std::vector<double>> numbers;
  for (const auto& row : rows) {
    TextResult<std::vector<double>> r = numbers_of(row, in.symbol);
    if (!r.ok()) return refuse(r.message());
    numbers.push_back(std::move(r).value());
  }
  // Rectangular, with a first row that is not empty.
  bool rectangular = !numbers.empty() && !numbers.front().empty();
  for (const auto& row : numbers) rectangular = rectangular && row.size() == numbers.front().size();
  if (!rectangular) return refuse(in.symbol + ": expected a rectangular matrix (rows of equal length)");
  return TypedValue{TypedValue::Matrix{std::move(numbers)}};
}

// The two edge forms, tried in this order with fullmatch: nodes joined by a
// hyphen or an en dash (U+2013), or nodes separated by white space; either
// with an optional weight (whose sign may be U+2212).
constexpr std::string_view kDashedEdge =
    "\\s*([^\\s\\-\xE2\x80\x93]+)\\s*[-\xE2\x80\x93]\\s*([^\\s\\-\xE2\x80\x93]+)"
    "(?:\\s+([-+\xE2\x88\x92]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";
constexpr std::string_view kSpacedEdge =
    "\\s*(\\S+)\\s+(\\S+)(?:\\s+([-+\xE2\x88\x92]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";

// The groups of the first edge form that matches the whole piece: two or
// three Text items (the weight left out when absent); nothing when neither
// form matches.
Result<std::optional<std::vector<EngineValue>>> edge_groups(std::string_view piece) {
  const PyValue subject = make_str(piece);
  for (std::string_view pattern : {kDashedEdge, kSpacedEdge}) {
    PyValue compiled = TRY(re_compile(pattern, 0));
    PyValue match = TRY(re_match_call(compiled.as_pattern(), MatchMode::Fullmatch, subject, 0));
    if (match.is_none()) continue;
    PyValue groups = TRY(match_method(match.as_match(), "groups", {}));
    std::vector<EngineValue> items;
    for (const PyValue& g : groups.as_tuple().items)
      if (g.is_str()) items.push_back(EngineValue::text(g.as_str()));
    return std::optional<std::vector<EngineValue>>(std::move(items));
  }
  return std::optional<std::vector<EngineValue>>();
}

CoerceResult coerce_edges(const CapabilityInput& in, const EngineValue& v) {
  // The edges as lists of items, from a text or from a list.
  std::vector<std::vector<EngineValue>> edges;
  if (v.is_text()) {
    Result<PyValue> separators = re_compile("[;,]\\s*", 0);
    if (!separators.ok()) return refuse(separators.error().message);
    PyResult pieces =
        re_split(separators.value().as_pattern(), make_str(trim_white_space(v.as_text())), 0);
    if (!pieces.ok()) return refuse(pieces.error().message);
    for (const PyValue& raw : pieces.value().as_list().items) {
      const std::string_view piece = trim_white_space(raw.as_str());
      if (piece.empty()) continue;
      Result<std::optional<std::vector<EngineValue>>> groups = edge_groups(piece);
      if (!groups.ok()) return refuse(groups.error().message);
      if (!groups.value())
        return refuse(in.symbol + ": cannot read the edge " + str_repr(piece) + "; write 'A-B 4' or 'A B 4'");
      edges.push_back(std::move(*groups.value()));
    }
  } else {
    std::optional<std::vector<EngineValue>> listed = engine_value_items(v);
    if (!listed) return not_coercible();
    for (const EngineValue& edge : *listed) {
      std::optional<std::vector<EngineValue>> items = edge_items(edge);
      if (!items) return not_coercible();
      edges.push_back(std::move(*items));
    }
  }
  // Each edge: two node names and an optional weight.
  std::vector<Edge> out;
  std::size_t weighted = 0;
  for (const auto& items : edges) {
    if (items.size() != 2 && items.size() != 3)
      return refuse(in.symbol + ": each edge is (u, v) or (u, v, weight); got " + shown_items(items));
    Edge e{std::string(trim_white_space(plain_value_text(items[0]))),
           std::string(trim_white_space(plain_value_text(items[1]))), std::nullopt};
    if (e.from.empty() || e.to.empty())
      return refuse(in.symbol + ": an edge needs two node names; got " + shown_items(items));
    if (items.size() == 3) {
      TextResult<double> w = number_from_value(items[2], in.symbol);
      if (!w.ok()) return refuse(w.message());
      e.weight = w.value();
      ++weighted;
    }
    out.push_back(std::move(e));
  }
  // Weights are all or nothing.
  if (weighted != 0 && weighted != out.size()) return refuse(in.symbol + ": give a weight for every edge or for none");
  // The count comes last, so a malformed edge is reported before a wrong count.
  if (auto refusal = check_length(in, out.size())) return *refusal;
  return TypedValue{TypedValue::Edges{std::move(out)}};
}

}  // namespace

// [SECTION] Public steps

CoerceResult coerce_input(const CapabilityInput& input, const EngineValue& given) {
  const std::string& t = input.type;
  if (t == "text") return coerce_text(input, given);
  if (t == "edges") return coerce_edges(input, given);
  if (t == "vector") return coerce_vector(input, given);
  if (t == "matrix") return coerce_matrix(input, given);
  if (t == "choice") return coerce_choice(input, given);
  if (t == "integer") return coerce_integer(input, given);
  if (t == "boolean") return coerce_boolean(input, given);
  return refuse(input.symbol + ": unknown input type " + str_repr(t));
}

TextResult<double> number_from_value(const EngineValue& v, std::string_view symbol) {
  const std::string sym(symbol);
  const auto not_a_number = [&] { return error_text(sym + ": " + given_value_text(v) + " is not a number"); };
  double x = 0;
  if (v.is_int()) {
    // Int and Float as they are.
    x = static_cast<double>(v.as_int());
  } else if (v.is_float()) {
    x = v.as_float();
  } else if (v.is_text() || v.json().is_string()) {
    // Text: the minus sign U+2212 and thousands separators, then float().
    const std::string& raw = v.is_text() ? v.as_text() : v.json().as_string();
    std::optional<double> read = parse_float_text(remove_chars(replace_all(raw, kMinusSign, "-"), ","));
    if (!read) return not_a_number();
    x = *read;
  } else if (v.json().is_bool()) {
    // A boolean is not a number here, though a plain number input reads it
    // as 1 or 0.
    return error_text(sym + ": expected a number, got " + given_value_text(v));
  } else if (v.json().is_number()) {
    // A JSON number beyond the double range is not a number at all, rather
    // than an infinity.
    std::optional<double> read = json_number_to_double(v.json().number_text());
    if (!read || !std::isfinite(*read)) return not_a_number();
    x = *read;
  } else {
    // null, arrays and objects.
    return not_a_number();
  }
  // Infinities and NaN are refused, whichever way they came.
  if (!std::isfinite(x)) return error_text(sym + ": " + given_value_text(v) + " is not a finite number");
  return x;
}

std::string plain_value_text(const EngineValue& v) {
  if (v.is_text()) return v.as_text();
  if (v.is_int()) return int_text(v.as_int());
  if (v.is_float()) return float_repr(v.as_float());
  return json_value_repr(v.json());
}

std::vector<std::string> split_list_text(std::string_view text) {
  std::string_view s = trim_white_space(text);
  if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
  std::vector<std::string> out;
  std::string piece;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    const char32_t c = utf8_next(s, i);
    if (c == ' ' || c == ',' || c == ';' || is_white_space(c)) {
      if (!piece.empty()) out.push_back(std::move(piece));
      piece.clear();
    } else {
      piece += s.substr(start, i - start);
    }
  }
  if (!piece.empty()) out.push_back(std::move(piece));
  return out;
}

std::vector<std::string> split_matrix_rows(std::string_view text) {
  std::string_view s = trim_white_space(text);
  std::vector<std::string> rows;
  const auto keep = [&](std::string_view row) {
    if (!trim_white_space(row).empty()) rows.emplace_back(row);
  };
  if (s.substr(0, 2) != "[[") {
    // Rows separated by ";".
    for (std::size_t start = 0;;) {
      const std::size_t end = s.find(';', start);
      keep(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    return rows;
  }
  // Bracketed rows: "]", optional blanks, an optional ",", optional blanks
  // and "[" separate two rows.
  while (!s.empty() && (s.front() == '[' || s.front() == ']')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == '[' || s.back() == ']')) s.remove_suffix(1);
  const auto skip_blanks = [&](std::size_t i) {
    while (i < s.size()) {
      std::size_t next = i;
      // As \s in a str pattern would: str.isspace()'s white space.
      if (!is_str_space(utf8_next(s, next))) break;
      i = next;
    }
    return i;
  };
  std::size_t row_start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != ']') continue;
    std::size_t j = skip_blanks(i + 1);
    if (j < s.size() && s[j] == ',') j = skip_blanks(j + 1);
    if (j < s.size() && s[j] == '[') {
      keep(s.substr(row_start, i - row_start));
      row_start = j + 1;
      i = j;
    }
  }
  keep(s.substr(row_start));
  return rows;
}

std::optional<std::vector<EngineValue>> edge_items(const EngineValue& v) {
  if (v.is_text()) return characters_of(v.as_text());
  if (v.is_json() && v.json().is_string()) return characters_of(v.json().as_string());
  return engine_value_items(v);
}

bool looks_like_integer_text(std::string_view text) {
  std::string_view s = trim_white_space(text);
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    s.remove_prefix(1);
  } else if (s.substr(0, kMinusSign.size()) == kMinusSign) {
    s.remove_prefix(kMinusSign.size());
  }
  if (s.empty() || s[0] < '0' || s[0] > '9') return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == ',' || c == '_')) return false;
  return true;
}

} // namespace zu
