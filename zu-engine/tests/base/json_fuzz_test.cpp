//===- json_fuzz_test.cpp - Fuzz tests of the JSON reader and writer ------===//

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zu/base/json.h"

namespace zu {
namespace {

// The reader faces outside text (control lines, scripts, requests): any
// byte string must give a value or a positioned error, never a crash or a
// hang. Deterministic seeds make every failure reproducible by its case id.

class Gen {
 public:
  explicit Gen(std::uint64_t seed) : rng_(seed) {}
  unsigned below(unsigned n) { return static_cast<unsigned>(rng_() % n); }

  JsonValue value(int depth) {
    switch (below(depth > 0 ? 7 : 4)) {
      case 0: return JsonValue::null();
      case 1: return JsonValue::boolean(below(2) == 1);
      case 2: return JsonValue::number(number());
      case 3: return JsonValue::string(text());
      case 4:
      case 5: {
        std::vector<JsonValue> items(below(5));
        for (auto& v : items) v = value(depth - 1);
        return JsonValue::array(std::move(items));
      }
      default: {
        JsonValue o = JsonValue::object();
        for (unsigned k = below(5); k > 0; --k) o.set(text(), value(depth - 1));
        return o;
      }
    }
  }

  std::string number() {
    static const char* const samples[] = {"0", "-0", "2.50", "1e400", "-1E-7", "12345678901234567890",
                                          "0.0", "3", "-9223372036854775808", "6.02e+23"};
    if (below(2)) return samples[below(10)];
    std::string s = below(3) == 0 ? "-" : "";
    s += static_cast<char>('1' + below(9));
    for (unsigned k = below(6); k > 0; --k) s += static_cast<char>('0' + below(10));
    if (below(2)) s += "." + std::to_string(below(1000));
    if (below(3) == 0) s += (below(2) ? "e-" : "E") + std::to_string(below(400));
    return s;
  }

  std::string text() {
    static const char* const pieces[] = {"a", "key", " ", "\"", "\\", "/", "\n", "\t", "\x01",
                                         "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "{", "]", ":"};
    std::string s;
    for (unsigned k = below(5); k > 0; --k) s += pieces[below(15)];
    return s;
  }

  // One random edit of a text: replace, insert or delete a byte, or cut it.
  void mutate(std::string& s) {
    static const char kBytes[] = "{}[]:,\"\\0123456789-+.eEtrufalsn \n\x80\xC3\xFF";
    const unsigned pos = s.empty() ? 0 : below(static_cast<unsigned>(s.size()));
    switch (below(4)) {
      case 0:
        if (!s.empty()) s[pos] = kBytes[below(sizeof kBytes - 1)];
        break;
      case 1: s.insert(s.begin() + pos, kBytes[below(sizeof kBytes - 1)]); break;
      case 2:
        if (!s.empty()) s.erase(pos, 1);
        break;
      default: s.resize(pos); break;
    }
  }

  std::string bytes() {
    std::string s(below(40), '\0');
    for (auto& c : s) c = static_cast<char>(below(256));
    return s;
  }

 private:
  std::mt19937_64 rng_;
};

// The character count of line `line` (1-based) of a text, or -1 when the
// text has fewer lines.
long line_length(const std::string& s, std::uint32_t line) {
  std::uint32_t at = 1;
  long chars = 0;
  for (unsigned char c : s) {
    if (c == '\n') {
      if (at == line) return chars;
      ++at;
      chars = 0;
    } else if ((c & 0xC0) != 0x80) {
      ++chars;
    }
  }
  return at == line ? chars : -1;
}

// Every description the reader gives for a text within the size bound.
bool known_description(const std::string& d) {
  static const char* const known[] = {
      "unexpected end of text", "expected a JSON value", "expected ',' or ']' in an array",
      "expected ',' or '}' in an object", "expected a string key in an object", "expected ':' after an object key",
      "trailing characters after the JSON value", "invalid number", "control character in a string",
      "invalid escape in a string", "invalid \\u escape in a string", "unpaired surrogate in a \\u escape",
      "invalid UTF-8 in a string", "nesting deeper than 128 levels",
  };
  for (const char* k : known)
    if (d == k) return true;
  return false;
}

// Reads a text and checks the contract: a value writes back to a text that
// reads as the same value; an error names a position inside the text.
void check(const std::string& text, const std::string& case_id) {
  JsonRead r = json_parse(text);
  if (r.ok()) {
    const std::string compact = json_write(r.value());
    JsonRead again = json_parse(compact);
    ASSERT_TRUE(again.ok()) << case_id << ": rewritten text does not read: " << compact;
    ASSERT_EQ(again.value(), r.value()) << case_id;
    ASSERT_EQ(json_write(again.value()), compact) << case_id;
    return;
  }
  const JsonError& e = r.error();
  ASSERT_TRUE(known_description(e.description)) << case_id << ": " << e.description;
  ASSERT_GE(e.line, 1u) << case_id;
  ASSERT_GE(e.column, 1u) << case_id;
  const long len = line_length(text, e.line);
  ASSERT_GE(len, 0) << case_id << ": line " << e.line << " beyond the text";
  ASSERT_LE(static_cast<long>(e.column), len + 1) << case_id << ": column " << e.column << " beyond line";
}

TEST(JsonFuzz, GeneratedValuesRoundTripInEveryLayout) {
  Gen g(0x5eed0001);
  for (int i = 0; i < 2000; ++i) {
    JsonValue v = g.value(4);
    for (JsonLayout layout : {JsonLayout::Compact, JsonLayout::Spaced, JsonLayout::Indented}) {
      const std::string text = json_write(v, layout);
      JsonRead r = json_parse(text);
      ASSERT_TRUE(r.ok()) << "case " << i << ": " << text << ": " << json_error_text(r.error());
      ASSERT_EQ(r.value(), v) << "case " << i;
      ASSERT_EQ(json_write(r.value(), layout), text) << "case " << i;
    }
  }
}

TEST(JsonFuzz, TruncatedAndMutatedTextsNeverCrash) {
  Gen g(0x5eed0002);
  int failures = 0, successes = 0;
  for (int i = 0; i < 1500; ++i) {
    std::string text = json_write(g.value(4), g.below(2) ? JsonLayout::Compact : JsonLayout::Spaced);
    // Every prefix of the text.
    for (std::size_t cut = 0; cut < text.size(); cut += 1 + text.size() / 16) {
      check(text.substr(0, cut), "case " + std::to_string(i) + " cut " + std::to_string(cut));
      if (::testing::Test::HasFatalFailure()) return;
    }
    // A few rounds of random edits.
    for (int round = 0; round < 4; ++round) {
      g.mutate(text);
      check(text, "case " + std::to_string(i) + " edit " + std::to_string(round));
      if (::testing::Test::HasFatalFailure()) return;
      (json_parse(text).ok() ? successes : failures)++;
    }
  }
  // The edits must exercise both outcomes.
  EXPECT_GT(failures, 1000);
  EXPECT_GT(successes, 100);
}

TEST(JsonFuzz, RandomBytesNeverCrash) {
  Gen g(0x5eed0003);
  for (int i = 0; i < 5000; ++i) {
    check(g.bytes(), "bytes case " + std::to_string(i));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Shapes that stress the bounds: deep nesting, very many members or items,
// long numbers and strings. How fast they are read is the benchmarks' job; a
// reader gone quadratic here would hold the test run far past its limit.
TEST(JsonFuzz, LargeShapesStayLinear) {
  std::string many = "{";
  for (int i = 0; i < 200000; ++i) many += "\"k" + std::to_string(i % 150000) + "\":" + std::to_string(i) + ",";
  many.back() = '}';
  JsonRead r = json_parse(many);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().members().size(), 150000u);
  EXPECT_EQ(r.value().find("k0")->number_text(), "150000");

  std::string digits = "[" + std::string(1 << 20, '7') + "." + std::string(1 << 20, '1') + "e-9]";
  JsonRead rd = json_parse(digits);
  ASSERT_TRUE(rd.ok());
  EXPECT_EQ(rd.value().items()[0].number_text().size(), (2u << 20) + 4);
  EXPECT_EQ(json_number_to_double(rd.value().items()[0].number_text()), HUGE_VAL);

  std::string nest;
  for (int i = 0; i < 100000; ++i) nest += "{\"a\":[";
  EXPECT_FALSE(json_parse(nest).ok());

}

}  // namespace
}  // namespace zu
