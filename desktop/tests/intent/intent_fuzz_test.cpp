//===- intent_fuzz_test.cpp - Fuzz tests of the word routines and context reader --===//
//
// Outside text through the word routines and the context reader: random
// words of many scripts, broken UTF-8, very long clauses, numbers of 10,000
// digits and random or mangled reports. Only crashes, sanitizer reports and
// broken invariants fail; every case is bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "intent/cleanup.h"
#include "intent/context.h"
#include "intent/unit_words.h"
#include "intent/word_filters.h"
#include "intent/word_tests.h"
#include "intent/words.h"
#include "intent_support.h"
#include "zu/base/json.h"
#include "zu/base/utf8.h"

namespace zu::desktop::intent {
namespace {

using testing::clause;

// Words a sentence may hold, and fragments that make hostile ones.
const std::vector<std::string> kPool = {
    "one", "two", "hundred", "thousand", "million", "point", "half", "a", "an", "five", "nineteen", "ninety",
    "zero", "please", "can", "you", "next", ",", "!", "?", "=", "me", "for", "thanks", "show", "ohm", "\u03a9",
    "k", "kilo", "M", "m", "m\u03a9", "M\u03a9", "per", "cent", "%", "\u00b5F", "\u03bcF", "V", "R1", "VCC", "h_1",
    "delete", "e-mail", "page", "figure", "how", "what", "12", "-2.5", ".5", "1e3", "+7", "1e999", "5.",
    "e\u0301\u0301\u0301", "\u05e9\u05dc\u05d5\u05dd", "\u0645\u0631\u062d\u0628\u0627", "\u202e\u202d",
    "\U0001F600", "\U0001F469\u200D\U0001F4BB", "\u0130", "\u00df", "\u1E9E", "\u2126", "\u00b0C", "KN",
    "\xff", "\xc3", "\xe2\x82", "\xed\xa0\x80", std::string("a\0b", 3), "", "--", "m/s^2", "go ahead and",
};

// Starts from one pool entry, glues a second onto it about one time in four and adds a random byte
// about one time in eight. Since a byte of 0x80 or above on its own breaks UTF-8, even an entry
// that starts well formed can end up malformed.
std::string random_word(std::mt19937& rng) {
  std::uniform_int_distribution<std::size_t> pick(0, kPool.size() - 1);
  std::string w = kPool[pick(rng)];
  if (rng() % 4 == 0) w += kPool[pick(rng)];
  if (rng() % 8 == 0) w.push_back(static_cast<char>(rng() % 256));
  return w;
}

// The length is drawn from 0 to max_words inclusive, so with 12 the modulus is 13 and empty
// clauses turn up too.
Clause random_clause(std::mt19937& rng, std::size_t max_words) {
  Clause words;
  const std::size_t n = rng() % (max_words + 1);
  for (std::size_t i = 0; i < n; ++i) words.push_back(sentence_word(random_word(rng)));
  return words;
}

// Every routine of a clause, with the invariants that hold for any words.
void exercise(const Clause& words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string stem = word_stem(words[i].typed);
    EXPECT_LE(utf8_length(stem), 6u);
    // Well-formed text must stay well formed, so a stem may not be cut inside a multi-byte
    // character. Nothing is asked of the stem of a word that was already broken.
    if (is_well_formed_utf8(words[i].typed)) {
      EXPECT_TRUE(is_well_formed_utf8(stem));
    }
    // A reading must consume at least one word and stay inside the clause: at index 2 of a
    // three-word clause it may cover one word only. Its text may be empty only where the word at i
    // is itself a plain number.
    if (const std::optional<SpokenNumber> n = spoken_number(words, i)) {
      EXPECT_GE(n->words, 1u);
      EXPECT_LE(n->words, words.size() - i);
      EXPECT_FALSE(n->text.empty() && !is_plain_number(words[i].lower));
    }
    if (const std::optional<UnitReading> u = unit_word(words, i)) { EXPECT_LE(u->words, words.size() - i); }
    (void)is_plain_number(words[i].lower);
    (void)number_follows(words, i);
  }
  (void)looks_like_question(words);
  // Stripping may only remove words, so the result is never longer than the clause.
  const std::vector<SentenceWord> kept = strip_fillers(words);
  EXPECT_LE(kept.size(), words.size());
  (void)refuse_outside_action(words);
  (void)symbol_like_words(std::span<const Clause>(&words, 1));
  (void)flat_hyphen_stems(words);
  (void)content_words(word_texts(words));
  (void)on_screen_skip_filter(words);
  (void)choice_word(InputView{"x", "", "", "", "choice", {"", "a b", "\u03a9"}, false, {}}, words);
}

// The fixed seed makes the engine repeat its numbers on every run. The distribution in random_word
// is left to the standard library, so another library may draw other words.
TEST(IntentFuzz, RandomClauses) {
  std::mt19937 rng(65);
  for (int round = 0; round < 1500; ++round) exercise(random_clause(rng, 12));
}

// The question test asks only where a number can reach a unit word; over
// clauses dense in numbers and units it agrees with asking at every position.
bool question_by_every_position(const Clause& words) {
  // One of these words at any position ends the test with false, even after a quantity or a
  // question mark was seen.
  static const std::vector<std::string> window = {"tab", "app", "menu", "mode", "page", "click", "theme",
                                                  "button", "window", "screen", "scroll", "figure", "search",
                                                  "sidebar", "navigation", "screenshot"};
  // These count only as the first word of the clause.
  static const std::vector<std::string> starts = {"a", "is", "an", "if", "how", "why", "can", "what", "find",
                                                  "when", "does", "which", "solve", "given", "derive", "explain",
                                                  "compute", "estimate", "calculate", "determine"};
  if (words.empty()) return false;
  std::size_t letters = 0;
  bool quantity = false;
  bool question_mark = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i].lower;
    if (std::find(window.begin(), window.end(), w) != window.end()) return false;
    // Despite its name this counts words holding at least one letter, not letters: "12" adds
    // nothing and "flow" adds one. The cast is needed because isalpha is undefined for negative
    // char values, which UTF-8 bytes can give.
    letters += std::any_of(w.begin(), w.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    question_mark = question_mark || w == "?";
    const std::optional<SpokenNumber> n = spoken_number(words, i);
    // A number counts as a quantity only with a unit other than "%"; a bare "=" counts as well.
    quantity = quantity || w == "=" || (n && n->unit && *n->unit != "%");
  }
  const bool asks = std::find(starts.begin(), starts.end(), words.front().lower) != starts.end();
  // An opening question word needs four words with letters, a quantity only three. If "12 V" is
  // read as a number with its unit, "12 V the flow" passes with V, the and flow.
  if ((asks && letters > 3) || (quantity && letters > 2)) return true;
  return question_mark && letters > 3;
}

TEST(IntentFuzz, QuestionTestAgreesWithEveryPosition) {
  const std::vector<std::string> pool = {"one", "two", "ninety", "hundred", "thousand", "point", "half", "a", "an",
                                         "12", "-2.5", "m", "V", "kilo", "ohm", "per", "cent", "%", "minutes",
                                         "what", "flow", "the", "?", "="};
  std::mt19937 rng(650);
  for (int round = 0; round < 4000; ++round) {
    Clause words;
    // The length, 0 to 13, is drawn once when the loop starts. Empty clauses check that both sides
    // return false.
    for (std::size_t n = rng() % 14; n > 0; --n) words.push_back(sentence_word(pool[rng() % pool.size()]));
    ASSERT_EQ(looks_like_question(words), question_by_every_position(words)) << join_typed(words);
  }
  // Beyond the word limit of a number said in words.
  Clause far(kMaxNumberWords + 5, sentence_word("one"));
  // The run of "one" is longer than a number may be, so a reading from the first word cannot reach
  // this unit; only a later start can.
  far.push_back(sentence_word("m"));
  far.push_back(sentence_word("flow"));
  far.push_back(sentence_word("rate"));
  EXPECT_EQ(looks_like_question(far), question_by_every_position(far));
  // "one" is no question opener and there is no question mark, so by the rule above only a number
  // read with "m" as its unit can make this true.
  EXPECT_TRUE(looks_like_question(far));
}

TEST(IntentFuzz, LongClauses) {
  // A number word (the longest readings), a filler, a stray comma and a
  // symbol, 100,000 times each.
  for (const char* word : {"one", "please", ",", "R1"}) {
    const Clause words(100000, sentence_word(word));
    (void)looks_like_question(words);
    EXPECT_LE(strip_fillers(words).size(), words.size()) << word;
    (void)spoken_number(words, 0);
    (void)spoken_number(words, words.size() - 1);
  }
  // Repeated symbols are each reported, not merged into one.
  EXPECT_EQ(symbol_like_words(std::vector<Clause>{Clause(100000, sentence_word("R1"))}).size(), 100000u);
  // "one hundred hundred ... volts": the number stops at its word limit.
  Clause scaled = clause("one");
  for (int i = 0; i < 100000; ++i) scaled.push_back(sentence_word("hundred"));
  scaled.push_back(sentence_word("volts"));
  const std::optional<SpokenNumber> n = spoken_number(scaled, 0);
  ASSERT_TRUE(n.has_value());
  // Multiplying by 100 for every word would leave the range of a double after about 154 of them,
  // so a finite value shows that the reading stopped early.
  EXPECT_TRUE(std::isfinite(n->value));
  // Nearly every word here has letters, so by the rule above a single number read with "volts"
  // would be enough to make this a question.
  EXPECT_FALSE(looks_like_question(scaled));
  // Fillers at both ends of a long sentence go in linear time.
  Clause polite(50000, sentence_word("please"));
  polite.push_back(sentence_word("compute"));
  for (int i = 0; i < 50000; ++i) polite.push_back(sentence_word("thanks"));
  // Only the word between the two runs of 50,000 fillers may remain.
  EXPECT_EQ(join_typed(strip_fillers(polite)), "compute");
}

TEST(IntentFuzz, HugeNumbers) {
  const std::string digits(10000, '7');
  // These cover overflow, underflow, very long fractions and a unit glued to the digits. No
  // reading is required, but one that is given must carry text.
  for (const std::string& text : {digits, "0." + digits, "1e" + digits, "-1e-" + digits, "." + digits + "e5",
                                   digits + "." + digits, digits + "kg"}) {
    const Clause words = {sentence_word(text), sentence_word("V")};
    (void)is_plain_number(text);
    if (const std::optional<SpokenNumber> n = spoken_number(words, 0)) {
      EXPECT_FALSE(n->text.empty());
      (void)format_spoken_number(n->value);
    }
    exercise(words);
  }
  std::mt19937_64 rng(65);
  for (int i = 0; i < 2000; ++i) {
    double x;
    const std::uint64_t bits = rng();
    // Copying 64 random bits into the double reaches NaN, infinities and subnormals as well as
    // ordinary values, without the undefined behaviour of a pointer cast.
    std::memcpy(&x, &bits, sizeof x);
    const std::string t = format_spoken_number(x);
    EXPECT_FALSE(t.empty());
    // 24 characters hold the longest shortest-form double, such as -2.2250738585072014e-308.
    EXPECT_LE(t.size(), 24u) << t;
  }
}

// [SECTION] Reports

JsonValue random_json(std::mt19937& rng, int depth) {
  static const std::vector<std::string> keys = {
      "view", "window", "theme", "model", "id", "capability", "open", "name", "tab", "inputs", "find", "fields",
      "symbol", "meaning", "value", "unit", "unit_default", "type", "choices", "answer", "state", "values",
      "message", "figures", "items", "title", "shown", "current", "enlarged", "index", "about", "search", "text",
      "results", "reading", "other_readings", "not_read", "closest", "explanation", "rects", "app", "version",
      "path"};
  // At depth 0 only the four scalar kinds can be drawn, which ends the recursion. Above that, one
  // draw in six gives an array and one in six an object.
  const int kind = depth <= 0 ? static_cast<int>(rng() % 4) : static_cast<int>(rng() % 6);
  switch (kind) {
  case 0: return JsonValue::null();
  case 1: return JsonValue::boolean(rng() % 2 == 0);
  case 2: {
    // Numbers are passed as text, so 1e400, too large for a double, and 2^64, one past the largest
    // unsigned 64-bit integer, can be tried. The modulus below must match the length of this
    // table.
    static const char* numbers[] = {"0", "-1", "2.5", "1e400", "18446744073709551616", "3", "-0", "7"};
    return JsonValue::number(numbers[rng() % 8]);
  }
  case 3: {
    static const char* texts[] = {"", "light", "one at a time", "capability", "civil_engineering/manning_velocity",
                                  "\u05e9\u05dc\u05d5\u05dd", "\U0001F600", "no slash", "/", "R1"};
    return JsonValue::string(texts[rng() % 10]);
  }
  case 4: {
    std::vector<JsonValue> items;
    for (std::size_t i = rng() % 5; i > 0; --i) items.push_back(random_json(rng, depth - 1));
    return JsonValue::array(std::move(items));
  }
  default: {
    JsonValue o = JsonValue::object();
    // Both arguments draw from rng and C++ does not fix which goes first, so one seed may build
    // different reports under different compilers. A key can also be drawn more than once.
    for (std::size_t i = rng() % 6; i > 0; --i) o.set(keys[rng() % keys.size()], random_json(rng, depth - 1));
    return o;
  }
  }
}

TEST(IntentFuzz, RandomReports) {
  std::mt19937 rng(65);
  for (int round = 0; round < 3000; ++round) {
    const JsonValue report = random_json(rng, 5);
    // The report may be a bare null, number or array, since random_json does not promise an object
    // at the top.
    SentenceContext c = read_sentence_context(report);
    // Actions that need no engine are played on whatever was read.
    play_action(c, action::Set{"R1", "5", std::string("kohm")});
    // The index, 0 to 3, is drawn without looking at what the context holds, so it may point past
    // the end.
    play_action(c, action::Choose{rng() % 4});
    play_action(c, action::Theme{action::ThemeChoice::Toggle});
    play_action(c, action::Close{});
    play_action(c, action::Home{});
    // Home is played last, so the view must be "home" whatever the report said and whatever the
    // earlier actions did.
    EXPECT_EQ(c.view, "home");
  }
}

} // namespace
} // namespace zu::desktop::intent
