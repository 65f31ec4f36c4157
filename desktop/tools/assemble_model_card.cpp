//===- assemble_model_card.cpp - Build the model card and the model index ---===//
//
// Usage: assemble_model_card CARD_OUT INDEX_OUT --model MODEL_SOURCE...
//                            --card CARD_SOURCE...
//
// The card is written by hand as readable JSON, one file per topic
// ({"topic": display name, "cards": {capability id: card}}) plus model.json
// (the model's names and its topics in display order). Formulas are written
// in two short notations that this tool expands:
//
//   "eq"   plain text with ^{..} for a superscript run and _{..} for a
//          subscript run; without braces a script is a run of ASCII letters
//          and digits, or one other character: "n = R^{1/6}/C", "H_dr^2".
//   "math" and the trees of "cond_math": a math tree notation. Letters make
//          an identifier (function names sin cos tan cot sec ln log exp sgn
//          atan acos asin erfc are upright), Greek letters one identifier
//          each, digits a number; = + - < > <= >= ≤ ≥ ∘ are operators; ","
//          punctuation; Δ ′ ∞ | / ( ) [ ] … upright; ~ a thin space, & a wide
//          one; {..} a group; x_a, x^b, x_a^b scripts; #f{num}{den},
//          #q{radicand}, #(..#) and #[..#] delimited bodies, #sum #int #min
//          #max with optional _{lower} ^{upper}, #bar{..}, #r{upright},
//          #i{identifier}, #t{prose}, #s{width}.
//
// The civil model data (kinds and capabilities) is read too, and a card that
// breaks a rule is refused with its file, capability and field: every
// capability has exactly one card and every card a capability; the card's
// name, conditions (the capability's assumptions) and output symbols agree
// with the model; output units are the SI units of the output kinds (empty
// for plain numbers); example inputs are declared inputs and cover the
// required ones (each a value in SI units, or a [value, unit] pair as the
// question writes it); the question is one of the capability's documented ones;
// "cond_math" has one element per condition; explanation placeholders name
// the capability's inputs and outputs.
//
// The card is written compact; the index is the one-record catalogue of the
// built-in model, its topics in display order and each topic's capabilities
// in order of their names.
//===----------------------------------------------------------------------===//

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "zu/base/json.h"
#include "zu/base/utf8.h"

namespace {

using zu::JsonMember;
using zu::JsonValue;

struct Refusal {
  std::string message;
};

[[noreturn]] void refuse(const std::string& where, const std::string& what) { throw Refusal{where + ": " + what}; }

JsonValue read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) refuse(path, "cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  zu::JsonReadOptions options;
  options.max_bytes = std::numeric_limits<std::size_t>::max();
  options.duplicates = zu::DuplicateKeys::Reject;
  zu::JsonRead read = zu::json_parse(ss.str(), options);
  if (!read.ok()) refuse(path, zu::json_error_text(read.error()));
  if (!read.value().is_object()) refuse(path, "is not a JSON object");
  return std::move(read.value());
}

JsonValue str(std::string s) { return JsonValue::string(std::move(s)); }
JsonValue arr(std::vector<JsonValue> v) { return JsonValue::array(std::move(v)); }
JsonValue node(const char* tag, std::string text) { return arr({str(tag), str(std::move(text))}); }

// [SECTION] The formula run notation

JsonValue expand_runs(std::string_view src, const std::string& where) {
  std::vector<std::pair<std::string, int>> runs;
  auto add = [&](std::string_view text, int style) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().second == style)
      runs.back().first += text;
    else
      runs.emplace_back(std::string(text), style);
  };
  std::size_t i = 0;
  while (i < src.size()) {
    const char c = src[i];
    if (c != '^' && c != '_') {
      std::size_t j = i;
      zu::utf8_next(src, j);
      add(src.substr(i, j - i), 0);
      i = j;
      continue;
    }
    const int style = c == '^' ? 1 : 2;
    ++i;
    if (i >= src.size()) refuse(where, "a script mark ends the formula text");
    if (src[i] == '{') {
      const std::size_t close = src.find('}', i);
      if (close == std::string_view::npos) refuse(where, "an unclosed script in the formula text");
      if (close == i + 1) refuse(where, "an empty script in the formula text");
      // Runs do not nest: a script mark inside a script would show as itself.
      if (src.substr(i + 1, close - i - 1).find_first_of("^_") != std::string_view::npos)
        refuse(where, "a script inside a script in the formula text");
      add(src.substr(i + 1, close - i - 1), style);
      i = close + 1;
    } else {
      // Unbraced, a script is a run of ASCII letters and digits ("H_dr^2"),
      // or one character of any other kind ("x^′").
      std::size_t j = i;
      while (j < src.size() && std::isalnum(static_cast<unsigned char>(src[j]))) ++j;
      if (j == i) zu::utf8_next(src, j);
      add(src.substr(i, j - i), style);
      i = j;
    }
  }
  if (runs.empty()) refuse(where, "an empty formula text");
  std::vector<JsonValue> out;
  for (auto& [text, style] : runs) out.push_back(arr({str(text), JsonValue::number(std::to_string(style))}));
  return arr(std::move(out));
}

// [SECTION] The math tree notation

class TreeParser {
 public:
  TreeParser(std::string_view src, std::string where) : s_(src), where_(std::move(where)) {}

  JsonValue parse() {
    std::vector<JsonValue> nodes = sequence("");
    if (i_ < s_.size()) fail("unexpected text");
    return group(std::move(nodes));
  }

 private:
  [[noreturn]] void fail(const std::string& what) {
    refuse(where_, what + " at byte " + std::to_string(i_) + " of \"" + std::string(s_) + "\"");
  }

  JsonValue group(std::vector<JsonValue> nodes) {
    if (nodes.empty()) fail("an empty group");
    return arr({str("g"), arr(std::move(nodes))});
  }

  bool at(std::string_view t) const { return s_.substr(i_, t.size()) == t; }
  void skip_blanks() {
    while (i_ < s_.size() && s_[i_] == ' ') ++i_;
  }
  void expect(std::string_view t) {
    if (!at(t)) fail("expected \"" + std::string(t) + "\"");
    i_ += t.size();
  }

  // Nodes up to `stop` (consumed) or the end when stop is empty.
  std::vector<JsonValue> sequence(std::string_view stop) {
    std::vector<JsonValue> out;
    for (;;) {
      skip_blanks();
      if (i_ >= s_.size()) {
        if (!stop.empty()) fail("missing \"" + std::string(stop) + "\"");
        return out;
      }
      if (!stop.empty() && at(stop)) {
        i_ += stop.size();
        return out;
      }
      out.push_back(scripted());
    }
  }

  JsonValue braced() {
    expect("{");
    return group(sequence("}"));
  }

  std::string raw_braced() {
    expect("{");
    const std::size_t close = s_.find('}', i_);
    if (close == std::string_view::npos) fail("an unclosed brace");
    std::string text(s_.substr(i_, close - i_));
    if (text.empty()) fail("an empty text");
    i_ = close + 1;
    return text;
  }

  JsonValue script_argument() {
    if (at("{")) return braced();
    if (i_ >= s_.size() || s_[i_] == ' ') fail("a script without its argument");
    return atom();
  }

  JsonValue scripted() {
    JsonValue base = atom();
    std::optional<JsonValue> sub, sup;
    while (at("_") || at("^")) {
      const bool is_sub = s_[i_] == '_';
      ++i_;
      std::optional<JsonValue>& slot = is_sub ? sub : sup;
      if (slot) fail("a second script of one kind");
      slot = script_argument();
    }
    if (sub && sup) return arr({str("^_"), std::move(base), std::move(*sub), std::move(*sup)});
    if (sub) return arr({str("_"), std::move(base), std::move(*sub)});
    if (sup) return arr({str("^"), std::move(base), std::move(*sup)});
    return base;
  }

  JsonValue command() {
    ++i_;  // '#'
    if (at("(")) {
      ++i_;
      return arr({str("d"), str("("), str(")"), group(sequence("#)"))});
    }
    if (at("[")) {
      ++i_;
      return arr({str("d"), str("["), str("]"), group(sequence("#]"))});
    }
    std::size_t j = i_;
    while (j < s_.size() && s_[j] >= 'a' && s_[j] <= 'z') ++j;
    const std::string name(s_.substr(i_, j - i_));
    i_ = j;
    if (name == "f") {
      JsonValue num = braced();
      return arr({str("f"), std::move(num), braced()});
    }
    if (name == "q") return arr({str("q"), braced()});
    if (name == "bar") return arr({str("a"), str("bar"), braced()});
    if (name == "i") return node("i", raw_braced());
    if (name == "r") return node("r", raw_braced());
    if (name == "t") return node("t", raw_braced());
    if (name == "s") {
      const std::string w = raw_braced();
      if (!zu::is_json_number_text(w)) fail("a space width that is not a number");
      return arr({str("s"), JsonValue::number(w)});
    }
    static const std::map<std::string, std::string> kLarge{{"sum", "∑"}, {"int", "∫"}, {"min", "min"}, {"max", "max"}};
    const auto large = kLarge.find(name);
    if (large == kLarge.end()) fail("an unknown command #" + name);
    JsonValue lower, upper;  // null when absent
    while (at("_") || at("^")) {
      const bool is_lower = s_[i_] == '_';
      ++i_;
      (is_lower ? lower : upper) = braced();
    }
    return arr({str("L"), str(large->second), std::move(lower), std::move(upper)});
  }

  JsonValue atom() {
    skip_blanks();
    if (i_ >= s_.size()) fail("a formula ends early");
    const char c = s_[i_];
    if (c == '{') return braced();
    if (c == '#') return command();
    if (c >= '0' && c <= '9') {
      std::size_t j = i_;
      while (j < s_.size() && ((s_[j] >= '0' && s_[j] <= '9') ||
                               (s_[j] == '.' && j + 1 < s_.size() && s_[j + 1] >= '0' && s_[j + 1] <= '9')))
        ++j;
      std::string text(s_.substr(i_, j - i_));
      i_ = j;
      return node("n", text);
    }
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      std::size_t j = i_;
      while (j < s_.size() && ((s_[j] >= 'a' && s_[j] <= 'z') || (s_[j] >= 'A' && s_[j] <= 'Z'))) ++j;
      std::string word(s_.substr(i_, j - i_));
      i_ = j;
      static const std::set<std::string> kFunctions{"sin", "cos",  "tan",  "cot",  "sec",  "ln",  "log",
                                                    "exp", "sgn",  "atan", "acos", "asin", "erfc"};
      return node(kFunctions.count(word) ? "r" : "i", word);
    }
    for (const auto& [written, op] : std::vector<std::pair<std::string_view, const char*>>{
             {"<=", "≤"}, {">=", "≥"}, {"≤", "≤"}, {"≥", "≥"}, {"=", "="}, {"+", "+"}, {"-", "−"},
             {"−", "−"}, {"<", "<"}, {">", ">"}, {"∘", "∘"}}) {
      if (at(written)) {
        i_ += written.size();
        return node("o", op);
      }
    }
    if (c == ',') {
      ++i_;
      return node("p", ",");
    }
    if (c == '~' || c == '&') {
      ++i_;
      return arr({str("s"), JsonValue::number(c == '~' ? "0.17" : "1.0")});
    }
    std::size_t j = i_;
    const char32_t cp = zu::utf8_next(s_, j);
    std::string text(s_.substr(i_, j - i_));
    if (cp == U'Δ' || cp == U'′' || cp == U'∞' || cp == U'|' || cp == U'/' || cp == U'(' || cp == U')' ||
        cp == U'[' || cp == U']' || cp == U'…') {
      i_ = j;
      return node("r", text);
    }
    if (cp >= 0x0391 && cp <= 0x03C9) {
      i_ = j;
      return node("i", text);
    }
    fail("an unexpected character");
  }

  std::string_view s_;
  std::string where_;
  std::size_t i_ = 0;
};

// [SECTION] The model data the card must agree with

struct ModelCap {
  std::string name;
  std::string topic;
  std::vector<std::string> assumptions;
  std::vector<std::pair<std::string, bool>> inputs;  // symbol, required
  std::vector<std::pair<std::string, std::string>> outputs;  // symbol, kind
  std::vector<std::string> questions;
};

struct ModelFacts {
  std::map<std::string, std::string> kind_units;
  std::map<std::string, ModelCap> caps;
};

const JsonValue& member(const JsonValue& obj, std::string_view key, const std::string& where) {
  const JsonValue* v = obj.find(key);
  if (!v) refuse(where, "has no \"" + std::string(key) + "\"");
  return *v;
}

const std::string& text_member(const JsonValue& obj, std::string_view key, const std::string& where) {
  const JsonValue& v = member(obj, key, where);
  if (!v.is_string()) refuse(where, "\"" + std::string(key) + "\" is not a string");
  return v.as_string();
}

void read_model_source(const std::string& path, ModelFacts& facts) {
  const JsonValue doc = read_file(path);
  if (const JsonValue* kinds = doc.find("kinds"))
    for (const JsonMember& k : kinds->members()) facts.kind_units[k.key] = text_member(k.value, "unit", path);
  if (const JsonValue* procs = doc.find("procedures"))
    for (const JsonMember& p : procs->members()) {
      const std::string where = path + ": " + p.key;
      ModelCap cap;
      cap.name = text_member(p.value, "name", where);
      cap.topic = text_member(p.value, "topic", where);
      for (const JsonValue& a : member(p.value, "assumptions", where).items()) cap.assumptions.push_back(a.as_string());
      for (const JsonValue& in : member(p.value, "inputs", where).items())
        cap.inputs.emplace_back(text_member(in, "symbol", where), member(in, "required", where).as_bool());
      for (const JsonValue& out : member(p.value, "outputs", where).items())
        cap.outputs.emplace_back(text_member(out, "symbol", where), text_member(out, "kind", where));
      for (const JsonValue& q : member(p.value, "questions", where).items()) cap.questions.push_back(q.as_string());
      facts.caps[p.key] = std::move(cap);
    }
}

// [SECTION] One card

void check_known_keys(const JsonValue& obj, const std::set<std::string_view>& known, const std::string& where) {
  for (const JsonMember& m : obj.members())
    if (!known.count(m.key)) refuse(where, "unknown field \"" + m.key + "\"");
}

const JsonValue& typed(const JsonValue& obj, std::string_view key, zu::JsonKind kind, const std::string& where) {
  const JsonValue& v = member(obj, key, where);
  if (v.kind() != kind) refuse(where, "\"" + std::string(key) + "\" has the wrong JSON type");
  return v;
}

// Every {in:X}, {out:X} and {val:X} must name an input, an output, or either.
void check_placeholders(const std::string& text, const ModelCap& cap, const std::string& where) {
  auto is_input = [&](const std::string& s) {
    return std::any_of(cap.inputs.begin(), cap.inputs.end(), [&](const auto& in) { return in.first == s; });
  };
  auto is_output = [&](const std::string& s) {
    return std::any_of(cap.outputs.begin(), cap.outputs.end(), [&](const auto& o) { return o.first == s; });
  };
  for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    const std::size_t close = text.find('}', open);
    if (close == std::string::npos) refuse(where, "an unclosed placeholder");
    const std::string body = text.substr(open + 1, close - open - 1);
    const std::size_t colon = body.find(':');
    if (colon == std::string::npos) refuse(where, "a placeholder without its kind: {" + body + "}");
    const std::string kind = body.substr(0, colon), name = body.substr(colon + 1);
    const bool ok = (kind == "in" && is_input(name)) || (kind == "out" && is_output(name)) ||
                    (kind == "val" && (is_input(name) || is_output(name)));
    if (!ok) refuse(where, "the placeholder {" + body + "} names no " + (kind == "in" ? "input" : kind == "out" ? "output" : "value"));
  }
}

// The conditions, the capability's assumptions in their order (one to
// five), and their typeset trees when the card gives them.
void add_conditions(const JsonValue& src, const ModelCap& cap, const std::string& where,
                    std::vector<JsonMember>& card) {
  using K = zu::JsonKind;
  const JsonValue& conditions = typed(src, "conditions", K::Array, where);
  std::vector<std::string> cond_texts;
  for (const JsonValue& c : conditions.items()) {
    if (!c.is_string()) refuse(where, "a condition that is not a string");
    cond_texts.push_back(c.as_string());
  }
  if (cond_texts != cap.assumptions) refuse(where, "the conditions differ from the capability's assumptions");
  if (cond_texts.empty() || cond_texts.size() > 5) refuse(where, "a card states 1 to 5 conditions");
  card.push_back({"conditions", conditions});
  if (const JsonValue* cm = src.find("cond_math")) {
    if (!cm->is_array() || cm->items().size() != cond_texts.size())
      refuse(where, "\"cond_math\" must have one element per condition");
    std::vector<JsonValue> trees;
    for (std::size_t k = 0; k < cm->items().size(); ++k) {
      const JsonValue& e = cm->items()[k];
      if (e.is_null())
        trees.emplace_back();
      else if (e.is_string())
        trees.push_back(TreeParser(e.as_string(), where + ": cond_math " + std::to_string(k)).parse());
      else
        refuse(where, "a \"cond_math\" element that is neither a tree text nor null");
    }
    card.push_back({"cond_math", arr(std::move(trees))});
  }
}

// The outputs, one [symbol, meaning, unit] for each of the capability's, in
// its order, each unit the SI unit of the output's kind.
void add_outputs(const JsonValue& src, const ModelCap& cap, const ModelFacts& facts, const std::string& where,
                 std::vector<JsonMember>& card) {
  using K = zu::JsonKind;
  const JsonValue& outputs = typed(src, "outputs", K::Array, where);
  if (outputs.items().size() != cap.outputs.size())
    refuse(where, "the outputs differ in number from the capability's outputs");
  std::vector<JsonValue> outs;
  for (std::size_t k = 0; k < outputs.items().size(); ++k) {
    const JsonValue& o = outputs.items()[k];
    if (!o.is_array() || o.items().size() != 3 || !o.items()[0].is_string() || !o.items()[1].is_string() ||
        !o.items()[2].is_string())
      refuse(where, "an output is written [symbol, meaning, unit]");
    const auto& [symbol, kind] = cap.outputs[k];
    if (o.items()[0].as_string() != symbol) refuse(where, "output " + std::to_string(k) + " is not \"" + symbol + "\"");
    const auto unit_it = facts.kind_units.find(kind);
    const std::string unit = unit_it == facts.kind_units.end() || kind == "number" ? "" : unit_it->second;
    if (o.items()[2].as_string() != unit)
      refuse(where, "the unit of \"" + symbol + "\" is the SI unit of its kind, \"" + unit + "\"");
    if (o.items()[1].as_string().empty()) refuse(where, "the output \"" + symbol + "\" has no meaning");
    outs.push_back(JsonValue::object({{"symbol", o.items()[0]}, {"meaning", o.items()[1]}, {"unit", o.items()[2]}}));
  }
  card.push_back({"outputs", arr(std::move(outs))});
}

// The example's inputs, each a text in SI units or a [value, unit] pair,
// with every required input given.
void add_example(const JsonValue& src, const ModelCap& cap, const std::string& where, std::vector<JsonMember>& card) {
  using K = zu::JsonKind;
  const JsonValue& example = typed(src, "example", K::Object, where);
  std::vector<JsonMember> pairs;
  for (const JsonMember& m : example.members()) {
    if (std::none_of(cap.inputs.begin(), cap.inputs.end(), [&](const auto& in) { return in.first == m.key; }))
      refuse(where, "the example names \"" + m.key + "\", which is not an input");
    // A value in SI units, or a value and the unit it is written in.
    if (m.value.is_array()) {
      const auto& items = m.value.items();
      if (items.size() != 2 || !items[0].is_string() || !items[1].is_string() || items[0].as_string().empty() ||
          items[1].as_string().empty()) {
        refuse(where, "an example [value, unit] pair holds two non-empty texts");
      }
      pairs.push_back({m.key, arr({items[0], items[1]})});
      continue;
    }
    if (!m.value.is_string() || m.value.as_string().empty()) refuse(where, "an example value is a non-empty text");
    pairs.push_back({m.key, arr({m.value, str("")})});
  }
  for (const auto& [symbol, required] : cap.inputs)
    if (required && !example.find(symbol)) refuse(where, "the example lacks the required input \"" + symbol + "\"");
  card.push_back({"example", JsonValue::object(std::move(pairs))});
}

// The short and the standard explanation, when the card gives them, each
// naming only the capability's inputs and outputs.
void read_explanation(const JsonValue& src, const ModelCap& cap, const std::string& where, JsonValue& explain_out) {
  using K = zu::JsonKind;
  if (const JsonValue* ex = src.find("explain")) {
    if (!ex->is_object()) refuse(where, "\"explain\" is an object");
    check_known_keys(*ex, {"short", "standard"}, where + ": explain");
    const std::string& s = typed(*ex, "short", K::String, where + ": explain").as_string();
    const std::string& l = typed(*ex, "standard", K::String, where + ": explain").as_string();
    if (s.empty() || l.empty()) refuse(where, "an empty explanation text");
    check_placeholders(s, cap, where + ": explain short");
    check_placeholders(l, cap, where + ": explain standard");
    explain_out = JsonValue::object({{"short", str(s)}, {"standard", str(l)}});
  }
}

JsonValue build_card(const std::string& id, const JsonValue& src, const ModelCap& cap, const ModelFacts& facts,
                     const std::string& file, JsonValue& explain_out) {
  const std::string where = file + ": " + id;
  using K = zu::JsonKind;
  check_known_keys(src,
                   {"name", "purpose", "eq", "math", "conditions", "cond_math", "outputs", "question", "example",
                    "explain"},
                   where);
  std::vector<JsonMember> card;

  const std::string& name = typed(src, "name", K::String, where).as_string();
  if (name != cap.name) refuse(where, "the name differs from the model's \"" + cap.name + "\"");
  card.push_back({"name", str(name)});
  card.push_back({"kind", str("procedure")});

  const std::string& purpose = typed(src, "purpose", K::String, where).as_string();
  if (purpose.empty()) refuse(where, "an empty purpose");
  card.push_back({"purpose", str(purpose)});
  card.push_back({"eq", expand_runs(typed(src, "eq", K::String, where).as_string(), where + ": eq")});
  card.push_back({"math", TreeParser(typed(src, "math", K::String, where).as_string(), where + ": math").parse()});
  add_conditions(src, cap, where, card);
  add_outputs(src, cap, facts, where, card);

  const std::string& question = typed(src, "question", K::String, where).as_string();
  if (std::find(cap.questions.begin(), cap.questions.end(), question) == cap.questions.end())
    refuse(where, "the question is not one of the capability's documented questions");
  card.push_back({"question", str(question)});
  add_example(src, cap, where, card);
  read_explanation(src, cap, where, explain_out);
  return JsonValue::object(std::move(card));
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) refuse(path, "cannot be written");
}

int run(int argc, char** argv) {
  if (argc < 3) refuse("usage", "assemble_model_card CARD_OUT INDEX_OUT --model SOURCE... --card SOURCE...");
  const std::string card_out = argv[1], index_out = argv[2];
  std::vector<std::string> model_sources, card_sources;
  std::vector<std::string>* into = nullptr;
  for (int k = 3; k < argc; ++k) {
    const std::string a = argv[k];
    if (a == "--model")
      into = &model_sources;
    else if (a == "--card")
      into = &card_sources;
    else if (!into)
      refuse(a, "a source before --model or --card");
    else
      into->push_back(a);
  }

  ModelFacts facts;
  for (const std::string& p : model_sources) read_model_source(p, facts);

  JsonValue header;
  std::map<std::string, std::pair<std::string, JsonValue>> topic_files;  // topic name -> (file, cards)
  for (const std::string& p : card_sources) {
    JsonValue doc = read_file(p);
    if (doc.find("cards")) {
      const std::string& topic = text_member(doc, "topic", p);
      if (topic_files.count(topic)) refuse(p, "a second file for the topic \"" + topic + "\"");
      topic_files[topic] = {p, member(doc, "cards", p)};
    } else {
      if (!header.is_null()) refuse(p, "a second model header");
      check_known_keys(doc, {"id", "dist", "display", "version", "field", "summary", "topics"}, p);
      header = std::move(doc);
    }
  }
  if (header.is_null()) refuse("card sources", "no model header (model.json)");

  std::vector<JsonMember> caps, explain, card_topics;
  std::vector<JsonValue> index_topics;
  std::set<std::string> carded;
  for (const JsonValue& t : member(header, "topics", "model.json").items()) {
    const std::string& topic = t.as_string();
    const auto file = topic_files.find(topic);
    if (file == topic_files.end()) refuse("model.json", "no card file for the topic \"" + topic + "\"");
    const auto& [path, cards] = file->second;
    std::vector<std::pair<std::string, std::string>> entries;  // name, id
    for (const JsonMember& c : cards.members()) {
      const auto cap = facts.caps.find(c.key);
      if (cap == facts.caps.end()) refuse(path, "\"" + c.key + "\" is not a capability of the model");
      if (!carded.insert(c.key).second) refuse(path, "a second card for \"" + c.key + "\"");
      std::string model_topic = cap->second.topic;
      if (!zu::utf8_length(model_topic) || std::toupper(static_cast<unsigned char>(model_topic[0])) != topic[0] ||
          model_topic.substr(1) != topic.substr(1))
        refuse(path, "\"" + c.key + "\" belongs to the topic \"" + model_topic + "\"");
      JsonValue ex;
      JsonValue card = build_card(c.key, c.value, cap->second, facts, path, ex);
      caps.push_back({c.key, std::move(card)});
      if (!ex.is_null()) explain.push_back({c.key, std::move(ex)});
      entries.emplace_back(cap->second.name, c.key);
    }
    std::sort(entries.begin(), entries.end());
    std::vector<JsonValue> ids, rows;
    for (const auto& [name, id] : entries) {
      ids.push_back(str(id));
      rows.push_back(arr({str(id), str(name), str("procedure")}));
    }
    card_topics.push_back({"", JsonValue::object({{"name", str(topic)}, {"caps", arr(std::move(ids))}})});
    index_topics.push_back(JsonValue::object({{"name", str(topic)}, {"caps", arr(std::move(rows))}}));
  }
  for (const auto& [id, cap] : facts.caps)
    if (!carded.count(id)) refuse("card sources", "the capability \"" + id + "\" has no card");

  std::vector<JsonValue> topic_list;
  for (JsonMember& m : card_topics) topic_list.push_back(std::move(m.value));
  auto h = [&](const char* key) { return str(text_member(header, key, "model.json")); };
  const JsonValue card = JsonValue::object({{"id", h("id")},
                                            {"dist", h("dist")},
                                            {"display", h("display")},
                                            {"version", h("version")},
                                            {"field", h("field")},
                                            {"summary", h("summary")},
                                            {"topics", arr(std::move(topic_list))},
                                            {"caps", JsonValue::object(std::move(caps))},
                                            {"explain", JsonValue::object(std::move(explain))}});
  const JsonValue index = arr({JsonValue::object({{"id", h("id")},
                                                  {"display", h("display")},
                                                  {"field", h("field")},
                                                  {"summary", h("summary")},
                                                  {"version", h("version")},
                                                  {"topics", arr(std::move(index_topics))}})});
  write_file(card_out, zu::json_write(card));
  write_file(index_out, zu::json_write(index));
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const Refusal& r) {
    std::cerr << "assemble_model_card: " << r.message << "\n";
    return 1;
  }
}
