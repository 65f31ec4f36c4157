//===- intent_interpret_fuzz_test.cpp - Fuzz tests of the whole sentence reader --===//
//
// Random sentences through the whole sentence reader against random pages:
// mutations of a corpus, random Unicode, numbers of every form, very long
// sentences and thousands of clauses. The outcome is always one message or
// one plan that does or says something; only crashes, sanitizer reports and
// that invariant fail. ZU_FUZZ_SENTENCES sets the number of random
// sentences for a long run by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "data/model_card.h"
#include "intent/capability_lookups.h"
#include "intent/interpret.h"
#include "intent_screen_readers_support.h"
#include "zu/base/json.h"
#include "zu/base/utf8.h"

namespace zu::desktop::intent {
namespace {

// The sanitizers make every call several times slower; the same cases in
// smaller numbers still reach every road.
#if defined(ZU_SANITIZED_BUILD)
constexpr std::size_t kRandomSentences = 4000;
// Counts the picks of each long sentence, not its words: the numbers sentence adds an "m" after
// each pick and so holds about twice as many words.
constexpr std::size_t kLongWords = 20'000;
constexpr std::size_t kManyClauses = 600;
#else
constexpr std::size_t kRandomSentences = 20000;
constexpr std::size_t kLongWords = 100'000;
constexpr std::size_t kManyClauses = 3000;
#endif

// The entries are split at spaces before they are mutated, so a comma written against a word, as
// in "weir,", moves, repeats or goes away with that word.
const std::vector<std::string> kCorpus = {
    "open the weir, set H to 0.3 m and compute",
    "open the weir capability and set H to 0.3 m, then compute",
    "search for weirs and choose 2 and set H to 0.3 m",
    "search for weirs and choose the second and set H to 0.3 m",
    "set b to 2 m and y to 0.5 m and compute",
    "what is the flow for b 2 m and y 0.5 m",
    "how fast does water flow in a 2 m wide channel",
    "double RC",
    "make R1 a little bigger and compute",
    "increase VCC by 10 % and then compute",
    "set R1 to 2 k",
    "use 150 for R1",
    "mode = laminar",
    "take a screenshot of the figures",
    "take a screenshot of the answer as result.png",
    "show me the second graph bigger",
    "next figure and then previous one",
    "scroll to the bottom of the answer",
    "make the window 1600x1000",
    "wait two seconds",
    "choose the third result",
    "go home and switch to light mode",
    "help and go home",
    "hide the sidebar",
    "what version is this",
    "copy the answer",
    "close",
    "back",
    "where am i?",
    "what is the theme",
    "what is R1",
    "open the weir and print the answer",
    "Please DELETE the file",
    "quit",
    "go home after that compute",
    "reset and compute",
    "solve for V",
    "find me the weir",
    "open civil engineering",
    "set it to 150",
    "divide R1 by 0",
    "increase R1 by a factor of 3",
    "12,500 kg",
    "1,5",
    "“open” the ‘weir’ – now × 2",
    "what if b were 10% wider",
    "if y were 2 m what would Q be",
    "what would Q be with n = 0.02 and the slope 0.002",
    "suppose the pipe were 500 m longer",
    "what b gives Q = 5 m³/s",
    "the drawdown should be 2 m",
    "increase b by 10% and y by 20% twice",
    "reduce n by a third, then make b 50 cm wider",
    "set b to two and three quarters metres",
    "set b to 2,25 m",
};

// Besides plain values, the list holds numbers at and past the limits of a double ("1e308",
// "1e99999", "1e-999"), both uses of the comma ("12,500" groups thousands, "1,5" is a decimal),
// and number words.
const std::vector<std::string> kNumbers = {
    "0", "-0", "+7", ".5", "5.", "1e3", "1E-3", "1e308", "1e-999", "1e99999", "12,500", "1,500,000", "1,5",
    "1600x1000", "3x4y", "5kg", "3.5m/s", "2nd", "10%", "25\u00b0C", "120\u03a9", "4.7\u00b5F", "nan", "inf",
    "-", "--5", "two", "hundred", "two hundred thirty five", "a thousand", "one half", "point five", "\u00bd",
    "\u0663\u0664", "9999999999999999999999999999999",
};

// The separators in the list cut a sentence into clauses wherever they land. The byte strings are
// broken UTF-8: a stray byte, cut-off sequences and an encoded surrogate. The entry with a NUL
// inside needs its explicit length, or the string would end at "a".
const std::vector<std::string> kNoise = {
    "and", "then", ",", ";", "after", "that", "?", "!", "(", ")", "\"", "'", "=", "x", "by", "to", "the", "it",
    "please", "can", "you", "e\u0301\u0301\u0301", "\u05e9\u05dc\u05d5\u05dd", "\u0645\u0631\u062d\u0628\u0627",
    "\u202e", "\U0001F600", "\U0001F469\u200D\U0001F4BB", "\u0130", "\u00df", "\u2126", "\u00b5", "\u03bc",
    "\xff", "\xc3", "\xe2\x82", "\xed\xa0\x80", std::string("a\0b", 3), "\u00a0", "\u3000", "\u2013", "\u00d7",
};

// The list must not be empty, since size() - 1 would wrap around. The result refers into the list,
// so a caller that passes a temporary has to copy the element within the same expression.
template <class T>
const T& pick(std::mt19937& rng, const std::vector<T>& v) {
  return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
}

// Gives at least one word even for an empty string, and an empty word between two spaces in a row.
// For "a b", from goes 0, 2, 4 and the loop ends past size 3.
std::vector<std::string> split_spaces(const std::string& s) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from <= s.size()) {
    std::size_t space = s.find(' ', from);
    // Without this clamp the last word would set from to npos + 1, which wraps to 0, and the loop
    // would start again without end.
    if (space == std::string::npos) space = s.size();
    out.push_back(s.substr(from, space - from));
    from = space + 1;
  }
  return out;
}

std::string join_spaces(const std::vector<std::string>& words) {
  std::string out;
  // The space depends on the text so far, not on the position, so empty words at the front leave
  // no leading space while later ones still add theirs.
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// A corpus sentence with words dropped, repeated, swapped or replaced, and
// now and then a byte changed.
std::string mutation(std::mt19937& rng) {
  std::vector<std::string> words = split_spaces(pick(rng, kCorpus));
  if (rng() % 3 == 0) {
    // The second sentence is joined through a word of its own, "and" or ",", which the reader
    // takes as a clause boundary; later edits may hit that word too.
    const std::vector<std::string> more = split_spaces(pick(rng, kCorpus));
    words.push_back(rng() % 2 ? "and" : ",");
    words.insert(words.end(), more.begin(), more.end());
  }
  const std::size_t edits = rng() % 4;
  // Up to three edits. The emptiness test runs before each one because an erase can take the last
  // word, and the modulo below needs a size above zero.
  for (std::size_t e = 0; e < edits && !words.empty(); ++e) {
    const std::size_t at = rng() % words.size();
    switch (rng() % 5) {
    case 0: words.erase(words.begin() + static_cast<std::ptrdiff_t>(at)); break;
    case 1: words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), words[at]); break;
    // Both indexes can be the same, which leaves the sentence as it was.
    case 2: std::swap(words[at], words[rng() % words.size()]); break;
    case 3: words[at] = pick(rng, kNumbers); break;
    default: words[at] = pick(rng, kNoise); break;
    }
  }
  std::string s = join_spaces(words);
  // Overwrites a single byte in about one sentence of eight. It can fall inside a multi-byte
  // character, so invalid UTF-8 arises in otherwise ordinary sentences.
  if (!s.empty() && rng() % 8 == 0) s[rng() % s.size()] = static_cast<char>(rng() % 256);
  return s;
}

// Code points from every plane, surrogates and unassigned ones included
// (written as the bytes they would have).
std::string random_unicode(std::mt19937& rng) {
  std::string s;
  // From 0 to 39 pieces, so the empty sentence is among the cases.
  const std::size_t n = rng() % 40;
  for (std::size_t i = 0; i < n; ++i) {
    switch (rng() % 4) {
    // Printable ASCII, 0x20 to 0x7e. The next two cases draw code points below U+3000 and from the
    // full range up to U+10FFFF; the last adds a raw byte that need not be valid UTF-8.
    case 0: s.push_back(static_cast<char>(0x20 + rng() % 0x5f)); break;
    case 1: append_utf8(s, static_cast<char32_t>(rng() % 0x3000)); break;
    case 2: append_utf8(s, static_cast<char32_t>(rng() % 0x110000)); break;
    default: s.push_back(static_cast<char>(rng() % 256)); break;
    }
  }
  return s;
}

std::string random_numbers(std::mt19937& rng) {
  std::vector<std::string> words;
  const std::size_t n = 1 + rng() % 8;
  for (std::size_t i = 0; i < n; ++i) {
    words.push_back(pick(rng, kNumbers));
    // About half of the numbers get a follower, which may be a unit, a percent sign, or "and" or
    // "x", so that numbers also meet clause breaks and sizes.
    if (rng() % 2) words.push_back(pick(rng, std::vector<std::string>{"m", "kg", "V", "ohm", "%", "s", "and", "x"}));
  }
  // One sentence in four ends in a number of 10,000 equal digits, far beyond what a double can
  // hold.
  if (rng() % 4 == 0) words.push_back(std::string(10'000, static_cast<char>('0' + rng() % 10)));
  return (rng() % 2 ? "set R1 to " : "what is ") + join_spaces(words);
}

std::string random_sentence(std::mt19937& rng) {
  // Half of the sentences are mutations; the other two kinds get a quarter each.
  switch (rng() % 4) {
  case 0: return random_unicode(rng);
  case 1: return random_numbers(rng);
  default: return mutation(rng);
  }
}

// A search that knows two queries and answers with capabilities the civil
// model does not have, so no page is computed.
OpenLookups stub_lookups() {
  OpenLookups l;
  // Finds "weir" anywhere in the text, so "weirs" matches as well, and ignores the row limit. The
  // three rows share one score, so none of them stands out as the best match.
  l.search = [](std::string_view text, std::size_t) {
    std::vector<SearchRow> rows;
    if (text.find("weir") == std::string_view::npos) return rows;
    for (const char* key : {"weir_a", "weir_b", "weir_c"}) {
      SearchRow r;
      r.key = key;
      r.name = std::string("Weir ") + key;
      r.topic = "Weirs";
      r.model_display = "Fixture";
      r.model = "fixture";
      r.score = 5.0f;
      rows.push_back(r);
    }
    return rows;
  };
  // Reports the inputs of each capability as unknown. The return type is spelled out because a
  // bare nullopt would not deduce to the optional the lookup returns.
  l.input_symbols = [](std::string_view) -> std::optional<std::vector<std::string>> { return std::nullopt; };
  return l;
}

// A civil page opened as the window opens it, its worked example on screen.
SentenceContext random_civil_page(std::mt19937& rng) {
  // The index is loaded on the first call and kept for later ones, as this runs for about one
  // sentence in seven. It must list at least one capability, or the modulo below divides by zero.
  static const std::vector<std::pair<std::string, std::string>> pages = [] {
    std::vector<std::pair<std::string, std::string>> out;
    for (const IndexModel& m : load_model_index())
      for (const IndexTopic& t : m.topics)
        for (const IndexEntry& c : t.caps) out.emplace_back(m.id, c.id);
    return out;
  }();
  SentenceContext c;
  const auto& [model, key] = pages[rng() % pages.size()];
  resolve_capability_path(c, model, key);
  c.answer_stale = false;
  return c;
}

SentenceContext random_context(std::mt19937& rng) {
  // Cases 4 and 6 both fall to the default, so malformed reports get two draws in seven and each
  // other kind of page one.
  switch (rng() % 7) {
  case 5: return random_civil_page(rng);
  case 0: return testing::home_page();
  case 1: return testing::after_go_home();
  case 2: {
    SentenceContext c = testing::amplifier_page();
    c.figures_one_at_a_time = rng() % 2;
    // The figure numbers are drawn without regard to how many figures the page has, so they may
    // point past the last one.
    c.current_figure = rng() % 4;
    if (rng() % 2) c.enlarged_figure = rng() % 5;
    c.search_results = {SearchPick{"Weir a", "fixture/weir_a"}, SearchPick{"Weir b", "fixture/weir_b"}};
    c.other_readings = {"One", "Two"};
    c.reading_shown = rng() % 2;
    c.dark = rng() % 2;
    return c;
  }
  case 3: return SentenceContext{};
  default: {
    // A report of random shape read as the window's.
    const char* reports[] = {
        "{}", "null", "[]", R"({"view": "capability", "inputs": {"fields": [{"symbol": "b", "unit": "m"}]}})",
        R"({"view": 3, "figures": {"items": [{"title": 1}, "x"], "current": -1}, "rects": [1]})",
        R"({"search": {"results": [{"name": "A", "open": "a"}, {"open": "fixture/x/y"}, 7]}})",
    };
    // A new report must be well-formed JSON, since its value is read without a check. What varies
    // is the shape: a number as the view, -1 as the current figure, a bare 7 among the results.
    JsonRead r = json_parse(reports[rng() % std::size(reports)]);
    return read_sentence_context(r.value());
  }
  }
}

std::size_t sentence_count() {
  // Text that does not begin with a number counts as 0, and then no random sentence is read.
  if (const char* n = std::getenv("ZU_FUZZ_SENTENCES")) return std::strtoull(n, nullptr, 10);
  return kRandomSentences;
}

// One message with a text, or one plan that runs or says something.
void check(const std::string& sentence, const SentenceContext& context, const OpenLookups& lookups) {
  const SentenceOutcome o = interpret_sentence(sentence, context, lookups);
  if (const auto* m = std::get_if<SentenceMessage>(&o)) {
    // Failure output is cut to 200 bytes because some sentences run to hundreds of thousands.
    EXPECT_FALSE(m->text.empty()) << sentence.substr(0, 200);
    return;
  }
  const SentencePlan& plan = std::get<SentencePlan>(o);
  EXPECT_TRUE(!plan.actions.empty() || plan.say.has_value()) << sentence.substr(0, 200);
}

TEST(IntentInterpretFuzz, RandomSentencesOnRandomPages) {
  // The fixed seed makes a failure repeatable. Another standard library may still give other
  // sentences, as the results of uniform_int_distribution are not laid down by the standard.
  std::mt19937 rng(20261214);
  const OpenLookups lookups = stub_lookups();
  const std::size_t n = sentence_count();
  for (std::size_t i = 0; i < n; ++i) {
    // The sentence is drawn in its own statement, before the page, because the order in which call
    // arguments are evaluated is not fixed and both draw from the same generator.
    const std::string s = random_sentence(rng);
    check(s, random_context(rng), lookups);
    if (::testing::Test::HasFailure()) break;
  }
}

// 100,000 words in one clause or spread over thousands of clauses: linear
// work, one outcome.
TEST(IntentInterpretFuzz, LongSentencesAndManyClauses) {
  std::mt19937 rng(68);
  const OpenLookups lookups = stub_lookups();
  std::vector<std::string> sentences;
  std::string words;
  for (std::size_t i = 0; i < kLongWords; ++i) words += pick(rng, kNoise) + " ";
  sentences.push_back(words);
  std::string numbers;
  for (std::size_t i = 0; i < kLongWords; ++i) numbers += pick(rng, kNumbers) + " m ";
  sentences.push_back("what is " + numbers);
  // Each text ends in a separator, so the copies split into separate clauses. The one with "choose
  // 2" holds two clauses, so 3000 copies make 6000 before the final "compute".
  for (const char* clause : {"go home and ", "set R1 to 5, ", "next figure then ", "search for weirs and choose 2 and ",
                             "open the weir after that ", "help; ", "switch the theme and "}) {
    std::string s;
    for (std::size_t i = 0; i < kManyClauses; ++i) s += clause;
    sentences.push_back(s + "compute");
  }
  for (const std::string& s : sentences) {
    // The same sentences are read on a page with inputs such as R1 and on the home page, where no
    // capability is open and "compute" is refused.
    check(s, testing::amplifier_page(), lookups);
    check(s, testing::home_page(), lookups);
  }
}

} // namespace
} // namespace zu::desktop::intent
