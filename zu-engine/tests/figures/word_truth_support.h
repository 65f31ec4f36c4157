//===- word_truth_support.h - What the word, truth-table and genotype tests share --===//
//
// What the tests of the word, truth-table and genotype figures share: the
// records of their generated expectations (data/word_truth_expected.inc), a
// text input's spec, a small reader of boolean texts that their stand-in
// capabilities compute with, and the support names they use unqualified.
#pragma once

#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/svg_check.h"
#include "figures/sweep_support.h"

namespace zu::figures::testing {

// An input that a capability reads as text.
inline InputSpec text_spec(const std::string& symbol) { return number_spec(symbol, "text"); }

struct ShiftCase {
  std::string in, out;
  std::vector<std::string> labels;
  std::vector<int> shifts;
};

struct SpreadCase {
  std::size_t len, most;
  std::vector<std::size_t> positions;
};

struct TableLayout {
  std::size_t n, columns;
  std::string h, w, top, left, font;
  std::string cell_x, cell_y, cell_w, cell_h;  // the first value of the first result column
};

struct KarnaughLayout {
  std::size_t n;
  std::string size, left;
  std::vector<std::string> column_codes;
  std::vector<std::size_t> index;  // the cell index row by row, column by column
};

#include "figures/data/word_truth_expected.inc"

// "not", "and", "or" (lowest first) over 1, 0, true, false and parentheses,
// with a = 1 and b = 0 style names read from `vars`; nothing when the text
// is not such an expression. Written apart from the figure code's readers.
class BoolText {
 public:
  explicit BoolText(std::string_view s) : s_(s) {}
  std::optional<bool> value() {
    std::optional<bool> v = disjunction();
    skip();
    if (!v || at_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void skip() {
    while (at_ < s_.size() && s_[at_] == ' ') ++at_;
  }
  std::string word() {
    skip();
    std::size_t end = at_;
    while (end < s_.size() && std::isalnum(static_cast<unsigned char>(s_[end]))) ++end;
    return std::string(s_.substr(at_, end - at_));
  }
  bool take(std::string_view w) {
    if (word() != w) return false;
    at_ += w.size();
    return true;
  }
  std::optional<bool> atom() {
    skip();
    if (at_ < s_.size() && s_[at_] == '(') {
      ++at_;
      std::optional<bool> v = disjunction();
      skip();
      if (!v || at_ >= s_.size() || s_[at_] != ')') return std::nullopt;
      ++at_;
      return v;
    }
    if (take("not")) {
      std::optional<bool> v = atom();
      return v ? std::optional<bool>(!*v) : std::nullopt;
    }
    const std::string w = word();
    at_ += w.size();
    if (w == "1" || w == "true") return true;
    if (w == "0" || w == "false") return false;
    return std::nullopt;
  }
  std::optional<bool> conjunction() {
    std::optional<bool> v = atom();
    while (v && take("and")) {
      const std::optional<bool> r = atom();
      if (!r) return std::nullopt;
      v = *v && *r;
    }
    return v;
  }
  std::optional<bool> disjunction() {
    std::optional<bool> v = conjunction();
    while (v && take("or")) {
      const std::optional<bool> r = conjunction();
      if (!r) return std::nullopt;
      v = *v || *r;
    }
    return v;
  }
  std::string_view s_;
  std::size_t at_ = 0;
};

} // namespace zu::figures::testing

namespace zu::figures {

using testing::body_elements;
using testing::counted_budget;
using testing::number_value;
using testing::solved;
using testing::SvgElement;
using testing::text_spec;
using testing::with_class;

} // namespace zu::figures
