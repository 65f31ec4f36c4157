//===- civil_statement_forms_test.cpp - Every documented statement written as users write it --===//
//
// A property over every solved documented question: each statement "name =
// value" written again (a) with every link the reader knows, where it
// reads, and with words and signs it does not know (change words, bounds,
// hedges, comparisons, the signs of Unicode's mathematical operators, words
// after the value), where it stays unplaced; (b) with a number that labels
// something before the question or as a paragraph, which no input takes;
// (c) with a second value, a correction or a sweep, which leaves the input
// unplaced; (d) in digits of another script or in number words, never
// solved as if it were not written. Invariant: a reading of the documented
// capability places only the documented values, and is SOLVED only when
// every input holds what the text states. And a fuzz: generated questions
// of plain, noisy and missing statements, none SOLVED with a value the text
// does not state. CI asks a sample; ZU_STATEMENT_FORMS_ALL=1 asks every
// form, ZU_STATEMENT_FUZZ=N asks N generated questions.
#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "civil_reading_checks.h"
#include "civil_stated_values.h"
#include "zu/base/json.h"
#include "zu/base/utf8.h"
#include "zu/civil/model.h"
#include "zu/engine/model.h"
#include "zu/reader/binder.h"
#include "zu/reader/index.h"
#include "zu/reader/read_question.h"
#include "zu/reader/tokens.h"

namespace {

using civil_reading::member_text;
using civil_reading::same_value;
using zu::civil::civil_model;

// [SECTION] The documented statements

struct Statement {
  std::string phrase;
  std::string value;
  std::string symbol;
};

struct Question {
  std::string key;
  std::string prefix;  // up to and with "with "
  zu::JsonValue inputs;
  std::vector<Statement> statements;
};

// The statements of a question in order, each as written: "a, b and c.".
std::string written(const Question& q, const std::vector<std::string>& texts) {
  std::string out = q.prefix;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (k > 0) out += k + 1 == texts.size() ? " and " : ", ";
    out += texts[k];
  }
  return out + ".";
}

std::string plain(const Statement& s) { return s.phrase + " = " + s.value; }

// Every solved documented question whose statements name their inputs one
// by one ("phrase = value", the documented form reading each).
const std::vector<Question>& documented() {
  static const std::vector<Question> all = [] {
    std::vector<Question> out;
    for (const zu::JsonValue& form : civil_model().forms) {
      if (member_text(form, "outcome") != "SOLVED" || !form.find("inputs")) continue;
      const std::string text = member_text(form, "q");
      const civil_questions::Assignments stated = civil_questions::stated_values(text);
      const std::vector<zu::Token> tokens = zu::tokenize_question(text);
      const std::map<std::size_t, std::string> symbols = civil_reading::stated_symbols(tokens);
      Question q{member_text(form, "key"), text.substr(0, text.find(" with ") + 6), *form.find("inputs"), {}};
      for (std::size_t i = 1; i < tokens.size(); ++i) {
        if (tokens[i - 1].raw != "=") continue;
        const auto symbol = symbols.find(i);
        if (symbol == symbols.end() || q.statements.size() >= stated.size()) break;
        const auto& [phrase, value] = stated[q.statements.size()];
        q.statements.push_back({phrase, value, symbol->second});
      }
      std::vector<std::string> texts;
      for (const Statement& s : q.statements) texts.push_back(plain(s));
      if (q.statements.size() == stated.size() && written(q, texts) == text) out.push_back(std::move(q));
    }
    return out;
  }();
  return all;
}

// The number a value is written with, and the rest ("0.6", " m^3/s"); an
// empty number for a list or a word.
struct Parts {
  std::string number;
  std::string rest;
};
Parts parts(const std::string& value) {
  const std::size_t end = value.find(' ');
  const std::string head = value.substr(0, end);
  if (head.empty() || !(std::isdigit(static_cast<unsigned char>(head.back())) && zu::parse_float_text(head)))
    return {};
  return {head, end == std::string::npos ? "" : value.substr(end)};
}

// [SECTION] The forms of one statement

// Links the reader knows: each reads. "{P}" the name, "{V}" the value.
constexpr const char* kKnownLinks[] = {
    "{P} {V}",           "{P}: {V}",          "{P} is {V}",        "the {P} is {V}",   "a {P} of {V}",
    "{P} of {V}",        "{P} equals {V}",    "{P} equal to {V}",  "{P} is equal to {V}", "{P} set to {V}",
    "{P} being {V}",     "{P} taken as {V}",  "{P} to be {V}",     "take the {P} as {V}", "set the {P} to {V}",
    "{P} which is {V}",  "the {P} was {V}",   "{P} were {V}"};

// Words the reader does not know as a link: change words, bounds, hedges,
// comparisons, arithmetic. Written between the name and the value, with or
// without "=" before them; each leaves the value unplaced.
constexpr const char* kStrangeLinks[] = {
    "increased by", "decreased by", "lowered by",  "raised by",    "reduced by",   "off by",        "changed by",
    "used to be",   "was once",     "were once",   "once",         "formerly",     "previously",    "originally",
    "now",          "later",        "then",        "capped at",    "limited to",   "bounded by",    "at least",
    "at most",      "up to",        "no more than", "less than",   "more than",    "greater than",  "below",
    "above",        "under",        "over",        "exceeding",    "within",       "about",         "around",
    "roughly",      "approximately", "nearly",     "almost",       "just under",   "just over",     "close to",
    "near",         "perhaps",      "maybe",       "possibly",     "supposedly",   "estimated at",  "vs",
    "versus",       "compared with", "different from", "other than", "except",     "instead of",    "rather than",
    "as opposed to", "misread as",  "mistaken for", "with a tolerance of", "plus",  "times",         "divided by",
    "multiplied by", "not",         "never",       "allegedly",    "hopefully",    "ideally",       "typically"};

// Words and signs after the value that do not end a statement.
constexpr const char* kStrayAfter[] = {" approx", " or so", " roughly", " (estimated)", " in 1955", " or less",
                                       " x 2",    " * a",   " = 7",     " and 7",       " then",    " at first",
                                       " initially", " previously", " to be checked", " vs 7", " (sorry, 7)"};

// Labels before the question, and a paragraph: no input takes their numbers.
constexpr const char* kLabels[] = {
    "Near route 66: ", "In layer 2: ", "See figure 4. ", "Table 2.1: ", "Per equation 3.5, ", "Borehole BH-3: ",
    "Contract 7: ",    "Case 3: ",     "On 12/03/2024: ", "On 2024-03-12, ", "At 10:30 am: ", "In 1955, ",
    "Our firm (est. 1987, 45 staff) has done contract 7 for the council. "};

// The signs of Unicode's mathematical operators (and arrows), each written
// between a name and its value; those the tokens read as "=" or ":" are
// that link's own spellings and are left out.
std::vector<std::string> strange_signs() {
  std::vector<std::string> out;
  for (const auto& [from, to] : {std::pair{0x2190u, 0x21FFu}, {0x2200u, 0x22FFu}, {0x2A00u, 0x2AFFu}}) {
    for (char32_t c = from; c <= to; ++c) {
      if (u_charType(static_cast<UChar32>(c)) != U_MATH_SYMBOL) continue;
      std::string sign;
      zu::append_utf8(sign, c);
      const std::vector<zu::Token> t = zu::tokenize_question("a " + sign + " 1");
      if (t.size() >= 2 && (t[1].raw == "=" || t[1].raw == ":")) continue;
      out.push_back(sign);
    }
  }
  for (const char* ascii : {"<", ">", "~", "!", "#", "|", "&", "+", "*", "/", "^", "@", "$"}) out.push_back(ascii);
  return out;
}

std::string fill(std::string form, const std::string& phrase, const std::string& value) {
  form.replace(form.find("{P}"), 3, phrase);
  form.replace(form.find("{V}"), 3, value);
  return form;
}

std::string ones(int n) {
  static constexpr const char* kWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight",
                                           "nine", "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen",
                                           "sixteen", "seventeen", "eighteen", "nineteen"};
  static constexpr const char* kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty",
                                          "ninety"};
  if (n < 20) return kWords[n];
  return std::string(kTens[n / 10]) + (n % 10 ? std::string("-") + kWords[n % 10] : "");
}

// The number in digits of another script (the ASCII digit d as `zero` + d).
std::string other_digits(const std::string& number, char32_t zero) {
  std::string out;
  for (char c : number) {
    if (c >= '0' && c <= '9') {
      zu::append_utf8(out, zero + static_cast<char32_t>(c - '0'));
    } else {
      out += c;
    }
  }
  return out;
}

enum class Expect : unsigned char { read, unplaced };

struct Form {
  std::string text;  // the statement as written
  Expect expect;
  const char* kind;
};

// A second value of the same kind: the number doubled and one added.
std::string second_value(const Parts& p) {
  const double x = zu::parse_float_text(p.number).value_or(0.0);
  return zu::float_repr(2.0 * x + 1.0) + p.rest;
}

// Whether the value's last word is a symbol of the question's capability:
// "3 m = 7" then states that input ("m = 7"), as "n=0.013 S=0.001" does.
bool ends_with_symbol(const std::string& value, const std::string& key) {
  const std::size_t space = value.rfind(' ');
  const zu::Capability* cap = zu::find_capability(civil_model().procedures, key);
  if (space == std::string::npos || !cap) return false;
  return std::any_of(cap->inputs.begin(), cap->inputs.end(),
                     [&](const zu::CapabilityInput& in) { return in.symbol == value.substr(space + 1); });
}

std::vector<Form> statement_forms(const Statement& s, const std::string& key, const std::vector<std::string>& signs,
                                  std::size_t sign_stride) {
  std::vector<Form> out;
  const std::string& P = s.phrase;
  const std::string& V = s.value;
  for (const char* f : kKnownLinks) out.push_back({fill(f, P, V), Expect::read, "known link"});
  for (std::size_t i = 0; i < std::size(kStrangeLinks); ++i) {
    const std::string w = kStrangeLinks[i];
    out.push_back({P + (i % 2 ? " = " : " ") + w + " " + V, Expect::unplaced, "strange link"});
  }
  for (std::size_t i = 0; i < signs.size(); i += sign_stride)
    out.push_back({P + " " + signs[i] + " " + V, Expect::unplaced, "sign"});
  for (const char* a : kStrayAfter)
    if (std::string_view(a) != " = 7" || !ends_with_symbol(V, key))
      out.push_back({plain(s) + a, Expect::unplaced, "after"});
  const Parts p = parts(V);
  if (p.number.empty()) return out;
  const std::string V2 = second_value(p);
  for (const std::string& twice :
       {plain(s) + ", " + P + " = " + V2, plain(s) + " and " + V2, P + " = " + V2 + " (sorry, " + V + ")",
        P + " was " + V2 + ", now " + V, plain(s) + " instead of " + V2, P + " = " + V2 + "; ignore " + P + " = " + V,
        P + " from " + V + " to " + V2 + " in steps of " + V, plain(s) + " or " + V2, P + " = " + V + " and then " + V2,
        plain(s) + ", " + s.symbol + " = " + V2})
    out.push_back({twice, Expect::unplaced, "twice"});
  for (const char32_t zero : {U'\u0966', U'\u0660', U'\u06F0', U'\u09E6'})
    out.push_back({P + " = " + other_digits(p.number, zero) + p.rest, Expect::unplaced, "other digits"});
  const double x = zu::parse_float_text(p.number).value_or(-1.0);
  if (x >= 0.0 && x < 100.0 && x == static_cast<int>(x) && p.number.find('.') == std::string::npos)
    out.push_back({P + " = " + ones(static_cast<int>(x)) + p.rest, Expect::unplaced, "words"});
  return out;
}

// [SECTION] The check of one reading

struct Tally {
  std::size_t asked = 0;
  std::size_t placed = 0;           // values placed on the documented capability
  std::size_t differing = 0;        // placed values the text does not state
  std::size_t solved_differing = 0; // SOLVED without every input as the text states it
  std::map<std::string, std::size_t> read;  // by the form's kind: the statement's input placed
  std::map<std::string, std::size_t> kinds;
};

// The inputs a reply places on the question's capability (null for a
// reply on another), each checked to hold its documented value and to be
// none of `never`; `wrong` counts those that do not.
const zu::JsonValue* placed_inputs(const Question& q, const zu::JsonValue& o, const std::vector<std::string>& never,
                                   const std::string& text, std::size_t& wrong) {
  wrong = 0;
  if (member_text(o, "capability") != q.key) return nullptr;
  const zu::JsonValue* inputs = o.find("inputs");
  if (!inputs || !inputs->is_object()) return nullptr;
  for (const zu::JsonMember& m : inputs->members()) {
    const zu::JsonValue* d = q.inputs.find(m.key);
    const bool right = d && same_value(m.value, *d) && std::find(never.begin(), never.end(), m.key) == never.end();
    wrong += right ? 0 : 1;
    EXPECT_TRUE(right) << text << "\n" << m.key << " read " << zu::json_write(m.value) << "\n" << member_text(o, "message");
  }
  return inputs;
}

// Each input placed on the documented capability holds its documented
// value, but `symbol` when its statement is written as no value; a SOLVED
// reply holds every documented input but that one.
void check(const Question& q, const std::string& text, const std::string& symbol, Expect expect, const char* kind,
           Tally& t) {
  const zu::JsonValue o = zu::read_question(civil_model(), text);
  ++t.asked;
  ++t.kinds[kind];
  std::size_t wrong = 0;
  const std::vector<std::string> never = expect == Expect::unplaced ? std::vector<std::string>{symbol}
                                                                    : std::vector<std::string>{};
  const zu::JsonValue* inputs = placed_inputs(q, o, never, text, wrong);
  if (!inputs) return;
  t.differing += wrong;
  t.placed += inputs->members().size();
  if (expect == Expect::read && !symbol.empty() && inputs->find(symbol)) ++t.read[kind];
  if (member_text(o, "outcome") != "SOLVED") return;
  const std::size_t stated = q.inputs.members().size() - (expect == Expect::unplaced && q.inputs.find(symbol) ? 1 : 0);
  if (wrong || inputs->members().size() != stated || expect == Expect::unplaced) {
    ++t.solved_differing;
    ADD_FAILURE() << "solved with a value the text does not state: " << text << "\n" << zu::json_write(o);
  }
}

bool env_is(const char* name, std::string_view value) {
  const char* v = std::getenv(name);
  return v && std::string_view(v) == value;
}

TEST(CivilStatementForms, EveryDocumentedStatementReadsWholeOrStaysUnplaced) {
  const bool all = env_is("ZU_STATEMENT_FORMS_ALL", "1");
  const std::size_t stride = all ? 1 : 37;  // CI: every 37th form of each kind in turn
  const std::vector<std::string> signs = strange_signs();
  Tally t;
  std::size_t statements = 0, counter = 0;
  std::map<std::string, std::size_t> asked_read;  // known links asked, by kind
  for (const Question& q : documented()) {
    std::vector<std::string> texts;
    for (const Statement& s : q.statements) texts.push_back(plain(s));
    for (std::size_t k = 0; k < q.statements.size(); ++k) {
      ++statements;
      const Statement& s = q.statements[k];
      for (const Form& f : statement_forms(s, q.key, signs, 4)) {
        // The known links are asked in CI eight times as often.
        const std::size_t every = f.expect == Expect::read ? std::max<std::size_t>(1, stride / 8) : stride;
        if (counter++ % every != 0) continue;
        std::vector<std::string> v = texts;
        v[k] = f.text;
        if (f.expect == Expect::read) ++asked_read[f.kind];
        check(q, written(q, v), s.symbol, f.expect, f.kind, t);
      }
    }
    // (b) Labels before the question, and after it.
    for (std::size_t i = 0; i < std::size(kLabels); ++i) {
      if (counter++ % std::max<std::size_t>(1, stride / 8) != 0) continue;
      check(q, kLabels[i] + written(q, texts), "", Expect::read, "label", t);
      check(q, written(q, texts) + " (See figure 4, route 66, in 1955.)", "", Expect::read, "label", t);
    }
  }
  EXPECT_GE(statements, 500u);
  EXPECT_GE(t.asked, all ? 50000u : 1500u);
  EXPECT_EQ(t.differing, 0u);
  EXPECT_EQ(t.solved_differing, 0u);
  // Known links read most statements: a name of the model's words, then a
  // link, reads where the plain free form does.
  EXPECT_GE(t.read["known link"] * 10, asked_read["known link"] * 6);
  std::cout << "[ " << statements << " statements of " << documented().size() << " documented questions, " << t.asked
            << " questions asked:";
  for (const auto& [kind, n] : t.kinds) std::cout << " " << n << " " << kind;
  std::cout << "; known links read " << t.read["known link"] << " of " << asked_read["known link"] << ", " << t.placed
            << " values placed, " << t.differing << " placed values differ, " << t.solved_differing
            << " solved with a value not written ]\n";
}

// [SECTION] Names read whole, ends read as starts

// Words no capability's texts here use, written before a statement's name:
// each makes the name another quantity's ("tank diameter", "storm
// duration"). Only those the capability's texts never use are written, and
// none that English files as a kind of a capability's own thing (a gutter
// is a channel, a spillway a conduit: "gutter width" is a channel's).
constexpr const char* kModifiers[] = {
    "tank",  "storm",   "top",       "peak",  "closing", "primary", "reservoir", "river",   "tunnel",
    "roof",  "dam",     "tower",     "balcony", "pond", "lake",    "outlet",    "canopy",  "deviator",
    "residual", "free-surface", "non-exceedance", "rim", "bridge", "roadway", "kerb",  "attic"};

// The ends a statement may have after its value: each reads.
constexpr const char* kSeparators[] = {" - ", " -> ", " \u2192 ", " => ", " \u2014 ", ": "};
constexpr const char* kNotes[] = {" (site 4)", " (sewer line 2)", " (survey of March)"};

// The lower-case words of a capability's texts: its name, keywords, topic,
// inputs and outputs, its things and their other names ("river" is a
// channel's), and its documented questions.
const std::set<std::string>& capability_words(const std::string& key) {
  static std::map<std::string, std::set<std::string>> cache;
  auto [it, fresh] = cache.try_emplace(key);
  if (!fresh) return it->second;
  std::vector<std::string> texts;
  if (const zu::Capability* cap = zu::find_capability(civil_model().procedures, key)) {
    texts = {cap->name, cap->topic};
    texts.insert(texts.end(), cap->keywords.begin(), cap->keywords.end());
    for (const zu::CapabilityInput& in : cap->inputs) texts.push_back(in.meaning + " " + in.symbol);
    for (const zu::CapabilityOutput& o : cap->outputs) texts.push_back(o.meaning + " " + o.symbol);
    for (const zu::CapabilityThing& thing : cap->things) {
      texts.push_back(thing.name);
      texts.insert(texts.end(), thing.words.begin(), thing.words.end());
    }
  }
  for (const zu::JsonValue& form : civil_model().forms)
    if (member_text(form, "key") == key) texts.push_back(member_text(form, "q"));
  for (const std::string& t : texts) {
    std::string word;
    for (const char c : t + " ") {
      if (std::isalpha(static_cast<unsigned char>(c)) || c == '-') {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      } else if (!word.empty()) {
        it->second.insert(word);
        // "free-surface" and its parts.
        for (std::size_t at = 0, dash; (dash = word.find('-', at)) != std::string::npos; at = dash + 1)
          it->second.insert(word.substr(at, dash - at));
        it->second.insert(word.substr(word.rfind('-') + 1));
        word.clear();
      }
    }
  }
  return it->second;
}

bool plain_word(const std::string& w) {
  return w.size() > 1 && std::all_of(w.begin(), w.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '-'; });
}

// A result's name as users write it: the plain words its meaning opens with,
// up to a bracket, a symbol, a number or a preposition ("critical depth",
// "friction head loss"); empty when they are the words of the statement's
// own input name.
std::string result_name(const zu::CapabilityOutput& o, const zu::Capability& cap, const std::string& phrase) {
  static const std::set<std::string> kStops = {"of",      "at",    "in",      "on",     "by",     "for",   "from",
                                               "after",   "to",    "with",    "over",   "per",    "between", "through",
                                               "below",   "above", "under",   "across", "along",  "around", "into",
                                               "within",  "the",   "a",       "an",     "each",   "is",    "are",
                                               "and",     "or",    "whether", "which",  "if",     "when",  "where"};
  std::set<std::string> symbols;
  for (const zu::CapabilityInput& in : cap.inputs) symbols.insert(in.symbol);
  for (const zu::CapabilityOutput& out : cap.outputs) symbols.insert(out.symbol);
  std::string name;
  std::size_t words = 0;
  std::string w;
  for (const char c : o.meaning + " ") {
    if (c != ' ') {
      w += c;
      continue;
    }
    if (w.empty()) continue;
    // "flow regime: subcritical, ...": the name ends with its mark.
    const bool closes = w.back() == ':' || w.back() == ',' || w.back() == ';';
    if (closes) w.pop_back();
    if (closes && plain_word(w) && !kStops.contains(w) && !symbols.contains(w)) {
      name += (words++ ? " " : "") + w;
      break;
    }
    // A symbol of a letter or three ends the name ("specific energy y").
    if (!plain_word(w) || kStops.contains(w) || (symbols.contains(w) && w.size() <= 3)) break;
    name += (words++ ? " " : "") + w;
    w.clear();
  }
  // A name of one word of a longer meaning ("settlement" of "settlement at
  // time t") is no result's whole name.
  if (words == 0 || name == phrase || words > 4 || (words == 1 && name != o.meaning)) return "";
  // Its words all the input's own: no other quantity's name.
  const auto& own = capability_words(cap.key);
  (void)own;
  std::string lower_phrase = phrase;
  for (char& c : lower_phrase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower_phrase.find(name) != std::string::npos) return "";
  return name;
}

struct WholeForm {
  std::string text;                 // the whole question
  std::vector<std::string> unplaced;  // symbols no value may reach
  bool must_read = false;           // every documented input placed
  const char* kind;
};

std::string joined(const Question& q, const std::vector<std::string>& texts) { return written(q, texts); }

// The forms of the names and ends of one documented question.
std::vector<WholeForm> whole_forms(const Question& q) {
  std::vector<WholeForm> out;
  const zu::Capability* cap = zu::find_capability(civil_model().procedures, q.key);
  if (!cap) return out;
  const std::set<std::string>& words = capability_words(q.key);
  std::vector<std::string> plain_texts;
  for (const Statement& s : q.statements) plain_texts.push_back(plain(s));
  const std::string asked = cap->keywords.empty() ? cap->name : cap->keywords.front();
  const std::size_t n = q.statements.size();
  std::size_t modifier = q.key.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Statement& s = q.statements[k];
    // (a) A word before the name that no text of the capability uses.
    for (std::size_t picked = 0, tries = 0; picked < 2 && tries < std::size(kModifiers); ++tries) {
      const std::string m = kModifiers[modifier++ % std::size(kModifiers)];
      const auto used = [&](const std::string& w) { return words.contains(w) || words.contains(w + "s") || words.contains(w + "es"); };
      if (used(m) || used(m.substr(m.rfind('-') + 1)) || used(m.substr(0, m.find('-')))) continue;
      ++picked;
      std::vector<std::string> v = plain_texts;
      v[k] = m + " " + plain(s);
      out.push_back({joined(q, v), {s.symbol}, false, "modifier"});
    }
    // (a) Another input's name with this value: never this input's, and
    // the other one's only where both values are the same.
    for (std::size_t j = 0; j < n; ++j) {
      if (j == k || q.statements[j].phrase == s.phrase) continue;
      std::vector<std::string> v = plain_texts;
      v[k] = q.statements[j].phrase + " = " + s.value;
      // A value of the other input's kind (the same unit written) states it
      // a second time: neither value is placed there. One of another kind
      // ("width = 6 m^3/s") is none of its values.
      std::vector<std::string> never{s.symbol};
      const Parts a = parts(s.value), b = parts(q.statements[j].value);
      if (q.statements[j].value != s.value && !a.number.empty() && !b.number.empty() && a.rest == b.rest)
        never.push_back(q.statements[j].symbol);
      out.push_back({joined(q, v), never, false, "other input"});
    }
    // (a) A result's name with this value.
    for (const zu::CapabilityOutput& o : cap->outputs) {
      const std::string r = result_name(o, *cap, s.phrase);
      if (r.empty()) continue;
      std::vector<std::string> v = plain_texts;
      v[k] = r + " = " + s.value;
      out.push_back({joined(q, v), {s.symbol}, false, "result name"});
    }
    // (b) Another statement after "at".
    if (k + 1 < n) {
      std::vector<std::string> v;
      for (std::size_t j = 0; j < n; ++j) {
        if (j == k + 1) continue;
        v.push_back(j == k ? plain(s) + " at " + plain(q.statements[k + 1]) : plain_texts[j]);
      }
      out.push_back({joined(q, v), {}, true, "at"});
    }
  }
  // (b) The last statement followed by a separator and the asked result's
  // name, a note, or the name right after it.
  const std::string body = joined(q, plain_texts);
  const std::string open = body.substr(0, body.size() - 1);  // no full stop
  for (const char* sep : kSeparators) out.push_back({open + sep + asked, {}, true, "separator"});
  for (const char* note : kNotes) out.push_back({open + note + ".", {}, true, "note"});
  out.push_back({open + " " + asked, {}, true, "result after"});
  // (c) Terse: no link words, the asked result's name last.
  std::string phrases, symbols;
  for (const Statement& s : q.statements) {
    phrases += s.phrase + " " + s.value + " ";
    symbols += s.symbol + "=" + s.value + " ";
  }
  out.push_back({phrases + asked, {}, true, "terse"});
  out.push_back({symbols + asked, {}, true, "terse symbols"});
  return out;
}

struct WholeTally {
  std::map<std::string, std::size_t> asked, read;
  std::size_t placed = 0, differing = 0, solved_differing = 0;
};

// Whether the documented capability's reading of the text places every
// documented input as documented, and nothing else: the statements read
// whole, whichever capability the question is then answered by.
bool read_whole_by(const Question& q, const std::string& text) {
  const zu::Capability* cap = zu::find_capability(civil_model().procedures, q.key);
  const auto index = zu::question_index(civil_model());
  const zu::CandidateReading r = zu::bind_values(civil_model(), *index, *cap, zu::tokenize_question(text));
  if (r.inputs.size() != q.inputs.members().size() || r.unread != 0) return false;
  for (const auto& [symbol, value] : r.inputs) {
    const zu::JsonValue* d = q.inputs.find(symbol);
    if (!d || !same_value(zu::engine_value_to_json(value), *d)) return false;
  }
  return true;
}

void check_whole(const Question& q, const WholeForm& f, WholeTally& t) {
  const zu::JsonValue o = zu::read_question(civil_model(), f.text);
  ++t.asked[f.kind];
  if (f.must_read) {
    if (read_whole_by(q, f.text)) {
      ++t.read[f.kind];
    } else {
      ADD_FAILURE() << "not read whole (" << f.kind << "): " << f.text << "\n" << member_text(o, "message");
    }
  }
  std::size_t wrong = 0;
  const zu::JsonValue* inputs = placed_inputs(q, o, f.unplaced, f.text, wrong);
  if (!inputs) return;
  t.placed += inputs->members().size();
  t.differing += wrong;
  std::size_t stated = 0;
  for (const zu::JsonMember& m : q.inputs.members())
    stated += std::find(f.unplaced.begin(), f.unplaced.end(), m.key) == f.unplaced.end() ? 1 : 0;
  if (member_text(o, "outcome") != "SOLVED") return;
  if (wrong || inputs->members().size() > stated) {
    ++t.solved_differing;
    ADD_FAILURE() << "solved with a value the text does not state: " << f.text << "\n" << zu::json_write(o);
  }
}

TEST(CivilStatementForms, NamesReadWholeAndEndsReadAsStarts) {
  const bool all = env_is("ZU_STATEMENT_FORMS_ALL", "1");
#if defined(ZU_SANITIZED_BUILD)
  constexpr std::size_t kStride = 13, kFloor = 400;  // every 13th form in turn
#else
  constexpr std::size_t kStride = 5, kFloor = 1000;  // CI: every 5th form in turn
#endif
  const std::size_t stride = all ? 1 : kStride;
  WholeTally t;
  std::size_t counter = 0;
  for (const Question& q : documented())
    for (const WholeForm& f : whole_forms(q))
      if (counter++ % stride == 0) check_whole(q, f, t);
  EXPECT_EQ(t.differing, 0u);
  EXPECT_EQ(t.solved_differing, 0u);
  std::size_t asked = 0;
  std::cout << "[ names and ends:";
  for (const auto& [kind, n] : t.asked) {
    asked += n;
    std::cout << " " << kind << " " << n;
    if (t.read.contains(kind) || kind == "at" || kind == "separator" || kind == "note" || kind == "terse" ||
        kind == "terse symbols" || kind == "result after")
      std::cout << " (read " << t.read[kind] << ")";
  }
  std::cout << "; " << t.placed << " values placed, " << t.differing << " placed values differ, "
            << t.solved_differing << " solved with a value not written ]\n";
  EXPECT_GE(asked, all ? 5000u : kFloor);
}

// [SECTION] A fuzz of generated questions

// One generated question: each statement plain (a known link), noisy (a
// form that states no value) or left out, joined by commas, "and", "; " or
// line breaks, perhaps after a label.
struct Generated {
  std::string text;
  std::map<std::string, Expect> stated;  // by symbol; a left-out input is absent
};

// A statement written for another quantity: a word no text of the
// capability uses before its name, or a result's name.
std::string for_another_quantity(const Question& q, const Statement& s, std::mt19937_64& rng) {
  const zu::Capability* cap = zu::find_capability(civil_model().procedures, q.key);
  std::vector<std::string> names;
  for (const zu::CapabilityOutput& o : cap->outputs)
    if (std::string r = result_name(o, *cap, s.phrase); !r.empty()) names.push_back(r);
  if (!names.empty() && rng() % 2) return names[rng() % names.size()] + " = " + s.value;
  const std::set<std::string>& words = capability_words(q.key);
  for (;;) {
    const std::string m = kModifiers[rng() % std::size(kModifiers)];
    const auto used = [&](const std::string& w) { return words.contains(w) || words.contains(w + "s") || words.contains(w + "es"); };
    if (!used(m) && !used(m.substr(m.rfind('-') + 1)) && !used(m.substr(0, m.find('-')))) return m + " " + plain(s);
  }
}

Generated generate(const Question& q, const std::vector<std::string>& signs, std::mt19937_64& rng) {
  Generated g;
  std::vector<std::string> texts;
  for (const Statement& s : q.statements) {
    const std::vector<Form> forms = statement_forms(s, q.key, signs, 1);
    const unsigned roll = rng() % 20;
    if (roll < 2) continue;  // left out
    // A number, a list or a word of a choice is renamed alike; a choice's
    // word is read wherever it stands, so only values are.
    if (roll >= 17 && (!parts(s.value).number.empty() || s.value.starts_with("["))) {
      texts.push_back(for_another_quantity(q, s, rng));
      g.stated[s.symbol] = Expect::unplaced;
      continue;
    }
    std::vector<const Form*> pick;
    for (const Form& f : forms)
      if ((f.expect == Expect::read) == (roll < 11)) pick.push_back(&f);
    const Form& f = *pick[rng() % pick.size()];
    texts.push_back(f.text);
    g.stated[s.symbol] = f.expect;
  }
  static constexpr const char* kJoins[] = {", ", " and ", "; ", "\n"};
  g.text = rng() % 4 == 0 ? kLabels[rng() % std::size(kLabels)] : "";
  g.text += q.prefix;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (k > 0) g.text += k + 1 == texts.size() ? " and " : kJoins[rng() % std::size(kJoins)];
    g.text += texts[k];
  }
  // Ended as users end a question: a mark, a separator and the asked
  // result's name, a note, or the name right after the last value.
  const zu::Capability* cap = zu::find_capability(civil_model().procedures, q.key);
  const std::string asked = cap->keywords.empty() ? cap->name : cap->keywords.front();
  switch (rng() % 6) {
    case 0: g.text += kSeparators[rng() % std::size(kSeparators)] + asked; break;
    case 1: g.text += std::string(kNotes[rng() % std::size(kNotes)]) + "."; break;
    case 2: g.text += " " + asked; break;
    default: g.text += rng() % 2 ? "." : "?";
  }
  return g;
}

TEST(CivilStatementForms, GeneratedQuestionsNeverSolveWithAValueNotWritten) {
  const char* count_env = std::getenv("ZU_STATEMENT_FUZZ");
  const std::size_t count = count_env ? std::strtoull(count_env, nullptr, 10) : 1500;
  const std::vector<std::string> signs = strange_signs();
  std::mt19937_64 rng(20261216);
  std::size_t solved = 0, differing = 0, solved_differing = 0;
  for (std::size_t n = 0; n < count; ++n) {
    const Question& q = documented()[rng() % documented().size()];
    const Generated g = generate(q, signs, rng);
    const zu::JsonValue o = zu::read_question(civil_model(), g.text);
    const zu::JsonValue* inputs = o.find("inputs");
    const bool on_key = member_text(o, "capability") == q.key && inputs && inputs->is_object();
    std::size_t wrong = 0;
    for (const zu::JsonMember& m : on_key ? inputs->members() : std::vector<zu::JsonMember>{}) {
      const auto stated = g.stated.find(m.key);
      const zu::JsonValue* d = q.inputs.find(m.key);
      const bool right = stated != g.stated.end() && stated->second == Expect::read && d && same_value(m.value, *d);
      wrong += right ? 0 : 1;
      EXPECT_TRUE(right) << g.text << "\n" << m.key << " read " << zu::json_write(m.value);
    }
    differing += wrong;
    if (member_text(o, "outcome") != "SOLVED" || !on_key) continue;
    ++solved;
    // Solved: every input stated is placed as stated, and no input whose
    // statement states no value is taken at its default.
    bool whole = wrong == 0;
    for (const auto& [symbol, expect] : g.stated)
      whole = whole && (expect == Expect::read) == (inputs->find(symbol) != nullptr);
    if (!whole) {
      ++solved_differing;
      ADD_FAILURE() << "solved with a value the text does not state: " << g.text << "\n" << zu::json_write(o);
    }
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_EQ(solved_differing, 0u);
  std::cout << "[ " << count << " generated questions, " << solved << " solved, " << differing
            << " placed values differ, " << solved_differing << " solved with a value not written ]\n";
}

} // namespace
