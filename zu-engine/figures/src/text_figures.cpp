//===- text_figures.cpp - Figures of word inputs: letter shifts and prefixes --===//

#include "zu/figures/text_figures.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "zu/base/utf8.h"
#include "zu/figures/bar_chart.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/input_coerce.h"
#include "zu/figures/line_chart.h"
#include "zu/figures/svg.h"

namespace zu::figures {

namespace {

// Draws charts that show how an answer depends on a text input. letter_shift_figure works from the
// finished answer alone, pairing the letters of the first text input with those of an output.
// prefix_figures picks one or two word inputs, solves the question again for shorter beginnings of
// them and passes the values to a line chart or a grid of cells. Those solves draw on one
// ResolveBudget, so the number of lengths is chosen from what is left before the first solve. When
// there is too little to show, no figure comes back.
constexpr std::size_t kWordShortest = 3;
constexpr std::size_t kWordLongest = 400;
constexpr std::size_t kShiftShortest = 2;
constexpr std::size_t kShiftLongest = 400;
constexpr std::size_t kShiftBars = 40;
constexpr std::size_t kPrefixCurve = 40;
// Per side of the grid: a full one has 10 x 10 cells, which takes 99 solves, since the corner with
// both full inputs is already known.
constexpr std::size_t kPrefixSide = 10;

bool ascii_letter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// One digit, hyphen or other mark is enough to disqualify a text in word_inputs. 0xAA is the first
// alphabetic code point above ASCII, so ICU is asked only about characters the ASCII test cannot
// settle.
bool word_character(char32_t c) {
  return ascii_letter(c) || c == ' ' || (c >= 0xAA && u_isUAlphabetic(static_cast<UChar32>(c)));
}

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Goes byte by byte: the bytes of a multi-byte UTF-8 character are all 0x80 or more, so accented
// letters drop out along with digits and blanks, and "Zoë 7" gives "Zo".
std::string letters_of(std::string_view text) {
  std::string out;
  for (char c : text)
    if (ascii_letter(static_cast<unsigned char>(c))) out += c;
  return out;
}

// The first k characters of a text.
std::string prefix_of(const std::vector<char32_t>& chars, std::size_t k) {
  // k counts code points, not bytes, so the cut cannot fall inside a multi-byte character.
  return encode_utf8(chars, 0, std::min(k, chars.size()));
}

// Solves once with the changed inputs and reads the same quantity from the new outputs. A failed
// solve gives no value, which the callers treat as a gap and not as an error.
std::optional<double> value_after(ResolveBudget& budget, const PlottedQuantity& q,
                                  std::span<const GivenInput> inputs) {
  const std::optional<Answer> a = resolve_with_inputs(budget, inputs);
  if (!a) return std::nullopt;
  const std::vector<OutputEntry> outs = resolved_outputs(budget, *a);
  return plotted_value(outs, q);
}

// Relies on facts.plotted having an entry, which prefix_figures checks before it calls.
std::optional<FigureDraft> prefix_curve(ResolveBudget& budget, const AnswerFacts& facts,
                                        const std::pair<std::string, std::string>& word, const std::string& label) {
  const PlottedQuantity& q = facts.plotted.front();
  const std::vector<char32_t> chars = decode_utf8(word.second);
  const std::size_t n = chars.size();
  // The last length is the full input and needs no solve, so r lengths cost at most r - 1 solves.
  // With r of 0 or 1 just the full input remains, and the test for three points below rejects the
  // curve.
  const std::size_t r = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_resolves(budget), kPrefixCurve));
  const std::optional<double> own = plotted_value(facts.outputs, q);
  ChartSeries series;
  series.name = quantity_short_name(q);
  std::size_t present = 0;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (std::size_t k : prefix_lengths(n, r)) {
    std::optional<double> v;
    if (k == n)
      v = own;
    else
      v = value_after(budget, q, replace_input_text(facts.given, word.first, prefix_of(chars, k)));
    // A prefix without a value leaves no point, and the curve goes on with the next length.
    if (!v) continue;
    ++present;
    lo = std::min(lo, *v);
    hi = std::max(hi, *v);
    series.points.push_back(ChartPoint{true, static_cast<double>(k), *v});
  }
  // A curve needs three points, the value of the full input for its marker, and some movement: a
  // spread within rounding of the values' own size counts as flat. The negated comparison also
  // rejects infinite values, because infinity is not greater than infinity.
  if (present < 3 || !own || !(hi - lo > 1e-12 * std::max(std::fabs(hi), std::fabs(lo)))) return std::nullopt;
  const std::string& name = word.first;
  const ChartMarker marker = std::make_pair(static_cast<double>(n), *own);
  const std::string body =
      line_chart(std::span<const ChartSeries>(&series, 1), {}, "Length of the prefix of " + name, 1,
                 static_cast<double>(n), label, marker, "your full input", facts.answer_label, LineChartFlags{});
  const std::string bare = strip_unit(label);
  return FigureDraft{truncate_text(bare, 50) + " for growing prefixes of " + name, body,
                     capitalise_first(bare) + " for the first 1, 2, ... letters of " + name +
                         "; the last point is your full input (" + quantity_short_name(q) + " = " +
                         figure_number(*own) + ")."};
}

// Like prefix_curve, but shortens two inputs at once, one along the rows and one along the
// columns.
std::optional<FigureDraft> prefix_grid(ResolveBudget& budget, const AnswerFacts& facts,
                                       const std::pair<std::string, std::string>& a,
                                       const std::pair<std::string, std::string>& b, const std::string& label) {
  const PlottedQuantity& q = facts.plotted.front();
  // The side is the root of the budget, so that the whole grid can be paid for: 30 solves left
  // give k = 5 and at most 25 cells. Fewer than 9 left give no grid.
  const auto k = static_cast<std::size_t>(std::floor(std::sqrt(static_cast<double>(remaining_resolves(budget)))));
  if (k < 3) return std::nullopt;
  const std::vector<char32_t> ca = decode_utf8(a.second), cb = decode_utf8(b.second);
  const std::vector<std::size_t> la = prefix_lengths(ca.size(), std::min(k, kPrefixSide));
  const std::vector<std::size_t> lb = prefix_lengths(cb.size(), std::min(k, kPrefixSide));
  const std::optional<double> own = plotted_value(facts.outputs, q);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::vector<double>> rows;
  std::size_t finite = 0;
  for (std::size_t i : la) {
    std::vector<double> row;
    for (std::size_t j : lb) {
      std::optional<double> v;
      if (i == ca.size() && j == cb.size()) {
        v = own;
      } else {
        // The second replacement starts from the result of the first, so both prefixes are in
        // force in the same solve.
        const std::vector<GivenInput> first = replace_input_text(facts.given, a.first, prefix_of(ca, i));
        v = value_after(budget, q, replace_input_text(first, b.first, prefix_of(cb, j)));
      }
      if (v && std::isfinite(*v)) ++finite;
      // A failed cell is kept as NaN, because skipping it would move the later cells of the row
      // under the wrong column labels.
      row.push_back(v ? *v : nan);
    }
    rows.push_back(std::move(row));
  }
  if (finite < 4) return std::nullopt;
  const std::vector<std::string> row_labels = prefix_labels(la, a.second);
  const std::vector<std::string> column_labels = prefix_labels(lb, b.second);
  const std::string bare = strip_unit(label);
  return FigureDraft{truncate_text(bare, 50) + " for the prefixes of " + a.first + " and " + b.first,
                     heat_cells(rows, row_labels, column_labels, facts.answer_label),
                     "Each cell: " + lower_first_word(bare) + " for the first letters of " + a.first +
                         " (row, its last letters shown) and of " + b.first +
                         " (column); the bottom-right cell is your full input."};
}

} // namespace

// Keeps the order of the given inputs and stops at `most`. Inputs that do not qualify are passed
// over and do not count towards that limit.
std::vector<std::pair<std::string, std::string>> word_inputs(std::span<const InputSpec> specs,
                                                                  std::span<const GivenInput> given,
                                                                  std::size_t most) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const GivenInput& g : given) {
    if (out.size() >= most) break;
    const InputSpec* spec = find_input_spec(specs, g.first);
    if (spec == nullptr || spec->type != "text") continue;
    const std::optional<std::string> text = engine_value_text(g.second);
    // The encoding is checked before decoding, and the length limits below are then applied to
    // characters and not to bytes.
    if (!text || !is_well_formed_utf8(*text)) continue;
    const std::vector<char32_t> chars = decode_utf8(*text);
    if (chars.size() < kWordShortest || chars.size() > kWordLongest) continue;
    if (!std::all_of(chars.begin(), chars.end(), word_character)) continue;
    out.emplace_back(g.first, *text);
  }
  return out;
}

// Gives rising positions from 1 to len that include len itself, which the prefix figures need for
// the full input. A len of 0 gives an empty list.
std::vector<std::size_t> spread_positions(std::size_t len, std::size_t most) {
  std::vector<std::size_t> out;
  if (most >= len) {
    for (std::size_t i = 1; i <= len; ++i) out.push_back(i);
    return out;
  }
  if (most <= 1) return {len};
  for (std::size_t i = 0; i < most; ++i) {
    // Integer steps that hit both ends: len 10 and most 4 give 9 * i / 3 + 1, that is 1, 4, 7, 10.
    const std::size_t p = (len - 1) * i / (most - 1) + 1;
    if (out.empty() || out.back() != p) out.push_back(p);
  }
  return out;
}

// With at most one length the spread would divide by zero: the whole text
// alone is the one prefix worth solving.
std::vector<std::size_t> prefix_lengths(std::size_t n, std::size_t most) { return spread_positions(n, most); }

std::string tail_text(std::string_view text, std::size_t n) { return truncate_front(text, n); }

// Neighbouring prefixes share their beginning, so the label shows the end, where they differ.
std::vector<std::string> prefix_labels(std::span<const std::size_t> lengths, std::string_view text) {
  const std::vector<char32_t> chars = decode_utf8(text);
  std::vector<std::string> out;
  for (std::size_t k : lengths) out.push_back(tail_text(prefix_of(chars, k), 6));
  return out;
}

std::string element_name(const PlottedQuantity& q) { return quantity_short_name(q); }

std::optional<FigureDraft> letter_shift_figure(const AnswerFacts& facts) {
  // The first text input only: a later one is not tried.
  const GivenInput* input = nullptr;
  std::optional<std::string> in_text;
  for (const GivenInput& g : facts.given) {
    const InputSpec* spec = find_input_spec(facts.input_specs, g.first);
    if (spec == nullptr || spec->type != "text") continue;
    input = &g;
    in_text = engine_value_text(g.second);
    break;
  }
  if (input == nullptr || !in_text) return std::nullopt;
  const std::string in = letters_of(*in_text);
  if (in.size() < kShiftShortest || in.size() > kShiftLongest) return std::nullopt;

  const OutputEntry* output = nullptr;
  std::string out;
  // Takes the first string output with as many letters as the input and at least one changed
  // letter, ignoring case. Equal counts are what lets the bars pair letters by index, and an
  // output that merely repeats the input would give bars of zero.
  for (const OutputEntry& e : facts.outputs) {
    if (!e.value.is_json() || !e.value.json().is_string()) continue;
    const std::string letters = letters_of(e.value.json().as_string());
    if (letters.size() != in.size()) continue;
    bool differs = false;
    for (std::size_t i = 0; i < in.size() && !differs; ++i) differs = upper_ascii(in[i]) != upper_ascii(letters[i]);
    if (!differs) continue;
    output = &e;
    out = letters;
    break;
  }
  if (output == nullptr) return std::nullopt;

  std::vector<std::string> labels;
  BarSeries shifts;
  for (std::size_t i = 0; i < std::min(in.size(), kShiftBars); ++i) {
    // The remainder of a negative number is negative in C++, so 26 is added before the second
    // remainder: X to A is -23, then 3. Every shift ends up in 0 to 25.
    const int shift = ((upper_ascii(out[i]) - upper_ascii(in[i])) % 26 + 26) % 26;
    labels.push_back(std::string{in[i], out[i]});
    shifts.values.emplace_back(shift);
  }
  if (labels.size() < 2) return std::nullopt;
  std::string body = bar_chart(labels, std::span<const BarSeries>(&shifts, 1), {}, "Letter (in, out)",
                               "Shift in the alphabet", facts.answer_label);
  if (body.empty()) return std::nullopt;
  // The 40 in the caption is plain text and has to change together with kShiftBars.
  return FigureDraft{"How far each letter of " + input->first + " moves", std::move(body),
                     "For each letter of " + input->first + " and the same position of " + output->name +
                         ": how many places along the alphabet (A to Z, wrapping round) it moved" +
                         (in.size() > kShiftBars ? " (first 40 letters)" : "") + "."};
}

std::vector<FigureDraft> prefix_figures(ResolveBudget& budget, const AnswerFacts& facts) {
  // A plotted quantity that carries an index gets no prefix figure.
  if (facts.plotted.empty() || facts.plotted.front().index) return {};
  const auto words = word_inputs(facts.input_specs, facts.given, 2);
  if (words.empty()) return {};
  const std::string label = value_label(facts.outputs, facts.plotted.front());
  // Two words lead to the grid alone: if it fails, the curve for the first word is not tried
  // instead.
  std::optional<FigureDraft> d = words.size() == 1 ? prefix_curve(budget, facts, words[0], label)
                                                   : prefix_grid(budget, facts, words[0], words[1], label);
  if (!d) return {};
  return {std::move(*d)};
}

} // namespace zu::figures
