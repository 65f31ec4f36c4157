//===- civil_model_data_test.cpp - Tests of the built-in civil model data text --===//
//
// Tests of the built-in civil model data text: its layout, kinds, vocabulary
// and capability declarations, read with an independent JSON parser.
#include "zu/civil/model_data.h"
#include "zu/reader/lexicon.h"
#include "zu/reader/word_lists.h"

#include "civil_catalogue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Parses the built-in text on the first call and hands the same read-only tree to the tests after
// that. `ordered_json` keeps the keys in the order of the text, which the key order test depends
// on; plain `json` would sort them while parsing.
const ordered_json& model() {
  static const ordered_json data = ordered_json::parse(zu::civil::civil_model_json());
  return data;
}

// Walks every object of `v`, calling `visit` with the object and its path.
template <typename F>
void for_each_object(const ordered_json& v, const std::string& path, F&& visit) {
  // An object is visited before the values inside it. Arrays are walked but not visited
  // themselves, and other values end the recursion. With an empty starting path, the first input
  // of the third capability is reached as `.procedures[2].inputs[0]`.
  if (v.is_object()) {
    visit(v, path);
    for (auto it = v.begin(); it != v.end(); ++it)
      for_each_object(it.value(), path + "." + it.key(), visit);
  } else if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i)
      for_each_object(v[i], path + "[" + std::to_string(i) + "]", visit);
  }
}

// Splits at runs of white space, so leading, trailing or repeated blanks yield no empty words and
// an empty text yields an empty list.
std::vector<std::string> split_words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}

// --- Layout of the text -------------------------------------------------------

// The text is one line of JSON whose only white space outside strings is the
// blank after each ',' and ':'.
TEST(CivilModelText, IsOneLineWithCanonicalSeparators) {
  // Works on the raw text rather than on `model()`, because parsing drops the white space outside
  // strings.
  std::string_view text = zu::civil::civil_model_json();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find('\n'), std::string_view::npos);
  // The scan needs only this one bit of state: separators and blanks inside a string are content
  // and must not be judged as layout.
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      // Skipping the character after a backslash keeps an escaped quote from ending the string
      // early, and an escaped backslash from hiding the quote that follows it.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == ',' || c == ':') {
      // Must come before the next line, which reads the byte after the separator.
      ASSERT_LT(i + 1, text.size());
      ASSERT_EQ(text[i + 1], ' ') << "no blank after '" << c << "' at byte " << i;
      // At the end of the text the 'x' takes the place of the byte that is not there, so that only
      // a real second blank fails.
      ASSERT_NE(i + 2 < text.size() ? text[i + 2] : 'x', ' ') << "two blanks at byte " << i;
      // Steps over the blank just accepted; otherwise the next pass would report it as stray white
      // space.
      ++i;
    } else {
      ASSERT_TRUE(c != ' ' && c != '\t' && c != '\r') << "stray white space at byte " << i;
    }
  }
  // A string still open here would mean that the quotes do not pair up and the checks above ran on
  // the wrong stretches of text.
  EXPECT_FALSE(in_string);
}

// Every object of the text has its keys in sorted (byte) order.
TEST(CivilModelText, EveryObjectHasSortedKeys) {
  size_t objects = 0;
  for_each_object(model(), "", [&](const ordered_json& obj, const std::string& path) {
    // An ASSERT inside this lambda leaves only the lambda, so the walk goes on and can report
    // other objects with misplaced keys.
    ++objects;
    std::string previous;
    bool first = true;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      // The flag, rather than an empty `previous`, marks the first key, since a key may itself be
      // the empty string and would then fail the strict comparison.
      if (!first) {
        ASSERT_LT(previous, it.key()) << "keys out of order in " << path;
      }
      previous = it.key();
      first = false;
    }
  });
  // Guards against a walk that finds next to nothing, in which case the order checks would pass
  // without testing much.
  EXPECT_GT(objects, 1000u);
}

TEST(CivilModelText, TopLevelIdentity) {
  const auto& m = model();
  std::vector<std::string> keys;
  for (auto it = m.begin(); it != m.end(); ++it)
    keys.push_back(it.key());
  // The comparison is exact and in order, so adding, dropping or renaming a top-level key means
  // changing this list as well.
  EXPECT_EQ(keys, (std::vector<std::string>{"distribution", "forms", "kinds", "labels", "model", "procedures",
                                            "relations", "skipped", "terms", "version"}));
  EXPECT_EQ(m["model"], "civil_engineering");
  EXPECT_EQ(m["distribution"], "civil-engineering-zumira");
  EXPECT_EQ(m["version"], "1.5.0");
  EXPECT_EQ(m["relations"], ordered_json::array());
  EXPECT_EQ(m["skipped"], ordered_json::array());
}

// --- Quantity kinds -----------------------------------------------------------

TEST(CivilModelKinds, SixtyKindsWithEightExponents) {
  const auto& kinds = model()["kinds"];
  ASSERT_EQ(kinds.size(), 60u);
  for (auto it = kinds.begin(); it != kinds.end(); ++it) {
    const auto& k = it.value();
    ASSERT_TRUE(k["dim"].is_array()) << it.key();
    ASSERT_EQ(k["dim"].size(), 8u) << it.key();
    // Slot 6 is unused by the declared kinds: its exponent is zero in each of them.
    EXPECT_EQ(k["dim"][6], "0") << it.key();
    // Exponents are texts, not numbers, so that a fraction such as "1/2" is kept exactly.
    for (const auto& e : k["dim"])
      EXPECT_TRUE(e.is_string()) << it.key();
    EXPECT_TRUE(k["unit"].is_string() && !k["unit"].get<std::string>().empty()) << it.key();
    // The flag must be true for `temperature_difference` and false for every other kind; a second
    // difference kind would fail here.
    EXPECT_EQ(k["difference"].get<bool>(), it.key() == "temperature_difference") << it.key();
  }
}

// A few kinds in full, including a fractional exponent and the angle slot.
TEST(CivilModelKinds, SampleDeclarations) {
  struct Case {
    const char* name;
    const char* unit;
    std::vector<std::string> dim;
  };
  // The slots can be read off the units: m^0.5/s puts 1/2 in slot 1 (metre) and -1 in slot 2
  // (second). C^2/(N*m^2) is A^2 s^4/(kg m^3), which gives -1 for the kilogram in slot 0, -3, 4,
  // and 2 for the ampere in slot 3. The kelvin and the mole take slots 4 and 5, and the radian
  // slot 7.
  const Case cases[] = {
      {"chezy_coefficient", "m^0.5/s", {"0", "1/2", "-1", "0", "0", "0", "0", "0"}},
      {"angular_acceleration", "rad/s^2", {"0", "0", "-2", "0", "0", "0", "0", "1"}},
      {"gas_constant", "J/(mol*K)", {"1", "2", "-2", "0", "-1", "-1", "0", "0"}},
      {"permittivity", "C^2/(N*m^2)", {"-1", "-3", "4", "2", "0", "0", "0", "0"}},
      {"efficiency", "1", {"0", "0", "0", "0", "0", "0", "0", "0"}},
      {"unit_weight", "N/m^3", {"1", "-2", "-2", "0", "0", "0", "0", "0"}},
      {"temperature_difference", "K", {"0", "0", "0", "0", "1", "0", "0", "0"}},
  };
  for (const auto& c : cases) {
    const auto& k = model()["kinds"][c.name];
    EXPECT_EQ(k["unit"], c.unit) << c.name;
    EXPECT_EQ(k["dim"].get<std::vector<std::string>>(), c.dim) << c.name;
  }
}

// --- Vocabulary ---------------------------------------------------------------

TEST(CivilModelVocabulary, LabelsAreLowerCasePhrasesOfDeclaredKinds) {
  const auto& labels = model()["labels"];
  ASSERT_EQ(labels.size(), 317u);
  // These sets collect the distinct kinds and roles in use, for the totals after the loop.
  std::set<std::string> kinds, roles;
  for (auto it = labels.begin(); it != labels.end(); ++it) {
    const std::string& phrase = it.key();
    // Only the ASCII capitals are refused; digits, signs and bytes of other scripts pass.
    EXPECT_TRUE(std::none_of(phrase.begin(), phrase.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) << phrase;
    const auto& v = it.value();
    // A label's value is a pair, the kind first and the role second. The ASSERT keeps the reads of
    // `v[0]` and `v[1]` below from running on another shape.
    ASSERT_TRUE(v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_string()) << phrase;
    EXPECT_TRUE(model()["kinds"].contains(v[0].get<std::string>())) << phrase;
    kinds.insert(v[0]);
    roles.insert(v[1]);
  }
  // Labels reach 45 of the 60 kinds, so a kind without a label is allowed, while a label with an
  // undeclared kind is not.
  EXPECT_EQ(kinds.size(), 45u);
  EXPECT_EQ(roles.size(), 72u);
  EXPECT_EQ(labels["acceleration due to gravity"], ordered_json::array({"acceleration", "gravity"}));
  EXPECT_EQ(labels["weighs"], ordered_json::array({"force", "weight"}));
  EXPECT_EQ(labels["turns per metre"], ordered_json::array({"turn_density", "plain"}));
}

TEST(CivilModelVocabulary, TermsHaveTheirSevenParts) {
  const auto& terms = model()["terms"];
  ASSERT_TRUE(terms.is_object());
  ASSERT_EQ(terms.size(), 7u);
  const auto& context = terms["context"];
  ASSERT_EQ(context.size(), 442u);
  std::set<std::string> tags;
  for (const auto& c : context) {
    // An entry holds just its phrase and its tag, so a third field would fail.
    ASSERT_EQ(c.size(), 2u);
    tags.insert(c["tag"].get<std::string>());
  }
  EXPECT_EQ(tags.size(), 57u);
  // A phrase may stand under two tags, once under each.
  auto count = [&](const char* phrase, const char* tag) {
    return std::count_if(context.begin(), context.end(),
                         [&](const ordered_json& c) { return c["phrase"] == phrase && c["tag"] == tag; });
  };
  EXPECT_EQ(count("thrown straight up", "thrown_up"), 1);
  EXPECT_EQ(count("thrown straight up", "accelerated"), 1);
  EXPECT_EQ(context.front(), ordered_json({{"phrase", "moon"}, {"tag", "non_earth"}}));

  const auto& implied = terms["implied"];
  ASSERT_EQ(implied.size(), 20u);
  // The entries are addressed by position, so inserting one before these shifts them and the
  // expected indices must follow.
  EXPECT_EQ(implied[6]["phrase"], "dropped");
  EXPECT_EQ(implied[6]["kind"], "acceleration");
  // Exact equality is sound here: the JSON number and the C++ literal have the same digits and
  // round to the same double.
  EXPECT_EQ(implied[6]["value"].get<double>(), 9.80665);
  EXPECT_EQ(implied[5]["unit"], "deg");
  EXPECT_EQ(terms["kind_tags"].size(), 6u);
  EXPECT_EQ(terms["kind_tags"]["flow_rate"], "flow");
  EXPECT_EQ(terms["refine"].size(), 46u);
  EXPECT_EQ(terms["role_default_tags"].size(), 16u);
  ASSERT_EQ(terms["sign"].size(), 7u);
  EXPECT_NE(std::find(terms["sign"].begin(), terms["sign"].end(), "decelerat"), terms["sign"].end());
  EXPECT_EQ(terms["unsupported"], ordered_json::array());
}

// --- Capabilities -------------------------------------------------------------

TEST(CivilModelCapabilities, EightyEightInKeyOrderWithFixedFields) {
  const auto& procs = model()["procedures"];
  ASSERT_EQ(procs.size(), 88u);
  std::map<std::string, int> topics;
  size_t keywords = 0;
  for (size_t i = 0; i < procs.size(); ++i) {
    const auto& p = procs[i];
    const std::string key = p["key"];
    // The strict comparison proves that the keys are unique as well as sorted. The first entry has
    // no predecessor to compare with.
    if (i > 0) {
      EXPECT_LT(procs[i - 1]["key"].get<std::string>(), key);
    }
    // (And the parts and holdings of its things, where it names any.)
    EXPECT_EQ(p.size(), 16u + p.contains("parts") + p.contains("holds")) << key;
    // The things its inputs are quantities of: each input's thing is one
    // of them, and each thing's other names are texts.
    ASSERT_TRUE(p["things"].is_object()) << key;
    // A thing maps to the list of its other names. The list may be empty, but a name in it may
    // not.
    for (const auto& [thing, words] : p["things"].items()) {
      EXPECT_FALSE(thing.empty()) << key;
      ASSERT_TRUE(words.is_array()) << key << " " << thing;
      for (const auto& w : words) EXPECT_TRUE(w.is_string() && !w.get<std::string>().empty()) << key << " " << thing;
    }
    for (const auto& in : p["inputs"])
      if (in.contains("thing")) EXPECT_TRUE(p["things"].contains(in["thing"].get<std::string>())) << key;
    EXPECT_EQ(p["native"], true) << key;
    EXPECT_EQ(p["conditions"], ordered_json::array()) << key;
    EXPECT_EQ(p["equations"], ordered_json::array()) << key;
    EXPECT_FALSE(p["method"].get<std::string>().empty()) << key;
    EXPECT_FALSE(p["assumptions"].empty()) << key;
    const auto& kw = p["keywords"];
    EXPECT_TRUE(kw.size() >= 1 && kw.size() <= 4) << key;
    keywords += kw.size();
    const auto& qs = p["questions"];
    // This has to be an ASSERT, because the next line reads the first two questions.
    ASSERT_GE(qs.size(), 2u) << key;
    // The templates repeat the first two questions word for word, so an edit to either question
    // must be made in both places.
    EXPECT_EQ(p["templates"], ordered_json::array({qs[0], qs[1]})) << key;
    // `rfind` with position 0 can match only at the start, which makes this a prefix test: the
    // example of `chezy_velocity` must begin with "solve('chezy_velocity', ".
    EXPECT_EQ(p["structured_example"].get<std::string>().rfind("solve('" + key + "', ", 0), 0u) << key;
    topics[p["topic"]]++;
  }
  EXPECT_EQ(keywords, 252u);
  // Whole maps are compared, so an unexpected topic fails just as a wrong count does.
  EXPECT_EQ(topics, civil_catalogue::topic_counts());
}

// A word English knows, a small word of its grammar, or two words English
// knows written as one ("centreline", "groundwater").
bool english_word(const std::string& w) {
  if (zu::word_use(w).known() || zu::is_stop_word(w)) return true;
  // Both halves must have at least three letters, so words under six letters are never split.
  // "groundwater" passes at cut 6, as "ground" and "water". The limit keeps short fragments from
  // making a misspelt word look like a compound.
  for (std::size_t cut = 3; cut + 3 <= w.size(); ++cut)
    if (zu::word_use(w.substr(0, cut)).known() && zu::word_use(w.substr(cut)).known()) return true;
  return false;
}

// What the reader may read beside an input's own words is data, never a
// list in code: the parts and holdings of the capability's things, and each
// input's other names and the qualifiers that keep its meaning. Each is
// said of a thing of the capability, and every word of it is one English
// knows (WordNet, through the reader's lexicon).
TEST(CivilModelCapabilities, WordsBesideAnInputAreTheDatasAndEnglish) {
  // Counts the words checked, so that the test cannot pass by finding none of the optional fields.
  std::size_t words = 0;
  // Checks one list of phrases; `key` only labels the failures. A failed ASSERT ends this call
  // alone, and the loops below carry on with the next list.
  const auto english = [&](const std::string& key, const ordered_json& phrases) {
    ASSERT_TRUE(phrases.is_array()) << key;
    for (const auto& phrase : phrases) {
      ASSERT_TRUE(phrase.is_string() && !phrase.get<std::string>().empty()) << key;
      std::istringstream in(phrase.get<std::string>());
      for (std::string w; in >> w;)
        for (std::size_t at = 0; at <= w.size();) {
          // A hyphenated word is checked part by part: "cross-section" gives "cross" and
          // "section". With no dash left, `min` turns npos into the word's length, so `at` ends
          // one past it and the loop stops.
          const std::size_t dash = std::min(w.find('-', at), w.size());
          const std::string part = w.substr(at, dash - at);
          EXPECT_TRUE(english_word(part)) << key << ": '" << part << "' of '" << phrase << "'";
          ++words;
          at = dash + 1;
        }
    }
  };
  for (const auto& p : model()["procedures"]) {
    const std::string key = p["key"];
    for (const char* field : {"parts", "holds"}) {
      // Both fields are optional, and reading an absent key through a const JSON value is not
      // allowed, so the test for presence comes first.
      if (!p.contains(field)) continue;
      ASSERT_TRUE(p[field].is_object()) << key;
      for (const auto& [thing, phrases] : p[field].items()) {
        EXPECT_TRUE(p["things"].contains(thing)) << key << " " << field << " " << thing;
        english(key, phrases);
      }
    }
    for (const auto& in : p["inputs"])
      for (const char* field : {"names", "qualifiers"})
        if (in.contains(field)) english(key + " " + in["symbol"].get<std::string>(), in[field]);
  }
  EXPECT_GT(words, 0u);
}

TEST(CivilModelCapabilities, InputAndOutputCounts) {
  std::map<std::string, int> types;
  int inputs = 0, optional = 0, with_min = 0, outputs = 0, number_kind = 0;
  std::set<std::string> max_length_caps;
  std::set<std::string> undeclared;
  const auto& kinds = model()["kinds"];
  for (const auto& p : model()["procedures"]) {
    for (const auto& in : p["inputs"]) {
      ++inputs;
      types[in["type"]]++;
      // A comparison adds 0 or 1, here and in the counters below, so each counter ends as the
      // number of inputs that meet its condition.
      optional += in["required"] == false;
      with_min += in.contains("min_length");
      // Where an upper bound is given, both bounds must be 3, which fixes the length at exactly
      // three values.
      if (in.contains("max_length")) {
        max_length_caps.insert(p["key"]);
        EXPECT_EQ(in["max_length"], 3);
        EXPECT_EQ(in["min_length"], 3);
      }
      // Holds both ways: a choice input must list its choices, and an input of another type must
      // leave the list empty.
      EXPECT_EQ(in["choices"].empty(), in["type"] != "choice") << p["key"] << "." << in["symbol"];
      EXPECT_FALSE(in["meaning"].get<std::string>().empty()) << p["key"] << "." << in["symbol"];
      const std::string kind = in["kind"];
      number_kind += kind == "number";
      // "number" is accepted as a kind although it has no record under `kinds`. Other names
      // without a record are collected as `key.symbol:kind` and compared with the known exception
      // at the end.
      if (kind != "number" && !kinds.contains(kind))
        undeclared.insert(p["key"].get<std::string>() + "." + in["symbol"].get<std::string>() + ":" + kind);
    }
    for (const auto& out : p["outputs"]) {
      ++outputs;
      // The key must be present and null; leaving it out is not the same. The presence test has to
      // come first.
      EXPECT_TRUE(out.contains("expr") && out["expr"].is_null()) << p["key"];
      EXPECT_FALSE(out["meaning"].get<std::string>().empty()) << p["key"] << "." << out["symbol"];
      const std::string kind = out["kind"];
      number_kind += kind == "number";
      // Outputs are held to a stricter rule than inputs: an undeclared kind fails at once, with no
      // list of exceptions.
      EXPECT_TRUE(kind == "number" || kinds.contains(kind)) << p["key"] << "." << out["symbol"];
    }
  }
  EXPECT_EQ(inputs, 328);
  // The counts by type add up to the 328 inputs, so a new input changes both this map and the
  // total above.
  EXPECT_EQ(types, (std::map<std::string, int>{
                       {"number", 268}, {"vector", 53}, {"integer", 3}, {"choice", 2}, {"edges", 1}, {"text", 1}}));
  EXPECT_EQ(optional, 22);
  EXPECT_EQ(with_min, 40);
  EXPECT_EQ(outputs, 313);
  // This total covers inputs and outputs together, since both loops add to the same counter.
  EXPECT_EQ(number_kind, 267);
  EXPECT_EQ(max_length_caps, std::set<std::string>{"three_reservoir_problem"});
  EXPECT_EQ(undeclared, std::set<std::string>{"horton_infiltration.k:first_order_rate_constant"});
}

// Every declaration agrees with the catalogue: names (the prefixes of refusal
// messages), topics, primary outputs, and each input's and output's symbol,
// kind, type, bounds, choices and optional flag, in order.
TEST(CivilModelCapabilities, MatchTheCatalogue) {
  const auto& procs = model()["procedures"];
  // Rows are paired by index below, so the sizes must agree first, and both sides must be in the
  // same order.
  ASSERT_EQ(procs.size(), civil_catalogue::kRows.size());
  for (size_t i = 0; i < procs.size(); ++i) {
    const auto& row = civil_catalogue::kRows[i];
    const auto& p = procs[i];
    // Adds the row's key to any failure in this pass, which is why the checks below carry no
    // message of their own.
    SCOPED_TRACE(row.key);
    EXPECT_EQ(p["key"], row.key);
    EXPECT_EQ(p["name"], row.name);
    EXPECT_EQ(p["topic"], row.topic);
    EXPECT_EQ(p["primary"], row.primary);
    std::vector<std::string> ins;
    for (const auto& in : p["inputs"]) {
      // Builds the catalogue's notation for an input: symbol, kind and type, then the parts that
      // apply, in the order min, max, choices, optional. The C of `chezy_velocity` becomes
      // `C:chezy_coefficient:number`. The order of the steps below is part of the format, since
      // the result is compared as text.
      std::string s = in["symbol"].get<std::string>() + ":" + in["kind"].get<std::string>() + ":" +
                      in["type"].get<std::string>();
      if (in.contains("min_length"))
        s += ":min" + std::to_string(in["min_length"].get<int>());
      if (in.contains("max_length"))
        s += ":max" + std::to_string(in["max_length"].get<int>());
      std::string choices;
      // Choices are joined by '|', with none before the first, so the whole input stays one word
      // without blanks.
      for (const auto& c : in["choices"])
        choices += (choices.empty() ? "" : "|") + c.get<std::string>();
      if (!choices.empty())
        s += ":" + choices;
      if (in["required"] == false)
        s += ":optional";
      ins.push_back(s);
    }
    // The catalogue keeps a row's inputs as one text separated by blanks. Comparing lists checks
    // their order and number too.
    EXPECT_EQ(ins, split_words(row.inputs));
    std::vector<std::string> outs;
    for (const auto& out : p["outputs"])
      outs.push_back(out["symbol"].get<std::string>() + ":" + out["kind"].get<std::string>());
    EXPECT_EQ(outs, split_words(row.outputs));
    const auto& o = p["outputs"];
    // The primary output must be one of the declared outputs, not merely a name that agrees with
    // the catalogue.
    EXPECT_TRUE(std::any_of(o.begin(), o.end(), [&](const ordered_json& out) { return out["symbol"] == row.primary; }));
  }
}

// One capability in full, as it is documented.
TEST(CivilModelCapabilities, ChezyVelocityDeclaration) {
  const auto& procs = model()["procedures"];
  auto it = std::find_if(procs.begin(), procs.end(), [](const ordered_json& p) { return p["key"] == "chezy_velocity"; });
  // Must stop the test here, because the next lines dereference the iterator.
  ASSERT_NE(it, procs.end());
  const auto& p = *it;
  EXPECT_EQ(p["method"], "V = C sqrt(R S)");
  EXPECT_EQ(p["assumptions"], ordered_json::array({"C, R > 0", "0 < S < 1"}));
  EXPECT_EQ(p["keywords"], ordered_json::array({"chezy velocity", "chezy equation"}));
  EXPECT_EQ(p["structured_example"], "solve('chezy_velocity', C='55 m^0.5/s', R='1.1 m', S=0.0004)");
  // The delimiter `j` is needed: the meaning ends in `)` followed by a quote, which would close a
  // plain raw string. The keys are written in sorted order because objects of `ordered_json`
  // compare equal only when their keys stand in the same order.
  const auto input_c = ordered_json::parse(R"j({"choices": [], "kind": "chezy_coefficient",
      "meaning": "Chezy coefficient (m^(1/2)/s)", "required": true, "symbol": "C", "thing": "channel",
      "type": "number"})j");
  EXPECT_EQ(p["things"], ordered_json::parse(R"j({"channel": ["canal", "flume", "river", "stream", "ditch",
      "watercourse", "waterway", "drain", "brook", "creek", "section", "cross section", "reach", "headrace",
      "tailrace", "aqueduct", "race", "leat", "millrace", "drainage ditch", "irrigation canal", "feeder canal",
      "spillway channel", "lined canal", "earth channel", "earthen channel", "earth canal", "unlined channel",
      "main canal", "headrace canal", "tailrace channel"]})j"));
  EXPECT_EQ(p["holds"], ordered_json::parse(R"j({"channel": ["water", "flow"]})j"));
  const auto output_v = ordered_json::parse(R"j({"bounds": {"max": 100, "min": 0,
      "why": "no flow of water in a channel or pipe reaches 100 m/s"}, "expr": null, "kind": "speed",
      "meaning": "mean velocity (m/s)", "symbol": "V"})j");
  // Inputs and outputs are compared by position, so C must stay the first input and V the first
  // output.
  EXPECT_EQ(p["inputs"][0], input_c);
  EXPECT_EQ(p["outputs"][0], output_v);
  EXPECT_EQ(p["questions"].size(), 4u);
}

} // namespace
