//===- card_unit_texts_test.cpp - Tests that every unit the model card writes reads back --===//
//
// Every unit the model card writes reads back with the engine's unit
// reader: the units of its example values and outputs, and the units after
// numbers in its questions, conditions, meanings and explanations ("2000
// m^3/d", "A <= 800 ha"). A unit the card shows but the form or the reader
// refuses would make the program refuse its own example.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

#include "data/model_card.h"
#include "engine/unit_texts.h"
#include "zu/engine/model.h"
#include "zu/engine/units.h"

namespace zu::desktop {
namespace {

void expect_reads(const std::string& unit, const std::string& where, std::set<std::string>& reported,
                  std::size_t& count) {
  ++count;
  const auto parsed = parse_quantity(unit);
  if (parsed.ok() || !reported.insert(unit).second) return;
  ADD_FAILURE() << "'" << unit << "' (" << where << "): " << parsed.message();
}

using Symbols = std::set<std::string, std::less<>>;

// The input and output symbols of a capability: "1.5 yc" is a formula's term.
Symbols symbols_of(std::string_view key) {
  Symbols out;
  if (const Capability* c = find_capability(built_in_models().front().model().procedures, key)) {
    for (const CapabilityInput& in : c->inputs) out.insert(in.symbol);
    for (const CapabilityOutput& o : c->outputs) out.insert(o.symbol);
  }
  return out;
}

void expect_texts_read(const JsonValue& v, const std::string& where, const Symbols& symbols,
                       std::set<std::string>& reported, std::size_t& count) {
  if (v.is_string())
    for (const std::string& u : zu::test::unit_texts_after_numbers(v.as_string(), symbols))
      expect_reads(u, where, reported, count);
  if (v.is_array())
    for (const JsonValue& e : v.items()) expect_texts_read(e, where, symbols, reported, count);
}

TEST(CardUnitTexts, EveryUnitTheCardWritesReads) {
  const ModelData& card = load_model_card(0);
  std::set<std::string> reported;
  std::size_t count = 0;
  for (const auto& [key, cap] : card.caps) {
    const Symbols symbols = symbols_of(key);
    for (const auto& [symbol, example] : cap.example)
      if (!example.second.empty()) expect_reads(example.second, key + " example " + symbol, reported, count);
    for (const CardOutput& out : cap.outputs) {
      if (!out.unit.empty()) expect_reads(out.unit, key + " output " + out.symbol, reported, count);
      expect_texts_read(JsonValue::string(out.meaning), key + " output " + out.symbol, symbols, reported, count);
    }
    expect_texts_read(JsonValue::string(cap.question), key + " question", symbols, reported, count);
    expect_texts_read(JsonValue::string(cap.purpose), key + " purpose", symbols, reported, count);
    for (const JsonValue& c : cap.conditions) expect_texts_read(c, key + " condition", symbols, reported, count);
  }
  for (const auto& [key, e] : card.explain) {
    const Symbols symbols = symbols_of(key);
    if (e.short_text)
      expect_texts_read(JsonValue::string(*e.short_text), key + " explanation", symbols, reported, count);
    if (e.standard_text)
      expect_texts_read(JsonValue::string(*e.standard_text), key + " explanation", symbols, reported, count);
  }
  EXPECT_GE(count, 300u);
}

} // namespace
} // namespace zu::desktop
