//===- statement_shape.cpp - A statement of a value parsed whole: its name, link and value --===//
//
// The name is read whole against the model's vocabulary here; where the
// statement ends is read in statement_ends.cpp.

#include "statement_shape.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

#include "char_class.h"
#include "statement_words.h"
#include "zu/base/number_words.h"
#include "zu/base/utf8.h"
#include "zu/engine/units.h"
#include "zu/reader/binder.h"
#include "zu/reader/lexicon.h"
#include "zu/reader/unit_names.h"
#include "zu/reader/vocabulary.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/words.h"
#include "zu/reader/written_values.h"

namespace zu {

using namespace statement_words;

// The normal forms of a word token: its "-"-parts, apostrophes removed, no
// stop words.
std::vector<std::string> statement_words::word_forms(const Token& t) {
  std::vector<std::string> out;
  // "φ", "γ": the letter a symbol is written with, by its name.
  if (const std::optional<std::string_view> greek = greek_letter_name(t.text)) {
    out.emplace_back(*greek);
    return out;
  }
  // "Cα": a symbol written with a Greek letter glued to Latin ones, as the
  // model writes it, each letter by its name after an underscore
  // ("C_alpha").
  {
    std::string spelled;
    bool greek_part = false, latin_part = false;
    for (std::size_t i = 0; i < t.text.size();) {
      const unsigned char c = static_cast<unsigned char>(t.text[i]);
      if (c < 0x80) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
          spelled.clear();
          break;
        }
        if (greek_part && !spelled.empty() && spelled.back() != '_' && !latin_part) spelled += '_';
        spelled += static_cast<char>(c);
        latin_part = true;
        ++i;
        continue;
      }
      const std::optional<std::string_view> name = i + 2 <= t.text.size() ? greek_letter_name(t.text.substr(i, 2)) : std::nullopt;
      if (!name) {
        spelled.clear();
        break;
      }
      if (!spelled.empty()) spelled += '_';
      spelled += *name;
      greek_part = true;
      latin_part = false;
      i += 2;
    }
    if (greek_part && spelled.find('_') != std::string::npos) {
      out.push_back(std::move(spelled));
      return out;
    }
  }
  for (std::string& f : hyphen_part_forms(without_apostrophes(t.text)))
    if (!f.empty() && !is_stop_word(f)) out.push_back(std::move(f));
  return out;
}

namespace {


TitleWords title_words_of(const Capability& capability) {
  TitleWords out;
  std::vector<std::string> texts{capability.name};
  texts.insert(texts.end(), capability.keywords.begin(), capability.keywords.end());
  for (const std::string& text : texts) {
    bool object = false;
    std::string last;  // the last word of the phrase read so far
    const auto close_phrase = [&] {
      if (object && !last.empty()) out.heads.insert(last);
      last.clear();
    };
    for (const Token& t : tokenize_question(text)) {
      if (t.kind == TokenKind::symbol) {
        close_phrase();
        if (t.raw == ":" || t.raw == "(" || t.raw == ";") object = true;
        continue;
      }
      if (t.kind != TokenKind::word) continue;
      if (one_of(t.text, kNamePrepositions) || t.text == "and") {
        close_phrase();
        object = object || t.text != "and";
        continue;
      }
      for (std::string& f : word_forms(t)) {
        out.title.insert(f);
        last = f;
        (object ? out.object : out.method).insert(std::move(f));
      }
    }
    close_phrase();
  }
  for (const Token& t : tokenize_question(capability.topic))
    if (t.kind == TokenKind::word)
      for (std::string& f : word_forms(t)) out.title.insert(std::move(f));
  // The first letters of each word, of four letters or more, with the
  // length of the longest word they begin.
  for (const std::string& w : out.title)
    for (std::size_t n = 4; n + 2 <= w.size(); ++n) {
      std::size_t& longest = out.prefixes[w.substr(0, n)];
      longest = std::max(longest, w.size());
    }
  return out;
}



} // namespace

// Whether the text reads as one unit and nothing else ("m", "m3/s", "%").
bool reads_as_unit(const std::string& text) {
  const std::vector<Token> alone = tokenize_question("1 " + text);
  const std::optional<UnitReading> unit = read_unit_after(alone, alone.size(), 0);
  return unit && unit->token_count + 1 == alone.size();
}

bool names_an_input(const NameRead& name) {
  return name.kind == NameRead::Kind::input || name.kind == NameRead::Kind::inputs;
}

bool NameRead::reads(std::size_t input) const {
  return (kind == Kind::input || kind == Kind::inputs) &&
         std::find(inputs.begin(), inputs.end(), input) != inputs.end();
}

namespace {

// Whether the word at `k` is a participle of knowing, telling or measuring
// that links a name to its value with the words after it, as English
// reads it: "is given as", "was measured at", "is found to be", "assumed
// to be"; "as" and "at" after a form of "be" only ("estimated at" alone
// hedges). Never one that says the value was taken wrongly ("misread").
bool telling_link(std::span<const Token> tokens, std::size_t k) {
  const Token& t = tokens[k];
  if (t.kind != TokenKind::word || k + 1 >= tokens.size() || tokens[k + 1].line_start || t.text.starts_with("mis"))
    return false;
  const WordUse u = word_use(t.text);
  if (!u.telling || !u.participle || u.gerund) return false;
  const std::string& next = tokens[k + 1].text;
  if (next == "to") return k + 2 < tokens.size() && tokens[k + 2].text == "be" && !tokens[k + 2].line_start;
  if (next != "as" && next != "at") return false;
  return k > 0 && !t.line_start && tokens[k - 1].kind == TokenKind::word && one_of(tokens[k - 1].text, kBe);
}

} // namespace

std::size_t link_start(std::span<const Token> tokens, std::size_t value) {
  std::size_t s = std::min(value, tokens.size());
  for (std::size_t links = 0; links < kLinkLimit && s > 0; ++links) {
    const Token& t = tokens[s - 1];
    if (t.kind == TokenKind::symbol && (t.raw == "=" || t.raw == ":") && !tokens[s].line_start) {
      --s;
      continue;
    }
    if (t.kind != TokenKind::word || (s < tokens.size() && tokens[s].line_start)) break;
    if (s >= 2 && tokens[s - 2].kind == TokenKind::word &&
        std::any_of(std::begin(kLinkPairs), std::end(kLinkPairs),
                    [&](const auto& p) { return tokens[s - 2].text == p.first && t.text == p.second; })) {
      s -= 2;
      continue;
    }
    if (s < value && telling_link(tokens, s - 1)) {
      --s;
      continue;
    }
    if (!one_of(t.text, kLinkWords)) break;
    --s;
  }
  return s;
}

std::optional<std::string_view> StatementShape::measure_noun_in(std::size_t k) const {
  // "300 mm in diameter", "4 m in width": "in" and the noun of what it
  // measures, where an input measures it and nothing of a name follows.
  static constexpr std::string_view kMeasureNouns[] = {"diameter", "radius", "width", "breadth", "depth",
                                                       "length",   "height", "thickness"};
  if (k + 1 >= tokens_.size() || !is_word(tokens_[k], "in") || tokens_[k + 1].line_start ||
      tokens_[k + 1].kind != TokenKind::word)
    return std::nullopt;
  const std::string noun = normalize_word(tokens_[k + 1].text);
  const auto it = std::find(std::begin(kMeasureNouns), std::end(kMeasureNouns), noun);
  if (it == std::end(kMeasureNouns)) return std::nullopt;
  if (k + 2 < tokens_.size() && !tokens_[k + 2].line_start && name_word(k + 2)) return std::nullopt;
  if (std::none_of(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) { return n.own.contains(*it); }))
    return std::nullopt;
  return *it;
}

std::size_t StatementShape::measure_end(std::size_t k) const { return measure_noun_in(k) ? k + 1 : k; }

bool StatementShape::measure_at(std::size_t k) const {
  if (measure_noun_in(k)) return true;
  if (k >= tokens_.size() || tokens_[k].line_start || tokens_[k].kind != TokenKind::word ||
      !is_measure_word(tokens_[k].text))
    return false;
  // "0.6 m broad crested weir discharge": a word of the capability's name
  // that opens it measures nothing.
  return !(title_word(tokens_[k]) && k + 1 < tokens_.size() && !tokens_[k + 1].line_start &&
           title_word(tokens_[k + 1]));
}

bool is_measure_word(std::string_view lower) {
  return std::any_of(std::begin(kMeasures), std::end(kMeasures), [&](const Measure& m) { return m.word == lower; });
}

namespace {

// A link, a word that ends a statement or opens the next, a verb that
// orders an input set, a determiner, a measure word.
bool joins_statements(std::string_view lower) {
  return one_of(lower, kLinkWords) || one_of(lower, kConjunctions) || one_of(lower, kPlaces) ||
         one_of(lower, kCourtesy) || one_of(lower, kSettingVerbs) || one_of(lower, kDeterminers) ||
         is_measure_word(lower) || lower == "equal" || lower == "taken" || lower == "which" || lower == "to" ||
         lower == "respectively";
}

} // namespace

bool is_statement_word(std::string_view lower) {
  if (joins_statements(lower)) return true;
  // An inflected verb ends a statement or opens one, unless it doubts or
  // turns the value ("estimated", "neglecting").
  return is_verb_word(lower) && word_use(lower).verb_inflection && !one_of(lower, kNoteWords) &&
         !one_of(lower, kCorrections) && !one_of(lower, kTurning);
}

// -- What only formats a statement.

namespace {

// A mark that may wrap a statement: a quote, a backtick, "$", or "**"
// (two stars); its length in tokens at `k`, 0 for none.
std::size_t wrap_mark(std::span<const Token> t, std::size_t k, std::string& mark) {
  if (t[k].kind != TokenKind::symbol) return 0;
  const std::string& r = t[k].raw;
  if (r == "`" || r == "\"" || r == "'" || r == "$") {
    mark = r;
    return 1;
  }
  if (r == "*" && k + 1 < t.size() && t[k + 1].raw == "*" && !t[k + 1].spaced) {
    mark = "**";
    return 2;
  }
  return 0;
}

// The tokens with each pair of marks around a statement dropped: the
// opening mark written right before the statement's first token, the
// closing one right after its last ("`b = 3 m`"); a closing quote the
// tokens read as a part of a number ("0.1'") is taken off it.
std::vector<Token> without_wrapping(std::span<const Token> t) {
  constexpr std::size_t kPairLimit = 40;
  std::vector<bool> drop(t.size(), false);
  std::vector<bool> opening(t.size(), false);
  std::vector<std::pair<std::size_t, std::string>> cut;  // number tokens whose last character is a closing mark
  for (std::size_t i = 0; i < t.size(); ++i) {
    std::string mark;
    const std::size_t len = wrap_mark(t, i, mark);
    if (len == 0 || drop[i] || i + len >= t.size() || t[i + len].spaced) continue;
    const bool opens = i == 0 || t[i].spaced || t[i].line_start || t[i - 1].raw == "(" || t[i - 1].raw == ",";
    if (!opens) continue;
    for (std::size_t j = i + len + 1; j < t.size() && j < i + len + kPairLimit; ++j) {
      if (t[j].line_start) break;
      std::string closing;
      const std::size_t close_len = wrap_mark(t, j, closing);
      if (close_len && closing == mark && !t[j].spaced) {
        for (std::size_t k = 0; k < len; ++k) drop[i + k] = opening[i + k] = true;
        for (std::size_t k = 0; k < close_len; ++k) drop[j + k] = true;
        i = j + close_len - 1;
        break;
      }
      if (mark.size() == 1 && t[j].kind == TokenKind::number && t[j].raw.size() > 1 && t[j].raw.ends_with(mark) &&
          (j + 1 >= t.size() || t[j + 1].spaced || t[j + 1].kind == TokenKind::symbol)) {
        for (std::size_t k = 0; k < len; ++k) drop[i + k] = opening[i + k] = true;
        cut.emplace_back(j, mark);
        i = j;
        break;
      }
      if (close_len && closing == mark) break;  // a mark of its own kind that closes nothing
    }
  }
  std::vector<Token> out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (drop[i]) continue;
    const auto c = std::find_if(cut.begin(), cut.end(), [&](const auto& p) { return p.first == i; });
    if (c == cut.end()) {
      out.push_back(t[i]);
      if (i > 0 && opening[i - 1]) {
        // The first token after an opening mark stands where the mark did.
        out.back().spaced = t[i - 1].spaced || (i >= 2 && opening[i - 2] && t[i - 2].spaced);
        out.back().line_start = out.back().line_start || t[i - 1].line_start;
      }
      continue;
    }
    const std::string raw = t[i].raw.substr(0, t[i].raw.size() - c->second.size());
    std::vector<Token> again = tokenize_question(raw);
    if (again.size() != 1) {
      out.push_back(t[i]);
      continue;
    }
    again.front().spaced = t[i].spaced || (i > 0 && opening[i - 1] && t[i - 1].spaced);
    again.front().line_start = t[i].line_start;
    out.push_back(std::move(again.front()));
  }
  return out;
}

// The last token of a bracket of glued tokens that reads as a unit at `k`
// ("(m3/s)", "(%)"), or of a bracketed token "[m]"; none otherwise.
std::optional<std::size_t> unit_bracket(std::span<const Token> t, std::size_t k, std::string& unit) {
  constexpr std::size_t kUnitLimit = 9;
  if (t[k].kind == TokenKind::list && t[k].raw.size() > 2 && t[k].raw.front() == '[' && !read_list_value(t[k].raw)) {
    unit = t[k].raw.substr(1, t[k].raw.size() - 2);
    return reads_as_unit(unit) ? std::optional<std::size_t>(k) : std::nullopt;
  }
  if (t[k].raw != "(") return std::nullopt;
  unit.clear();
  for (std::size_t j = k + 1; j < t.size() && j <= k + kUnitLimit; ++j) {
    if (t[j].spaced) return std::nullopt;
    if (t[j].raw == ")") return !unit.empty() && reads_as_unit(unit) ? std::optional<std::size_t>(j) : std::nullopt;
    unit += t[j].raw;
  }
  return std::nullopt;
}

// -- Lists written over lines.

// A bullet before a line's item: "- 30", "* 30", "• 30".
bool bullet(const Token& t) {
  return t.kind == TokenKind::symbol && t.line_start && (t.raw == "-" || t.raw == "*" || t.raw == "\u2022");
}

// Whether the line from `i` holds one number and nothing else, after a
// bullet; `number` is set to it.
bool lone_number_line(std::span<const Token> t, std::size_t i, std::size_t& number) {
  if (i >= t.size() || !t[i].line_start) return false;
  number = bullet(t[i]) ? i + 1 : i;
  if (number >= t.size() || t[number].kind != TokenKind::number || (number != i && t[number].line_start))
    return false;
  return number + 1 >= t.size() || t[number + 1].line_start;
}

// The tokens with a name's value written on the lines after it read as
// written after it: "excess rainfall (cm):" and "1.5, 2.5, 1" on the next
// line; "times:" and one number a line ("- 30", "- 60", ...) as the list
// "30, 60, ...".
std::vector<Token> lists_over_lines(std::vector<Token> t) {
  std::vector<Token> out;
  out.reserve(t.size() + 8);
  for (std::size_t i = 0; i < t.size(); ++i) {
    out.push_back(t[i]);
    if (!(t[i].kind == TokenKind::symbol && t[i].raw == ":" && i + 1 < t.size() && t[i + 1].line_start)) continue;
    std::size_t number = 0;
    std::size_t next = i + 1;
    std::vector<std::size_t> items;
    while (lone_number_line(t, next, number)) {
      items.push_back(number);
      next = number + 1;
    }
    if (items.size() >= 2) {
      for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0) {
          Token comma;
          comma.kind = TokenKind::symbol;
          comma.raw = comma.text = ",";
          out.push_back(std::move(comma));
        }
        Token item = t[items[k]];
        item.line_start = false;
        item.spaced = true;
        out.push_back(std::move(item));
      }
      i = next - 1;
      continue;
    }
    // "name:" and its value on the next line, as on one line.
    if (t[i + 1].kind == TokenKind::number || t[i + 1].kind == TokenKind::list) t[i + 1].line_start = false;
  }
  return out;
}

// -- Item labels and the parts of a question.

// Whether a token stands where an item of a list or a part of a question
// may begin: the start of the text or of a line, or after ";" or a
// sentence's end.
bool item_start(std::span<const Token> t, std::size_t i) {
  if (i == 0 || t[i].line_start) return true;
  const Token& before = t[i - 1];
  // (A number glued to a colon is a ratio's second part: "side slope 2:1.")
  return before.kind == TokenKind::symbol && (before.raw == ";" || before.raw == "." || before.raw == "?" ||
                                              before.raw == "!" || (before.raw == ":" && t[i].spaced));
}

bool small_whole(const Token& t) {
  return t.kind == TokenKind::number && !t.raw.empty() && t.raw.size() <= 2 &&
         std::all_of(t.raw.begin(), t.raw.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A letter or a roman numeral that numbers a part: "a", "b", "iv".
bool part_letter(const Token& t) {
  static constexpr std::string_view kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                  "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix", "x"};
  return t.kind == TokenKind::word && one_of(t.text, kLetters);
}

bool spaced_word_at(std::span<const Token> t, std::size_t i) {
  return i < t.size() && t[i].kind == TokenKind::word && (t[i].spaced || t[i].line_start);
}

// An item label at `i` ("(1)", "1)", "[2]", "(a)", "(iv)", "1.", "b.") and
// its last token.
std::optional<std::size_t> item_label_end(std::span<const Token> t, std::size_t i) {
  // Fast path: most tokens can open no label at all.
  switch (t[i].kind) {
    case TokenKind::word:
      if (!part_letter(t[i]) && t[i].text != "part" && t[i].text != "question" && t[i].text != "problem")
        return std::nullopt;
      break;
    case TokenKind::number:
      if (!small_whole(t[i])) return std::nullopt;
      break;
    case TokenKind::symbol:
      if (t[i].raw != "(") return std::nullopt;
      break;
    case TokenKind::list:
      if (t[i].raw.size() > 4) return std::nullopt;
      break;
  }
  const auto glued_at = [&](std::size_t k) { return k < t.size() && !t[k].spaced && !t[k].line_start; };
  // "Part (a):", "Question 2": the word that names the part, then its label.
  if (t[i].kind == TokenKind::word && (t[i].text == "part" || t[i].text == "question" || t[i].text == "problem") &&
      item_start(t, i) && i + 1 < t.size() && !t[i + 1].line_start) {
    if (const std::optional<std::size_t> end = item_label_end(t, i + 1)) return end;
    if ((small_whole(t[i + 1]) || part_letter(t[i + 1])) && i + 2 < t.size() && t[i + 2].raw == ":") return i + 2;
  }
  const auto then_words = [&](std::size_t k) -> std::optional<std::size_t> {
    // The label's own ":" after it ("(a): ...").
    if (k < t.size() && t[k].raw == ":" && glued_at(k) && spaced_word_at(t, k + 1)) return k;
    if (spaced_word_at(t, k)) return k - 1;
    return std::nullopt;
  };
  // "(1) width 3 m (2) depth 1 m", "(a) ... (b) ...": a bracket glued
  // round a small number or a part letter, then the item's words.
  if (t[i].raw == "(" && (i == 0 || t[i].spaced || t[i].line_start) && i + 2 < t.size() && glued_at(i + 1) &&
      (small_whole(t[i + 1]) || part_letter(t[i + 1])) && t[i + 2].raw == ")" && glued_at(i + 2))
    return then_words(i + 3);
  // "[1] the azimuths ...", "width 3 m [2] depth 1.2 m".
  const auto after_value = [&] {
    if (t[i - 1].kind == TokenKind::number) return true;
    if (i < 2 || t[i - 2].kind != TokenKind::number) return false;
    const std::optional<UnitReading> unit = read_unit_after(t, t.size(), i - 2);
    return unit && unit->token_count == 1;
  };
  if (t[i].kind == TokenKind::list && t[i].raw.size() <= 4 && t[i].raw.front() == '[' &&
      (item_start(t, i) || after_value()) &&
      std::all_of(t[i].raw.begin() + 1, t[i].raw.end() - 1, [](char c) { return c >= '0' && c <= '9'; }) &&
      spaced_word_at(t, i + 1))
    return i;
  // "1) width 3 m 2) depth 1 m", "b) Find ...": a number or a letter
  // closing a bracket never opened.
  if ((small_whole(t[i]) || (part_letter(t[i]) && item_start(t, i))) && (i == 0 || t[i].spaced || t[i].line_start) &&
      i + 1 < t.size() && t[i + 1].raw == ")" && glued_at(i + 1) && spaced_word_at(t, i + 2)) {
    int open = 0;
    for (std::size_t k = i; k-- > 0 && !t[k + 1].line_start;) open += t[k].raw == "(" ? 1 : t[k].raw == ")" ? -1 : 0;
    if (open <= 0) return i + 1;
  }
  // "1. width 3 m", "b. Now take ...": at the start of a line or a
  // sentence only, never a value's "2." at a sentence's end.
  if ((small_whole(t[i]) || part_letter(t[i])) && item_start(t, i) && i + 1 < t.size() && t[i + 1].raw == "." &&
      glued_at(i + 1) && spaced_word_at(t, i + 2))
    return i + 1;
  return std::nullopt;
}

// Whether the tokens [from, to) ask something: "?", or a word that asks
// ("find", "what", "determine").
bool asks(std::span<const Token> t, std::size_t from, std::size_t to) {
  for (std::size_t k = from; k < to && k < t.size(); ++k) {
    if (t[k].raw == "?") return true;
    if (t[k].kind == TokenKind::word && (is_question_verb(t[k].text) || t[k].text == "repeat")) return true;
  }
  return false;
}

// The tokens without their item labels, each item read as a statement of
// its own line; and of a question in parts ("(a) ... Find ... (b) ..."),
// only the first part: a later part's values are that part's, never the
// first's.
std::vector<std::pair<std::size_t, std::size_t>> item_labels(std::span<const Token> t) {
  std::vector<std::pair<std::size_t, std::size_t>> labels;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (const std::optional<std::size_t> end = item_label_end(t, i)) {
      labels.emplace_back(i, *end);
      i = *end;
    }
  }
  return labels;
}

// Where the first part of a question in parts ends: two labels or more,
// and the first part asks something.
std::size_t parts_cut(std::span<const Token> t, const std::vector<std::pair<std::size_t, std::size_t>>& labels) {
  if (labels.size() >= 2 && item_start(t, labels[1].first) && asks(t, labels[0].second + 1, labels[1].first)) {
    const bool first_part = labels[0].first == 0 || t[labels[0].first].line_start ||
                            !asks(t, 0, labels[0].first);
    if (first_part) return labels[1].first;
  }
  return t.size();
}

std::vector<Token> without_items(std::vector<Token> t) {
  const std::vector<std::pair<std::size_t, std::size_t>> labels = item_labels(t);
  if (labels.empty()) return t;
  const std::size_t cut = parts_cut(t, labels);
  std::vector<Token> out;
  out.reserve(t.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < cut; ++i) {
    // An item is a statement of its own, as on a line of its own.
    if (next < labels.size() && labels[next].first == i) {
      i = labels[next++].second;
      if (i + 1 < cut) t[i + 1].line_start = true;
      continue;
    }
    out.push_back(std::move(t[i]));
  }
  return out;
}

} // namespace

std::size_t first_part_end(std::span<const Token> tokens) { return parts_cut(tokens, item_labels(tokens)); }

namespace {

// The rows of a table of two columns read as statements: "| Wall height |
// 3.0 m |" as "Wall height: 3.0 m"; the line under its head ("|---|---|")
// dropped. Tables of more columns are left as written.
std::vector<Token> table_rows(std::vector<Token> t) {
  std::vector<Token> out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size();) {
    std::size_t end = i + 1;
    while (end < t.size() && !t[end].line_start) ++end;
    std::vector<std::size_t> bars;
    for (std::size_t k = i; k < end; ++k)
      if (t[k].kind == TokenKind::symbol && t[k].raw == "|") bars.push_back(k);
    const bool row = t[i].line_start && t[i].raw == "|" && bars.size() == 3 && bars.back() == end - 1 &&
                     bars[1] > i + 1 && bars[2] > bars[1] + 1;
    // "head loss | 5.1 m": a row written without its outer bars, its
    // value right after the one bar; the line under the head ("--- | ---")
    // dropped.
    const bool bare = t[i].line_start && bars.size() == 1 && bars[0] > i && bars[0] + 1 < end;
    if (bare) {
      const bool rule = std::all_of(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(end),
                                    [](const Token& x) { return x.kind == TokenKind::symbol && (x.raw == "|" || x.raw == "-" || x.raw == "--" || x.raw == ":"); });
      if (!rule) {
        for (std::size_t k = i; k < end; ++k) {
          Token x = std::move(t[k]);
          if (k == bars[0]) {
            x.raw = x.text = ":";
            x.spaced = false;
          }
          out.push_back(std::move(x));
        }
      }
      i = end;
      continue;
    }
    if (!row) {
      for (std::size_t k = i; k < end; ++k) out.push_back(std::move(t[k]));
      i = end;
      continue;
    }
    const bool rule = std::all_of(t.begin() + static_cast<std::ptrdiff_t>(i), t.begin() + static_cast<std::ptrdiff_t>(end),
                                  [](const Token& x) { return x.kind == TokenKind::symbol && (x.raw == "|" || x.raw == "-" || x.raw == ":"); });
    if (!rule) {
      for (std::size_t k = i + 1; k < end - 1; ++k) {
        Token x = std::move(t[k]);
        if (k == i + 1) {
          x.line_start = true;
          x.spaced = true;
        }
        if (k == bars[1]) {
          x.raw = x.text = ":";
          x.spaced = false;
        }
        out.push_back(std::move(x));
      }
    }
    i = end;
  }
  return out;
}

// The primes of a symbol, glued to it: "c'", "φ′" (an effective stress
// parameter), read as the symbol.
std::vector<Token> without_primes(std::vector<Token> t) {
  constexpr std::size_t kSymbolLimit = 3;
  std::vector<Token> out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool prime = t[i].kind == TokenKind::symbol && (t[i].raw == "'" || t[i].raw == "\u2032") && !t[i].spaced &&
                       !t[i].line_start && i > 0 && t[i - 1].kind == TokenKind::word &&
                       utf8_length(t[i - 1].raw) <= kSymbolLimit &&
                       (i + 1 >= t.size() || t[i + 1].spaced || t[i + 1].raw == "=" || t[i + 1].raw == ":");
    if (!prime) out.push_back(std::move(t[i]));
  }
  return out;
}

} // namespace

std::vector<Token> statement_tokens(std::span<const Token> tokens) {
  // (Most questions have no table and no prime: their tokens are read as
  // they are.)
  const bool rows_or_primes = std::any_of(tokens.begin(), tokens.end(), [](const Token& x) {
    return x.kind == TokenKind::symbol && (x.raw == "|" || x.raw == "'" || x.raw == "\u2032");
  });
  const std::vector<Token> plain =
      rows_or_primes ? without_primes(table_rows({tokens.begin(), tokens.end()})) : std::vector<Token>{};
  std::vector<Token> t =
      lists_over_lines(without_items(without_wrapping(rows_or_primes ? std::span<const Token>(plain) : tokens)));
  std::vector<Token> out;
  out.reserve(t.size() + 4);
  for (std::size_t i = 0; i < t.size(); ++i) {
    // "Data:", "Given:" before the statements, at the start of a line or
    // a sentence: a heading, no part of any statement.
    const bool starts = i == 0 || t[i].line_start || (t[i - 1].kind == TokenKind::symbol && (t[i - 1].raw == "." || t[i - 1].raw == ";"));
    if (starts && i + 1 < t.size() && t[i].kind == TokenKind::word && one_of(t[i].text, kHeadings) &&
        t[i + 1].raw == ":" && !t[i + 1].spaced && i + 2 < t.size() && !is_value_token(t[i + 2])) {
      if (i + 2 < t.size()) {
        Token next = t[i + 2];
        next.line_start = next.line_start || t[i].line_start;
        out.push_back(std::move(next));
      }
      i += 2;
      continue;
    }
    // "side slope (H:V) = 2": the order of a ratio's parts, horizontal
    // first, says the value is horizontal per vertical, as a side slope is
    // counted; it only formats the statement. (The other order is left to
    // the reading of the ratio, which doubts it.)
    if (t[i].raw == "(" && i > 0 && t[i - 1].kind == TokenKind::word && i + 5 < t.size() &&
        lower_text(t[i + 1].raw) == "h" && (t[i + 2].raw == ":" || t[i + 2].raw == "/") &&
        lower_text(t[i + 3].raw) == "v" && t[i + 4].raw == ")" && !t[i + 1].spaced && !t[i + 2].spaced &&
        !t[i + 3].spaced && !t[i + 4].spaced && !t[i + 5].line_start &&
        (t[i + 5].raw == "=" || t[i + 5].raw == ":" || is_value_token(t[i + 5]))) {
      i += 4;
      continue;
    }
    // "H in m = 5.087", "diameter, m: 0.58": the unit a label writes after
    // the name is the value's, as one in brackets is.
    // (Never the unit of a value before: "beta=20degrees, m=1".)
    if (i > 0 && t[i - 1].kind == TokenKind::word && !t[i].line_start &&
        !(i >= 2 && !t[i - 1].line_start && (t[i - 2].kind == TokenKind::number || t[i - 2].kind == TokenKind::list)) &&
        ((t[i].kind == TokenKind::word && t[i].text == "in") || t[i].raw == ",")) {
      // (Read as a unit though a link follows it, which read_unit_after
      // leaves as the next statement's.)
      // (After a comma, a single letter is as likely a symbol, "long, C =
      // 120", "slope, s: 0.001": only "m" is read so.)
      const bool comma = t[i].raw == ",";
      // (Nor a word with digits glued on, a symbol's index as often as a
      // power: "h1", "s2".)
      const auto linked = [&](std::size_t count) {
        const std::size_t l = i + 1 + count;
        if (comma && count == 1 && utf8_length(t[i + 1].raw) == 1 && t[i + 1].raw != "m") return false;
        for (std::size_t k = i + 1; k < l && k < t.size(); ++k)
          if (t[k].kind == TokenKind::word && std::any_of(t[k].raw.begin(), t[k].raw.end(), is_ascii_digit)) return false;
        return count > 0 && l < t.size() && (t[l].raw == "=" || t[l].raw == ":");
      };
      std::size_t label = 0;
      if (i + 1 < t.size() && !t[i + 1].line_start) {
        if (const std::optional<UnitReading> u = read_unit_after(t, t.size(), i); u && linked(u->token_count))
          label = u->token_count;
        else if (const std::optional<UnitPhrase> phrase = read_unit_phrase(t, t.size(), i + 1);
                 phrase && parse_quantity(phrase->unit_text).ok() && linked(phrase->token_count))
          label = phrase->token_count;
        else if (t[i + 1].kind == TokenKind::word && linked(1)) {
          const std::optional<std::string> symbol = unit_word_symbol(t[i + 1].text);
          if (parse_quantity(symbol ? *symbol : t[i + 1].raw).ok()) label = 1;
        }
      }
      if (label > 0) {
        const std::size_t l = i + 1 + label;
        if (l + 1 < t.size() && (t[l].raw == "=" || t[l].raw == ":") && !t[l + 1].line_start &&
            t[l + 1].kind == TokenKind::number && !read_unit_after(t, t.size(), l + 1) &&
            !(l + 2 < t.size() && t[l + 2].raw == "%")) {
          out.push_back(t[l]);
          out.push_back(t[l + 1]);
          for (std::size_t k = i + 1; k < l; ++k) {
            Token u = t[k];
            u.spaced = k == i + 1 || u.spaced;
            u.line_start = false;
            out.push_back(std::move(u));
          }
          i = l + 1;
          continue;
        }
      }
    }
    // "b (m) = 3": the unit in brackets after a name is the value's.
    std::string unit;
    const std::optional<std::size_t> close =
        i > 0 && t[i - 1].kind == TokenKind::word ? unit_bracket(t, i, unit) : std::nullopt;
    // "b [m] 3": with no link, the value right after the bracket.
    const std::size_t link = close && *close + 1 < t.size() && (t[*close + 1].raw == "=" || t[*close + 1].raw == ":") ? 1 : 0;
    const bool stated = close && *close + 1 + link < t.size() && !t[*close + 1 + link].line_start &&
                        is_value_token(t[*close + 1 + link]);
    // "R (m) = 0.8 m": the value's own unit says it; the bracket goes.
    if (stated && (read_unit_after(t, t.size(), *close + 1 + link) ||
                   (*close + 2 + link < t.size() && t[*close + 2 + link].raw == "%"))) {
      i = *close;
      continue;
    }
    if (stated) {
      // "times (min): 10, 20, 50": the unit after the run's last number, so
      // that the run reads as one list in that unit.
      // ("water contents (%): 8, 10, 12 and 14": an "and" before the last
      // number ends the run with it, as in a run written with its unit.)
      std::size_t v = *close + 1 + link;
      if (link) out.push_back(t[*close + 1]);
      out.push_back(t[v]);
      for (bool more = t[v].kind == TokenKind::number; more;) {
        std::size_t next = v + 1;
        const bool comma = next < t.size() && t[next].raw == "," && !t[next].line_start;
        if (comma) ++next;
        const bool joined = next < t.size() && t[next].kind == TokenKind::word && t[next].text == "and" &&
                            !t[next].line_start;
        if (joined) ++next;
        if (!(comma || joined) || next >= t.size() || t[next].kind != TokenKind::number || t[next].line_start) break;
        // ("2 and 4, 6 and 8": an "and" before another run joins two lists.)
        if (joined && next + 1 < t.size() && t[next + 1].raw == ",") break;
        for (std::size_t k = v + 1; k <= next; ++k) out.push_back(t[k]);
        v = next;
        more = !joined;
      }
      std::vector<Token> unit_tokens = tokenize_question(unit);
      for (std::size_t k = 0; k < unit_tokens.size(); ++k) {
        unit_tokens[k].spaced = k == 0 || unit_tokens[k].spaced;
        out.push_back(std::move(unit_tokens[k]));
      }
      i = v;
      continue;
    }
    // "= (50 years)": a value in brackets right after its link.
    if (t[i].raw == "(" && i > 0 && (t[i - 1].raw == "=" || t[i - 1].raw == ":") && i + 2 < t.size() &&
        t[i + 1].kind == TokenKind::number && !t[i + 1].spaced) {
      const std::optional<UnitReading> u = read_unit_after(t, t.size(), i + 1);
      const std::size_t end = i + 2 + (u ? u->token_count : 0);
      // "= (60) %": a unit after the bracket is no part of the value in it.
      const bool unit_after = end + 1 < t.size() && !t[end + 1].line_start &&
                              (t[end + 1].raw == "%" || (t[end + 1].kind == TokenKind::word && reads_as_unit(t[end + 1].raw)));
      if (end < t.size() && t[end].raw == ")" && !t[end].spaced && !unit_after) {
        Token value = t[i + 1];
        value.spaced = true;
        out.push_back(std::move(value));
        for (std::size_t k = i + 2; k < end; ++k) out.push_back(t[k]);
        i = end;
        continue;
      }
    }
    out.push_back(t[i]);
  }
  return out;
}

// -- The statements of a question.

namespace {

// The things a phrase of their words names whole, the most words first:
// "the intersection point" is no "point", "the nearer observation well" no
// "observation well"; a bit for each.
std::uint64_t exact_things(const std::vector<ThingNames>& things, const std::vector<std::string>& forms) {
  if (forms.empty()) return 0;
  const std::string& head = forms.back();
  std::uint64_t mask = 0;
  std::size_t longest = 0;
  for (std::size_t t = 0; t < things.size() && t < 64; ++t)
    for (const std::vector<std::string>& phrase : things[t].phrases) {
      if (phrase.back() != head || phrase.size() < longest) continue;
      const bool held = std::all_of(phrase.begin(), phrase.end(), [&](const std::string& w) {
        return std::find(forms.begin(), forms.end(), w) != forms.end();
      });
      if (!held) continue;
      if (phrase.size() > longest) mask = 0;
      longest = phrase.size();
      mask |= std::uint64_t{1} << t;
    }
  return mask;
}

// The words of a meaning before what it measures ("initial", "excess",
// "pore" of "initial excess pore pressure").
WordSet words_before_measure(std::string_view meaning, const WordSet& measure) {
  WordSet out;
  std::vector<std::string> seen;
  for (const Token& t : tokenize_question(meaning)) {
    if (t.kind == TokenKind::symbol) break;
    if (t.kind != TokenKind::word) continue;
    if (one_of(t.text, kNamePrepositions)) break;
    const std::vector<std::string> forms = word_forms(t);
    if (std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return measure.contains(f); })) {
      for (std::string& w : seen) out.insert(std::move(w));
      return out;
    }
    seen.insert(seen.end(), forms.begin(), forms.end());
  }
  return {};
}

// The parts of the hyphened compounds of a meaning ("in", "place" of
// "in-place dry unit weight"): a place there says how, not where, it is
// measured.
WordSet compound_parts(std::string_view meaning) {
  WordSet out;
  for (const Token& t : tokenize_question(meaning)) {
    if (t.kind != TokenKind::word || t.text.find('-') == std::string::npos) continue;
    for (std::size_t at = 0; at <= t.text.size();) {
      const std::size_t end = std::min(t.text.find('-', at), t.text.size());
      out.insert(t.text.substr(at, end - at));
      at = end + 1;
    }
  }
  return out;
}


CapabilityNames capability_names_of(const Capability& capability, const QuestionIndex& index) {
  CapabilityNames out;
  // Each thing by the forms of its names, the thing's own first.
  for (const CapabilityThing& thing : capability.things) {
    ThingNames names;
    const auto add = [&](std::string_view phrase) {
      std::vector<std::string> forms;
      for (const Token& t : tokenize_question(phrase))
        if (t.kind == TokenKind::word)
          for (std::string& f : word_forms(t)) forms.push_back(std::move(f));
      if (forms.empty()) return;
      names.heads.insert(forms.back());
      out.thing_heads.insert(forms.back());
      for (const std::string& f : forms) {
        names.words.insert(f);
        out.thing_words.insert(f);
      }
      names.phrases.push_back(std::move(forms));
    };
    add(thing.name);
    for (const std::string& w : thing.words) add(w);
    for (const std::string& w : thing.parts)
      for (const Token& t : tokenize_question(w))
        for (std::string& f : word_forms(t)) {
          out.thing_parts.insert(f);
          names.parts.insert(std::move(f));
        }
    for (const std::string& w : thing.holds)
      for (const Token& t : tokenize_question(w))
        for (std::string& f : word_forms(t)) names.holds.insert(std::move(f));
    out.things.push_back(std::move(names));
  }
  const auto documented = index.documented_names.find(capability.key);
  const auto phrases = index.documented_name_phrases.find(capability.key);
  for (const CapabilityInput& in : capability.inputs) {
    out.input_words.push_back(input_words(in));
    MeaningNames m = meaning_names(in.meaning, in.symbol);  // a copy: documented names join it
    if (documented != index.documented_names.end()) {
      // The names the model's own questions give it are its names too.
      if (const auto names = documented->second.find(in.symbol); names != documented->second.end())
        for (const std::string& w : names->second) {
          out.input_words.back().insert(w);
          m.own.insert(w);
        }
    }
    if (phrases != index.documented_name_phrases.end()) {
      if (const auto names = phrases->second.find(in.symbol); names != phrases->second.end()) {
        out.documented_phrases[in.symbol] = names->second;
        for (const std::vector<std::string>& phrase : names->second) {
          WordSet whole;
          for (const std::string& w : phrase)
            if (!is_stop_word(w)) whole.insert(w);
          if (!whole.empty()) m.whole.push_back(std::move(whole));
        }
      }
    }
    if (m.own.contains("first")) m.own.insert("1");
    if (m.own.contains("second")) m.own.insert("2");
    QuantityNames q;
    q.own = std::move(m.own);
    q.whole = std::move(m.whole);
    q.owned = m.owned;
    q.measure.insert(m.measure.begin(), m.measure.end());
    q.list = is_list_input_type(in.type);
    {
      std::string last;
      for (const Token& t : tokenize_question(in.meaning)) {
        if (t.kind == TokenKind::symbol && (t.raw == "(" || t.raw == ",")) break;
        if (t.kind == TokenKind::word && one_of(t.text, kNamePrepositions)) break;
        if (t.kind == TokenKind::word) last = normalize_word(t.text);
      }
      q.values = !last.empty() && (is_generic_or_list_word(last) || last == "value");
    }
    q.pre = words_before_measure(in.meaning, q.measure);
    q.compound_parts = compound_parts(in.meaning);
    // The nouns before what it measures in its meaning ("water" of "natural
    // water content").
    if (!q.whole.empty()) {
      for (const std::string& w : q.whole.front()) {
        if (q.pre.contains(w) && !q.measure.contains(w) && reads_as_noun(w) && !word_use(w).is_adjective() &&
            !is_cardinal_or_scale_word(w)) {
          q.qualifiers.push_back(w);
        }
      }
    }
    // The participles of its name or of what it is "of" ("starting" of
    // "easting of the starting station"), never of a relation ("pumped" of
    // "distance from the pumped well").
    bool related = false;
    for (const Token& t : tokenize_question(in.meaning)) {
      if (t.kind == TokenKind::symbol && (t.raw == "(" || t.raw == ",")) break;
      if (t.kind != TokenKind::word) continue;
      if (one_of(t.text, kNamePrepositions)) {
        related = t.text != "of";
        continue;
      }
      const WordUse u = word_use(t.text);
      if (!related && u.participle && u.verb_inflection && !u.telling)
        for (std::string& f : word_forms(t))
          if (!q.measure.contains(f)) q.participles.push_back(std::move(f));
    }
    if (const auto named = out.documented_phrases.find(in.symbol); named != out.documented_phrases.end())
      for (const std::vector<std::string>& phrase : named->second)
        for (auto w = phrase.rbegin(); w != phrase.rend(); ++w)
          if (!is_stop_word(*w)) {
            q.measure.insert(*w);
            break;
          }
    {
      // (No word of a thing it names: "pumped" of "distance from the pumped
      // well" is no event.)
      std::vector<std::string> after;
      bool past = false;
      for (const Token& t : tokenize_question(in.meaning)) {
        if (t.kind == TokenKind::symbol && (t.raw == "(" || t.raw == ",")) break;
        if (t.kind != TokenKind::word) continue;
        for (std::string& f : word_forms(t)) {
          if (past && !is_stop_word(f) && !one_of(f, kNamePrepositions) && !q.measure.contains(f)) after.push_back(f);
          past = past || q.measure.contains(f);
        }
      }
      for (std::size_t k = 0; k < after.size(); ++k) {
        const bool of_thing = out.thing_words.contains(after[k]) &&
                              std::any_of(after.begin() + static_cast<std::ptrdiff_t>(k), after.end(),
                                          [&](const std::string& w) { return out.thing_heads.contains(w); });
        if (!of_thing) q.event.insert(after[k]);
      }
    }
    for (std::size_t t = 0; t < capability.things.size() && t < 64; ++t) {
      if (!in.thing.empty() && capability.things[t].name == in.thing) {
        q.thing = static_cast<int>(t);
        q.things |= std::uint64_t{1} << t;
        q.holds = out.things[t].holds;
        q.parts = out.things[t].parts;
      }
    }
    // (A quantity of no thing in particular, a depth below a load, is
    // taken at the parts of any of them: "below the centreline".)
    if (q.thing < 0)
      for (const ThingNames& t : out.things) q.parts.insert(t.parts.begin(), t.parts.end());
    for (const std::vector<std::string>* words : {&in.qualifiers, &in.names})
      for (const std::string& w : *words)
        for (const Token& t : tokenize_question(w))
          for (std::string& f : word_forms(t)) q.kept.insert(std::move(f));
    // (Its meaning's words that are its thing's parts, or places English
    // knows: "bottom" of "bottom width", "top" of "at the top of the clay".)
    for (const Token& t : tokenize_question(in.meaning)) {
      if (t.kind == TokenKind::symbol && t.raw == "(") break;
      if (t.kind != TokenKind::word) continue;
      for (std::string& f : word_forms(t))
        if (!q.measure.contains(f) && !q.compound_parts.contains(f) && !out.thing_words.contains(f) &&
            (q.parts.contains(f) || (word_use(f).place && reads_as_noun(f))))
          q.places.insert(std::move(f));
    }
    // A thing its meaning names ("distance from the pumped well").
    std::vector<std::string> named;
    for (const Token& t : tokenize_question(in.meaning))
      if (t.kind == TokenKind::word)
        for (std::string& f : word_forms(t))
          if (out.thing_words.contains(f)) named.push_back(std::move(f));
    q.things |= exact_things(out.things, named);
    out.inputs.push_back(std::move(q));
  }
  for (const CapabilityOutput& o : capability.outputs) {
    const MeaningNames& m = meaning_names(o.meaning, o.symbol);
    QuantityNames q;
    q.own = m.own;
    q.whole = m.whole;
    q.owned = m.owned;
    q.measure.insert(m.measure.begin(), m.measure.end());
    q.pre = words_before_measure(o.meaning, q.measure);
    q.thing = QuantityNames::kAnyThing;  // a result is the capability's, of any of its things
    out.outputs.push_back(std::move(q));
    out.output_heads.insert(m.measure.begin(), m.measure.end());
  }
  out.titles = title_words_of(capability);
  return out;
}

// A capability's names, read once for each of its texts: its key, its
// inputs' and outputs' symbols and meanings, its name, keywords and topic,
// and the names its documented questions give its inputs. Shared, so that
// a reading keeps them when the memory starts afresh.
std::shared_ptr<const CapabilityNames> capability_names(const Capability& capability, const QuestionIndex& index) {
  std::string key = capability.key + '\x1f' + capability.name + '\x1f' + capability.topic;
  for (const std::string& k : capability.keywords) key += '\x1e' + k;
  for (const CapabilityInput& in : capability.inputs) key += '\x1d' + in.symbol + '\x1f' + in.meaning;
  for (const CapabilityOutput& o : capability.outputs) key += '\x1c' + o.symbol + '\x1f' + o.meaning;
  for (const CapabilityInput& in : capability.inputs) {
    key += '\x1a' + in.thing;
    for (const std::string& w : in.qualifiers) key += '\x1f' + w;
    for (const std::string& w : in.names) key += '\x1e' + w;
  }
  for (const CapabilityThing& t : capability.things) {
    key += '\x19' + t.name;
    for (const std::string& w : t.words) key += '\x1f' + w;
    key += '\x18';
    for (const std::string& w : t.parts) key += '\x1f' + w;
    key += '\x17';
    for (const std::string& w : t.holds) key += '\x1f' + w;
  }
  if (const auto phrases = index.documented_name_phrases.find(capability.key);
      phrases != index.documented_name_phrases.end())
    for (const CapabilityInput& in : capability.inputs)
      if (const auto names = phrases->second.find(in.symbol); names != phrases->second.end())
        for (const std::vector<std::string>& phrase : names->second) {
          key += '\x1b' + in.symbol;
          for (const std::string& w : phrase) key += '\x1f' + w;
        }
  return remembered<std::shared_ptr<const CapabilityNames>>(
      std::move(key), [&] { return std::make_shared<const CapabilityNames>(capability_names_of(capability, index)); });
}

} // namespace

StatementShape::StatementShape(std::span<const Token> tokens, const Capability& capability,
                               const QuestionIndex& index)
    : tokens_(tokens),
      capability_(capability),
      index_(index),
      names_(capability_names(capability, index)),
      input_words_(names_->input_words),
      inputs_(names_->inputs),
      outputs_(names_->outputs),
      documented_phrases_(names_->documented_phrases),
      method_words_(names_->titles.method),
      object_words_(names_->titles.object),
      title_words_(names_->titles.title) {
  for (const IndexEntry& e : index.entries) {
    if (e.key == capability.key && e.kind == "procedure") {
      entry_ = &e;
      break;
    }
  }
  value_of_.assign(tokens_.size(), kNoValue);
  for (std::size_t j = 0; j < tokens_.size(); ++j) {
    if (value_of_[j] != kNoValue || !is_value_token(tokens_[j])) continue;
    const std::size_t end = value_end(j);
    for (std::size_t k = j + 1; k <= end && k < tokens_.size(); ++k) value_of_[k] = j;
  }
  before_.resize(tokens_.size());
  of_.resize(tokens_.size());
  after_.resize(tokens_.size());
}

bool StatementShape::names(const Token& t, std::size_t input) const {
  // A symbol written as a common word ("by", "a") names its input only in a
  // statement by symbol ("by = [..]"), never as the word ("decreased by").
  if (t.kind != TokenKind::word || input >= capability_.inputs.size() || is_stop_word(t.text)) return false;
  const std::string& symbol = capability_.inputs[input].symbol;
  if (t.raw == symbol || t.text == lower_text(symbol)) return true;
  // "above" of "head above the orifice centre" names no head, "since" of
  // "time since loading" no time.
  if (is_phrase_boundary(t.text) || one_of(t.text, kBounds)) return false;
  for (const std::string& form : hyphen_part_forms(without_apostrophes(t.text)))
    if (!form.empty() && !is_stop_word(form) && input_words_[input].contains(form)) return true;
  return false;
}

bool StatementShape::names_any(const Token& t) const {
  for (std::size_t c = 0; c < capability_.inputs.size(); ++c)
    if (names(t, c)) return true;
  return false;
}

// A word of the capability's name, keywords, topic, inputs, outputs or
// documented questions; its method's formula is no text of a statement.
bool StatementShape::capability_word(const Token& t) const {
  if (t.kind != TokenKind::word) return false;
  if (names_any(t)) return true;
  if (!entry_) return false;
  const std::size_t texts = entry_->groups.size() - (entry_->groups.empty() ? 0 : 1);
  for (const std::string& form : hyphen_part_forms(without_apostrophes(t.text))) {
    if (form.empty() || is_stop_word(form)) continue;
    for (std::size_t g = 0; g < texts; ++g)
      if (entry_->groups[g].words.contains(form)) return true;
  }
  return false;
}

// A word of the capability's name, keywords or topic, or of a result's name.
bool StatementShape::title_word(const Token& t) const {
  if (t.kind != TokenKind::word) return false;
  const std::vector<std::string> forms = word_forms(t);
  if (forms.empty()) return false;
  return std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
    if (title_words_.contains(f) || abbreviates_title(f)) return true;
    // An ordinal of a result's symbol ("s1") names no result by itself:
    // "at first" is no result's name.
    if (f == "first" || f == "second" || f == "1" || f == "2") return false;
    return std::any_of(outputs_.begin(), outputs_.end(), [&](const QuantityNames& o) { return o.own.contains(f); });
  });
}

// "10 years = 7", "0.3 m = 300 mm": a unit's word before "=" that is no
// symbol of this capability is the value's own unit, said equal to more.
bool StatementShape::unit_then_equals(std::size_t k) const {
  const Token& t = tokens_[k];
  // A letter or two before "=" is a symbol ("S=0.001"), of this
  // capability or another.
  if (utf8_length(t.raw) <= 2 || index_.known_symbols.contains(t.text)) return false;
  const std::vector<Token> alone = tokenize_question("1 " + t.raw);
  return read_unit_after(alone, alone.size(), 0).has_value();
}

// "[..] x 2", "3 m x 2": an "x" between a value and a number multiplies,
// whatever input the letter names.
bool StatementShape::times_at(std::size_t k) const {
  constexpr std::size_t kUnitLimit = 8;
  if (k == 0 || k + 1 >= tokens_.size() || tokens_[k].text != "x" || tokens_[k + 1].kind != TokenKind::number)
    return false;
  for (std::size_t v = k, looked = 0; v-- > 0 && looked < kUnitLimit; ++looked)
    if (is_value_token(tokens_[v])) return value_end(v) + 1 == k;
  return false;
}

bool StatementShape::unit_of_value_before(std::size_t k) const {
  constexpr std::size_t kUnitLimit = 8;
  if (tokens_[k].kind != TokenKind::word) return false;
  for (std::size_t v = k, looked = 0; v-- > 0 && looked < kUnitLimit; ++looked) {
    if (!is_value_token(tokens_[v])) continue;
    if (value_end(v) == k) return true;
    // Read alone, since a unit's word before "=" may be taken for the
    // next statement's name where the value is read ("0.8 m = 7"); a
    // symbol of this capability right after a number names its statement
    // ("n=0.013 S=0.001"), never the end of a unit of several tokens
    // ("2.5 m^3/s = 7").
    if (k == v + 1 && is_symbol(tokens_[k])) return false;
    const std::vector<Token> alone = tokenize_question("1 " + written(v + 1, k));
    const std::optional<UnitReading> unit = read_unit_after(alone, alone.size(), 0);
    return unit && unit->token_count + 1 == alone.size();
  }
  return false;
}

bool StatementShape::is_symbol(const Token& t) const {
  return std::any_of(capability_.inputs.begin(), capability_.inputs.end(), [&](const CapabilityInput& in) {
    return t.raw == in.symbol || t.text == lower_text(in.symbol);
  });
}

// -- The name, read whole.

// A word that may stand in a name: no link, no preposition, no verb, no
// bound, no word of a unit or of a value said again.
bool StatementShape::name_word(std::size_t k) const {
  const Token& t = tokens_[k];
  if (t.kind != TokenKind::word || in_value(k)) return false;
  const std::string w = without_apostrophes(t.text);
  if (is_stop_word(t.text) || is_stop_word(w) || is_phrase_boundary(w) || is_question_verb(w)) return false;
  if (one_of(w, kPositions)) return true;
  if (one_of(w, kBounds) || one_of(w, kTurning) || one_of(w, kNamePrepositions) || w == "respectively") return false;
  // "at least", "at most": a bound, though the capability's name has the
  // word ("least-squares").
  if ((w == "least" || w == "most") && k > 0 && tokens_[k - 1].text == "at") return false;
  // "produced", "founded", "founding", "turn", "reach": a verb that names
  // nothing here or anywhere in the model is no word of a name ("saturated"
  // is one, of the saturated unit weight); a participle English uses as an
  // adjective too ("closing", "observed") is one, and so is a word that
  // doubts the value ("estimated"): they make the name another quantity's.
  // A possessive ("the soil's") is a noun, whatever else English uses the
  // word as.
  const bool possessive = t.text.size() > 2 && t.text.ends_with("'s");
  // "Convolve excess rainfall of [..]": a word English uses only as a verb,
  // opening a sentence, is the question's order, never a word of a name.
  if (!possessive && item_start(tokens_, k) && !input_word(k)) {
    const WordUse u = word_use(w);
    if (u.is_verb() && !u.is_noun() && !u.is_adjective() && !u.verb_inflection) return false;
  }
  // (The noun a name of one of the capability's things ends on is that
  // noun: "a road cutting", never the "retaining" of a retaining wall.)
  const std::vector<std::string> own_forms = word_forms(t);
  const bool thing_noun = !own_forms.empty() && k > 0 && !t.line_start && tokens_[k - 1].kind == TokenKind::word &&
                          !is_stop_word(tokens_[k - 1].text) && !one_of(tokens_[k - 1].text, kNamePrepositions) &&
                          std::all_of(own_forms.begin(), own_forms.end(), [&](const std::string& f) {
                            return names_->thing_heads.contains(f);
                          });
  if (!possessive && !thing_noun && is_verb_word(w) && !own_forms.empty() && !is_generic_or_list_word(normalize_word(w)) && !known_word(k) &&
      !(word_use(w).participle && model_word(k)) && !one_of(w, kNoteWords)) {
    const bool before_word = k + 1 < tokens_.size() && !tokens_[k + 1].line_start &&
                             tokens_[k + 1].kind == TokenKind::word && !is_stop_word(tokens_[k + 1].text) &&
                             !one_of(tokens_[k + 1].text, kNamePrepositions);
    // ", turn width 2 m", "and convert depth 1.2 m": a bare word English
    // uses mostly as a verb, opening its clause before a word, is the
    // clause's order, and so is a verb that chooses a value (", taking
    // sample diameter 75 mm"); a noun of a physical thing is a thing still
    // (", fill depth 2 m"), and a participle English uses as an adjective
    // too makes the name another quantity's ("and closing height").
    const bool clause_opens =
        k == 0 || tokens_[k].line_start ||
        (tokens_[k - 1].kind == TokenKind::symbol &&
         (ends_clause(tokens_[k - 1]) || tokens_[k - 1].raw == "(" || tokens_[k - 1].raw == "-" ||
          tokens_[k - 1].raw == ":")) ||
        (tokens_[k - 1].kind == TokenKind::word && one_of(tokens_[k - 1].text, kConjunctions));
    if (before_word && clause_opens &&
        (one_of(w, kChoosingVerbs) ||
         (reads_as_verb(w) && !word_use(w).verb_inflection && !word_use(w).physical && kinds_of(w).empty())))
      return false;
    // "the gauges recorded rainfall": after a noun, the verb of its clause.
    const bool after_word = k > 0 && !tokens_[k].line_start && tokens_[k - 1].kind == TokenKind::word &&
                            !is_stop_word(tokens_[k - 1].text) && !one_of(tokens_[k - 1].text, kDeterminers) &&
                            !one_of(tokens_[k - 1].text, kConjunctions) && !one_of(tokens_[k - 1].text, kNamePrepositions);
    // "a building distance", "a building of width 2 m": a noun of a thing
    // in "-ing" is one anywhere.
    const WordUse use = word_use(w);
    const bool thing = use.gerund && use.is_noun() && !kinds_of(w).empty();
    // "the cover depth": between a determiner and a noun, a noun of its own;
    // so is a noun after a word that says how a value was got ("observed
    // flows").
    const std::vector<std::string> before_forms = k > 0 ? word_forms(tokens_[k - 1]) : std::vector<std::string>{};
    const bool after_state = k > 0 && !tokens_[k].line_start && tokens_[k - 1].kind == TokenKind::word &&
                             !before_forms.empty() &&
                             std::all_of(before_forms.begin(), before_forms.end(),
                                         [&](const std::string& f) {
                                           const WordUse b = word_use(f);
                                           return b.telling && b.participle && !reads_as_noun(f);
                                         });
    // "simulated flows": so is one after a participle an input is named
    // with.
    const auto after_participle_of_input = [&] {
      return k > 0 && !tokens_[k].line_start && tokens_[k - 1].kind == TokenKind::word && known_word(k - 1) &&
             word_use(without_apostrophes(tokens_[k - 1].text)).participle;
    };
    // "; fines content:": a noun before a noun at the start of a clause.
    const bool opens = k == 0 || tokens_[k].line_start ||
                       (tokens_[k - 1].kind == TokenKind::symbol &&
                        (tokens_[k - 1].raw == ";" || tokens_[k - 1].raw == "," || tokens_[k - 1].raw == "("));
    const bool modifier = use.is_noun() && ((before_word && k > 0 && !tokens_[k].line_start &&
                                             tokens_[k - 1].kind == TokenKind::word &&
                                             one_of(tokens_[k - 1].text, kDeterminers)) ||
                                            (before_word && opens && !use.participle) || after_state ||
                                            after_participle_of_input());
    // "the spillway toe is 0.4 m": before a form of "be", the noun its
    // subject ends on, never the verb of its clause.
    const bool before_be = k + 1 < tokens_.size() && !tokens_[k + 1].line_start &&
                           tokens_[k + 1].kind == TokenKind::word && one_of(tokens_[k + 1].text, kBe) &&
                           use.is_noun() && !use.verb_inflection;
    if (!thing && !modifier && !before_be && !(before_word && !after_word && use.is_adjective())) return false;
  }
  // A word a statement is written with, or of a correction, is a word of a
  // name only where an input is named with it ("entering grade", "later
  // time"), never said again after a comma (", later 3 yr").
  if (one_of(w, kCorrections) || joins_statements(w)) return !(k > 0 && tokens_[k - 1].raw == ",") && input_word(k);
  return true;
}

// A word every form of which is a word of an input's name ("passing",
// "entering").
bool StatementShape::input_word(std::size_t k) const {
  const std::vector<std::string> forms = word_forms(tokens_[k]);
  return !forms.empty() && std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
    return std::any_of(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) { return n.own.contains(f); });
  });
}

bool StatementShape::abbreviates_title(const std::string& form) const {
  // "rect", "chan", "circ": the first letters of a longer word of the
  // capability's name or keywords; a word of English ("trap", "pond") only
  // where it is at most half of it ("pond" is no "ponding").
  constexpr std::size_t kShortest = 4;
  if (form.size() < kShortest || title_words_.contains(form)) return false;
  const auto it = names_->titles.prefixes.find(form);
  if (it == names_->titles.prefixes.end()) return false;
  const std::size_t longest = word_use(form).known() ? 2 * form.size() : form.size() + 2;
  return it->second >= longest;
}

std::uint64_t StatementShape::things_named(const std::string& form) const {
  constexpr std::size_t kMost = 64;
  const std::vector<ThingNames>& things = names_->things;
  std::uint64_t mask = 0;
  // (The last word of one of its names: "storm" of "storm sewer" names no
  // pipe by itself.)
  for (std::size_t t = 0; t < things.size() && t < kMost; ++t)
    if (things[t].heads.contains(form)) mask |= std::uint64_t{1} << t;
  if (mask != 0) return mask;
  // A kind of one, as English says: "canal" is a channel (never of its
  // other words: "sand" is a kind of soil, no clay); only its nearest kinds,
  // since the farther ones are loose ("rim": boundary, line, hoop, ...).
  constexpr std::size_t kNearest = 2;
  const std::vector<std::string_view> kinds = kinds_of(form);
  for (std::size_t k = 0; k < kinds.size() && k < kNearest; ++k)
    for (std::size_t t = 0; t < things.size() && t < kMost; ++t)
      if (!things[t].phrases.empty() && things[t].phrases.front().back() == kinds[k]) mask |= std::uint64_t{1} << t;
  return mask;
}

const StatementShape::FormFacts& StatementShape::facts(const std::string& form) const {
  if (const auto it = facts_.find(form); it != facts_.end()) return it->second;
  return facts_.emplace(form, facts_of(form)).first->second;
}

StatementShape::FormFacts StatementShape::facts_of(const std::string& form) const {
  FormFacts f;
  if (!(form.empty() || form.front() == '\x01' || is_cardinal_or_scale_word(form))) {
    f.things = things_named(form);
    // A thing of another capability ("foundation" beside a backfill), or an
    // object of the world, never a material it is made of or holds ("water",
    // "concrete").
    // (A part or place of a thing of the capability is none of its own:
    // "the backfill surface".)
    f.other = f.things == 0 && !names_->thing_parts.contains(form) &&
              (index_.quantities.names_thing(form) ||
               (reads_as_noun(form) && word_use(form).physical && !word_use(form).substance));
  }
  // What a result's name is a measure of is no modifier of an input's name
  // ("pipe radius" is no pipe diameter where the hydraulic radius is a
  // result), though the thing it is said of may be ("orifice diameter" of
  // an orifice discharge).
  const auto has = [&](const QuantityNames& q) { return q.own.contains(form); };
  const bool said_of = title_words_.contains(form) && !names_->output_heads.contains(form);
  f.result = !said_of && std::any_of(outputs_.begin(), outputs_.end(), has) &&
             !std::any_of(inputs_.begin(), inputs_.end(), has);
  f.state = state_word(form);
  // A generic word ("sample") that is another capability's thing ("sample
  // diameter") names that thing where this capability does not know it.
  const bool generic = is_generic_or_list_word(form) && !(index_.quantities.knows(form) && !knows_form(form));
  f.modifier = generic || method_words_.contains(form) || one_of(form, kPeriodic) || abbreviates_title(form) || f.state;
  // What the capability is about names an input whose meaning does not
  // name what it belongs to: "channel width", "sewer diameter" (a sewer is
  // a pipe), never "storm duration" of a "duration of one interval".
  f.object = object_words_.contains(form) || kind_in(form, names_->titles.heads);
  f.plain = plain_noun(form);
  return f;
}

StatementShape::Fit StatementShape::fit_word(const QuantityNames& n, const std::string& form) const {
  const FormFacts& f = facts(form);
  if (f.things != 0) return n.thing == QuantityNames::kAnyThing || (f.things & n.things) != 0 ? Fit::own : Fit::capability;
  return f.other ? Fit::other : Fit::none;
}

bool StatementShape::state_word(const std::string& form) const {
  if (utf8_length(form) < 3) return false;  // a letter is a symbol, no word of English here
  // (A symbol of the model spelled as a word is that quantity: "beta".)
  if (index_.quantities.has_symbol(form)) return false;
  const WordUse u = word_use(form);
  // "measured", "given", "observed", "known": a participle of knowing,
  // telling or perceiving; "actual", "existing", "current": an adjective
  // no quantity of the model is named with, and no thing.
  if (u.telling && u.participle) return !reads_as_noun(form);
  // (A participle English uses more as the verb says which one it is:
  // "closing", not "existing"; so does an adjective of a noun's kind:
  // "residual", "nominal".)
  if ((u.participle && u.verb >= u.adjective) || u.relational) return false;
  return u.is_adjective() && !index_.quantities.knows(form) && !index_.quantities.thing_word(form) &&
         !(u.physical && reads_as_noun(form));
}

StatementShape::Fit StatementShape::fit_forms(const QuantityNames& n, const std::vector<std::string>& forms,
                                              bool noun_place) const {
  if (forms.empty()) return Fit::none;
  const std::string& head = forms.back();
  // A name of one of the capability's things, whole ("nearer observation
  // well", "point" and not "intersection point"), or by its last noun.
  const std::uint64_t exact = exact_things(names_->things, forms);
  const std::uint64_t mask = exact != 0 ? exact : things_named(head);
  if (mask == 0) {
    if (index_.quantities.names_thing(head)) return Fit::other;
    const WordUse u = word_use(head);
    if (u.substance) return Fit::none;  // "the water is 0.9 m deep"
    // In a thing's place ("the crane is 5 m high", "a 3 m wide road"), a
    // noun is a thing unless the capability names a quantity or itself
    // with it ("the flow is 0.9 m deep").
    if (noun_place) return u.is_noun() && !knows_form(head) && !is_generic_or_list_word(head) ? Fit::other : Fit::none;
    return reads_as_noun(head) && u.physical ? Fit::other : Fit::none;
  }
  if (!(n.thing == QuantityNames::kAnyThing || (mask & n.things) != 0)) return Fit::capability;
  // A word before it that names a thing of no concern here makes it that
  // thing's: "the foundation soil" beside a wall's backfill, "the sand
  // layer" beside a clay layer.
  // (A thing of the model no name of which is one of this kind says what
  // this one is made of: "earth channel", though earth is a soil.)
  for (std::size_t k = 0; k + 1 < forms.size(); ++k)
    if (!names_->thing_words.contains(forms[k]) && fit_word(n, forms[k]) == Fit::other &&
        !(index_.quantities.names_thing(forms[k]) && !index_.quantities.one_thing(forms[k], head)))
      return Fit::other;
  return Fit::own;
}

StatementShape::Fit StatementShape::fit_phrase(const QuantityNames& n, std::size_t first, std::size_t last) const {
  // The phrase ends on its last noun ("a 15 m thick warehouse nearby").
  const auto noun = [&](const Token& t) {
    if (t.text.ends_with("'s")) return true;
    for (const std::string& f : word_forms(t))
      if (names_->thing_words.contains(f) || index_.quantities.names_thing(f) || word_use(f).is_noun()) return true;
    return false;
  };
  while (last > first && last < tokens_.size() && !(tokens_[last].kind == TokenKind::word && noun(tokens_[last]))) --last;
  std::vector<std::string> forms;
  for (std::size_t k = first; k <= last && k < tokens_.size(); ++k) {
    const Token& t = tokens_[k];
    if (t.kind != TokenKind::word || one_of(t.text, kDeterminers) || one_of(t.text, kNameConnectors) || t.text == "in")
      continue;
    for (std::string& f : word_forms(t)) forms.push_back(std::move(f));
  }
  return fit_forms(n, forms, true);
}

bool StatementShape::describes_thing(const std::string& form) const {
  // "an urban catchment", "a large tank": an adjective before the noun of a
  // thing says what kind it is, where no quantity of the model is named
  // with it.
  if (form.empty() || form.front() == '\x01' || utf8_length(form) < 3) return false;
  const WordUse u = word_use(form);
  return u.is_adjective() && !reads_as_noun(form) && !reads_as_verb(form) && !index_.quantities.knows(form);
}

bool StatementShape::plain_noun(const std::string& form) const {
  // (Never what an input of the model measures: "pressure", "angle".)
  if (form.empty() || form.front() == '\x01' || utf8_length(form) < 3) return false;
  const WordUse u = word_use(form);
  return u.is_noun() && reads_as_noun(form) && !u.physical && !index_.quantities.measures(form) &&
         !index_.quantities.thing_word(form) && !title_words_.contains(form);
}

bool StatementShape::of_values(const QuantityNames& n, const std::string& form) const {
  // An input of values of any quantity ("observed values (any unit)") is
  // named by the quantity it holds ("observed flows").
  if (!n.list || !n.values) return false;
  return index_.quantities.knows(form) && reads_as_noun(form) && !index_.quantities.names_thing(form);
}

bool StatementShape::qualifies(const QuantityNames& n, const std::string& form) const {
  // The thing the name is said of ("canal width", "the river's depth",
  // "the width of the flume"): the input's own, or a kind of it; another
  // thing's ("tank diameter", "the road's width") makes it no name of
  // this input.
  switch (fit_word(n, form)) {
    case Fit::own: return true;
    case Fit::capability:
    case Fit::other: return false;
    case Fit::none: break;
  }
  const FormFacts& f = facts(form);
  if (f.result) return false;
  return f.modifier || (!n.owned && f.object);
}

bool StatementShape::only_qualifies(const QuantityNames& n, const std::string& form,
                                    const std::vector<std::string>& forms) const {
  // (A word the model writes before what its quantities measure, to say
  // which one ("total vertical stress", "uniform surcharge"), and English
  // uses as an adjective at least as often as otherwise; never a noun of
  // its own ("reservoir", "storm", "surface"), an adverb ("well"), a name of
  // a thing of the model ("main"), nor a word the model never writes so
  // ("primary" of "end of primary", "attic").)
  const WordUse u = word_use(form);
  if (!u.is_adjective() || u.adjective < std::max({u.noun, u.verb, u.adverb}) || knows_form(form) ||
      index_.quantities.thing_word(form) || !index_.quantities.qualifier(form))
    return false;
  // "initial" with "water content" names the water content at another
  // time where the model writes it so (a moisture deficit's "porosity
  // minus initial water content"), however the input is named.
  // (A name that is one of the capability's things, a thing that is what
  // an input measures, is that thing's: "residual station" is another.)
  for (const WordSet& whole : n.whole) {
    const bool held = !whole.empty() && std::all_of(whole.begin(), whole.end(), [&](const std::string& w) {
      return std::find(forms.begin(), forms.end(), w) != forms.end() && !names_->thing_words.contains(w);
    });
    if (held && !index_.quantities.written_with(form, whole)) return true;
  }
  return false;
}

bool StatementShape::stands_beside(const QuantityNames& n, const std::vector<std::string>& forms, std::size_t at) const {
  const std::string& f = forms[at];
  if (f.empty() || f.front() == '\x01') return false;
  if (n.kept.contains(f) || n.holds.contains(f)) return true;
  // (Never a place inside a compound of its name: the "place" of
  // "in-place" is how it is measured, no place a top stands for.)
  for (std::string_view p : places_of(f))
    if (n.places.contains(p) || (n.own.contains(p) && !n.compound_parts.contains(p))) return true;
  if (n.parts.contains(f)) return n.places.contains(f);
  // A noun or an adjective of no quantity right before its own thing's
  // name ("feeder canal", "drainage ditch", "soil deposit").
  // (Never before a name of it that opens with its thing: "the closing
  // notch angle".)
  const bool names_on = at + 2 < forms.size() && n.own.contains(forms[at + 2]) &&
                        !names_->thing_words.contains(forms[at + 2]);
  if (at + 1 < forms.size() && !names_on && fit_forms(n, {forms[at + 1]}) == Fit::own &&
      !index_.quantities.measures(f) && !knows_form(f) && fit_word(n, f) == Fit::none && !facts(f).result) {
    // (Never a word that says which one a quantity is: "residual",
    // "closing".)
    const WordUse u = word_use(f);
    if (u.relational || (u.participle && u.verb >= u.adjective)) return false;
    return u.is_noun() || u.is_adjective() || !u.known();
  }
  return false;
}

bool StatementShape::knows_form(const std::string& form) const {
  if (title_words_.contains(form)) return true;
  const auto has = [&](const QuantityNames& n) { return n.own.contains(form); };
  return std::any_of(inputs_.begin(), inputs_.end(), has) || std::any_of(outputs_.begin(), outputs_.end(), has);
}

bool StatementShape::kind_in(const std::string& form, const WordSet& words) const {
  for (std::string_view kind : kinds_of(form))
    if (words.contains(kind)) return true;
  return false;
}

bool StatementShape::object_here(std::size_t k) const {
  if (known_word(k)) return true;
  for (const std::string& f : word_forms(tokens_[k]))
    if (kind_in(f, names_->titles.heads) || things_named(f) != 0) return true;
  return false;
}

bool StatementShape::place_named(const std::string& word, const std::vector<std::string>& forms) const {
  // "drawdown at r1" is also the drawdown in the nearer well: the symbol
  // of another input, said by the words of that input's thing.
  for (std::size_t c = 0; c < capability_.inputs.size(); ++c) {
    if (inputs_[c].thing < 0 || normalize_word(lower_text(capability_.inputs[c].symbol)) != word) continue;
    std::vector<std::string> thing;
    for (const std::string& f : forms)
      if (!f.empty() && f.front() != '\x01' && names_->thing_words.contains(f)) thing.push_back(f);
    return !thing.empty() && fit_forms(inputs_[c], thing) == Fit::own;
  }
  return false;
}

bool StatementShape::object_word(std::size_t k) const {
  if (tokens_[k].kind != TokenKind::word) return false;
  if (model_word(k)) return true;
  const std::vector<std::string> forms = word_forms(tokens_[k]);
  return forms.size() == 1 && reads_as_noun(tokens_[k].text) && !kinds_of(forms.front()).empty();
}

std::optional<std::string> StatementShape::letter_measure(const Token& t) const {
  constexpr std::size_t kSubscript = 2;
  const std::string s = without_apostrophes(t.text);
  if (s.size() < 2) return std::nullopt;
  std::string letter;
  std::string rest;
  if (const std::optional<std::string_view> greek = greek_letter_name(s.substr(0, 2))) {
    letter = std::string(*greek);
    rest = s.substr(2);
  } else {
    for (std::size_t n = s.size() - 1; n >= 3 && s.size() - n <= kSubscript; --n)
      if (greek_name_of_symbol(s.substr(0, 3)) == s.substr(0, n) && index_.quantities.has_symbol(s.substr(0, n))) {
        letter = s.substr(0, n);
        rest = s.substr(n);
        break;
      }
  }
  if (letter.empty() || rest.empty() || rest.size() > kSubscript ||
      !std::all_of(rest.begin(), rest.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }))
    return std::nullopt;
  for (const CapabilityInput& in : capability_.inputs)
    if (lower_text(in.symbol) == s) return std::nullopt;
  // The words most quantities so written are named with.
  std::unordered_map<std::string, std::size_t> counts;
  std::size_t written = 0;
  for (std::size_t q = 0; q < index_.quantities.size(); ++q) {
    const ModelQuantity& m = index_.quantities.quantity(q);
    const std::string symbol = lower_text(m.symbol);
    if (symbol != letter && !symbol.starts_with(letter + "_")) continue;
    ++written;
    WordSet words;
    // (Names of more than one word: never its symbol, or the "(Pa)" after
    // a meaning.)
    for (const WholeName& name : m.names)
      if (name.size() > 1)
        for (const std::string& w : name) words.insert(w);
    for (const std::string& w : words) ++counts[w];
  }
  std::vector<std::string> most;
  for (const auto& [w, n] : counts)
    if (2 * n > written) most.push_back(w);
  if (most.size() != 1) return std::nullopt;
  return most.front();
}

NameRead StatementShape::read_words(std::size_t first, std::size_t last) const {
  // "depth at the spillway toe": where it was taken is no word of its name.
  for (std::size_t k = first + 1; k < last && k < tokens_.size(); ++k)
    if (where_taken(k, last)) {
      last = k - 1;
      break;
    }
  std::vector<std::string> forms;
  for (std::size_t k = first; k <= last && k < tokens_.size(); ++k) {
    const Token& t = tokens_[k];
    if (t.kind != TokenKind::word || one_of(t.text, kDeterminers) || one_of(t.text, kNameConnectors)) continue;
    // A symbol written in its own case is that input's ("D" of the sample,
    // "d" of the standpipe).
    bool exact = false;
    for (const CapabilityInput& in : capability_.inputs)
      if (t.raw == in.symbol) {
        forms.push_back("\x01" + in.symbol);
        exact = true;
        break;
      }
    if (exact) continue;
    // "σ'v at the top of the clay", "sigma'v": the letter the model writes
    // the symbols of one measure with ("sigma", "sigma_eff", "sigma_f": most
    // of them a stress), with a subscript, stands for that measure.
    if (std::optional<std::string> measure = letter_measure(t)) {
      forms.push_back(std::move(*measure));
      continue;
    }
    // "a sharp-edged orifice", "a thin-walled tube": a compound the model
    // does not know whose last part is a participle English uses as an
    // adjective, or a noun's with "-ed", says what kind the noun after it
    // is, no word of a name.
    if (const std::size_t dash = t.text.rfind('-'); dash != std::string::npos && dash > 0 && k < last &&
                                                     tokens_[k + 1].kind == TokenKind::word &&
                                                     !index_.quantities.knows(t.text) && !title_words_.contains(t.text)) {
      const std::string tail = t.text.substr(dash + 1);
      const WordUse use = word_use(tail);
      const auto noun_ed = [&] {
        return tail.ends_with("ed") && (word_use(tail.substr(0, tail.size() - 2)).is_noun() ||
                                        word_use(tail.substr(0, tail.size() - 1)).is_noun());
      };
      if (use.participle && !use.gerund && (use.is_adjective() || noun_ed())) continue;
    }
    // "benchmark RL": a result's symbol among other words stands for what
    // the result measures ("reduced level"), which an input of the thing
    // named beside it may measure too.
    const auto thing_beside = [&] {
      for (std::size_t j = first; j <= last && j < tokens_.size(); ++j)
        if (j != k && tokens_[j].kind == TokenKind::word)
          for (const std::string& f : word_forms(tokens_[j]))
            if (names_->thing_words.contains(f)) return true;
      return false;
    };
    if (last > first && !plain_word(t.raw) && thing_beside()) {
      const auto result = std::find_if(capability_.outputs.begin(), capability_.outputs.end(),
                                        [&](const CapabilityOutput& o) { return o.symbol == t.raw; });
      const bool input_symbol = std::any_of(capability_.inputs.begin(), capability_.inputs.end(), [&](const CapabilityInput& in) {
        return lower_text(in.symbol) == lower_text(t.raw);
      });
      if (result != capability_.outputs.end() && !input_symbol) {
        const QuantityNames& n = outputs_[static_cast<std::size_t>(result - capability_.outputs.begin())];
        if (!n.measure.empty()) {
          for (const std::string& w : n.pre) forms.push_back(w);
          for (const std::string& w : n.measure) forms.push_back(w);
          continue;
        }
      }
    }
    for (std::string& f : word_forms(t)) {
      // "fines": a plural is a noun, though its one is an adjective more
      // ("fine"), where the model names nothing with either.
      if (t.text.size() == f.size() + 1 && t.text.starts_with(f) && t.text.back() == 's' &&
          word_use(f).is_adjective() && !word_use(t.text).is_adjective() && !index_.quantities.knows(f) &&
          !knows_form(f) && !names_->thing_words.contains(f))
        f = t.text;
      // "cross-sectional": an adjective of relation stands for its noun
      // where the capability names something with the noun and not with it.
      if (const std::string_view noun = pertained_noun(f); !noun.empty() && !knows_form(f) &&
                                                          !index_.quantities.knows(f) && knows_form(std::string(noun)))
        f = std::string(noun);
      // "base width": a noun of a place on a thing stands for the place
      // English says it is a kind of ("bottom") where an input's name says
      // that place before what it measures, and nothing here is named with
      // the noun itself. (Never a thing of the model: a surface is a kind
      // of layer, no clay layer.)
      // ("bed width" beside a "bed slope": a noun the capability names
      // another quantity with stands for the place where what follows it is
      // measured of that place and of nothing named with the noun.)
      else if (!f.empty() && f.front() != '\x01' && !names_->thing_words.contains(f) &&
               (!knows_form(f) || measured_of_place_only(f, k, last)))
        for (std::string_view place : places_of(f))
          if (!index_.quantities.thing_word(place) &&
              std::any_of(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) { return n.place_before_measure(place); })) {
            if (knows_form(f) && !std::any_of(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) {
                  return n.place_before_measure(place) && next_measured(n, k, last);
                }))
              continue;
            f = std::string(place);
            break;
          }
      forms.push_back(std::move(f));
    }
  }
  return read_forms(forms, first, last);
}


bool StatementShape::next_measured(const QuantityNames& n, std::size_t k, std::size_t last) const {
  if (k + 1 > last || k + 1 >= tokens_.size() || tokens_[k + 1].kind != TokenKind::word) return false;
  const std::vector<std::string> next = word_forms(tokens_[k + 1]);
  return std::any_of(next.begin(), next.end(), [&](const std::string& m) { return n.measure.contains(m); });
}

bool StatementShape::measured_of_place_only(const std::string& form, std::size_t k, std::size_t last) const {
  const auto named_with = [&](const QuantityNames& n) { return n.own.contains(form) || n.pre.contains(form); };
  return std::none_of(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) {
    return named_with(n) && next_measured(n, k, last);
  }) && std::none_of(outputs_.begin(), outputs_.end(), [&](const QuantityNames& n) {
    return named_with(n) && next_measured(n, k, last);
  });
}

std::optional<std::string> StatementShape::other_quantity(const std::vector<std::string>& forms,
                                                         const std::vector<std::size_t>& inputs, std::size_t whole) const {
  std::vector<std::string> plain;
  plain.reserve(forms.size());
  for (const std::string& f : forms)
    plain.push_back(!f.empty() && f.front() == '\x01' ? normalize_word(lower_text(f.substr(1))) : f);
  const std::vector<NameFound> found = index_.quantities.longest_names(plain);
  if (found.empty() || found.front().words <= whole) return std::nullopt;
  const auto held = [&](const WholeName& name) {
    return std::all_of(name.begin(), name.end(), [&](const std::string& w) {
      return std::find(plain.begin(), plain.end(), w) != plain.end();
    });
  };
  for (const NameFound& n : found) {
    const ModelQuantity& q = index_.quantities.quantity(n.quantity);
    // (The same quantity of the same thing in another capability: "bed
    // slope" is a channel's slope S wherever it is written.)
    for (std::size_t c : inputs) {
      const CapabilityInput& in = capability_.inputs[c];
      if (q.input && !q.thing.empty() && q.symbol == in.symbol && q.kind == in.kind && q.thing == in.thing)
        return std::nullopt;
    }
    // The same quantity, here or written so in another capability: a name
    // every word of which the input is named with ("runoff depth" of an
    // observed direct runoff depth).
    for (const WholeName& name : q.names) {
      if (name.size() != n.words || !held(name)) continue;
      // (Its thing's words are its own: "soil unit weight" is the unit
      // weight of the backfill where the backfill is a soil.)
      for (std::size_t c : inputs)
        if (std::all_of(name.begin(), name.end(), [&](const std::string& w) {
              return inputs_[c].own.contains(w) ||
                     (names_->thing_words.contains(w) && fit_forms(inputs_[c], {w}) == Fit::own);
            }))
          return std::nullopt;
    }
  }
  const ModelQuantity& q = index_.quantities.quantity(found.front().quantity);
  for (const WholeName& name : q.names) {
    if (name.size() != found.front().words || !held(name)) continue;
    // A name that shares no word with the inputs' stands beside theirs (a
    // title: "phi index rain = [..]"), not in their place.
    const bool competes = std::any_of(name.begin(), name.end(), [&](const std::string& w) {
      return std::any_of(inputs.begin(), inputs.end(), [&](std::size_t c) { return inputs_[c].own.contains(w); });
    });
    if (!competes) continue;
    // In the phrase's order, as written.
    std::string words;
    for (const std::string& f : plain) {
      if (!holds(name, f) || words.find(f) != std::string::npos) continue;
      if (!words.empty()) words += ' ';
      words += f;
    }
    return words;
  }
  return std::nullopt;
}

std::size_t StatementShape::longest_model_name(std::size_t first, std::size_t last) const {
  std::vector<std::string> forms;
  for (std::size_t k = first; k <= last && k < tokens_.size(); ++k)
    if (tokens_[k].kind == TokenKind::word)
      for (std::string& f : word_forms(tokens_[k])) forms.push_back(std::move(f));
  const std::vector<NameFound> found = index_.quantities.longest_names(forms);
  return found.empty() ? 0 : found.front().words;
}

// Whether `form` (a symbol, lower case) is the first letters of the words
// the input's meaning opens with, before any word that relates it ("rl"
// of "reduced level of the first station").
bool StatementShape::spells_initials(const std::string& form, std::size_t c) const {
  if (form.size() < 2) return false;
  std::string letters;
  for (const Token& t : tokenize_question(capability_.inputs[c].meaning)) {
    if (t.kind != TokenKind::word || is_stop_word(t.text) || one_of(t.text, kNamePrepositions)) break;
    letters += t.text.front();
    if (letters.size() == form.size()) return letters == form;
  }
  return false;
}

NameRead StatementShape::read_forms(const std::vector<std::string>& forms, std::size_t first, std::size_t last) const {
  NameRead r;
  r.first = first;
  r.last = last;
  if (forms.empty()) return r;
  struct Candidate {
    bool output = false;
    std::size_t at = 0;
    std::size_t own = 0;
    std::size_t whole = 0;  // the words of the longest whole name the phrase holds
    bool weak = false;      // a result named without what it measures ("end areas")
  };
  // Whether a form is a word of a result's name before what it measures
  // ("end" of "volume by end areas").
  const auto result_qualifier = [&](const std::string& f) {
    return std::any_of(outputs_.begin(), outputs_.end(),
                       [&](const QuantityNames& o) { return o.own.contains(f) && !o.measure.contains(f); });
  };
  std::vector<Candidate> candidates;
  bool overlap = false;
  const auto form_of = [&](const std::string& f, std::size_t c, bool output) -> std::string {
    if (f.empty() || f.front() != '\x01') return f;
    // A symbol in its own case: the lower form for the input of that
    // symbol, nothing for any other.
    // `c` counts the results where `output` is set, never the inputs.
    const std::string symbol = f.substr(1);
    if (!output) {
      const std::string& own = capability_.inputs[c].symbol;
      if (own != symbol && lower_text(own) == lower_text(symbol)) return "\x01";
    }
    return normalize_word(lower_text(symbol));
  };
  const auto weigh = [&](const QuantityNames& n, std::size_t c, bool output) {
    std::size_t own = 0;
    std::size_t measured = 0;  // own words that name the quantity, not only its thing
    bool extra = false;
    std::vector<std::string> thing;  // words of the capability's things the name says beside its own
    bool loose = false;              // a noun of no thing and no quantity beside its words ("natural moisture")
    bool result_word = false;        // a word of a result's name beside its own ("end areas")
    bool which = false;              // an adjective beside its words ("existing", "closing")
    bool measure = false;            // the name holds what it measures, or its symbol
    // The words of a name the same quantity has in another capability, with
    // what it measures: "bed slope" is the slope S of the channel where
    // this capability calls it the "channel (energy) slope".
    // "duration of pumping": a word the model measures quantities of its
    // kind with stands for what it measures, beside the event it counts
    // from ("time since pumping began").
    const bool event = !output && std::none_of(forms.begin(), forms.end(), [&](const std::string& f) { return n.measure.contains(f); }) &&
                       std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return n.event.contains(f); });
    bool stood = false;
    // "preconsolidation pressure": the name of a kind alike stands for what
    // an input measures where that is its own kind's name ("preconsolidation
    // stress").
    const std::string kind = output ? std::string() : capability_.inputs[c].kind;
    const bool kind_named = !output && n.measure.contains(kind) &&
                            std::none_of(forms.begin(), forms.end(), [&](const std::string& f) { return n.measure.contains(f); });
    WordSet alike;
    if (!output)
      for (const WholeName* name : index_.quantities.names_alike(forms, capability_.inputs[c].symbol,
                                                                 capability_.inputs[c].kind, capability_.inputs[c].thing))
        if (std::any_of(name->begin(), name->end(), [&](const std::string& w) { return n.measure.contains(w); }))
          alike.insert(name->begin(), name->end());
    bool initials = false;           // a symbol spelling the first letters of the input's name ("RL": reduced level)
    // The one quantity of its kind here, among inputs and results alike.
    const bool sole_of_kind =
        !output &&
        std::count_if(capability_.inputs.begin(), capability_.inputs.end(), [&](const CapabilityInput& i) { return i.kind == kind; }) == 1 &&
        std::none_of(capability_.outputs.begin(), capability_.outputs.end(), [&](const CapabilityOutput& o) { return o.kind == kind; });
    bool kind_word = false;
    for (std::size_t at = 0; at < forms.size(); ++at) {
      const std::string& raw = forms[at];
      const std::string f = form_of(raw, c, output);
      if (!output && !raw.empty() && raw.front() != '\x01' && !n.own.contains(f) && !word_use(f).known() &&
          spells_initials(f, c)) {
        initials = true;
        continue;
      }
      // (What it measures is no word of its thing: the "station" of "PVI
      // station".)
      if (names_->thing_words.contains(f) && !n.measure.contains(f)) thing.push_back(f);
      // (A symbol in its own case is an input's: no result is named by it.)
      if (n.measure.contains(f) || (!output && !raw.empty() && raw.front() == '\x01')) measure = true;
      if (n.own.contains(f)) {
        ++own;
        if (!names_->thing_heads.contains(f) || n.measure.contains(f)) ++measured;
      } else if (alike.contains(f)) {
        continue;
      } else if (event && !stood && index_.quantities.measures_kind(f, capability_.inputs[c].kind)) {
        stood = true;
        measure = true;
      } else if (kind_named && !stood && index_.quantities.names_kind_alike(f, kind)) {
        stood = true;
        measure = true;
      } else if (sole_of_kind && !names_->thing_words.contains(f) && !knows_form(f) &&
                 index_.quantities.names_thing(f) && index_.quantities.measures_result_kind(f, kind)) {
        // "flood discharge": a thing of the model that names a result of
        // the input's kind by itself alone says which one it is, where
        // nothing else of that kind is the capability's. (A word of no
        // thing says which value of it: "peak pumping rate" is another
        // quantity.)
        kind_word = true;
      } else if (!output && !names_->thing_words.contains(f) && stands_beside(n, forms, at)) {
        // What the model data says may stand beside its own words: what it
        // keeps its meaning with ("inside"), what its thing holds
        // ("water"), a part of its thing it is taken at ("bed", "throat"),
        // a word that says what its thing is ("feeder canal").
      } else if (!names_->thing_words.contains(f) && (qualifies(n, f) || (at + 1 == forms.size() && of_values(n, f)))) {
        // A word that says which one it is in the place of its own ("the
        // closing easting" beside "the easting of the starting station").
        if (facts(f).state && !(word_use(f).telling && word_use(f).participle)) which = true;
      } else if (!names_->thing_words.contains(f)) {
        // (A word of another quantity's name before its words makes the name
        // that quantity's: "peak discharge coefficient"; as the word the name
        // ends on it only stands for what it measures: "natural moisture".)
        if (facts(f).plain && (!index_.quantities.knows(f) || f == forms.back())) {
          loose = true;
        } else if (!output && result_qualifier(f)) {
          result_word = true;
        } else if (output || !only_qualifies(n, f, forms)) {
          extra = true;
        }
      }
    }
    // "end areas": an input's name with a word of a result's, which names
    // that result only with what the result measures.
    if (result_word && !measure) extra = true;
    if (kind_word && !measure) extra = true;
    if (which)
      for (const std::string& w : n.participles)
        if (std::find(forms.begin(), forms.end(), w) == forms.end()) extra = true;
    // A result is named by what it measures ("end areas" are no volume by
    // end areas).
    const bool weak = output && !measure && !n.measure.empty() &&
                      !std::any_of(forms.begin(), forms.end(), [&](const std::string& f) {
                        return f == normalize_word(lower_text(capability_.outputs[c].symbol));
                      });
    // A noun in the place of a word of its own name before what it
    // measures makes it another quantity ("fines content" is no water
    // content), though beside it it only says more ("natural moisture").
    // (A qualifier of no physical kind only says what the value is for:
    // "design" of "design life" leaves "service life" its own.)
    if (loose && measure)
      for (const std::string& q : n.qualifiers)
        if (std::find(forms.begin(), forms.end(), q) == forms.end() && word_use(q).physical) extra = true;
    // The thing it is said of, read whole: "drawdown in the nearer well" is
    // s1's, no drawdown of the farther one.
    if (!thing.empty()) {
      const Fit fit = fit_forms(n, thing);
      // (Its whole name with its own thing in it stays its own beside
      // another thing of the capability: "wall-soil friction angle" is the
      // wall friction angle.)
      const auto whole_with_thing = [&] {
        return std::any_of(n.whole.begin(), n.whole.end(), [&](const WordSet& w) {
          bool thing_in = false;
          for (const std::string& x : w) {
            if (std::none_of(forms.begin(), forms.end(), [&](const std::string& raw) { return form_of(raw, c, output) == x; }))
              return false;
            thing_in = thing_in || (names_->thing_words.contains(x) && fit_forms(n, {x}) == Fit::own);
          }
          return thing_in && w.size() >= 2;
        });
      };
      if (fit == Fit::other || (fit == Fit::capability && !whole_with_thing())) {
        extra = true;
      } else if (fit == Fit::own) {
        // Its own thing named beside its own words names it the more.
        // (Only the words of that thing: "wall" of "wall-soil" names no
        // backfill.)
        for (const std::string& f : thing) own += n.own.contains(f) || fit_forms(n, {f}) != Fit::own ? 0 : 1;
        // "benchmark RL": the first letters of what it measures, said of
        // its own thing.
        if (initials) {
          ++own;
          ++measured;
          measure = true;
        }
      }
    }
    if (own > 0) overlap = true;
    // "the nearer well" names a thing, no distance of it.
    if (own == 0 || measured == 0 || extra) return;
    std::size_t whole = 0;
    for (const WordSet& w : n.whole) {
      const bool held = !w.empty() && std::all_of(w.begin(), w.end(), [&](const std::string& x) {
        return std::any_of(forms.begin(), forms.end(), [&](const std::string& raw) { return form_of(raw, c, output) == x; }) ||
               place_named(x, forms);
      });
      if (held) whole = std::max(whole, w.size());
    }
    if (stood) whole = std::max<std::size_t>(whole, 1);
    candidates.push_back({output, c, own, whole, weak});
  };
  for (std::size_t c = 0; c < inputs_.size(); ++c) weigh(inputs_[c], c, false);
  for (std::size_t o = 0; o < outputs_.size(); ++o) weigh(outputs_[o], o, true);
  if (std::any_of(candidates.begin(), candidates.end(), [](const Candidate& x) { return !x.output; }))
    std::erase_if(candidates, [](const Candidate& x) { return x.weak; });
  if (candidates.empty()) {
    // A thing named alone ("wall 4.5 m", "a 600 mm pipe", "a 60 mm
    // storm"): the quantities of that thing, which of them the value's
    // kind and words tell.
    std::vector<std::string> thing;
    bool only = true;
    bool described = false;  // an adjective says what kind of thing it is: only of a physical thing
    for (std::size_t at = 0; at < forms.size(); ++at) {
      const std::string& raw = forms[at];
      if (!raw.empty() && raw.front() == '\x01') {
        only = false;
      } else if (names_->thing_words.contains(raw)) {
        thing.push_back(raw);
      } else if (!facts(raw).state && !is_generic_or_list_word(raw) && !abbreviates_title(raw) &&
                 !(title_words_.contains(raw) && word_use(raw).is_adjective() && !reads_as_noun(raw))) {
        // (A noun of no physical thing and no quantity before the thing's
        // own noun says what kind it is too: "core cutter sample".)
        if (describes_thing(raw))
          described = true;
        else if (!(facts(raw).plain && at + 1 < forms.size() && names_->thing_heads.contains(forms.back())))
          only = false;
      }
    }
    if (described && (thing.empty() || !word_use(thing.back()).physical)) only = false;
    const std::uint64_t named = only && !thing.empty() && names_->thing_heads.contains(thing.back())
                                    ? exact_things(names_->things, thing)
                                    : 0;
    if (named != 0) {
      for (std::size_t c = 0; c < inputs_.size(); ++c) {
        if (!(inputs_[c].thing >= 0 && inputs_[c].thing < 64 && ((named >> inputs_[c].thing) & 1))) continue;
        // A thing that is what one of its inputs measures ("station") is
        // named as that quantity: an adjective no text of the capability
        // uses before it makes it another's ("residual station"), as it
        // does "residual elevation".
        if (described && inputs_[c].measure.contains(thing.back())) {
          r.inputs.clear();
          break;
        }
        r.inputs.push_back(c);
      }
      if (!r.inputs.empty()) {
        r.kind = r.inputs.size() == 1 ? NameRead::Kind::input : NameRead::Kind::inputs;
        r.thing_only = true;
        return r;
      }
    }
  }
  if (candidates.empty()) {
    // Words of the capability only name nothing; a word it does not know
    // names something else ("initial water content").
    const bool unknown = std::any_of(forms.begin(), forms.end(), [&](const std::string& f) {
      return f.front() != '\x01' && !title_words_.contains(f) && !is_generic_or_list_word(f);
    });
    if (!overlap && !unknown) return r;
    // The words that name no input here: another quantity's name.
    r.kind = NameRead::Kind::other;
    r.shares = overlap;
    for (const std::string& raw : forms) {
      if (raw.front() == '\x01') continue;
      const bool named = std::any_of(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) {
        return n.own.contains(raw) || qualifies(n, raw);
      });
      if (named) continue;
      if (!r.words.empty()) r.words += ' ';
      r.words += raw;
    }
    if (r.words.empty()) r.words = written(first, last);
    return r;
  }
  // The name whose own words the phrase holds most ("equivalent
  // conductivity" is a result's, though "conductivity" is an input's whole
  // name), then the longest whole name ("dry unit weight" is gd's, not
  // gd_min's).
  const auto better = [](const Candidate& a, const Candidate& b) {
    if (a.own != b.own) return a.own > b.own;
    return a.whole > b.whole;
  };
  std::stable_sort(candidates.begin(), candidates.end(), better);
  const Candidate top = candidates.front();
  // Among names held alike, each with what it measures, the one whose
  // words before that the phrase leaves out the fewest of: "the pore
  // pressure" is no initial excess pore pressure where a result is the
  // excess pore pressure.
  const auto holds_measure = [&](const QuantityNames& q) {
    return std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return q.measure.contains(f); });
  };
  const auto missing = [&](const QuantityNames& q) {
    std::size_t n = 0;
    for (const std::string& w : q.pre)
      if (std::find(forms.begin(), forms.end(), w) == forms.end()) ++n;
    return n;
  };
  std::size_t fewest_input = static_cast<std::size_t>(-1);
  std::optional<std::size_t> closer_result;
  std::size_t fewest_result = static_cast<std::size_t>(-1);
  bool all_measured = true;
  for (const Candidate& c : candidates) {
    if (better(top, c)) break;
    const QuantityNames& q = c.output ? outputs_[c.at] : inputs_[c.at];
    all_measured = all_measured && holds_measure(q);
    if (!c.output) {
      r.inputs.push_back(c.at);
      fewest_input = std::min(fewest_input, missing(q));
    } else if (missing(q) < fewest_result) {
      fewest_result = missing(q);
      closer_result = c.at;
    }
  }
  if (all_measured && closer_result && !r.inputs.empty() && fewest_result < fewest_input) {
    r.inputs.clear();
    r.kind = NameRead::Kind::output;
    r.words = capability_.outputs[*closer_result].symbol;
    r.hits = top.own;
    return r;
  }
  r.hits = top.own;
  r.whole = top.whole;
  if (!r.inputs.empty()) {
    // A longer whole name of another quantity of the model than any of
    // these inputs' makes the phrase that quantity's: "critical depth" is
    // no flow depth, "wall friction angle" no friction angle of the
    // backfill.
    if (std::optional<std::string> other = other_quantity(forms, r.inputs, top.whole)) {
      NameRead o;
      o.kind = NameRead::Kind::other;
      o.shares = true;
      o.model_name = true;
      o.words = std::move(*other);
      o.first = first;
      o.last = last;
      return o;
    }
    r.kind = r.inputs.size() == 1 ? NameRead::Kind::input : NameRead::Kind::inputs;
    return r;
  }
  r.kind = NameRead::Kind::output;
  r.words = capability_.outputs[top.at].symbol;
  return r;
}

// A symbol of an input right before the links, with the words of its
// meaning before it ("Manning n", "Chezy C"); the words before those are
// no part of its name.
std::optional<NameRead> StatementShape::symbol_name(std::size_t p, std::size_t value) const {
  const Token& t = tokens_[p];
  if (t.kind != TokenKind::word) return std::nullopt;
  std::optional<std::size_t> input;
  for (std::size_t c = 0; c < capability_.inputs.size() && !input; ++c)
    if (t.raw == capability_.inputs[c].symbol) input = c;
  for (std::size_t c = 0; c < capability_.inputs.size() && !input; ++c)
    if (t.text == lower_text(capability_.inputs[c].symbol)) input = c;
  if (!input) return std::nullopt;
  // A symbol that is a word ("blows", "peaks", "offsets") is read as one,
  // with the words before it, where the word alone names something here;
  // one that names nothing of the capability is the symbol it spells ("rain
  // [45, 60, 38]" on the rainfall at the gauges).
  if (plain_word(t.raw)) {
    const NameRead alone = read_words(p, p);
    if (alone.kind != NameRead::Kind::other || alone.thing || alone.model_name) return std::nullopt;
  }
  // "A 35 ha catchment": a common word is a symbol only before a link.
  if ((is_stop_word(t.text) || one_of(t.text, kDeterminers)) && link_start(tokens_, value) == value) return std::nullopt;
  NameRead r;
  r.kind = NameRead::Kind::input;
  r.inputs = {*input};
  r.hits = 1;
  r.first = r.last = p;
  while (r.first > 0 && !tokens_[r.first].line_start && name_word(r.first - 1)) {
    const std::vector<std::string> forms = word_forms(tokens_[r.first - 1]);
    const bool own = !forms.empty() && std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
      return inputs_[*input].own.contains(f);
    });
    if (!own) break;
    --r.first;
    ++r.hits;
  }
  // "saturated thickness at r1 = 18.2 m": a symbol inside another input's
  // whole name belongs to that name.
  {
    std::size_t q = p;
    while (q > 0 && !tokens_[q].line_start) {
      std::size_t k = q - 1;
      // "at the PVI": a determiner after the connector.
      if (k > 0 && q == p && tokens_[k].kind == TokenKind::word && one_of(tokens_[k].text, kDeterminers) &&
          !tokens_[k].line_start && tokens_[k - 1].kind == TokenKind::word &&
          (one_of(tokens_[k - 1].text, kNameConnectors) || tokens_[k - 1].text == "in"))
        --k;
      if (name_word(k)) {
        q = k;
      } else if (k > 0 && !tokens_[k].line_start && tokens_[k].kind == TokenKind::word &&
                 (one_of(tokens_[k].text, kNameConnectors) || (q == p && tokens_[k].text == "in")) &&
                 name_word(k - 1)) {
        q = k - 1;
      } else {
        break;
      }
    }
    if (q < p) {
      // ("head at r1": the symbol is a place its meaning names, "saturated
      // thickness at r1".)
      NameRead wide = read_words(q, p);
      wide.place = !wide.inputs.empty() &&
                   inputs_[wide.inputs.front()].own.contains(normalize_word(lower_text(t.raw)));
      if (wide.kind == NameRead::Kind::input && wide.inputs.front() != *input && (wide.whole >= 2 || wide.place))
        return wide;
      // "the reduced level at the PVI": after "at", "of" or "in" the symbol
      // says where, and the name is the words before it.
      std::size_t before = p - 1;
      if (before > q && tokens_[before].kind == TokenKind::word && one_of(tokens_[before].text, kDeterminers)) --before;
      // (Never a statement by symbol: "Δσ at z=3m" states z.)
      const bool by_symbol = p + 1 < tokens_.size() && (tokens_[p + 1].raw == "=" || tokens_[p + 1].raw == ":");
      if (!by_symbol && tokens_[before].kind == TokenKind::word &&
          (one_of(tokens_[before].text, kNameConnectors) || tokens_[before].text == "in") &&
          !(wide.kind == NameRead::Kind::input && wide.inputs.front() == *input))
        return wide;
    }
  }
  // The words before it are a title's ("Froude number Q = 12 m^3/s"); a
  // word right before it that no text of the capability holds makes it
  // another quantity's ("residual Manning n", "tank d").
  // (Its own thing, a word that says how the value stands, or a word
  // English and the model do not know ("ftg B") leaves it the input's:
  // "sand phi".)
  const auto before_ok = [&](std::size_t k) {
    const std::vector<std::string> forms = word_forms(tokens_[k]);
    if (forms.empty()) return true;
    return std::all_of(forms.begin(), forms.end(), [&](const std::string& f) {
      if (names_->thing_words.contains(f)) return fit_forms(inputs_[*input], {f}) == Fit::own;
      if (facts(f).state && !index_.quantities.knows(f)) return true;
      // "Taking Cd = 0.62", "using n = 0.013": the verb that opens its
      // clause.
      const WordUse u = word_use(f);
      const bool opens = k == 0 || tokens_[k].line_start ||
                         (tokens_[k - 1].kind == TokenKind::symbol && (ends_clause(tokens_[k - 1]) || tokens_[k - 1].raw == "("));
      // (Never another verb: "closing Nq".)
      if (opens && one_of(tokens_[k].text, kChoosingVerbs)) return true;
      // (Only a short one, as an abbreviation is, or one right after a
      // number, as its unit is: "5 cumec b"; "deviator" is a word.)
      constexpr std::size_t kAbbreviation = 4;
      return !u.known() && !index_.quantities.knows(f) && !index_.quantities.names_thing(f) &&
             (utf8_length(f) <= kAbbreviation || (k > 0 && tokens_[k - 1].kind == TokenKind::number));
    });
  };
  if (r.first > 0 && !tokens_[r.first].line_start && name_word(r.first - 1) && !title_word(tokens_[r.first - 1]) &&
      !known_word(r.first - 1) && !before_ok(r.first - 1)) {
    NameRead other;
    other.kind = NameRead::Kind::other;
    other.shares = true;
    other.first = r.first - 1;
    other.last = p;
    other.words = tokens_[r.first - 1].raw;
    return other;
  }
  return r;
}

// "set the width to 3 m", "adjust H to 0.3 m": a verb that orders the
// input set, its name, then "to".
NameRead StatementShape::ordered_name(std::size_t to) const {
  if (to == 0) return {};
  std::size_t q = to - 1;
  while (q > 0 && !tokens_[q].line_start && (name_word(q) || one_of(tokens_[q].text, kDeterminers))) --q;
  if (q + 1 >= to) return {};
  const bool ordered = tokens_[q].kind == TokenKind::word && one_of(tokens_[q].text, kSettingVerbs);
  if (!ordered && !continues_order(q)) return {};
  if (const std::optional<NameRead> symbol = symbol_name(to - 1, to + 1); symbol && symbol->first == q + 1)
    return *symbol;
  return read_words(q + 1, to - 1);
}

// "set the width to 3 m and the discharge to 8 m3/s": after "and" or ",",
// the order goes on when the value before it was set by one.
bool StatementShape::continues_order(std::size_t at) const {
  constexpr std::size_t kUnitLimit = 8;
  if (at == 0 || tokens_[at].line_start || !(is_word(tokens_[at], "and") || tokens_[at].raw == ",")) return false;
  for (std::size_t v = at, looked = 0; v-- > 0 && looked < kUnitLimit; ++looked) {
    if (tokens_[v].kind != TokenKind::number) continue;
    if (value_end(v) + 1 != at) return false;
    const std::size_t s = link_start(tokens_, v);
    if (s < 2 || s != v || !is_word(tokens_[v - 1], "to")) return false;
    return ordered_name(v - 1).names_something();
  }
  return false;
}

namespace {

// Words that say where a value before them was taken: "5 m upstream", "20
// m away".
bool place_word(const Token& t) {
  return t.kind == TokenKind::word && (t.text == "upstream" || t.text == "downstream" || t.text == "away");
}

} // namespace

std::vector<NameRead> StatementShape::names_in_turn(std::size_t value, std::size_t count) const {
  const std::size_t s = link_start(tokens_, value);
  if (s == value || s == 0 || tokens_[s].line_start) return {};
  // Back from the link, one name between each "and" or ",".
  std::vector<NameRead> names;
  std::size_t end = s - 1;
  std::size_t k = s;
  while (k > 0 && names.size() < count) {
    const Token& t = tokens_[k - 1];
    const bool separator = t.raw == "," || is_word(t, "and");
    const bool boundary = t.raw == ";" || t.raw == "." || t.raw == ":" || is_value_token(t) || in_value(k - 1) ||
                          (t.kind == TokenKind::word && one_of(t.text, kConjunctions) && t.text != "and");
    if (separator || boundary || tokens_[k - 1].line_start) {
      const std::size_t first = separator || boundary ? k : k - 1;
      if (first > end) return {};
      names.push_back(read_words(first, end));
      if (boundary || tokens_[first].line_start) break;
      end = k - 2;
      --k;
      continue;
    }
    --k;
  }
  if (names.size() != count) return {};
  std::reverse(names.begin(), names.end());
  return names;
}

std::optional<std::size_t> StatementShape::place_tail(std::size_t from) const {
  std::size_t k = from;
  for (;;) {
    if (k < tokens_.size() && !tokens_[k].line_start && place_word(tokens_[k])) {
      ++k;
      continue;
    }
    // "from the left bank", "from the inlet".
    if (k + 1 < tokens_.size() && !tokens_[k].line_start && is_word(tokens_[k], "from")) {
      std::size_t j = k + 1;
      if (tokens_[j].kind == TokenKind::word && one_of(tokens_[j].text, kDeterminers)) ++j;
      const std::size_t words = j;
      while (j < tokens_.size() && !tokens_[j].line_start && name_word(j)) ++j;
      if (j > words) {
        k = j;
        continue;
      }
    }
    break;
  }
  return k > from ? std::optional<std::size_t>(k) : std::nullopt;
}

// Whether the value at `value` follows what opens a place: "at", "from",
// "at a point".
bool StatementShape::opens_place(std::size_t value) const {
  if (value == 0) return false;
  if (is_word(tokens_[value - 1], "at") || is_word(tokens_[value - 1], "from")) return true;
  return value >= 3 && is_word(tokens_[value - 1], "point") && is_word(tokens_[value - 3], "at") &&
         tokens_[value - 2].kind == TokenKind::word && one_of(tokens_[value - 2].text, kDeterminers);
}

std::optional<std::size_t> StatementShape::place_before(std::size_t link) const {
  // The value before the link whose place runs up to the link.
  for (std::size_t k = link; k-- > 0 && link - k <= 8;) {
    if (tokens_[k].line_start && k != link) break;
    if (!is_value_token(tokens_[k])) continue;
    const std::size_t end = value_end(k) + 1;
    if (place_tail(end) == link && opens_place(k)) return k;
    break;
  }
  return std::nullopt;
}

std::optional<NameRead> StatementShape::place_of_next(std::size_t value) const {
  if (!opens_place(value) || !is_value_token(tokens_[value])) return std::nullopt;
  const std::size_t first = value_end(value) + 1;
  const std::optional<std::size_t> k = place_tail(first);
  if (!k || *k >= tokens_.size()) return std::nullopt;
  // A link and the name's own value after the place.
  std::size_t v = *k;
  while (v < tokens_.size() && v < *k + kLinkLimit && !is_value_token(tokens_[v])) ++v;
  if (v >= tokens_.size() || !is_value_token(tokens_[v]) || link_start(tokens_, v) != *k) return std::nullopt;
  NameRead r;
  r.kind = NameRead::Kind::other;
  r.first = value - 1;
  r.last = *k - 1;
  r.words = written(first, *k - 1);
  return r;
}

std::optional<NameRead> StatementShape::place_of_other(std::size_t name_first) const {
  // "[the velocity] at a depth of": the determiner, "at", and the name of
  // what is asked there.
  std::size_t k = name_first;
  if (k > 0 && tokens_[k - 1].kind == TokenKind::word && one_of(tokens_[k - 1].text, kDeterminers)) --k;
  if (k < 2 || tokens_[k].line_start || !is_word(tokens_[k - 1], "at")) return std::nullopt;
  std::size_t e = k - 2;
  if (!name_word(e)) return std::nullopt;
  std::size_t b = e;
  while (b > 0 && !tokens_[b].line_start && name_word(b - 1)) --b;
  // ("the elevation at the station at a depth of": the name's own place
  // before it, whose head is the name's.)
  std::size_t head = e;
  if (b >= 3 && !tokens_[b].line_start && !tokens_[b - 1].line_start && !tokens_[b - 2].line_start &&
      tokens_[b - 1].kind == TokenKind::word && one_of(tokens_[b - 1].text, kDeterminers) &&
      tokens_[b - 2].kind == TokenKind::word && one_of(tokens_[b - 2].text, kNameConnectors) && name_word(b - 3)) {
    head = b - 3;
    b = head;
    while (b > 0 && !tokens_[b].line_start && name_word(b - 1)) --b;
  }
  const NameRead owner = read_words(b, e);
  // A result's place is where it is computed ("the stress increase at a
  // depth of 2 m"); only another quantity's is no value here, never a
  // thing's ("water at a depth of 0.9 m").
  if (owner.kind != NameRead::Kind::other || owner.shares) return std::nullopt;
  const std::vector<std::string> last = word_forms(tokens_[head]);
  // (A thing of the model is one only where English knows it as a physical
  // thing too: "the return period at a depth of 6.5 m" is asked there.)
  const WordUse use = last.empty() ? WordUse{} : word_use(last.back());
  if (last.empty() || use.substance ||
      (index_.quantities.thing_word(last.back()) && (use.physical || !use.known())))
    return std::nullopt;
  NameRead r = owner;
  r.last = name_first;
  return r;
}

NameRead StatementShape::name_before(std::size_t value) const {
  if (value < before_.size() && before_[value]) return *before_[value];
  NameRead r = name_before_value(value);
  if (r.kind == NameRead::Kind::output) {
    // "the stress increase 5 m below its centre": with no link, where the
    // result is, which an input says ("depth below the surface").
    std::optional<std::size_t> at;
    if (link_start(tokens_, value) == value && is_value_token(tokens_[value]))
      at = relation_input(value_end(value) + 1);
    if (at) {
      r.kind = NameRead::Kind::input;
      r.inputs = {*at};
      r.hits = 1;
      r.whole = 0;
    } else if (asked_at(r.first)) {
      // "give their return periods: 230, 310, ...": the result asked for,
      // no statement of it; the value is the question's data.
      r = NameRead{};
    }
  }
  const std::size_t s = link_start(tokens_, value);
  if (s > 0 && !(s < tokens_.size() && tokens_[s].line_start)) {
    // "the crest width at 5 m upstream is 2 m": the value is the name's
    // before the place, which only says where; the place itself names
    // nothing of its own.
    if (const std::optional<std::size_t> place = place_before(s)) {
      r = name_before_value(*place);
      // ("the pressure at a point 9 m from the inlet is 200 kPa": the name
      // before "at a point", which is the place's.)
      if (const std::size_t v = *place; v >= 4 && is_word(tokens_[v - 1], "point") && !tokens_[v - 3].line_start &&
                                        name_word(v - 4)) {
        std::size_t b = v - 4;
        while (b > 0 && !tokens_[b].line_start && name_word(b - 1)) --b;
        r = read_words(b, v - 4);
      }
    } else if (const std::optional<NameRead> place = place_of_next(value)) {
      r = *place;
    }
  }
  if (value < before_.size()) before_[value] = r;
  return r;
}

bool StatementShape::other_relation(const std::string& result, std::size_t relation, std::size_t last) const {
  // The place's words, each a word the result's meaning writes after a
  // word of relation other than this one.
  std::vector<std::string> place;
  for (std::size_t k = relation + 1; k <= last && k < tokens_.size(); ++k)
    if (tokens_[k].kind == TokenKind::word && !one_of(tokens_[k].text, kDeterminers))
      for (std::string& f : word_forms(tokens_[k])) place.push_back(std::move(f));
  if (place.empty()) return false;
  for (const CapabilityOutput& o : capability_.outputs) {
    if (o.symbol != result) continue;
    std::string word;  // the meaning's word of relation before the words
    WordSet after;
    for (const Token& t : tokenize_question(o.meaning)) {
      if (t.kind == TokenKind::symbol && t.raw == "(") break;
      if (t.kind != TokenKind::word) continue;
      if (one_of(t.text, kNamePrepositions)) {
        if (!word.empty()) break;
        word = t.text;
      } else if (!word.empty()) {
        for (std::string& f : word_forms(t)) after.insert(std::move(f));
      }
    }
    return !word.empty() && word != tokens_[relation].text &&
           std::all_of(place.begin(), place.end(), [&](const std::string& f) { return after.contains(f); });
  }
  return false;
}

NameRead StatementShape::name_before_value(std::size_t value) const {
  NameRead r;
  const std::size_t s = link_start(tokens_, value);
  const auto done = [](NameRead n) { return n; };
  if (s == 0 || (s < tokens_.size() && tokens_[s].line_start)) return done(r);
  const std::size_t p = s - 1;
  if (times_at(p) || in_value(p)) return done(r);
  // The unit of the value before ("50 years = 7"), or a name after a link
  // ("later time = later 20 yr"), names nothing.
  if (p > 0 && is_value_token(tokens_[p - 1]) && unit_then_equals(p)) return done(r);
  if (p > 0 && tokens_[p - 1].raw == "=" && tokens_[p].kind == TokenKind::word) return done(r);
  // The unit of the value before ("3 m 14", "0.8 m = 7") is that value's,
  // never the name of the number after it, though it spells a symbol or a
  // word of a meaning ("m/m").
  if (unit_of_value_before(p) || says_again(p)) return done(r);
  // "width (b) = 3 m": the symbol in brackets after the name.
  if (tokens_[p].raw == ")" && p >= 2 && tokens_[p - 2].raw == "(") {
    if (std::optional<NameRead> symbol = symbol_name(p - 1, value)) {
      symbol->first = p - 2;
      return done(*symbol);
    }
    return done(r);
  }
  // "t1 (end of primary): 1.5 years": the symbol, then a note in brackets
  // in the words of its own meaning.
  if (tokens_[p].raw == ")") {
    std::size_t open = p;
    while (open > 0 && !tokens_[open].line_start && tokens_[open - 1].raw != "(" && tokens_[open - 1].raw != ")") --open;
    if (open >= 2 && open < p && tokens_[open - 1].raw == "(" && !tokens_[open - 1].line_start) {
      std::optional<NameRead> symbol = symbol_name(open - 2, value);
      if (symbol && symbol->kind == NameRead::Kind::input && symbol->first == open - 2) {
        const QuantityNames& own = inputs_[symbol->inputs.front()];
        bool noted = false;
        bool all_own = true;
        for (std::size_t k = open; k < p && all_own; ++k) {
          if (tokens_[k].kind != TokenKind::word) {
            all_own = false;
          } else if (!one_of(tokens_[k].text, kDeterminers) && !one_of(tokens_[k].text, kNameConnectors)) {
            const std::vector<std::string> forms = word_forms(tokens_[k]);
            all_own = std::all_of(forms.begin(), forms.end(), [&](const std::string& f) { return own.own.contains(f); });
            noted = noted || !forms.empty();
          }
        }
        if (noted && all_own) {
          symbol->last = p;
          return done(*symbol);
        }
      }
    }
  }
  if (is_word(tokens_[p], "to")) return done(ordered_name(p));
  if (std::optional<NameRead> symbol = symbol_name(p, value)) return done(*symbol);
  // "Water flows at 3 m3/s", "a strip load applies 180 kPa": a verb right
  // before the value names nothing.
  if (tokens_[p].kind == TokenKind::word && is_verb_word(tokens_[p].text) && !known_word(p) && !model_word(p) &&
      !is_generic_or_list_word(normalize_word(tokens_[p].text)) && !is_stop_word(normalize_word(tokens_[p].text)))
    return done(r);
  // "reaches the end of primary consolidation after 2 years": a time after
  // the event the meaning of an input of time places it at ("time at the
  // end of primary consolidation").
  if (is_word(tokens_[p], "after") && p > 0 && !tokens_[p].line_start) {
    std::size_t q = p;
    while (q > 0 && !tokens_[q].line_start &&
           (name_word(q - 1) || (tokens_[q - 1].kind == TokenKind::word && (one_of(tokens_[q - 1].text, kNameConnectors) ||
                                                                            one_of(tokens_[q - 1].text, kDeterminers)))))
      --q;
    while (q < p && tokens_[q].kind == TokenKind::word &&
           (one_of(tokens_[q].text, kNameConnectors) || one_of(tokens_[q].text, kDeterminers)))
      ++q;
    if (q < p) {
      NameRead event = read_words(q, p - 1);
      if (names_an_input(event)) {
        std::erase_if(event.inputs, [&](std::size_t c) { return capability_.inputs[c].kind != "time"; });
        if (event.inputs.size() == 1) {
          event.kind = NameRead::Kind::input;
          event.last = p;
          return done(event);
        }
      }
    }
  }
  if (!name_word(p)) return done(r);
  // "the stress increase at a depth of 2 m": after "of", the value is the
  // nearest name's, never joined with a name before it.
  const bool nearest = s + 1 == value && is_word(tokens_[s], "of");
  constexpr std::size_t kNameLimit = 8;
  std::size_t q = p;
  for (std::size_t steps = 0; q > 0 && !tokens_[q].line_start && steps < kNameLimit; ++steps) {
    const std::size_t k = q - 1;
    if (name_word(k)) {
      q = k;
      continue;
    }
    const bool determiner = tokens_[k].kind == TokenKind::word && one_of(tokens_[k].text, kDeterminers);
    // A connector joins two parts of a name, the first a word the
    // capability names something with ("elevation at the station"), never
    // a verb ("founded at a depth").
    // ("a bridge of area 22 m^2": a thing the capability is not about owns
    // the name, and makes it another quantity's.)
    // "the drawdown in the nearer well": "in" joins the name to the
    // capability's thing it is said of.
    const auto in_thing = [&](std::size_t at) {
      if (!is_word(tokens_[at], "in")) return false;
      bool any = false;
      for (std::size_t j = at + 1; j <= p; ++j) {
        if (tokens_[j].kind != TokenKind::word || one_of(tokens_[j].text, kDeterminers)) continue;
        for (const std::string& f : word_forms(tokens_[j])) {
          if (!names_->thing_words.contains(f)) return false;
          any = true;
        }
      }
      return any;
    };
    const auto connector = [&](std::size_t at) {
      return !nearest && at > 0 && tokens_[at].kind == TokenKind::word &&
             (one_of(tokens_[at].text, kNameConnectors) || in_thing(at)) && !tokens_[at].line_start &&
             name_word(at - 1) && !tokens_[at - 1].line_start;
    };
    // "the width of the channel": a determiner after a connector goes on
    // with the name before it; any other opens the name.
    if (determiner && k > 0 && connector(k - 1) && !tokens_[k].line_start) {
      q = k - 2;
      continue;
    }
    if (determiner) {
      q = k;
      break;
    }
    if (connector(k)) {
      q = k - 1;
      continue;
    }
    break;
  }
  // "the drawdowns at those times = [..]": the words after "at those" point
  // back to another statement; the name is the one before them.
  if (q >= 3 && !tokens_[q].line_start && tokens_[q - 1].kind == TokenKind::word &&
      (tokens_[q - 1].text == "those" || tokens_[q - 1].text == "these") && tokens_[q - 2].kind == TokenKind::word &&
      one_of(tokens_[q - 2].text, kNamePrepositions) && name_word(q - 3)) {
    std::size_t head = q - 3;
    while (head > 0 && !tokens_[head].line_start && name_word(head - 1)) --head;
    return done(read_words(head, q - 3));
  }
  r = read_words(q, p);
  // "Offsets at 10 m intervals are 2.5, 3.8, ..": the words after the
  // value of a phrase of place name that value; the subject before the
  // phrase names this one.
  if (q >= 3 && !tokens_[q].line_start && (in_value(q - 1) || is_value_token(tokens_[q - 1]))) {
    const std::size_t v0 = in_value(q - 1) ? value_of_[q - 1] : q - 1;
    // ("at a 10 m interval": with its article.)
    std::size_t at = v0 >= 1 ? v0 - 1 : 0;
    if (at >= 1 && tokens_[at].kind == TokenKind::word && one_of(tokens_[at].text, kDeterminers) &&
        !tokens_[at].line_start)
      --at;
    if (at >= 1 && is_word(tokens_[at], "at") && !tokens_[v0].line_start && !tokens_[at].line_start &&
        !tokens_[at + 1].line_start && name_word(at - 1)) {
      std::size_t head = at - 1;
      while (head > 0 && !tokens_[head].line_start && name_word(head - 1)) --head;
      const NameRead subject = read_words(head, at - 1);
      if (subject.kind == NameRead::Kind::input) return done(subject);
      // "Offsets to the boundary at a 10 m interval are ..": the subject
      // before its own phrase of place, where that phrase names no one
      // input.
      std::size_t lead = head;
      if (lead >= 1 && !tokens_[lead].line_start && tokens_[lead - 1].kind == TokenKind::word &&
          one_of(tokens_[lead - 1].text, kDeterminers))
        --lead;
      if (lead >= 2 && !tokens_[lead].line_start && tokens_[lead - 1].kind == TokenKind::word &&
          one_of(tokens_[lead - 1].text, kPlaces) && tokens_[lead - 1].text != "at" && !tokens_[lead - 1].line_start &&
          name_word(lead - 2)) {
        std::size_t first = lead - 2;
        while (first > 0 && !tokens_[first].line_start && name_word(first - 1)) --first;
        const NameRead owner = read_words(first, lead - 2);
        if (owner.kind == NameRead::Kind::input) return done(owner);
      }
      if (names_an_input(subject)) return done(subject);
    }
  }
  // "a coefficient of discharge of 0.59": a name that is an input's whole
  // name stays the input's, though "discharge" alone is a result's.
  if (nearest && !names_an_input(r) && q >= 2 && !tokens_[q].line_start && is_word(tokens_[q - 1], "of") &&
      !tokens_[q - 1].line_start && name_word(q - 2)) {
    std::size_t head = q - 2;
    while (head > 0 && !tokens_[head].line_start && name_word(head - 1)) --head;
    const NameRead whole = read_words(head, p);
    if (whole.kind == NameRead::Kind::input && whole.whole >= 2) return done(whole);
  }
  // "the velocity at a depth of 9 m is wanted": where another quantity is
  // asked, no value of this capability's.
  if (nearest && names_an_input(r))
    if (std::optional<NameRead> asked = place_of_other(q)) return done(*asked);
  // "equivalent conductivity across the layers": a name whose last words
  // say what it belongs to, after a preposition, is read whole where those
  // words alone name no one input.
  if ((r.kind == NameRead::Kind::inputs || r.kind == NameRead::Kind::none) && q >= 2 &&
      tokens_[q].kind == TokenKind::word && one_of(tokens_[q].text, kDeterminers) && !tokens_[q].line_start &&
      tokens_[q - 1].kind == TokenKind::word && one_of(tokens_[q - 1].text, kNamePrepositions) &&
      !one_of(tokens_[q - 1].text, kNameConnectors) && !tokens_[q - 1].line_start && name_word(q - 2)) {
    std::size_t head = q - 2;
    while (head > 0 && !tokens_[head].line_start && name_word(head - 1)) --head;
    const NameRead whole = read_words(head, p);
    if (whole.kind == NameRead::Kind::output || whole.kind == NameRead::Kind::input ||
        (whole.kind == NameRead::Kind::other && whole.shares))
      return done(whole);
  }
  // "the depth before the jump": a place after a word of relation that a
  // result's meaning writes with another ("sequent depth after the jump")
  // names no result; it only says where the name before it is taken.
  if (r.kind == NameRead::Kind::output && q >= 2 && !tokens_[q].line_start && !tokens_[q - 1].line_start &&
      tokens_[q - 1].kind == TokenKind::word && one_of(tokens_[q - 1].text, kNamePrepositions) &&
      !one_of(tokens_[q - 1].text, kNameConnectors) && name_word(q - 2) && other_relation(r.words, q - 1, p)) {
    std::size_t head = q - 2;
    while (head > 0 && !tokens_[head].line_start && name_word(head - 1)) --head;
    const NameRead named = read_words(head, q - 2);
    if (named.kind == NameRead::Kind::input) return done(named);
  }
  // "recharge from rainfall": what a quantity comes from, where it is no
  // thing of the world or of the model, is no part of its name.
  if (r.kind == NameRead::Kind::other && !r.thing && q >= 2 && !tokens_[q].line_start &&
      is_word(tokens_[q - 1], "from") && !tokens_[q - 1].line_start && name_word(q - 2)) {
    bool thing = false;
    for (std::size_t j = q; j <= p; ++j)
      for (const std::string& f : word_forms(tokens_[j]))
        thing = thing || facts(f).things != 0 || facts(f).other;
    std::size_t head = q - 2;
    while (head > 0 && !tokens_[head].line_start && name_word(head - 1)) --head;
    if (!thing) {
      const NameRead source = read_words(head, q - 2);
      if (source.kind == NameRead::Kind::input) return done(source);
    }
  }
  // "slope used to be", "flow length capped at": words after an input's
  // name that are no words of a name stand between it and the value.
  if (r.kind == NameRead::Kind::other && !known_word(p)) {
    for (std::size_t end = p; end-- > q;) {
      if (known_word(end)) {
        const NameRead head = read_words(q, end);
        if (head.kind == NameRead::Kind::input || head.kind == NameRead::Kind::inputs) return done(NameRead{});
        break;
      }
    }
  }
  // A title at the start of a line before the name, with no mark between
  // ("Manning discharge rectangular channel width 3 m").
  // (What stands before it is the title's too: its words, and the words
  // that join them, "liquid limit from cup tests blows = [..]".)
  bool opens_text = tokens_[q].line_start;
  for (std::size_t k = q; !opens_text; --k) {
    if (k == 0 || tokens_[k].line_start) {
      opens_text = true;
    } else {
      const Token& t = tokens_[k - 1];
      if (!(t.kind == TokenKind::word && (is_stop_word(t.text) || title_word(t)))) break;
    }
  }
  if (opens_text && (r.kind == NameRead::Kind::other || r.kind == NameRead::Kind::none) && !r.model_name) {
    // Never a title word cut off a whole name of the model ("Froude number
    // with critical depth": "critical" is no title word there).
    const std::size_t whole = longest_model_name(q, p);
    // (A word of the capability's things is no title word there: "storm
    // duration" is the storm's, no interval's.)
    // (Within the title it is one: "strip footing bearing capacity
    // cohesion 0 kPa".)
    const auto title_only = [&](std::size_t k) {
      if (!title_word(tokens_[k])) return false;
      if (k + 1 < p && title_word(tokens_[k + 1])) return true;
      const std::vector<std::string> forms = word_forms(tokens_[k]);
      return std::none_of(forms.begin(), forms.end(), [&](const std::string& f) { return names_->thing_words.contains(f); });
    };
    for (std::size_t from = q + 1; from <= p && title_only(from - 1); ++from) {
      if (std::max(longest_model_name(q, from - 1), longest_model_name(from, p)) < whole) continue;
      const NameRead rest = read_words(from, p);
      if (rest.kind == NameRead::Kind::input || rest.kind == NameRead::Kind::inputs ||
          rest.kind == NameRead::Kind::output)
        return done(rest);
    }
  }
  return done(r);
}

std::optional<Stray> StatementShape::thing_of_another(std::size_t first, std::size_t last) const {
  // The thing is its last word ("rectangular concrete channel"): a thing of
  // the model or the world this capability is not about, and no kind of
  // one it is ("a sewer" is a pipe), is another quantity's.
  if (last < first || last >= tokens_.size() || tokens_[last].kind != TokenKind::word) return std::nullopt;
  if (word_forms(tokens_[last]).empty() || object_here(last)) return std::nullopt;
  // Only a noun names a thing ("throughout" does not); a word English does
  // not know may.
  const WordUse use = word_use(without_apostrophes(tokens_[last].text));
  if (use.known() && !use.is_noun()) return std::nullopt;
  return Stray{first, last};
}

// The words of the thing a measure word measures, right after it: "wide
// rectangular concrete channel", "high retaining wall".
// "an orifice of 50 mm diameter discharges water": the verb of the clause
// of a name or a thing, in "-s" before what it takes, though a quantity's
// noun too.
// ("a 2 m wide footing supporting the load": so is a participle in "-ing"
// English uses mostly as the verb, before what it takes.)
bool verb_of_clause(std::span<const Token> t, std::size_t k) {
  const WordUse u = word_use(t[k].text);
  if (!u.is_verb() || !u.verb_inflection || k + 1 >= t.size() || t[k + 1].line_start) return false;
  if (u.participle && !(u.gerund && reads_as_verb(t[k].text))) return false;
  const Token& n = t[k + 1];
  return is_value_token(n) || (n.kind == TokenKind::word && (one_of(n.text, kDeterminers) || word_use(n.text).substance));
}

std::size_t StatementShape::thing_end(std::size_t at) const {
  std::size_t j = at;
  while (j + 1 < tokens_.size() && !tokens_[j + 1].line_start && name_word(j + 1) &&
         !names_next_statement(tokens_, tokens_.size(), j + 1) && !verb_of_clause(tokens_, j + 1))
    ++j;
  // "a 4 m thick layer of normally consolidated clay": what the thing is
  // of, where that is a thing of the capability, is of its phrase still.
  constexpr std::size_t kOfLimit = 5;
  if (j > at && j + 2 < tokens_.size() && is_word(tokens_[j + 1], "of") && !tokens_[j + 1].line_start)
    for (std::size_t k = j + 2; k < tokens_.size() && k <= j + 1 + kOfLimit && !tokens_[k].line_start &&
                                tokens_[k].kind == TokenKind::word && !one_of(tokens_[k].text, kConjunctions);
         ++k) {
      const std::vector<std::string> forms = word_forms(tokens_[k]);
      if (!forms.empty() && things_named(forms.back()) != 0) return k;
      // (Only through the words that say what kind it is: "normally
      // consolidated", "soft"; never another noun or a verb's clause.)
      const WordUse u = word_use(tokens_[k].text);
      if (reads_as_noun(tokens_[k].text) || (u.verb_inflection && !u.participle) || !u.known()) break;
    }
  return j;
}

// The input a measure word names ("3 m wide": a width), by what it
// measures where the capability has several ("3 m wide crest").
NameRead StatementShape::measured_name(std::size_t k) const {
  NameRead r;
  r.first = k;
  r.last = thing_end(measure_end(k));
  // ("in diameter": the noun itself.)
  const std::optional<std::string_view> noun = measure_noun_in(k);
  const Measure in_noun{"in", {noun ? *noun : std::string_view(), ""}};
  const auto found = std::find_if(std::begin(kMeasures), std::end(kMeasures),
                                  [&](const Measure& x) { return x.word == tokens_[k].text; });
  if (!noun && found == std::end(kMeasures)) return r;
  const Measure* m = noun ? &in_noun : &*found;
  // "a 30 m long pipe" on a weir: the length of another thing; so is "a
  // footing 1.2 m deep" on a channel, the thing before the value.
  std::optional<Stray> other;
  if (r.last > measure_end(k)) {
    other = thing_of_another(measure_end(k) + 1, r.last);
  } else if (k >= 2 && in_value(k - 1)) {
    const std::size_t value = value_of_[k - 1];
    if (value > 0 && value < tokens_.size() && !tokens_[value].line_start && tokens_[value - 1].kind == TokenKind::word &&
        !word_forms(tokens_[value - 1]).empty() && value >= 2 && tokens_[value - 2].kind == TokenKind::word &&
        one_of(tokens_[value - 2].text, kDeterminers))
      other = thing_of_another(value - 1, value - 1);
  }
  if (other) {
    r.kind = NameRead::Kind::other;
    r.words = written(other->first, other->last);
    return r;
  }
  // The measure's noun in the input's meaning, one or many ("layer
  // thicknesses" are what "[3, 6] m thick" states).
  const auto measures = [&](std::size_t c, std::string_view n) {
    if (inputs_[c].own.contains(n)) return true;
    const bool sibilant = n.ends_with("s") || n.ends_with("x") || n.ends_with("ch") || n.ends_with("sh");
    return inputs_[c].list && inputs_[c].own.contains(normalize_word(std::string(n) + (sibilant ? "es" : "s")));
  };
  for (std::size_t c = 0; c < inputs_.size(); ++c)
    for (std::string_view n : m->names)
      if (!n.empty() && measures(c, n)) {
        r.inputs.push_back(c);
        break;
      }
  // "A thick clay layer 12 m deep": where no input measures a depth, "deep"
  // right after the noun of the thing says how far down it extends, its
  // thickness. (A layer that lies somewhere is written with "at" or
  // "below" before the value, and names none of its inputs.)
  if (r.inputs.empty() && m->word == "deep" && r.last == measure_end(k) && k >= 2 && in_value(k - 1)) {
    const std::size_t value = value_of_[k - 1];
    const auto thick = std::find_if(std::begin(kMeasures), std::end(kMeasures),
                                    [](const Measure& x) { return x.word == "thick"; });
    if (value > 0 && !tokens_[value].line_start)
      if (const std::optional<Stray> thing = noun_phrase_before(value, false))
        for (std::size_t c = 0; c < inputs_.size(); ++c)
          if (measures(c, thick->names[0]) && fit_phrase(inputs_[c], thing->first, thing->last) == Fit::own)
            r.inputs.push_back(c);
  }
  if (r.inputs.size() > 1) {
    std::vector<std::size_t> named;
    for (std::size_t c : r.inputs)
      for (std::size_t j = measure_end(k) + 1; j <= r.last; ++j) {
        const std::vector<std::string> forms = word_forms(tokens_[j]);
        if (std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return inputs_[c].own.contains(f); })) {
          named.push_back(c);
          break;
        }
      }
    if (named.size() == 1) r.inputs = named;
  }
  if (!r.inputs.empty()) {
    r.kind = r.inputs.size() == 1 ? NameRead::Kind::input : NameRead::Kind::inputs;
    r.hits = 1;
  }
  return r;
}

NameRead StatementShape::name_after(std::size_t last) const {
  std::size_t k = last + 1;
  if (k >= tokens_.size() || tokens_[k].line_start || tokens_[k].kind != TokenKind::word) return {};
  if (measure_at(k)) return measured_name(k);
  // "0.6 m of head", "0.6 m of the head".
  if (is_word(tokens_[k], "of")) {
    ++k;
    if (k < tokens_.size() && tokens_[k].kind == TokenKind::word && one_of(tokens_[k].text, kDeterminers)) ++k;
  }
  if (k >= tokens_.size() || tokens_[k].line_start || !name_word(k) || names_next_statement(tokens_, tokens_.size(), k))
    return {};
  // A name holds a few words: a run of them ("m m m ...") is read no
  // further, so that the reading stays linear in its length.
  constexpr std::size_t kNameWordLimit = 8;
  std::size_t e = k;
  for (;;) {
    if (e + 1 < tokens_.size() && e + 1 < k + kNameWordLimit && !tokens_[e + 1].line_start && name_word(e + 1) &&
        !names_next_statement(tokens_, tokens_.size(), e + 1) && !verb_of_clause(tokens_, e + 1)) {
      ++e;
      continue;
    }
    // "a 10 % risk of exceedance": the name goes on after "of".
    std::size_t j = e + 1;
    if (j + 1 < tokens_.size() && is_word(tokens_[j], "of") && !tokens_[j + 1].line_start) {
      ++j;
      if (tokens_[j].kind == TokenKind::word && one_of(tokens_[j].text, kDeterminers)) ++j;
      if (j < tokens_.size() && !tokens_[j].line_start && name_word(j) && known_word(j) &&
          !names_next_statement(tokens_, tokens_.size(), j)) {
        e = j;
        continue;
      }
    }
    break;
  }
  // The name runs to the last word that names something ("2 end
  // contractions", "a 5 % risk over"): a name is read as long as it reads.
  for (std::size_t end = e + 1; end-- > k;) {
    const NameRead r = read_words(k, end);
    if (r.kind == NameRead::Kind::input || r.kind == NameRead::Kind::inputs) return r;
    if (end == k) return r;
  }
  return {};
}

bool StatementShape::opens_phrase(std::size_t value) const {
  if (value == 0 || tokens_[value].line_start) return true;
  // "the infiltration after 1 hour of ponding": a span of time after a
  // word of relation is a phrase of its own, named after it.
  if (tokens_[value - 1].kind == TokenKind::word && one_of(tokens_[value - 1].text, kNamePrepositions) &&
      !one_of(tokens_[value - 1].text, kNameConnectors) && span_of_time(value))
    return true;
  // "gives only 5 % risk": past an adverb that is no noun or verb.
  std::size_t at = value - 1;
  while (at > 0 && !tokens_[at].line_start && tokens_[at].kind == TokenKind::word) {
    const WordUse u = word_use(tokens_[at].text);
    if (!(u.adverb != WordUse::kNone && !u.is_noun() && !u.is_verb())) break;
    --at;
  }
  if (at != value - 1) return opens_phrase(at + 1);
  const Token& lead = tokens_[value - 1];
  if (lead.kind == TokenKind::symbol) return ends_clause(lead) || lead.raw == "(" || lead.raw == ":";
  // "30, 42, 38 m2 at 15 m spacing": "at" right after a value, the next
  // value named after it.
  // So does "at" after a participle that names nothing ("offsets taken at
  // 10 m intervals").
  // (Never where the word after it names the next value: "laid at 1 in
  // 300 flows 0.35 m deep".)
  const auto named_after = [&] {
    const std::size_t next = value_end(value) + 1;
    return next < tokens_.size() && tokens_[next].kind == TokenKind::word && !tokens_[next].line_start &&
           !word_use(tokens_[next].text).is_verb() && !(next + 1 < tokens_.size() && is_value_token(tokens_[next + 1]));
  };
  const auto noun_after = [&] {
    const std::size_t next = value_end(value) + 1;
    return next < tokens_.size() && tokens_[next].kind == TokenKind::word && !tokens_[next].line_start &&
           reads_as_noun(tokens_[next].text) && !reads_as_verb(tokens_[next].text) &&
           !(next + 1 < tokens_.size() && is_value_token(tokens_[next + 1]));
  };
  // So does "at" after the noun a phrase ends on or a clause mark, the
  // value named after it ("a 650 m flow path at 3.5% slope").
  // (So does "over": "12 mm over 1 h intervals".)
  if (lead.kind == TokenKind::word && value >= 2 && !lead.line_start &&
      (lead.text == "at" || (lead.text == "over" && (in_value(value - 2) || is_value_token(tokens_[value - 2])))) &&
      (in_value(value - 2) || is_value_token(tokens_[value - 2]) ||
       (tokens_[value - 2].kind == TokenKind::word && word_use(tokens_[value - 2].text).participle &&
        reads_as_verb(tokens_[value - 2].text) && !known_word(value - 2) && named_after()) ||
       (((tokens_[value - 2].kind == TokenKind::word && reads_as_noun(tokens_[value - 2].text) &&
          !reads_as_verb(tokens_[value - 2].text)) ||
         (tokens_[value - 2].kind == TokenKind::symbol && ends_clause(tokens_[value - 2]))) &&
        noun_after())))
    return true;
  // "a 40-year-old 400 mm diameter main": after a number glued to words,
  // an adjective of its own.
  if (lead.kind == TokenKind::number && std::any_of(lead.raw.begin(), lead.raw.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      }))
    return opens_phrase(value - 1);
  // "reaches 50 % consolidation": the value after a verb, named after it.
  // (A verb of the capability's title is one too: "to reach 50 %
  // consolidation"; a word an input is named with is no verb there.)
  return lead.kind == TokenKind::word &&
         (one_of(lead.text, kPhraseLeads) ||
          (reads_as_verb(lead.text) && (!known_word(value - 1) || (!input_word(value - 1) && title_word(lead)))));
}

bool StatementShape::span_of_time(std::size_t value) const {
  if (value >= tokens_.size() || tokens_[value].kind != TokenKind::number) return false;
  const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), value);
  if (!unit) return false;
  Dimension time;
  time.exp[static_cast<std::size_t>(BaseDim::Time)] = Rational64{1, 1};
  return unit->unit.dimension == time;
}

// "a pipe of 900 mm diameter": the value's only link is "of".
bool StatementShape::of_link(std::size_t value) const {
  return value > 0 && link_start(tokens_, value) == value - 1 && is_word(tokens_[value - 1], "of");
}

std::optional<Stray> StatementShape::noun_phrase_before(std::size_t end, bool subject) const {
  // Before "is" or "has", a noun is one of the phrase though English uses
  // it more as a verb ("the fill is 3 m thick").
  const auto noun = [&](std::size_t k) {
    const Token& t = tokens_[k];
    if (name_word(k)) return true;
    return t.kind == TokenKind::word && !in_value(k) && !is_stop_word(t.text) && !one_of(t.text, kDeterminers) &&
           !one_of(t.text, kNamePrepositions) && !one_of(t.text, kConjunctions) && word_use(t.text).is_noun();
  };
  // "the sand above it is", "the sand above the clay is": the phrase is
  // the one before the preposition, whose object the nearer words are.
  const auto preposition = [&](std::size_t k) {
    return tokens_[k].kind == TokenKind::word && !tokens_[k].line_start &&
           (one_of(tokens_[k].text, kNamePrepositions) || one_of(tokens_[k].text, kRelations));
  };
  if (subject && end >= 2 && tokens_[end - 1].kind == TokenKind::word && is_stop_word(tokens_[end - 1].text) &&
      !one_of(tokens_[end - 1].text, kDeterminers) && preposition(end - 2) && !tokens_[end - 1].line_start)
    return noun_phrase_before(end - 2, subject);
  // "the fill above is", "the sand below has": a word of place after the
  // noun, with no object, says where the thing lies.
  if (subject && end >= 2 && !tokens_[end - 1].line_start && tokens_[end - 1].kind == TokenKind::word &&
      (one_of(tokens_[end - 1].text, kRelations) || one_of(tokens_[end - 1].text, kPlaces)) &&
      !one_of(tokens_[end - 1].text, kPositions) && noun(end - 2))
    return noun_phrase_before(end - 1, subject);
  std::size_t first = end;
  while (first > 0 && !tokens_[first].line_start && noun(first - 1) && !one_of(tokens_[first - 1].text, kDeterminers))
    --first;
  if (first == end) return std::nullopt;
  if (subject) {
    std::size_t k = first;
    if (k > 0 && !tokens_[k].line_start && one_of(tokens_[k - 1].text, kDeterminers)) --k;
    if (k > 0 && !tokens_[k].line_start && preposition(k - 1) && tokens_[k - 1].text != "of")
      if (const std::optional<Stray> before = noun_phrase_before(k - 1, subject)) return before;
    // "an orifice in the side of the tank has": the part of a thing after a
    // preposition says where the phrase before it stands.
    if (k > 1 && !tokens_[k].line_start && is_word(tokens_[k - 1], "of") && !tokens_[k - 1].line_start &&
        tokens_[k - 2].kind == TokenKind::word && names_->thing_parts.contains(without_apostrophes(tokens_[k - 2].text))) {
      std::size_t j = k - 2;
      if (j > 0 && !tokens_[j].line_start && one_of(tokens_[j - 1].text, kDeterminers)) --j;
      if (j > 0 && !tokens_[j].line_start && preposition(j - 1) && tokens_[j - 1].text != "of")
        if (const std::optional<Stray> before = noun_phrase_before(j - 1, subject)) return before;
    }
  }
  // Whole only where it opens its phrase: after a determiner, a clause's
  // mark or "and", or at the start ("a soil sampled at 4 m depth has" is
  // no depth's).
  const auto opens_at = [&](std::size_t at) {
    if (at == 0 || tokens_[at].line_start) return true;
    const Token& t = tokens_[at - 1];
    return (t.kind == TokenKind::word && (one_of(t.text, kDeterminers) || t.text == "and")) ||
           (t.kind == TokenKind::symbol && (ends_clause(t) || t.raw == ":"));
  };
  // ("a 50 mm orifice in a tank has": a size before the noun is of its
  // phrase, where a determiner opens it; "a soil sampled at 4 m depth"
  // opens none.)
  const bool sized = in_value(first - 1) && opens_at(value_of_[first - 1]);
  if (!opens_at(first) && !sized) return std::nullopt;
  return Stray{first, end - 1};
}

std::optional<Stray> StatementShape::subject_of(std::size_t value, std::size_t last, const NameRead& name) const {
  // Named by the measure word after it: the thing that word qualifies ("a
  // 3 m wide road"), or the words before the value ("the road is 7 m
  // wide", "a canal 4.5 m wide").
  if (name.first == last + 1 && measure_at(last + 1)) {
    const std::size_t k = last + 1;
    const std::size_t end = thing_end(measure_end(k));
    if (end > measure_end(k)) return Stray{measure_end(k) + 1, end};
    if (value == 0 || tokens_[value].line_start) return std::nullopt;
    const std::size_t s = link_start(tokens_, value);
    if (s < value && !std::all_of(tokens_.begin() + static_cast<std::ptrdiff_t>(s),
                                  tokens_.begin() + static_cast<std::ptrdiff_t>(value),
                                  [](const Token& t) { return t.kind == TokenKind::word && one_of(t.text, kBe); }))
      return std::nullopt;
    if (s == 0 || tokens_[s].line_start) return std::nullopt;
    return noun_phrase_before(s, s < value);
  }
  // Named after it, before the thing it measures: "a 900 mm diameter
  // sewer", "a 0.5 m diameter highway".
  if (name.first > last) {
    const std::size_t end = thing_end(name.last);
    if (end > name.last) return Stray{name.last + 1, end};
    return std::nullopt;
  }
  // Named before it, after what its thing is or has: "the water table is
  // at a depth of 2 m", "the tank has a diameter of 1.5 m".
  if (name.last >= value || name.first == 0 || tokens_[name.first].line_start) return std::nullopt;
  std::size_t k = name.first;
  if (!one_of(tokens_[k].text, kDeterminers) && k > 0 && !tokens_[k].line_start &&
      tokens_[k - 1].kind == TokenKind::word && one_of(tokens_[k - 1].text, kDeterminers))
    --k;
  if (k == 0 || tokens_[k].line_start || tokens_[k - 1].kind != TokenKind::word) return std::nullopt;
  const std::string& verb = tokens_[k - 1].text;
  std::size_t end = k - 1;  // the verb's position: the phrase ends before it
  if (verb == "at" && end > 0 && !tokens_[end].line_start && tokens_[end - 1].kind == TokenKind::word &&
      one_of(tokens_[end - 1].text, kBe)) {
    --end;
  } else if (!(verb == "has" || verb == "have" || verb == "had")) {
    return std::nullopt;
  }
  if (end == 0 || tokens_[end].line_start) return std::nullopt;
  return noun_phrase_before(end, true);
}

NameRead StatementShape::judge_things(NameRead name, std::size_t value, std::size_t last) const {
  if (!names_an_input(name)) return name;
  const std::optional<Stray> subject = subject_of(value, last, name);
  if (!subject) return name;
  std::vector<std::size_t> kept;
  for (std::size_t c : name.inputs) {
    const Fit f = fit_phrase(inputs_[c], subject->first, subject->last);
    if (f == Fit::own || f == Fit::none) kept.push_back(c);
  }
  if (kept.size() == name.inputs.size()) return name;
  if (!kept.empty()) {
    name.inputs = std::move(kept);
    name.kind = name.inputs.size() == 1 ? NameRead::Kind::input : NameRead::Kind::inputs;
    return name;
  }
  NameRead other;
  other.kind = NameRead::Kind::other;
  other.thing = true;
  other.shares = true;
  other.first = subject->first;
  other.last = subject->last;
  other.words = written(subject->first, subject->last);
  return other;
}

NameRead StatementShape::judge_in_turn(std::size_t value) const {
  const std::optional<InTurn> turn = in_turn(value);
  // The name: the measure after the last value ("are 0.9 m and 1.4 m
  // deep"), or the name before the first ("have widths of 4 m and 2 m").
  std::size_t first = value;
  while (first > 0 && (in_value(first - 1) || tokens_[first - 1].raw == "," || is_word(tokens_[first - 1], "and") ||
                       is_value_token(tokens_[first - 1])) &&
         first > turn->thing.last + 1)
    --first;
  while (first < tokens_.size() && !is_value_token(tokens_[first])) ++first;
  NameRead name = turn->measure != 0 ? measured_name(turn->measure) : name_before(first);
  if (!names_an_input(name)) return name;
  std::vector<std::size_t> kept;
  for (std::size_t c : name.inputs) {
    const Fit f = fit_phrase(inputs_[c], turn->thing.first, turn->thing.last);
    if (f == Fit::own || f == Fit::none) kept.push_back(c);
  }
  if (!kept.empty()) {
    name.inputs = std::move(kept);
    name.kind = name.inputs.size() == 1 ? NameRead::Kind::input : NameRead::Kind::inputs;
    return name;
  }
  NameRead other;
  other.kind = NameRead::Kind::other;
  other.thing = true;
  other.shares = true;
  other.first = turn->thing.first;
  other.last = turn->thing.last;
  other.words = written(turn->thing.first, turn->thing.last);
  return other;
}

NameRead StatementShape::name_of(std::size_t value, std::size_t last) const {
  if (value < of_.size() && of_[value] && of_[value]->first == last) return of_[value]->second;
  NameRead name = in_turn(value) ? judge_in_turn(value) : judge_things(name_of_value(value, last), value, last);
  if (value < of_.size()) of_[value] = std::pair(last, name);
  return name;
}

NameRead StatementShape::name_of_value(std::size_t value, std::size_t last) const {
  // "a rectangular channel 4 m wide": the measure word names it, whatever
  // the words before are.
  if (measure_at(last + 1)) {
    NameRead m = measured_name(last + 1);
    if (m.names_something()) return m;
    // "the wall is 0.4 m thick": a measure no input is (a thickness, where
    // the wall's input is its height), unless an input is named before it
    // by its own words ("head 3 m deep").
    if (const NameRead before = name_before(value); names_an_input(before) && !before.thing_only) return before;
    m.kind = NameRead::Kind::other;
    m.shares = true;
    m.words = tokens_[last + 1].raw;
    return m;
  }
  const NameRead before = name_before(value);
  // "elevation at station 1450 m?": a result asked at a place an input
  // names, the value written right after that name: the place's value.
  if (before.kind == NameRead::Kind::output && link_start(tokens_, value) == value && before.last + 1 == value)
    for (std::size_t k = before.first; k < before.last; ++k)
      if (is_word(tokens_[k], "at") && !tokens_[k + 1].line_start) {
        std::size_t place = k + 1;
        if (tokens_[place].kind == TokenKind::word && one_of(tokens_[place].text, kDeterminers)) ++place;
        if (place > before.last) break;
        const NameRead at = read_words(place, before.last);
        if (at.kind == NameRead::Kind::input) return at;
        break;
      }
  // "infiltration after 2 h of ponding": a value in a phrase saying when,
  // named after it by an input's own words, is that input's whatever the
  // words before the phrase name.
  if (value >= 1 && is_word(tokens_[value - 1], "after") && !tokens_[value].line_start)
    if (const NameRead after = name_after(last); after.kind == NameRead::Kind::input && !after.thing_only) return after;
  // "a culvert of 1.2 m diameter": the measure named after the value says
  // which of the thing's quantities it is.
  if (before.thing_only && (opens_phrase(value) || of_link(value))) {
    const NameRead after = name_after(last);
    if (names_an_input(after)) return after;
  }
  // "Offsets at 10 m intervals are ..": a value in a phrase of place within
  // the subject of a statement is named after it.
  // (Never a place itself: "the head at 14 m upstream is 0.3 m", though an
  // input is named "upstream".)
  if (value >= 1 && is_word(tokens_[value - 1], "at") && !tokens_[value - 1].line_start && !place_of_next(value)) {
    const NameRead after = name_after(last);
    // ("a 650 m flow path at 3.5% slope": a phrase of its own.)
    if (names_an_input(after) && opens_phrase(value) && !stray_after_name(after.last)) return after;
    if (names_an_input(after)) {
      constexpr std::size_t kLinkLimit = 4;
      for (std::size_t j = after.last + 2; j < tokens_.size() && j <= after.last + kLinkLimit; ++j) {
        if (tokens_[j].line_start) break;
        if (!is_value_token(tokens_[j])) continue;
        if (link_start(tokens_, j) == after.last + 1) return after;
        break;
      }
    }
  }
  if (before.names_something()) return before;
  if (opens_phrase(value) || of_link(value)) return name_after(last);
  return before;
}

bool StatementShape::unit_opens_name(std::size_t k) const {
  if (k + 1 >= tokens_.size() || tokens_[k + 1].line_start || !tokens_[k + 1].spaced || !name_word(k + 1))
    return false;
  const std::vector<std::string> unit = word_forms(tokens_[k]);
  const std::vector<std::string> next = word_forms(tokens_[k + 1]);
  if (unit.size() != 1 || next.empty()) return false;
  for (std::size_t c = 0; c < capability_.inputs.size(); ++c) {
    const QuantityNames& n = inputs_[c];
    const auto own = [&](const std::string& f) { return n.own.contains(f); };
    // "C factors": the input's symbol, then a word of its name.
    if (tokens_[k].raw == capability_.inputs[c].symbol && std::all_of(next.begin(), next.end(), own)) return true;
    // "percent passing": the first two words of a name the documented
    // questions give it.
    const auto phrases = documented_phrases_.find(capability_.inputs[c].symbol);
    if (phrases == documented_phrases_.end()) continue;
    for (const std::vector<std::string>& phrase : phrases->second)
      if (phrase.size() >= 2 && phrase[0] == unit.front() && phrase[1] == next.front()) return true;
  }
  return false;
}

bool StatementShape::named_before(std::size_t value, std::size_t input) const {
  return name_before(value).reads(input);
}

bool StatementShape::measured_by(std::size_t last, std::size_t input) const {
  const std::size_t k = last + 1;
  if (!measure_at(k)) return false;
  if (const std::optional<std::string_view> noun = measure_noun_in(k)) return inputs_[input].own.contains(*noun);
  for (const Measure& m : kMeasures)
    if (m.word == tokens_[k].text)
      for (std::string_view n : m.names)
        if (!n.empty() && inputs_[input].own.contains(n)) return true;
  return false;
}

bool StatementShape::named_by_thing_only(std::size_t value, std::size_t last) const {
  const NameRead name = name_of(value, last);
  if (!name.names_something() || name.first > name.last) return false;
  bool thing = false;
  for (std::size_t k = name.first; k <= name.last && k < tokens_.size(); ++k) {
    const Token& t = tokens_[k];
    if (t.kind != TokenKind::word) return false;
    if (one_of(t.text, kDeterminers) || is_stop_word(t.text)) continue;
    const std::vector<std::string> forms = word_forms(t);
    if (!std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return names_->thing_words.contains(f); }))
      return false;
    thing = true;
  }
  return thing;
}

bool StatementShape::sizes_thing(std::size_t last, std::size_t input) const {
  const std::size_t k = last + 1;
  if (k >= tokens_.size() || tokens_[k].kind != TokenKind::word || tokens_[k].line_start || input >= inputs_.size())
    return false;
  const std::vector<std::string> forms = word_forms(tokens_[k]);
  const auto of_thing = [&](const QuantityNames& n) {
    return std::any_of(forms.begin(), forms.end(), [&](const std::string& f) {
      return own_thing_head(n, f);
    });
  };
  const auto diameter = [](const QuantityNames& n) { return n.measure.contains("diameter"); };
  if (!diameter(inputs_[input]) || !of_thing(inputs_[input])) return false;
  return std::count_if(inputs_.begin(), inputs_.end(), [&](const QuantityNames& n) { return diameter(n) && of_thing(n); }) == 1;
}

bool StatementShape::states(std::size_t value, std::size_t last, std::size_t input) const {
  const NameRead name = name_of(value, last);
  if (!name.reads(input)) return false;
  // Values in turn end where the last of them and its measure end.
  if (const std::optional<InTurn> turn = in_turn(value)) return !stray_after(turn->last);
  // Named after it: no name of an input stands before it with other words
  // between ("recharge mistaken for 300 mm/yr dupuit recharge flow").
  if (name.first > last) return !stray_before_value_first(value) && !stray_after_name(name.last);
  if (!stray_after(last)) return true;
  // "approach velocity 3 m/s", or its name said again after it ("velocity
  // 3 m/s approach"); never its symbol alone, which multiplies ("the
  // plastic limit is 2 PL").
  if (last + 1 < tokens_.size() && multiple_of_quantity(last + 1)) return false;
  const NameRead again = name_after(last);
  return again.reads(input) && !stray_after(again.last);
}

bool StatementShape::states_alone(std::size_t value, std::size_t last, std::size_t input) const {
  return states(value, last, input) && name_of(value, last).kind == NameRead::Kind::input;
}

std::size_t StatementShape::name_hits(std::size_t value, std::size_t input) const {
  const NameRead name = name_before(value);
  return name.reads(input) ? name.hits : 0;
}

bool StatementShape::named_short_of(std::size_t value, std::size_t input) const {
  const NameRead name = name_before(value);
  if (!name.reads(input) || name.whole > 0) return false;
  return longest_model_name(name.first, name.last) >= 2;
}

bool StatementShape::own_thing_head(const QuantityNames& n, const std::string& form) const {
  return names_->thing_heads.contains(form) && !n.measure.contains(form) && fit_forms(n, {form}) == Fit::own;
}

StatementShape::ThingNaming StatementShape::thing_naming(std::size_t value, std::size_t input) const {
  const NameRead name = name_before(value);
  if (!name.reads(input) || input >= inputs_.size()) return ThingNaming::none;
  std::vector<std::string> forms;
  for (std::size_t k = name.first; k <= name.last && k < tokens_.size(); ++k)
    if (tokens_[k].kind == TokenKind::word && !one_of(tokens_[k].text, kDeterminers))
      for (std::string& f : word_forms(tokens_[k])) forms.push_back(std::move(f));
  const QuantityNames& n = inputs_[input];
  std::optional<std::size_t> head;
  for (std::size_t at = 0; at < forms.size(); ++at)
    if (own_thing_head(n, forms[at]))
      head = at;
  if (!head) return ThingNaming::none;
  for (std::size_t at = 0; at < *head; ++at)
    if (!names_->thing_words.contains(forms[at]) && !n.own.contains(forms[at]) && facts(forms[at]).plain &&
        !facts(forms[at]).state && !facts(forms[at]).modifier)  // ("the design crest length": how it stands)
      return ThingNaming::qualified;
  return ThingNaming::listed;
}

bool StatementShape::thing_named_apart(std::size_t value, std::size_t input) const {
  const NameRead name = name_before(value);
  if (!name.reads(input) || input >= inputs_.size()) return false;
  const QuantityNames& n = inputs_[input];
  const auto own_head = [&](const std::string& form) {
    return own_thing_head(n, form);
  };
  std::vector<std::string> heads;
  for (std::size_t k = name.first; k <= name.last && k < tokens_.size(); ++k)
    if (tokens_[k].kind == TokenKind::word)
      for (std::string& f : word_forms(tokens_[k]))
        if (own_head(f)) heads.push_back(std::move(f));
  for (std::size_t k = 0; k < tokens_.size(); ++k) {
    if ((k >= name.first && k <= name.last) || tokens_[k].kind != TokenKind::word) continue;
    for (const std::string& f : word_forms(tokens_[k]))
      if (own_head(f) && std::find(heads.begin(), heads.end(), f) == heads.end()) return true;
  }
  return false;
}

std::string StatementShape::written(std::size_t first, std::size_t last) const {
  std::string out;
  for (std::size_t k = first; k <= last && k < tokens_.size(); ++k) {
    if (k > first && tokens_[k].spaced) out += ' ';
    out += tokens_[k].raw;
  }
  return out;
}

} // namespace zu
