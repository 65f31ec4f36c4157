//===- figure_numbers.h - One rule for every number a figure writes ---------===//
//
// A figure writes each number in four significant digits (three where its
// builder's layout asks for them), or in as many more as tell it from every
// other value the same figure writes, wherever it stands: the items of a
// caption's list, the labels of points and bars, a key's entries, the two
// ends of a range, the ticks of an axis and the answer's values as its card
// writes them. Equal values keep one text; no two values that differ share
// one. The digits are distinct_sig_texts', the card's own rule. Values
// apart by no more than a millionth of a millionth of their size are one
// value: the last digits two ways of working out one quantity leave.
//
// A builder writes a number before it knows the figure's other values, so
// while a figure is built (a NumberMarks open on the thread) each number is
// written with its value marked around its text in the least digits: code
// points of the private-use planes that measure nothing wide and count as no
// character. The figure's finish (finish_model_figure, push_figure) writes
// every marked number of the figure's texts by the rule at once, before the
// texts are placed; svg_document drops any mark left. Outside a figure's
// build (a builder's own test) a number is written as format_sig writes it,
// the numbers of one list told apart among themselves.
//
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zu::figures {

// While one is open on a thread, the numbers written there are marked.
class NumberMarks {
 public:
  NumberMarks();
  ~NumberMarks();
  NumberMarks(const NumberMarks&) = delete;
  NumberMarks& operator=(const NumberMarks&) = delete;
};

// A number of a figure, in `least` significant digits or more.
std::string figure_number(double x, unsigned least = 4);

// Numbers written side by side (a list's items): outside a figure's build
// told apart among themselves; inside it, by the figure's rule.
std::vector<std::string> figure_numbers(std::span<const double> xs, unsigned least = 4);
// The same joined by ", ".
std::string figure_number_list(std::span<const double> xs, unsigned least = 4);

// A number another rule has written already (the answer card's text of a
// value, an axis's tick): it keeps `text` unless the figure writes another
// value that no digits can tell from it, when it is written by the rule.
std::string kept_figure_number(double value, std::string_view text);

// A number as the user typed it (an input's text): kept, and the text
// every other number of its value in the figure is written as, so that
// "your z = ..." never reads otherwise than the z typed.
std::string typed_figure_number(double value, std::string_view text);

// Whether a typed text stands where its value is stated ("y2 = 3.0 m", the
// sweep's marked point) as the user typed it: a plain decimal ("3.0",
// "7.99999", "-2"); a text in the exponent form ("15e-1") is written as the
// figure's rule writes the number it reads as.
bool stands_as_typed(std::string_view text);

// A code point of a mark: it has no width and is no character of the text.
bool is_number_mark(char32_t c);

// The characters of a text, marks not counted.
std::size_t visible_length(std::string_view text);

// A marked number that is whole in the text: [begin, end) is the whole
// mark, [text_begin, text_end) the text it shows now.
struct MarkedNumber {
  double value = 0;
  bool kept = false;
  bool typed = false;  // kept, as typed
  unsigned least = 4;
  std::size_t begin = 0, text_begin = 0, text_end = 0, end = 0;
};
// The marked number that starts at byte `at`, or that ends at byte `end`.
std::optional<MarkedNumber> marked_number_at(std::string_view text, std::size_t at);
std::optional<MarkedNumber> marked_number_ending_at(std::string_view text, std::size_t end);

// What a figure writes for one value.
struct WrittenNumber {
  double value = 0;
  std::string text;
  bool kept = false;  // a text another rule wrote, kept
};

// One figure's texts (its title, caption and body) with every marked number
// written by the rule, and each value the figure writes with its text. A
// mark cut short (a text shortened inside it) leaves what it shows.
std::vector<WrittenNumber> write_figure_numbers(std::span<std::string* const> texts);

// The text without marks, each number as it shows now.
std::string without_number_marks(std::string_view text);

// Called with every finished figure's slug and numbers, when set (tests
// read what each figure writes through it). It may be called from any
// thread that builds figures.
using FigureNumberLog = void (*)(std::string_view slug, std::span<const WrittenNumber> numbers);
void set_figure_number_log(FigureNumberLog log);
void log_figure_numbers(std::string_view slug, std::span<const WrittenNumber> numbers);

} // namespace zu::figures
