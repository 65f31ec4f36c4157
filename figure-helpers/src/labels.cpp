//===- labels.cpp - Units, meanings and axis labels of a capability's symbols -===//
#include "zu/figure_helpers/labels.h"

#include <array>
#include <optional>
#include <vector>

#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "zu/figure_helpers/values.h"
#include "zu/figures/answer_facts.h"

namespace zu::figure_helpers {

namespace {

// The longest axis label that fits beside a 340 px plot.
constexpr std::size_t kLabelRoom = 34;

struct Found {
  std::string kind;
  std::string meaning;
  std::string undeclared_unit;  // of an input of a kind the model does not declare
};

std::optional<Found> find_symbol(const figures::FigureContext& ctx, std::string_view symbol) {
  if (ctx.model == nullptr) return std::nullopt;
  for (const Relation& r : ctx.model->relations)
    if (r.key == ctx.key) {
      for (const RelationSymbol& s : r.symbols)
        if (s.name == symbol) return Found{s.kind, figures::figure_words(s.desc), {}};
      return std::nullopt;
    }
  for (const Capability& c : ctx.model->procedures) {
    if (c.key != ctx.key) continue;
    for (const CapabilityInput& in : c.inputs)
      if (in.symbol == symbol)
        return Found{in.kind, figures::figure_words(in.meaning),
                     std::string(figures::undeclared_kind_unit(*ctx.model, c, in))};
    for (const CapabilityOutput& out : c.outputs)
      if (out.symbol == symbol) return Found{out.kind, figures::figure_words(out.meaning), {}};
    return std::nullopt;
  }
  return std::nullopt;
}

bool is_small_word(std::string_view w) {
  static constexpr std::array<std::string_view, 13> kSmall = {"a",  "an",  "at",  "by",  "in",   "of",  "on",
                                                              "to", "the", "and", "for", "from", "with"};
  for (std::string_view s : kSmall)
    if (w == s) return true;
  return false;
}

} // namespace

std::string quantity_unit(const figures::FigureContext& ctx, std::string_view symbol) {
  const std::optional<Found> f = find_symbol(ctx, symbol);
  if (!f) return "";
  const auto kind = ctx.model->kinds.find(f->kind);
  if (kind == ctx.model->kinds.end()) return f->undeclared_unit;
  if (kind->second.unit == "1") return "";
  return kind->second.unit;
}

std::string quantity_meaning(const figures::FigureContext& ctx, std::string_view symbol) {
  const std::optional<Found> f = find_symbol(ctx, symbol);
  if (!f || f->meaning.empty()) return std::string(symbol);
  return f->meaning;
}

std::string axis_label(const figures::FigureContext& ctx, std::string_view symbol) {
  // The full label when it fits.
  const std::string unit = quantity_unit(ctx, symbol);
  std::string meaning = quantity_meaning(ctx, symbol);
  const std::string unit_part = unit.empty() ? "" : " (" + unit + ")";
  // A meaning that closes with its own unit would show it twice.
  if (!unit.empty() && meaning.size() > unit_part.size() && meaning.ends_with(unit_part))
    meaning.resize(meaning.size() - unit_part.size());
  const std::string full = std::string(symbol) + ", " + meaning + unit_part;
  if (utf8_length(full) <= kLabelRoom) return full;
  // The room left for the meaning.
  const std::size_t used = utf8_length(symbol) + utf8_length(unit_part) + 2;
  const std::size_t room = used > kLabelRoom ? 0 : kLabelRoom - used;
  // Whole words while they fit; the first that does not ends the taking.
  std::vector<std::string> words;
  {
    std::string word;
    std::size_t i = 0;
    while (i < meaning.size()) {
      const std::size_t start = i;
      const char32_t c = utf8_next(meaning, i);
      if (is_white_space(c)) {
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
      } else {
        word.append(meaning, start, i - start);
      }
    }
    if (!word.empty()) words.push_back(std::move(word));
  }
  std::vector<std::string> kept;
  std::size_t length = 0;
  for (const std::string& w : words) {
    const std::size_t add = (kept.empty() ? 0 : 1) + utf8_length(w);
    if (length + add > room) break;
    length += add;
    kept.push_back(w);
  }
  // No trailing small word (a single word is kept).
  while (kept.size() > 1 && is_small_word(kept.back())) kept.pop_back();
  // The label.
  std::string text;
  for (const std::string& w : kept) text += (text.empty() ? "" : " ") + w;
  if (text.empty()) return std::string(symbol) + unit_part;
  return std::string(symbol) + ", " + text + unit_part;
}

std::string name_equals_value(const figures::FigureContext& ctx, std::string_view symbol, double value) {
  // The answer's own value as its card writes it.
  if (ctx.answer != nullptr)
    if (const std::optional<double> returned = figures::answer_number(*ctx.answer, symbol); returned && *returned == value)
      if (const std::optional<std::string> card = card_value_text(ctx, symbol)) return std::string(symbol) + " = " + *card;
  return std::string(symbol) + " = " + value_with_unit(value, quantity_unit(ctx, symbol));
}

} // namespace zu::figure_helpers
