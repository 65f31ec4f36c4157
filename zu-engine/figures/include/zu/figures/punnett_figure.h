//===- punnett_figure.h - Genotype bars and Punnett squares -------------------===//
//
// Capabilities that take two or more genotypes as text (AaBb: one pair of
// letters per gene) get a bar per genotype of each gene of the last genotype
// input and a 3 by 3 grid over the first gene of the first two, each value
// found by solving again with that gene changed.
//
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zu/figures/answer_facts.h"
#include "zu/figures/figure.h"
#include "zu/figures/resolve_budget.h"

namespace zu::figures {

struct GenotypeInput {
  std::string name;
  std::string text;                // trimmed
  std::vector<std::string> genes;  // the letter pairs as written
};

// The text inputs whose trimmed text is 1 to 8 pairs of one ASCII letter
// each (either case), in the order given.
std::vector<GenotypeInput> genotype_inputs(std::span<const InputSpec> specs, std::span<const GivenInput> given);

// The first letter of each pair, lower-cased.
std::string gene_letters(std::span<const std::string> genes);

// AA, the mixed pair (as written when mixed, else capital then small), aa.
std::array<std::string, 3> gene_genotypes(std::string_view pair);

// The pairs in order with the one at `index` replaced.
std::string replace_gene(std::span<const std::string> genes, std::size_t index, std::string_view pair);

// The bar chart first, then the grid; either may be left out.
std::vector<FigureDraft> punnett_figure(ResolveBudget& budget, const AnswerFacts& facts);

} // namespace zu::figures
