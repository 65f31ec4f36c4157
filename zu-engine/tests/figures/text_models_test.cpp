//===- text_models_test.cpp - Tests of the word, truth-table and genotype figures --===//
//
// The word, truth-table and genotype figures through the chooser, with
// small models of their own solved by the engine: a word capability (ROT13
// of a text), a boolean capability (the count of true values of an
// assignment list) and a genotype capability (the share of dominant
// offspring of two parents' first gene).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "figures/chooser_support.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/figures/bool_readers.h"
#include "zu/figures/chooser.h"

namespace zu::figures {
namespace {

// A missing symbol and a value that is not text both come back as "", so the hook never has to
// handle an absent input: rot13 then enciphers nothing and reports n = 0, while dominance refuses.
std::string text_of(const InputMap& in, const char* symbol) {
  const auto it = in.find(symbol);
  if (it == in.end()) return "";
  const auto* t = std::get_if<TypedValue::Text>(&it->second.v);
  return t ? t->value : "";
}

EngineValue json_number(double x) { return EngineValue(JsonValue::number(json_double_text(x))); }

// Solves all three capabilities, picked by key. The names put into v must be those text_model
// declares as outputs. Input that cannot be read is refused with a reason; a key that matches no
// branch ends in NativeFailed.
NativeResult text_hook(std::string_view key, const InputMap& in) {
  NativeValues v;
  if (key == "rot13") {
    std::string out = text_of(in, "plain");
    double letters = 0;
    for (char& c : out) {
      // Adding 13 modulo 26 wraps within the alphabet: 'W' is 22, 35 % 26 = 9, so 'J'. Other
      // characters stay in the text but skip the count, so "Hello World" gives "Uryyb Jbeyq" and n
      // = 10. The casts matter because islower and isupper are undefined for negative char values.
      if (std::islower(static_cast<unsigned char>(c))) c = static_cast<char>('a' + (c - 'a' + 13) % 26);
      else if (std::isupper(static_cast<unsigned char>(c))) c = static_cast<char>('A' + (c - 'A' + 13) % 26);
      else continue;
      ++letters;
    }
    v.values.emplace_back("n", json_number(letters));
    v.values.emplace_back("cipher", EngineValue(JsonValue::string(out)));
    return v;
  }
  if (key == "true_count") {
    const std::string text = text_of(in, "vals");
    const auto list = parse_bool_assignments(text);
    if (!list) return NativeRefused{"not an assignment list"};
    double n = 0;
    for (const BoolAssignment& a : *list) {
      // value_start is an offset into the same text that was parsed, and the first character alone
      // decides: in "a=TRUE, b=0" the 'T' counts 1 and the '0' counts 0, so n = 1.
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[a.value_start])));
      n += (c == 't' || c == '1') ? 1 : 0;
    }
    v.values.emplace_back("count", json_number(n));
    return v;
  }
  if (key == "dominance") {
    const std::string p = text_of(in, "mother"), q = text_of(in, "father");
    // Guards the reads of p[0], p[1], q[0] and q[1] below. Longer genotypes pass, but letters
    // after the first two are ignored.
    if (p.size() < 2 || q.size() < 2) return NativeRefused{"a genotype has two letters a gene"};
    int dominant = 0;
    // Pairs each letter of one parent with each of the other; a pairing is dominant when either
    // letter is upper case. For Aa and aa, 'A' gives two and 'a' none, so the share is 2 / 4 =
    // 0.5.
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        dominant += std::isupper(static_cast<unsigned char>(p[i])) || std::isupper(static_cast<unsigned char>(q[j]));
    v.values.emplace_back("share", json_number(dominant / 4.0));
    return v;
  }
  return NativeFailed{};
}

CapabilityInput text_input(const char* symbol, const char* meaning) {
  CapabilityInput in = testing::declared_input(symbol, "number", meaning);
  in.type = "text";
  return in;
}

// Keys and symbols here must match the strings in text_hook. A misspelt input symbol raises no
// error there, since text_of just returns "".
Model text_model() {
  Model m;
  m.id = "text_test";
  Capability word;
  word.key = "rot13";
  word.primary = "cipher";
  word.native = true;
  word.inputs = {text_input("plain", "the plain text")};
  word.outputs = {testing::declared_output("cipher", "number", "the enciphered text"),
                  testing::declared_output("n", "number", "Number of letters")};
  Capability truth;
  truth.key = "true_count";
  truth.primary = "count";
  truth.native = true;
  truth.inputs = {text_input("vals", "the truth values")};
  truth.outputs = {testing::declared_output("count", "number", "Number of true values")};
  Capability genes;
  genes.key = "dominance";
  genes.primary = "share";
  genes.native = true;
  genes.inputs = {text_input("mother", "genotype of the mother"), text_input("father", "genotype of the father")};
  genes.outputs = {testing::declared_output("share", "number", "Share of dominant offspring")};
  m.procedures = {word, truth, genes};
  m.compute = text_hook;
  return m;
}

// The model is built on the first call and shared by later ones, which works because text_hook
// keeps no state between solves.
std::vector<Figure> figures_for(const char* key, std::vector<GivenInput> inputs, std::optional<std::uint64_t> budget = {}) {
  static const Model model = text_model();
  FigureLimits limits;
  limits.clock = false;
  limits.budget = budget;
  return choose_figures(model, key, inputs, std::nullopt, limits, std::nullopt);
}

std::vector<std::string> kinds(const std::vector<Figure>& figs) {
  std::vector<std::string> out;
  for (const Figure& f : figs) out.push_back(f.kind);
  return out;
}

// An empty list passes, so each test first asserts that it has figures.
void expect_sound(const std::vector<Figure>& figs) {
  for (const Figure& f : figs) {
    const testing::SvgFacts facts = testing::parse_svg(f.svg);
    EXPECT_TRUE(facts.well_formed && facts.unknown_classes.empty() && facts.bad_numbers.empty()) << f.slug;
  }
}

TEST(TextModelFigures, WordCapabilityLetterShiftThenPrefixes) {
  const std::vector<Figure> figs = figures_for("rot13", {{"plain", EngineValue::text("Hello World")}});
  ASSERT_EQ(kinds(figs), (std::vector<std::string>{"series", "series"}));
  EXPECT_EQ(figs[0].slug, "rot13-live-1");
  EXPECT_EQ(figs[0].title, "How far each letter of plain moves");
  EXPECT_TRUE(figs[0].caption.ends_with(" Your inputs: plain = Hello World.")) << figs[0].caption;
  EXPECT_EQ(figs[1].title, "Number of letters for growing prefixes of plain");
  expect_sound(figs);
}

TEST(TextModelFigures, BooleanCapabilityTruthTable) {
  std::vector<Figure> figs = figures_for("true_count", {{"vals", EngineValue::text("a=TRUE, b=0")}});
  ASSERT_FALSE(figs.empty());
  EXPECT_EQ(figs[0].kind, "truth");
  EXPECT_EQ(figs[0].title, "Truth table: count for every value of a, b");
  // The four rows count 0, 1, 1 and 2 true values, so only a = b = 0 gives zero.
  EXPECT_NE(figs[0].caption.find("3 of 4 give a nonzero value"), std::string::npos) << figs[0].caption;
  expect_sound(figs);
  // Six variables need 63 re-solves; without a cached answer the chooser's
  // own solve takes one more from the budget.
  const std::vector<GivenInput> six = {{"vals", EngineValue::text("a=1 b=1 c=0 d=1 e=0 f=1")}};
  // Six variables make 2^6 = 64 rows, and the given assignment is already one of them.
  figs = figures_for("true_count", six, 64);
  ASSERT_FALSE(figs.empty());
  EXPECT_EQ(figs[0].kind, "truth");
  figs = figures_for("true_count", six, 63);
  // One solve short, the table must not lead; what comes instead, if anything, is left open. The
  // empty check also guards figs[0].
  EXPECT_TRUE(figs.empty() || figs[0].kind != "truth");
}

TEST(TextModelFigures, GenotypeCapabilityPunnett) {
  const std::vector<Figure> figs = figures_for(
      "dominance", {{"mother", EngineValue::text("Aa")}, {"father", EngineValue::text("aa")}});
  ASSERT_GE(figs.size(), 2u);
  EXPECT_EQ(figs[0].kind, "punnett");
  EXPECT_EQ(figs[1].kind, "punnett");
  // Slugs number the figures from 1 in the order returned, so figs[1] ends in 2.
  EXPECT_EQ(figs[1].slug, "dominance-live-2");
  EXPECT_TRUE(figs[1].caption.find("(your mother = Aa, father = aa; share = 0.5).") != std::string::npos)
      << figs[1].caption;
  expect_sound(figs);
}

} // namespace
} // namespace zu::figures
