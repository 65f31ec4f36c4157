//===- compute_bridge.cpp - The desktop's road to the engine for a computation --===//

#include "compute/compute_bridge.h"

#include <chrono>
#include <cmath>

#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "zu/engine/explain.h"
#include "zu/engine/solve.h"
#include "zu/engine/solve_json.h"
#include "zu/figures/figure_request.h"
#include "zu/figures/values.h"

namespace zu::desktop {
// The readings are tried from narrowest to widest: boolean, integer, float, then the text itself.
// A boolean field holding something other than true or false is not an error here; it goes on to
// the number readings, so "1" becomes the number 1.
JsonValue explanation_value(std::string_view text, std::string_view type) {
  if (type == "boolean") {
    if (equals_ignoring_ascii_case(text, "true")) return JsonValue::boolean(true);
    if (equals_ignoring_ascii_case(text, "false")) return JsonValue::boolean(false);
  }
  const bool negative = text.starts_with('-');
  const std::string_view body = text.starts_with('+') || negative ? text.substr(1) : text;
  // The integer is built from its digits as text, not through a double, so a long one keeps all
  // its digits. Leading zeros go because JSON forbids them: in "007" the first nonzero digit is at
  // 2, which leaves "7", and "000" has none, which gives "0".
  if (all_digits(body)) {
    const std::size_t first = body.find_first_not_of('0');
    const std::string digits = first == std::string_view::npos ? "0" : std::string(body.substr(first));
    return JsonValue::number((negative ? "-" : "") + digits);
  }
  // The first character after the sign must be a digit or a point, which keeps "e5" as text. The
  // character set is just a sieve: parse_float_text decides, and what it refuses or reads as
  // infinite falls through to the string below.
  const bool float_chars =
      !body.empty() && body.find_first_not_of("0123456789+-.eE") == std::string_view::npos &&
      (body[0] == '.' || (body[0] >= '0' && body[0] <= '9'));
  if (float_chars) {
    if (const std::optional<double> x = parse_float_text(text); x && std::isfinite(*x))
      return JsonValue::number(json_double_text(*x));
  }
  return JsonValue::string(std::string(text));
}

namespace {

// Blanks inside a plain number's text that the engine would delete: every
// run but one beside a "/" ("3 / 4" is one fraction).
bool blank_inside_number(std::string_view text) {
  // The text must come in trimmed, since a leading blank would count as one inside. In "3 4" the
  // run stands between '3' and '4', so the answer is true. In "3 / 4" the first run has "/" after
  // it and the second has it before, so neither counts.
  std::size_t i = 0;
  char before = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    if (!is_white_space(utf8_next(text, i))) {
      before = text[start];
      continue;
    }
    // Looking ahead through a copy of the position leaves i on the first character after the run,
    // where the test below needs it.
    while (i < text.size()) {
      std::size_t next = i;
      if (!is_white_space(utf8_next(text, next))) break;
      i = next;
    }
    if (i < text.size() && before != '/' && text[i] != '/') return true;
  }
  return false;
}

// A comma that is not a thousands separator: one with no digit before it,
// or not exactly three digits after it ("1,5", "15,00", "1,5000").
bool comma_inside_number(std::string_view text) {
  // The bounds check lets the test below look up to four places past a comma near the end of the
  // text: a place outside the text counts as no digit.
  const auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ',') continue;
    // In "1,234,567" the first comma has three digits after it and then another comma, so it
    // passes. In "1,5000" the fourth place is a digit too, so the comma is refused.
    if (i == 0 || !digit(i - 1) || !digit(i + 1) || !digit(i + 2) || !digit(i + 3) || digit(i + 4)) return true;
  }
  return false;
}

} // namespace

// The check works on trimmed text, so blanks around a number do no harm, and the refusal quotes
// that same trimmed text.
std::optional<std::string> field_text_refusal(const FormField& field, std::string_view typed) {
  if (field.type != "number" && field.type != "integer") return std::nullopt;
  const std::string_view text = trim_white_space(typed);
  if (text.empty()) return std::nullopt;
  bool two_numbers = false;
  if (field.type == "integer") {
    // A whole number reads as the number fields do: a comma only between
    // thousands, no blank inside.
    two_numbers = comma_inside_number(text) || blank_inside_number(text);
  } else if (has_unit_box(field)) {
    // The number leads; what follows it is its unit, which never starts
    // with a number of its own.
    const std::optional<QuantityText> q = split_quantity_text(EngineValue::text(std::string(text)), "");
    // A text that does not split into number and unit is not refused here and goes on to the
    // engine.
    two_numbers = q && figures::starts_with_number(q->unit);
  } else {
    // A plain number is checked for blanks alone; its commas are left to the engine.
    two_numbers = blank_inside_number(text);
  }
  if (!two_numbers) return std::nullopt;
  return field.symbol + "='" + std::string(text) +
         "' is not one number: give one number, without spaces or separators inside it.";
}

namespace {

// One value of the answer before it is worded for display. A rounding of 0 means there is none to
// pass on to the explanation.
struct ValueEntry {
  std::string name;
  JsonValue value;
  std::string unit;
  double rounding = 0;
};

// An answer comes in one of two shapes: a "values" list of [name, value, unit] entries, or a
// single "value" with "target" and "unit" beside it. The list wins unless it is empty. With
// neither, the result is empty and the answer has no rows.
std::vector<ValueEntry> value_entries(const JsonValue& answer, const CapabilityForm& form) {
  std::vector<ValueEntry> out;
  const JsonValue* values = answer.find("values");
  if (values && values->is_array() && !values->items().empty()) {
    for (const JsonValue& e : values->items()) {
      ValueEntry v;
      // A part that is absent or of the wrong type keeps its default, and the entry still takes
      // its place in the list.
      if (e.is_array()) {
        const auto& items = e.items();
        if (!items.empty() && items[0].is_string()) v.name = items[0].as_string();
        if (items.size() > 1) v.value = items[1];
        if (items.size() > 2 && items[2].is_string()) v.unit = items[2].as_string();
      }
      v.rounding = answer_json_rounding(answer, v.name);
      out.push_back(std::move(v));
    }
    return out;
  }
  const JsonValue* value = answer.find("value");
  // A null single value gives no row, whereas a null inside the list above keeps its row and is
  // shown as "none".
  if (value && !value->is_null()) {
    ValueEntry v;
    const JsonValue* target = answer.find("target");
    v.name = target && target->is_string() ? target->as_string() : form.target.value_or("value");
    v.value = *value;
    v.unit = answer.string_member("unit");
    out.push_back(std::move(v));
  }
  return out;
}

// The form's own wording comes before the card's, so a solved quantity reads as it does on the
// page. The card covers outputs that are not form fields, and it may be null.
std::string meaning_of(const std::string& name, const CapabilityForm& form, const CapData* card) {
  for (const FormField& f : form.fields)
    if (f.symbol == name) return f.meaning;
  if (card)
    for (const CardOutput& o : card->outputs)
      if (o.symbol == name) return o.meaning;
  return "";
}

// `shown`: the value's text among the answer's others (display_values).
ComputeValue compute_value(const ValueEntry& e, const std::optional<std::string>& shown, const CapabilityForm& form,
                           const CapData* card) {
  ComputeValue v;
  v.name = e.name;
  v.meaning = meaning_of(e.name, form, card);
  if (e.value.is_null()) {
    v.text = "none";
  } else if (e.value.is_bool()) {
    v.text = e.value.as_bool() ? "true" : "false";
  } else {
    // Without a display text the value is written as JSON, so a string would show its quotes here,
    // though raw below holds it bare.
    v.text = shown.value_or(json_write(e.value));
  }
  if (e.value.is_number())
    v.raw = e.value.number_text();
  else if (e.value.is_string())
    v.raw = e.value.as_string();
  else
    v.raw = json_write(e.value);
  // The "1" is dropped for the row alone; the entry keeps it, and the explanation's outputs still
  // carry it.
  v.unit = e.unit == "1" ? "" : e.unit;
  return v;
}

// A field the request carries: its trimmed value, and its trimmed unit for
// an input of a dimensioned kind.
struct SentField {
  // The pointer and the view both lead into the form, so a SentField must not outlive the form or
  // a change to its fields.
  const FormField* field;
  std::string_view value;
  std::string unit;  // as the engine reads it
};

// The request, the refusal check and the explanation's inputs all take their fields from here, so
// they agree on what was sent.
std::vector<SentField> sent_fields(const CapabilityForm& form) {
  std::vector<SentField> out;
  for (const FormField& f : form.fields) {
    // The target is what the engine solves for, so a value still standing in its field is left
    // out.
    if (form.target && f.symbol == *form.target) continue;
    const std::string_view value = trim_white_space(f.value);
    // A blank field is left out altogether, so the engine meets a missing input and not an empty
    // text.
    if (value.empty()) continue;
    std::string unit = has_unit_box(f) ? unit_box_text(f.unit) : std::string();
    out.push_back({&f, value, std::move(unit)});
  }
  return out;
}

} // namespace

// Values travel as text with the unit after a space: value "300" and unit "mm" are sent as "300
// mm".
std::string request_text(const CapabilityForm& form) {
  JsonValue inputs = JsonValue::object();
  for (const SentField& s : sent_fields(form)) {
    std::string sent(s.value);
    if (!s.unit.empty()) sent += " " + s.unit;
    inputs.set(s.field->symbol, JsonValue::string(std::move(sent)));
  }
  JsonValue request = JsonValue::object();
  request.set("key", JsonValue::string(form.key));
  request.set("inputs", std::move(inputs));
  request.set("target", form.target ? JsonValue::string(*form.target) : JsonValue::null());
  return json_write(request);
}

// The request text is stored first, so the result carries it even when a field is refused or the
// solve fails.
ComputeResult compute_request(const ModelEntry& entry, const CapabilityForm& form) {
  ComputeResult r;
  r.request = request_text(form);
  // A field the form cannot read as one number is refused here, so that
  // the engine never reads it some other way.
  for (const SentField& s : sent_fields(form))
    if (std::optional<std::string> refusal = field_text_refusal(*s.field, s.value)) {
      // The first refused field, in input order, ends the work before any solve, so elapsed_ms
      // stays 0 and no values are set.
      r.outcome = Outcome::InvalidInput;
      r.message = std::move(*refusal);
      return r;
    }
  // The inputs as the explanation reads them, beside the request.
  JsonValue explained_inputs = JsonValue::object();
  // Unlike the request, the explanation takes value and unit apart, with the value typed by
  // explanation_value.
  for (const SentField& s : sent_fields(form)) {
    JsonValue in = JsonValue::object();
    in.set("value", explanation_value(s.value, s.field->type));
    in.set("unit", JsonValue::string(s.unit));
    explained_inputs.set(s.field->symbol, std::move(in));
  }

  // The time covers the solve alone, not the reading of the answer or the filling of the
  // explanation.
  const auto start = std::chrono::steady_clock::now();
  const std::string answer_text = solve_json(entry.model(), r.request);
  const auto end = std::chrono::steady_clock::now();
  r.elapsed_ms = end < start ? 0.0 : std::chrono::duration<double, std::milli>(end - start).count();

  JsonRead read = json_parse(answer_text);
  // An answer that does not parse becomes a default JsonValue and is then treated like any other
  // answer without an outcome.
  const JsonValue answer = read.ok() ? read.value() : JsonValue();
  // An answer that names no outcome code is a fault of the engine.
  r.outcome = outcome_member(answer).value_or(Outcome::InternalError);
  r.solved = r.outcome == Outcome::Solved;
  r.message = answer.string_member("message");
  const bool civil = entry.id == kCivilModelId;
  const CapData* card = civil ? find_cap_data(kCivilModelId, form.key) : nullptr;
  if (!r.solved) return r;

  const std::vector<ValueEntry> entries = value_entries(answer, form);
  std::vector<DisplayEntry> shown_entries;
  // The entries are handed over by pointer, so the list must not change until display_values
  // returns. They go together because a value's text depends on the others, and texts[i] belongs
  // to entries[i].
  for (const ValueEntry& e : entries) shown_entries.push_back({&e.value, e.unit, e.name, e.rounding});
  const std::vector<std::optional<std::string>> texts = display_values(shown_entries);
  for (std::size_t i = 0; i < entries.size(); ++i) r.values.push_back(compute_value(entries[i], texts[i], form, card));
  const std::string name = answer.string_member("name");
  const std::string equation = answer.string_member("equation");
  // An equation that is empty or merely repeats the name adds nothing, so the name stands alone.
  // Otherwise name "Area" and equation "A = b h" give "Area: A = b h".
  r.equation = equation.empty() || equation == name ? name : name + ": " + equation;
  if (const JsonValue* a = answer.find("assumptions"); a && a->is_array())
    for (const JsonValue& s : a->items())
      if (s.is_string()) r.assumptions.push_back(s.as_string());
  if (const JsonValue* w = answer.find("warnings"); w && w->is_array())
    for (const JsonValue& s : w->items())
      if (s.is_string()) r.warnings.push_back(s.as_string());

  if (civil) {
    const ModelData& data = load_model_card(0);
    if (auto it = data.explain.find(form.key); it != data.explain.end()) {
      JsonValue outputs = JsonValue::object();
      for (const ValueEntry& e : entries) {
        JsonValue o = JsonValue::object();
        o.set("value", e.value);
        o.set("unit", JsonValue::string(e.unit));
        if (e.rounding > 0) o.set("rounding", JsonValue::number(json_double_text(e.rounding)));
        outputs.set(e.name, std::move(o));
      }
      JsonValue values = JsonValue::object();
      values.set("inputs", std::move(explained_inputs));
      values.set("outputs", std::move(outputs));
      // The standard text is tried first; the short one serves when the standard is absent, empty
      // or cannot be filled from these values. If neither works, the explanation stays absent and
      // the result still counts as solved.
      for (const std::optional<std::string>* text : {&it->second.standard_text, &it->second.short_text}) {
        if (!*text || (*text)->empty()) continue;
        if (std::optional<std::string> filled = fill_explanation(**text, values)) {
          r.explanation = std::move(filled);
          break;
        }
      }
    }
  }
  return r;
}

// A figure list that cannot be read gives no figures and no error. It is called after
// compute_request, with the request text that result carries.
std::vector<FigureRecord> figures_for_result(const Model& (*model)(), std::string_view request, bool dark, float scale) {
  std::vector<FigureRecord> out;
  JsonRead list = json_parse(figures::figure_request(model(), request));
  if (!list.ok() || !list.value().is_array()) return out;
  for (const JsonValue& f : list.value().items()) {
    FigureRecord r;
    r.svg = f.string_member("svg");
    r.slug = f.string_member("slug");
    r.title = f.string_member("title");
    r.caption = f.string_member("caption");
    r.kind = f.string_member("kind");
    // A figure that cannot be drawn keeps its record, with its SVG and caption, and a null raster.
    if (std::optional<RasterImage> image = rasterize_figure(r.svg, dark, scale))
      r.raster = std::make_shared<const RasterImage>(std::move(*image));
    out.push_back(std::move(r));
  }
  return out;
}

std::string outcome_label(std::optional<Outcome> outcome) {
  if (!outcome) return "Not computed";
  // The switch has no default, so a compiler can warn when an Outcome is added without a label.
  switch (*outcome) {
  case Outcome::Solved: return "Answer";
  case Outcome::Ambiguous: return "More than one reading";
  case Outcome::NoSolution: return "No admissible answer";
  case Outcome::OutOfScope: return "Outside this model";
  case Outcome::MissingInput: return "A value is missing";
  case Outcome::InvalidInput: return "An input cannot be used";
  case Outcome::UnrecognizedFormat: return "Not understood";
  case Outcome::NeedsInput:
  case Outcome::InternalError: return "Not computed";
  }
  return "Not computed";
}

// The code tells apart what the label merges: InternalError has a code of its own, while a result
// without an outcome gives empty text.
std::string_view outcome_code(const ComputeResult& result) {
  return result.outcome ? outcome_text(*result.outcome) : std::string_view();
}

} // namespace zu::desktop
