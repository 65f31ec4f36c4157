//===- statement_layout.cpp - How a question lays its statements out: wrapped lines, items, tables, primes ---===//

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

} // namespace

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

namespace {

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
    // (Only where a link follows within a few words: most "in" and ","
    // open no label, and reading a unit costs.)
    const auto link_soon = [&] {
      for (std::size_t k = i + 1; k < t.size() && k <= i + 6 && !t[k].line_start; ++k)
        if (t[k].raw == "=" || t[k].raw == ":") return true;
      return false;
    };
    if (i > 0 && t[i - 1].kind == TokenKind::word && !t[i].line_start &&
        !(i >= 2 && !t[i - 1].line_start && (t[i - 2].kind == TokenKind::number || t[i - 2].kind == TokenKind::list)) &&
        ((t[i].kind == TokenKind::word && t[i].text == "in") || t[i].raw == ",") && link_soon()) {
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

} // namespace zu
