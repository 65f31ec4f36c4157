//===- punnett_figure.cpp - Genotype bars and Punnett squares -------------===//

#include "zu/figures/punnett_figure.h"

#include <cmath>
#include <limits>
#include <optional>

#include "zu/base/text.h"
#include "zu/figures/bar_chart.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/svg.h"
#include "zu/figures/truth_table.h"

namespace zu::figures {

namespace {

// Turns genotypes typed as letter pairs, such as "AaBb", into up to two figures showing how the
// first plotted quantity changes with genotype. Inputs that parse as genotypes are collected
// first, and at least two with the same gene letters are needed before anything is drawn. Each
// alternative genotype is then written back into the given inputs and the problem is solved again,
// while the entered genotype reuses the answer already held. The bars and then the grid draw on
// one shared resolve budget, each checking what remains before it starts.
constexpr std::size_t kShortest = 2;
constexpr std::size_t kLongest = 16;
// Three by three cells less the one holding the entered genotypes, whose value is already known.
constexpr std::uint64_t kGridSolves = 8;

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Empty when the changed inputs give no answer; callers then leave a gap rather than drop the
// figure at once.
std::optional<double> value_after(ResolveBudget& budget, const PlottedQuantity& q,
                                  std::span<const GivenInput> inputs) {
  const std::optional<Answer> a = resolve_with_inputs(budget, inputs);
  if (!a) return std::nullopt;
  return plotted_value(resolved_outputs(budget, *a), q);
}

} // namespace

std::vector<GenotypeInput> genotype_inputs(std::span<const InputSpec> specs, std::span<const GivenInput> given) {
  std::vector<GenotypeInput> out;
  for (const auto& [name, raw] : text_inputs(specs, given)) {
    const std::string text(trim_white_space(raw));
    // The even length is what makes reading text[i + 1] below sound. With these bounds a genotype
    // has one to eight genes.
    if (text.size() < kShortest || text.size() > kLongest || text.size() % 2 != 0) continue;
    GenotypeInput g{name, text, {}};
    bool ok = true;
    for (std::size_t i = 0; i < text.size() && ok; i += 2) {
      // Both letters must be the same gene in either case: "AaBb" gives "Aa" and "Bb", while
      // "AbBb" fails at its first pair and the whole input is skipped.
      ok = letter(text[i]) && letter(text[i + 1]) && lower(text[i]) == lower(text[i + 1]);
      g.genes.push_back(text.substr(i, 2));
    }
    if (ok) out.push_back(std::move(g));
  }
  return out;
}

// One lower-case letter per gene, in entry order, so "AaBb" gives "ab".
std::string gene_letters(std::span<const std::string> genes) {
  std::string out;
  for (const std::string& g : genes)
    if (!g.empty()) out += lower(g[0]);
  return out;
}

// A mixed pair keeps its entered order: "aA" gives "AA", "aA", "aa". The entered pair is thus
// among the three, and the caller finds it by plain string comparison.
std::array<std::string, 3> gene_genotypes(std::string_view pair) {
  const char c = pair.empty() ? 'A' : pair[0];
  const char up = upper(c), low = lower(c);
  const std::string mixed = pair.size() == 2 && pair[0] != pair[1] ? std::string(pair) : std::string{up, low};
  return {std::string{up, up}, mixed, std::string{low, low}};
}

std::string replace_gene(std::span<const std::string> genes, std::size_t index, std::string_view pair) {
  std::string out;
  for (std::size_t i = 0; i < genes.size(); ++i) out += i == index ? std::string(pair) : genes[i];
  return out;
}

std::vector<FigureDraft> punnett_figure(ResolveBudget& budget, const AnswerFacts& facts) {
  if (facts.plotted.empty()) return {};
  const std::vector<GenotypeInput> inputs = genotype_inputs(facts.input_specs, facts.given);
  if (inputs.size() < 2) return {};
  const std::string letters = gene_letters(inputs.front().genes);
  // Order counts too: "AaBb" beside "BbAa" compares "ab" with "ba" and yields no figure.
  for (const GenotypeInput& g : inputs)
    if (gene_letters(g.genes) != letters) return {};
  const PlottedQuantity& q = facts.plotted.front();
  const std::optional<double> own = plotted_value(facts.outputs, q);
  const std::string full_label = value_label(facts.outputs, q);
  const std::string label = strip_unit(full_label);
  const std::string quantity = quantity_short_name(q);
  const std::string own_text = own ? figure_number(*own) : "";
  std::vector<FigureDraft> out;

  // Bars: every genotype of every gene of the last genotype input.
  const GenotypeInput& last = inputs.back();
  const std::size_t g = last.genes.size();
  // Each gene has three genotypes and one is the entered one, so two solves per gene: three genes
  // need six. Too small a budget skips only the bars, and the grid may still fit.
  if (remaining_resolves(budget) >= 2 * g) {
    std::vector<std::string> labels;
    BarSeries bars;
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < g; ++i)
      for (const std::string& genotype : gene_genotypes(last.genes[i])) {
        labels.push_back(genotype);
        if (genotype == last.genes[i]) {
          // The index is taken before the push, so it points at the bar about to be added.
          marked.push_back(bars.values.size());
          bars.values.push_back(own);
        } else {
          bars.values.push_back(
              value_after(budget, q, replace_input_text(facts.given, last.name, replace_gene(last.genes, i, genotype))));
        }
      }
    std::size_t present = 0;
    for (const auto& v : bars.values) present += v ? 1 : 0;
    // A lone bar compares nothing, so two values are needed.
    if (present >= 2) {
      std::string body = bar_chart(labels, std::span<const BarSeries>(&bars, 1), marked,
                                   "Genotype of one gene of " + last.name, full_label, facts.answer_label);
      if (!body.empty())
        out.push_back(FigureDraft{
            capitalise_first(truncate_text(label, 50)) + " for each genotype of each gene of " + last.name,
            std::move(body),
            "Each bar: " + lower_first_word(label) + " with one gene of " + last.name +
                " changed to the genotype under it, every other gene and input as you entered them. Highlighted: your " +
                last.name + " = " + last.text + ", which gives " + quantity + " = " + own_text + "."});
    }
  }

  // The grid over the first gene of the first two genotype inputs.
  if (remaining_resolves(budget) < kGridSolves) return out;
  const GenotypeInput& p = inputs[0];
  const GenotypeInput& r = inputs[1];
  const auto rows = gene_genotypes(p.genes[0]);
  const auto cols = gene_genotypes(r.genes[0]);
  std::vector<std::vector<double>> cells;
  std::size_t finite = 0;
  for (const std::string& a : rows) {
    std::vector<double> row;
    for (const std::string& b : cols) {
      std::optional<double> v;
      if (a == p.genes[0] && b == r.genes[0]) {
        v = own;
      } else {
        // The second replacement starts from the result of the first, so both parents' changes
        // reach the same solve.
        const std::vector<GivenInput> first = replace_input_text(facts.given, p.name, replace_gene(p.genes, 0, a));
        v = value_after(budget, q, replace_input_text(first, r.name, replace_gene(r.genes, 0, b)));
      }
      if (v && std::isfinite(*v)) ++finite;
      // NaN keeps a failed cell's place, so rows and columns stay in line with their labels.
      row.push_back(v ? *v : std::numeric_limits<double>::quiet_NaN());
    }
    cells.push_back(std::move(row));
  }
  // The entered cell counts towards these four if its value is finite.
  if (finite < 4) return out;
  std::vector<std::string> row_labels, column_labels;
  for (const std::string& a : rows) row_labels.push_back(p.name + " " + a);
  for (const std::string& b : cols) column_labels.push_back(r.name + " " + b);
  out.push_back(FigureDraft{
      capitalise_first(truncate_text(label, 40)) + " for every genotype of the first gene of " + p.name + " and " +
          r.name,
      heat_cells(cells, row_labels, column_labels, facts.answer_label),
      "Each cell: " + lower_first_word(label) + " with the first gene of " + p.name + " (row) and of " + r.name +
          " (column) as labelled, every other gene and input as you entered them (your " + p.name + " = " + p.text +
          ", " + r.name + " = " + r.text + "; " + quantity + " = " + own_text + ")."});
  return out;
}

} // namespace zu::figures
