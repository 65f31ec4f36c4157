//===- capability_form.cpp - The inputs of one capability page ------------===//

#include "compute/capability_form.h"

#include "data/model_card.h"
#include "zu/base/text.h"
#include "zu/civil/model.h"
#include "zu/figures/answer_facts.h"
#include "zu/reader/tokens.h"
#include "zu/reader/written_values.h"

namespace zu::desktop {

const FormField* find_field(const CapabilityForm& form, std::string_view name, bool skip_target) {
  const auto skipped = [&](const FormField& f) { return skip_target && is_target(form, f); };
  for (const FormField& f : form.fields)
    if (!skipped(f) && f.symbol == name) return &f;
  for (const FormField& f : form.fields)
    if (!skipped(f) && zu::equals_ignoring_ascii_case(f.symbol, name)) return &f;
  return nullptr;
}

FormField* find_field(CapabilityForm& form, std::string_view name, bool skip_target) {
  return const_cast<FormField*>(find_field(std::as_const(form), name, skip_target));
}

namespace {

// The opening value and unit of an input: the card's example, its unit
// falling back on the SI unit.
void open_with_example(FormField& f, const CapData* card) {
  f.unit = f.si_unit;
  if (card) {
    if (auto it = card->example.find(f.symbol); it != card->example.end()) {
      f.value = it->second.first;
      if (!it->second.second.empty()) f.unit = it->second.second;
    }
  }
  f.example_value = f.value;
  f.example_unit = f.unit;
}

std::string spaced_symbol(std::string symbol) {
  for (char& c : symbol)
    if (c == '_') c = ' ';
  return symbol;
}

} // namespace

std::string kind_si_unit(const Model& model, std::string_view kind) {
  const auto it = model.kinds.find(std::string(kind));
  return it == model.kinds.end() ? std::string() : it->second.unit;
}

std::optional<CapabilityForm> capability_info(std::string_view key) {
  const Model& model = civil::civil_model();
  const CapData* card = find_cap_data(kCivilModelId, key);
  CapabilityForm form;
  form.key = std::string(key);
  for (const Relation& r : model.relations) {
    if (r.key != key) continue;
    form.relation = true;
    for (const RelationSymbol& s : r.symbols) {
      FormField f;
      f.symbol = s.name;
      f.meaning = s.desc.empty() ? spaced_symbol(s.name) : s.desc;
      f.si_unit = kind_si_unit(model, s.kind);
      f.type = "number";
      f.required = !s.default_value.has_value();  // a quantity with a default may be left out
      open_with_example(f, card);
      form.fields.push_back(std::move(f));
    }
    // The card's target when it names a quantity; else the relation's own.
    bool named = false;
    if (card && card->target)
      for (const RelationSymbol& s : r.symbols) named = named || s.name == *card->target;
    form.target = named ? *card->target : r.lhs;
    form.default_target = form.target;
    return form;
  }
  const Capability* capability = find_capability(model.procedures, key);
  if (!capability) return std::nullopt;
  for (const CapabilityInput& in : capability->inputs) {
    FormField f;
    f.symbol = in.symbol;
    f.meaning = in.meaning;
    f.si_unit = kind_si_unit(model, in.kind);
    // A kind the model names without declaring it has no unit box; the form
    // shows the unit it is counted in where the box would be, and a user
    // typing 4 knows what 4 means.
    if (f.si_unit.empty()) f.fixed_unit = figures::undeclared_kind_unit(model, *capability, in);
    f.type = in.type.empty() ? "number" : in.type;
    f.choices = in.choices;
    f.required = in.required;
    open_with_example(f, card);
    form.fields.push_back(std::move(f));
  }
  return form;
}

std::string unit_box_text(std::string_view typed) {
  const std::string_view unit = trim_white_space(typed);
  if (unit.empty()) return {};
  // Read as the question reader reads a unit after a number, so the box
  // takes what a question may write.
  const std::vector<Token> tokens = tokenize_question("1 " + std::string(unit));
  if (const std::optional<UnitReading> read = read_unit_after(tokens, tokens.size(), 0);
      read && read->token_count + 1 == tokens.size())
    return read->unit_text;
  return std::string(unit);
}

} // namespace zu::desktop
