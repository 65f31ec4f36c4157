//===- figure.cpp - The figure record and the model-figure interface ------===//

#include "zu/figures/figure.h"

#include "zu/engine/solve.h"

#include <cmath>
#include <utility>
#include <vector>

#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/engine/coerce.h"
#include "zu/figures/answer_facts.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"
#include "zu/figures/card_values.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/text_placement.h"
#include "zu/figures/values.h"

namespace zu::figures {

namespace {

// Reads outputs and inputs for figures, re-solves with changed inputs, and turns drafted titles,
// captions and bodies into finished figure records. Lookups report anything absent or unusable as
// an empty result, so a caller can drop a figure instead of drawing a wrong one. The re-solving
// functions share one counter and limit in the context. Both finishing functions keep the same
// order: numbers are rewritten first, then texts are fitted and placed, then the SVG is built from
// the completed caption, because rewriting changes text widths.
const OutputValue* find_output(std::span<const OutputValue> values, std::string_view name) {
  for (const OutputValue& v : values)
    if (v.name == name) return &v;
  return nullptr;
}

// Goes through the number's source text, and turns down a value that does not fit a finite double.
std::optional<double> finite_json_number(const EngineValue& v) {
  if (!v.is_json() || !v.json().is_number()) return std::nullopt;
  const std::optional<double> x = json_number_to_double(v.json().number_text());
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

// The answer's values in a figure's texts as its card writes them, then
// every number of the figure by the one rule (figure_numbers.h).
void written_numbers(std::string_view slug, std::string& title, std::string& caption, std::string& body,
                     std::span<const DisplayEntry> outputs, std::string& inputs) {
  // Card values go in first, so the general number rule below sees the caption and body as the
  // card spells them.
  caption = card_values_in_text(caption, outputs);
  body = card_values_in_body(body, outputs);
  // Pointers let the texts be edited in place, and passing all four together lets one rule weigh
  // numbers across the whole figure. Callers therefore hand over their own copies.
  std::string* const texts[] = {&title, &caption, &body, &inputs};
  const std::vector<WrittenNumber> numbers = write_figure_numbers(texts);
  if (!numbers.empty()) log_figure_numbers(slug, numbers);
}

// Any outcome other than solved becomes empty, so callers need not check the outcome again.
std::optional<Answer> solved_only(Answer a) {
  if (a.outcome != Outcome::Solved) return std::nullopt;
  return a;
}

} // namespace

// Keeps the order of the span, and an empty span gives an empty array.
std::string figures_json(std::span<const Figure> figures) {
  std::vector<JsonValue> items;
  items.reserve(figures.size());
  for (const Figure& f : figures)
    items.push_back(JsonValue::object({{"slug", JsonValue::string(f.slug)},
                                       {"kind", JsonValue::string(f.kind)},
                                       {"title", JsonValue::string(f.title)},
                                       {"svg", JsonValue::string(f.svg)},
                                       {"caption", JsonValue::string(f.caption)}}));
  return json_write(JsonValue::array(std::move(items)));
}

// Once text, integer and float are ruled out the value is taken to be JSON. JSON numbers, null,
// arrays and objects give nothing, so a caller that wants numbers must handle them first, as
// inputs_caption does.
std::optional<std::string> engine_value_text(const EngineValue& value) {
  if (value.is_text()) return value.as_text();
  if (value.is_int()) return std::to_string(value.as_int());
  if (value.is_float()) return float_repr(value.as_float());
  const JsonValue& j = value.json();
  if (j.is_string()) return j.as_string();
  if (j.is_bool()) return std::string(j.as_bool() ? "true" : "false");
  return std::nullopt;
}

namespace {

// A letter, digit, "_" or ".": what a number in a typed text never follows.
bool word_character(char c) {
  return is_ascii_digit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         c == '_' || c == '.';
}

// Where a typed text's unit begins: a letter, a sign of a unit's algebra
// ("^", "*", "/") or a symbol such as a degree sign. The numbers after it
// are the unit's ("m^3/s", "m^(1/3)"), never the value.
bool starts_unit(std::string_view text, std::size_t i) {
  // The unsigned cast matters: with a signed char, bytes beyond ASCII would be negative and fail
  // the 0x80 test.
  const auto c = static_cast<unsigned char>(text[i]);
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '^' || c == '*' || c == '/') return true;
  // Any other character beyond ASCII but the minus sign.
  return c >= 0x80 && !text.substr(i).starts_with("\u2212");
}

// A text as typed with every number of its value marked as typed: written
// as typed unless the figure writes another value alike; a number of its
// unit is the unit's text and takes no part in the figure's rule.
std::string typed_numbers_kept(std::string_view text) {
  // For "12.5 kN/m^2" the scan marks 12.5, copies the space, meets the k and appends the rest
  // untouched, so the exponent 2 is never treated as a value. A text that starts with a letter
  // comes back whole.
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (starts_unit(text, i)) {
      out += text.substr(i);
      break;
    }
    // A number may start only at the beginning or after a character that is not part of a word, so
    // the tail of a longer token is not picked up as a value of its own.
    std::size_t length = i == 0 || !word_character(text[i - 1]) ? leading_number_length(text.substr(i)) : 0;
    // A sentence's full stop after the number is none of it.
    while (length > 1 && text[i + length - 1] == '.') --length;
    const std::optional<double> x = length > 0 ? parse_float_text(text.substr(i, length)) : std::nullopt;
    // Copying one byte and moving on guarantees progress when no usable number starts here.
    if (!x || !std::isfinite(*x)) {
      out += text[i++];
      continue;
    }
    out += typed_figure_number(*x, text.substr(i, length));
    i += length;
  }
  return out;
}

// A number given without its text (a request's JSON number), by the
// figure's rule, with the unit its input is counted in.
std::string bare_number_text(double x, std::string_view unit) {
  // A unit of "1" means dimensionless and is not written.
  std::string out = figure_number(x);
  if (!unit.empty() && unit != "1") out += " " + std::string(unit);
  // Large stresses and unit weights in kPa and kN/m^3, as the figures'
  // axes write them.
  return kilo_values(out, 1e4);
}

} // namespace

// The result starts with a space because it is appended to a finished caption. Without inputs it
// is empty, and without a model or a matching capability the numbers appear without units.
std::string inputs_caption(std::span<const GivenInput> inputs, const Model* model, std::string_view key) {
  if (inputs.empty()) return "";
  const Capability* cap = model != nullptr ? find_capability(model->procedures, key) : nullptr;
  // A capability is found only when the model is present, so the check on cap also guards the uses
  // of the model below. The unit of the input's kind wins, and the counted unit is the fallback.
  auto unit_of = [&](const std::string& symbol) -> std::string {
    if (cap == nullptr) return "";
    for (const CapabilityInput& in : cap->inputs)
      if (in.symbol == symbol) {
        const std::string si = unit_of_kind(*model, in.kind);
        return si.empty() ? input_reading_of(*model, *cap, in).counted_unit : si;
      }
    return "";
  };
  std::string items;
  // At most eight inputs are listed and each value is cut to 28, which keeps the caption bounded.
  // Further inputs are left out without a note.
  for (std::size_t i = 0; i < inputs.size() && i < 8; ++i) {
    if (i) items += ", ";
    const EngineValue& v = inputs[i].second;
    std::string t;
    if (v.is_float() || v.is_int()) {
      t = bare_number_text(v.is_float() ? v.as_float() : static_cast<double>(v.as_int()), unit_of(inputs[i].first));
    } else if (v.is_json() && v.json().is_number()) {
      // A JSON number with no finite double value keeps its source text instead of vanishing from
      // the caption.
      const std::optional<double> x = json_finite_number(&v.json());
      t = x ? bare_number_text(*x, unit_of(inputs[i].first)) : v.json().number_text();
    } else {
      // JSON numbers were handled above, so an empty result here means an array, an object or
      // null, all shown by the same placeholder.
      const std::optional<std::string> typed = engine_value_text(v);
      t = typed ? typed_numbers_kept(*typed) : "(list)";
    }
    items += inputs[i].first + " = " + truncate_text(t, 28);
  }
  return " Your inputs: " + items + ".";
}

// When the answer carries named values they are the only source: a name absent there gives
// nothing, even if it is the solved quantity. The single value is used only for an answer without
// such a list, and only under its solved-for or target name.
std::optional<double> answer_number(const Answer& answer, std::string_view name) {
  if (!answer.values.empty()) {
    const OutputValue* v = find_output(answer.values, name);
    return v ? finite_json_number(shown_output_value(*v)) : std::nullopt;
  }
  const bool named = (answer.solved_for && *answer.solved_for == name) || (answer.target && *answer.target == name);
  if (named && answer.value && std::isfinite(*answer.value)) return answer.value;
  return std::nullopt;
}

// All or nothing: one item that is not a finite number rejects the list, so positions in the
// result match those in the output. An empty list is rejected too.
std::optional<std::vector<double>> answer_number_list(std::span<const OutputValue> values, std::string_view name) {
  const OutputValue* v = find_output(values, name);
  if (!v || !v->value.is_json() || !v->value.json().is_array()) return std::nullopt;
  // Kept as a named local because items may refer into it for the rest of the function.
  const EngineValue shown = shown_output_value(*v);
  const auto& items = shown.json().items();
  if (items.empty()) return std::nullopt;
  std::vector<double> out;
  for (const JsonValue& item : items) {
    const std::optional<double> x = finite_json_number(EngineValue(item));
    if (!x) return std::nullopt;
    out.push_back(*x);
  }
  return out;
}

// Booleans read as yes or no here, unlike the true or false of engine_value_text. Numbers use the
// shown value at six significant digits, and arrays and objects fall through to their JSON text.
std::optional<std::string> answer_field_text(std::span<const OutputValue> values, std::string_view name) {
  const OutputValue* v = find_output(values, name);
  if (!v) return std::nullopt;
  if (!v->value.is_json()) return engine_value_text(v->value);
  const JsonValue& j = v->value.json();
  switch (j.kind()) {
    case JsonKind::Null: return std::nullopt;
    case JsonKind::Bool: return std::string(j.as_bool() ? "yes" : "no");
    case JsonKind::Number: {
      const std::optional<double> x = finite_json_number(shown_output_value(*v));
      if (!x) return std::nullopt;
      return format_sig(6, *x);
    }
    case JsonKind::String: return j.as_string();
    default: return json_write(j);
  }
}

// An absent name counts as not finite, so one test covers both cases.
bool named_number_is_finite(std::span<const SiInput> pairs, std::string_view name) {
  for (const SiInput& p : pairs)
    if (p.symbol == name) return std::isfinite(p.value);
  return false;
}

// Needs the input both declared by the capability and given by the user; if either is lacking the
// result is empty, so no default is filled in here.
std::optional<TypedValue> typed_input(const FigureContext& context, std::string_view name) {
  if (context.model == nullptr) return std::nullopt;
  const Capability* cap = find_capability(context.model->procedures, context.key);
  if (cap == nullptr) return std::nullopt;
  const CapabilityInput* decl = nullptr;
  for (const CapabilityInput& in : cap->inputs)
    if (in.symbol == name) {
      decl = &in;
      break;
    }
  if (decl == nullptr) return std::nullopt;
  for (const GivenInput& g : context.inputs)
    if (g.first == name) {
      // A number input reads as the solve reads it (a quantity in SI); the
      // other types are coerced by their declaration.
      if (decl->type.empty() || decl->type == "number") {
        // This path yields the SI value, so numbers typed in different units can be compared and
        // plotted together.
        NumberRead read = read_number_input(*context.model, *decl, g.second);
        if (!read.si) return std::nullopt;
        return TypedValue{TypedValue::Number{*read.si}};
      }
      CoerceResult r = coerce_input(*decl, g.second);
      if (auto* t = std::get_if<TypedValue>(&r)) return std::move(*t);
      return std::nullopt;
    }
  return std::nullopt;
}

// Only an input that coerces to text qualifies; a number is not turned into a word.
std::optional<std::string> text_input(const FigureContext& context, std::string_view name) {
  std::optional<TypedValue> t = typed_input(context, name);
  if (!t) return std::nullopt;
  if (auto* w = std::get_if<TypedValue::Text>(&t->v)) return w->value;
  return std::nullopt;
}

// A single number or integer becomes a list of one, so callers can treat both forms alike. One
// non-finite element rejects a vector, but an empty vector is returned as it is, so callers must
// still check the size.
std::optional<std::vector<double>> number_list_input(const FigureContext& context, std::string_view name) {
  std::optional<TypedValue> t = typed_input(context, name);
  if (!t) return std::nullopt;
  if (auto* n = std::get_if<TypedValue::Number>(&t->v)) {
    if (!std::isfinite(n->value)) return std::nullopt;
    return std::vector<double>{n->value};
  }
  if (auto* i = std::get_if<TypedValue::Integer>(&t->v)) return std::vector<double>{static_cast<double>(i->value)};
  if (auto* v = std::get_if<TypedValue::Vector>(&t->v)) {
    for (double x : v->values)
      if (!std::isfinite(x)) return std::nullopt;
    return v->values;
  }
  return std::nullopt;
}

std::optional<Answer> resolve_overridden(FigureContext& context,
                                         std::span<const std::pair<std::string, double>> overrides) {
  // Checked before the budget, so an unusable override costs no solve.
  for (const auto& o : overrides)
    if (!std::isfinite(o.second)) return std::nullopt;
  // Works on a copy, which leaves the context's inputs as entered for later re-solves and for the
  // caption.
  std::vector<GivenInput> in = context.inputs;
  for (const auto& [name, x] : overrides) {
    // An override replaces each given input of that name and is appended when there is none. If a
    // name occurs twice among the overrides, the later value stands.
    bool found = false;
    for (GivenInput& g : in)
      if (g.first == name) {
        g.second = EngineValue::float_value(x);
        found = true;
      }
    if (!found) in.emplace_back(name, EngineValue::float_value(x));
  }
  if (context.model == nullptr || context.solves_used >= context.solve_limit) return std::nullopt;
  // Counted before the call, so a solve that fails still uses up its share and repeated failures
  // cannot run past the limit.
  context.solves_used += 1;
  return solved_only(zu::solve(*context.model, context.key, in,
                               context.target ? std::optional<std::string_view>(*context.target) : std::nullopt));
}

// Draws on the same counter as resolve_overridden, but solves another key with exactly the inputs
// passed and no target.
std::optional<Answer> solve_other(FigureContext& context, std::string_view key, std::span<const GivenInput> inputs) {
  const std::vector<GivenInput> in(inputs.begin(), inputs.end());
  if (context.model == nullptr || context.solves_used >= context.solve_limit) return std::nullopt;
  context.solves_used += 1;
  return solved_only(zu::solve(*context.model, key, in, std::nullopt));
}

Figure finish_model_figure(const FigureContext& context, std::string_view kind, std::string_view title,
                           double height, std::string_view alt, std::string_view body) {
  // Owned copies, because the number rules edit these texts in place.
  std::string caption(alt);
  std::string written(body);
  std::string shown_title(title);
  const std::string slug = model_figure_slug(context.key, kind);
  // Without an answer the list is empty and no card values are substituted, but the general number
  // rule still runs.
  const std::vector<DisplayEntry> outputs =
      context.answer != nullptr ? card_entries(context.answer->values) : std::vector<DisplayEntry>{};
  // The answer's values as its card writes them, then every number of the
  // figure by its one rule (the inputs as typed among them), before the
  // texts are measured and placed.
  std::string inputs = inputs_caption(context.inputs, context.model, context.key);
  // Inputs take part in the number rule here although they join the caption only at the end.
  written_numbers(slug, shown_title, caption, written, outputs, inputs);
  if (context.answer != nullptr) {
    const Answer& a = *context.answer;
    // The answer's own value, when the caption does not give it.
    const std::optional<std::string>& quantity = a.target ? a.target : a.solved_for;
    if (a.value && std::isfinite(*a.value) && quantity) {
      // Six significant digits are the fallback. When the card shows exactly one number for this
      // quantity, that spelling is used, so the search below compares like with like.
      std::string s = format_sig(6, *a.value);
      const std::vector<std::vector<std::string>> numbers = display_numbers(outputs);
      for (std::size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i].name == *quantity && numbers[i].size() == 1) s = numbers[i].front();
      // This search runs before the inputs are appended, so an input that happens to have the same
      // number cannot suppress the sentence.
      if (caption.find(s) == std::string::npos) {
        const std::string unit = (a.unit && !a.unit->empty() && *a.unit != "1") ? " " + *a.unit : "";
        caption += " In SI units: " + *quantity + " = " + s + unit + ".";
      }
    }
  }
  // Placement returns its own height, and the document must use that one instead of the height
  // passed in.
  const PlacedTexts placed = place_texts(fit_texts_inside(written, 520, height), 520, height);
  caption += left_out_note(placed.left_out);
  caption += inputs;
  Figure f;
  f.slug = slug;
  f.kind = std::string(kind);
  f.title = shown_title;
  // Must come before the caption is moved into the record on the next line, since the document
  // embeds the same text.
  f.svg = svg_document(model_figure_id(context.key, kind), placed.height, shown_title, caption, placed.body);
  f.caption = std::move(caption);
  return f;
}

// Does nothing for an empty draft or once four figures exist. A dropped draft takes no number, so
// the numbering stays consecutive: for key "a-b" the second figure kept gets slug "a-b-live-2" and
// SVG id "zur-a-b-2".
void push_figure(std::string_view inputs_text, std::string_view hyphenated_key, std::vector<Figure>& figures,
                 std::string_view kind, std::optional<FigureDraft> fd, std::span<const DisplayEntry> outputs) {
  if (!fd || figures.size() >= 4) return;
  const std::string n = std::to_string(figures.size() + 1);
  const std::string k(hyphenated_key);
  Figure f;
  f.slug = k + "-live-" + n;
  // A fresh copy for each figure, because the number rule depends on the figure's other texts and
  // may write the same inputs differently.
  std::string inputs(inputs_text);
  written_numbers(f.slug, fd->title, fd->caption, fd->body, outputs, inputs);
  const PlacedTexts placed = place_texts(fit_texts_inside(fd->body, 520, 340), 520, 340);
  // Built after the rewriting and placement, so it carries the rewritten inputs and the note on
  // texts left out, and the SVG below gets the same caption.
  f.caption = fd->caption + left_out_note(placed.left_out) + inputs;
  f.kind = std::string(kind);
  f.title = fd->title;
  f.svg = svg_document("zur-" + k + "-" + n, placed.height, fd->title, f.caption, placed.body);
  figures.push_back(std::move(f));
}

} // namespace zu::figures
