//===- answer.cpp - The answer record of a solve and its JSON form --------===//

#include "zu/engine/answer.h"

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "zu/runtime/repr.h"

namespace zu {

namespace {

JsonValue double_json(double x) {
  if (!std::isfinite(x)) return JsonValue::null();
  return JsonValue::number(json_double_text(x));
}

// The answer is written straight into its text, member by member, in the
// compact layout json_write gives an object of the same members: no tree of
// values is built first.
class AnswerWriter {
 public:
  AnswerWriter() {
    out_.reserve(512);
    out_ += '{';
  }

  std::string finish() && {
    out_ += '}';
    return std::move(out_);
  }

  // "key": followed by the value's text.
  std::string& key(std::string_view k) {
    if (!first_) out_ += ',';
    first_ = false;
    json_write_string(out_, k);
    out_ += ':';
    return out_;
  }

  // The text written so far, to go on with the last member's value.
  std::string& more() { return out_; }

  void text(std::string_view k, std::string_view v) { json_write_string(key(k), v); }
  void value(std::string_view k, const JsonValue& v) { json_write_to(key(k), v); }

  void texts(std::string_view k, const std::vector<std::string>& vs) {
    std::string& out = key(k);
    out += '[';
    for (std::size_t i = 0; i < vs.size(); ++i) {
      if (i) out += ',';
      json_write_string(out, vs[i]);
    }
    out += ']';
  }

 private:
  std::string out_;
  bool first_ = true;
};

}  // namespace

std::string_view outcome_text(Outcome outcome) {
  switch (outcome) {
#define ZU_X(name, text) \
  case Outcome::name:    \
    return text;
    ZU_OUTCOMES(ZU_X)
#undef ZU_X
  }
  return {};
}

std::optional<Outcome> parse_outcome(std::string_view text) {
#define ZU_X(name, written) \
  if (text == written) return Outcome::name;
  ZU_OUTCOMES(ZU_X)
#undef ZU_X
  return std::nullopt;
}

std::optional<Outcome> outcome_member(const JsonValue& object) {
  const JsonValue* outcome = object.find("outcome");
  if (outcome == nullptr || !outcome->is_string()) return std::nullopt;
  return parse_outcome(outcome->as_string());
}

std::ostream& operator<<(std::ostream& out, Outcome outcome) { return out << outcome_text(outcome); }

std::string write_answer_json(const Answer& a) {
  AnswerWriter w;
  w.text("outcome", outcome_text(a.outcome));
  w.text("message", a.message);
  w.value("value", a.value ? double_json(*a.value) : JsonValue::null());
  w.value("unit", a.unit ? JsonValue::string(*a.unit) : JsonValue::null());
  if (a.solved_for) w.text("solved_for", *a.solved_for);
  if (!a.si.empty()) {
    std::string& out = w.key("si");
    out += '[';
    for (std::size_t i = 0; i < a.si.size(); ++i) {
      if (i) out += ',';
      out += '[';
      json_write_string(out, a.si[i].symbol);
      out += ',';
      json_write_to(out, double_json(a.si[i].value));
      out += ']';
    }
    out += ']';
  }
  if (!a.values.empty()) {
    std::string& out = w.key("values");
    out += '[';
    for (std::size_t i = 0; i < a.values.size(); ++i) {
      const OutputValue& o = a.values[i];
      if (i) out += ',';
      out += '[';
      json_write_string(out, o.name);
      out += ',';
      json_write_to(out, engine_value_to_json(o.value));
      out += ',';
      json_write_string(out, o.unit);
      out += ']';
    }
    out += ']';
  }
  if (a.target) w.text("target", *a.target);
  if (!a.phrase.empty()) w.text("phrase", a.phrase);
  if (!a.assumptions.empty()) w.texts("assumptions", a.assumptions);
  if (!a.name.empty()) w.text("name", a.name);
  if (!a.equation.empty()) w.text("equation", a.equation);
  // Last, so that every reader of the keys before it reads them as before.
  if (!a.warnings.empty()) w.texts("warnings", a.warnings);
  bool rounded = false;
  for (const OutputValue& o : a.values)
    if (o.rounding > 0 && std::isfinite(o.rounding)) {
      std::string& out = rounded ? w.more() : w.key("rounding");
      out += rounded ? "," : "[";
      rounded = true;
      out += '[';
      json_write_string(out, o.name);
      out += ',';
      json_write_to(out, double_json(o.rounding));
      out += ']';
    }
  if (rounded) w.more() += ']';
  return std::move(w).finish();
}

double answer_json_rounding(const JsonValue& answer, std::string_view name) {
  const JsonValue* pairs = answer.find("rounding");
  if (pairs == nullptr || !pairs->is_array()) return 0;
  for (const JsonValue& p : pairs->items())
    if (p.is_array() && p.items().size() == 2 && p.items()[0].is_string() && p.items()[0].as_string() == name)
      return json_finite_number(p.items()[1]).value_or(0.0);
  return 0;
}

// Every field is held by value, so a copy is already deep.
Answer answer_clone(const Answer& a) { return a; }

} // namespace zu
