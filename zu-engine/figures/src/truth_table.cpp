//===- truth_table.cpp - Truth tables and Karnaugh maps of boolean inputs --===//

#include "zu/figures/truth_table.h"

#include <algorithm>
#include <cmath>

#include "zu/base/num.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/input_coerce.h"
#include "zu/figures/primitives.h"
#include "zu/figures/svg.h"

namespace zu::figures {

namespace {

// Solves the capability again for the rows of a truth table and draws the results as a table, or
// as a Karnaugh map above four variables. truth_table_figure finds a numeric answer, then takes
// one of two paths: a text input that parses as a list of assignments goes to assignment_figure,
// otherwise formula_figure substitutes values into the inputs that read as formulas. Both paths
// draw on one ResolveBudget and keep a failed solve as an empty cell. A row number encodes its
// assignment with the first variable as the highest bit, and the columns, the map's cells and the
// ring all depend on that order.
constexpr std::size_t kMostFormulas = 3;
// Up to this many variables give a table of at most 16 rows; more give a map.
constexpr std::size_t kTableVariables = 4;
// formula_figure gives up above this count and both drawing functions clamp to it, so a drawing
// has at most 64 rows or cells.
constexpr std::size_t kMostVariables = 6;

// A boolean reads as 1 or 0, a finite JSON number as itself.
std::optional<double> number_reading(const EngineValue& v) {
  if (!v.is_json()) return std::nullopt;
  const JsonValue& j = v.json();
  if (j.is_bool()) return j.as_bool() ? 1.0 : 0.0;
  if (!j.is_number()) return std::nullopt;
  const std::optional<double> x = parse_float_text(j.number_text());
  // JSON text may exceed a double's range, as 1e999 does, so a failed parse and a non-finite
  // result both count as no reading.
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

// The first output with this name decides: if its value does not read as a number, the result is
// empty and later entries are not tried.
std::optional<double> reading_of(std::span<const OutputEntry> outs, std::string_view name) {
  for (const OutputEntry& e : outs)
    if (e.name == name) return number_reading(e.value);
  return std::nullopt;
}

// Empty when the solve gives no answer, or when the named output is absent or not numeric. Callers
// store that as a missing cell rather than stopping.
std::optional<double> solve_reading(ResolveBudget& budget, std::span<const GivenInput> inputs,
                                    std::string_view name) {
  const std::optional<Answer> a = resolve_with_inputs(budget, inputs);
  if (!a) return std::nullopt;
  return reading_of(resolved_outputs(budget, *a), name);
}

std::string font_size(double f) { return std::to_string(std::lround(std::clamp(f, 8.0, 14.0))); }

std::string joined(std::span<const std::string> items, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? std::string(sep) : "") + items[i];
  return out;
}

// The box is x, y, w, h, while tx is the text's centre and ty its baseline. Any nonzero value
// takes the class zup-b, so a numeric answer such as 5 is shaded like a true one.
std::string value_cell(double v, double x, double y, double w, double h, double tx, double ty, const std::string& f) {
  return "<rect class=\"" + std::string(v != 0 ? "zup-b" : "zup-b4") + "\" x=\"" + fixed1(x) + "\" y=\"" +
         fixed1(y) + "\" width=\"" + fixed1(w) + "\" height=\"" + fixed1(h) + "\"/><text class=\"zup-bt\" x=\"" +
         fixed1(tx) + "\" y=\"" + fixed1(ty) + "\" text-anchor=\"middle\" font-size=\"" + f + "\">" +
         xml_escape(figure_number(v)) + "</text>";
}

// Callers append this after the cells it surrounds, because SVG paints later elements over earlier
// ones.
std::string ring(double x, double y, double w, double h) {
  return "<rect class=\"zup-k\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y) + "\" width=\"" + fixed1(w) +
         "\" height=\"" + fixed1(h) + "\"/>";
}

// Only text is escaped, since it can hold names from the inputs; cls and f go into the markup as
// they are.
std::string centred(const char* cls, double x, double y, const std::string& f, std::string_view text) {
  return "<text class=\"" + std::string(cls) + "\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y) +
         "\" text-anchor=\"middle\" font-size=\"" + f + "\">" + xml_escape(text) + "</text>";
}

// Gray code: neighbouring numbers differ in one bit, so neighbouring map cells differ in one
// variable. 0, 1, 2, 3 become 0, 1, 3, 2.
std::uint64_t gray(std::uint64_t i) { return i ^ (i >> 1); }

// The new value word keeps the style of the one it replaces.
std::string rewritten_word(std::string_view old, bool bit) {
  std::string word;
  if (old == "0" || old == "1")
    return bit ? "1" : "0";
  // The length of the old word picks the short or long form: "T" becomes "F", "True" becomes
  // "False" and "TRUE" becomes "FALSE" after the case steps below.
  word = old.size() == 1 ? (bit ? "t" : "f") : (bit ? "true" : "false");
  const bool all_caps = std::all_of(old.begin(), old.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  if (all_caps) {
    // word holds only lower-case ASCII letters here, which is what makes subtracting 32 a valid
    // change to upper case.
    for (char& c : word) c = static_cast<char>(c - 32);
  } else if (!old.empty() && old[0] >= 'A' && old[0] <= 'Z') {
    word[0] = static_cast<char>(word[0] - 32);
  }
  return word;
}

// Ignores ASCII case; a word outside these three counts as false.
bool true_word(std::string_view w) {
  std::string low(w);
  for (char& c : low) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return low == "true" || low == "t" || low == "1";
}

// Keeps the user's text and swaps only its value words, solving once for each row but the user's
// own. Empty when the budget cannot cover those rows or when fewer than two rows have a value.
std::optional<FigureDraft> assignment_figure(ResolveBudget& budget, const AnswerFacts& facts,
                                             const std::string& answer_name, const std::string& input,
                                             const std::string& text, const std::vector<BoolAssignment>& list) {
  const std::size_t n = list.size();
  const std::uint64_t rows = std::uint64_t{1} << n;
  // The user's row costs no solve, so one less than the row count is enough: three names make 8
  // rows and need 7 solves.
  if (remaining_resolves(budget) + 1 < rows) return std::nullopt;
  std::vector<std::string> names;
  std::uint64_t user = 0;
  for (const BoolAssignment& a : list) {
    names.push_back(a.name);
    // Shifting puts the first name in the highest bit, as row_bits expects: values 1, 0, 1 give
    // row 5.
    user = (user << 1) | (true_word(std::string_view(text).substr(a.value_start, a.value_end - a.value_start)) ? 1 : 0);
  }
  const std::optional<double> own = reading_of(facts.outputs, answer_name);
  TruthColumn column{answer_name, {}};
  for (std::uint64_t r = 0; r < rows; ++r) {
    // The answer for the entered values is already in facts, so it is reused instead of solved
    // again.
    if (r == user) {
      column.values.push_back(own);
      continue;
    }
    const std::vector<int> bits = row_bits(n, r);
    std::string row_text;
    std::size_t at = 0;
    // Copies the text between value words unchanged, so names and separators stay as entered. The
    // spans must be in ascending order without overlap, because at moves to the end of each one.
    for (std::size_t j = 0; j < n; ++j) {
      row_text += text.substr(at, list[j].value_start - at);
      row_text += rewritten_word(std::string_view(text).substr(list[j].value_start, list[j].value_end - list[j].value_start),
                                 bits[j] != 0);
      at = list[j].value_end;
    }
    row_text += text.substr(at);
    column.values.push_back(solve_reading(budget, replace_input_text(facts.given, input, row_text), answer_name));
  }
  const auto present = std::count_if(column.values.begin(), column.values.end(), [](auto& v) { return v.has_value(); });
  // The user's row can supply one value, so at least one of the solved rows must have succeeded
  // too.
  if (present < 2) return std::nullopt;
  // Rows without a value are not counted as nonzero, though they stay in the total that the
  // caption gives.
  const auto true_count =
      std::count_if(column.values.begin(), column.values.end(), [](auto& v) { return v && *v != 0; });
  // A map can show one column only, and this path has just one.
  const bool map = n > kTableVariables;
  const std::string body = map ? karnaugh_map_svg(names, column.values, user, facts.answer_label)
                               : truth_table_svg(names, std::span<const TruthColumn>(&column, 1), user,
                                                 facts.answer_label);
  const std::string rs = std::to_string(rows);
  return FigureDraft{
      "Truth table: " + answer_name + " for every value of " + truncate_text(joined(names, ", "), 40), body,
      capitalise_first(strip_unit(output_label(facts.outputs, answer_name))) + " for each of the " + rs +
          " assignments of 0 and 1 to " + joined(names, ", ") + (map ? " (cells ordered as a Karnaugh map)" : "") +
          ", each computed with that assignment as " + input + " and your other inputs as entered; " +
          std::to_string(true_count) + " of " + rs + " give a nonzero value. " + (map ? "Ringed cell" : "Ringed row") +
          ": your " + input + " (" + truncate_text(text, 40) + ") gives " + answer_name + " = " +
          (own ? figure_number(*own) : "") + "."};
}

// The occurrences hold offsets into text, so text must not change without a new scan.
struct Formula {
  std::string name;
  std::string text;
  std::vector<VariableOccurrence> occurrences;
};

// Works on a copy, giving each listed formula the same text and leaving the other inputs as
// entered.
std::vector<GivenInput> set_formula_texts(std::span<const GivenInput> inputs, std::span<const Formula> formulas,
                                          std::string_view text) {
  std::vector<GivenInput> out(inputs.begin(), inputs.end());
  for (const Formula& f : formulas) out = replace_input_text(out, f.name, text);
  return out;
}

// The boolean output the answer column shows: the primary output when it is
// one, else the first boolean output; empty when there is none.
std::string boolean_answer_name(const AnswerFacts& facts) {
  // Only a JSON boolean qualifies, so a primary output that is the number 1 is passed over here
  // although truth_table_figure accepts it as an answer.
  for (const OutputEntry& e : facts.outputs)
    if (e.name == facts.primary_name && e.value.is_json() && e.value.json().is_bool()) return e.name;
  for (const OutputEntry& e : facts.outputs)
    if (e.value.is_json() && e.value.json().is_bool()) return e.name;
  return "";
}

// The inputs (at most kMostFormulas, in their order) whose texts read as
// boolean formulas.
std::vector<Formula> scanned_formulas(const std::vector<std::pair<std::string, std::string>>& texts) {
  std::vector<Formula> formulas;
  for (const auto& [name, text] : texts) {
    // Checked before scanning, so texts after the third formula are not parsed and keep their
    // entered values in each solve.
    if (formulas.size() >= kMostFormulas) break;
    if (std::optional<BoolFormulaScan> scan = eval_bool_formula(text))
      formulas.push_back(Formula{name, text, std::move(scan->occurrences)});
  }
  return formulas;
}

// Every variable of the formulas, sorted, once each.
std::vector<std::string> formula_variables(std::span<const Formula> formulas) {
  std::vector<std::string> variables;
  for (const Formula& f : formulas)
    for (const VariableOccurrence& o : f.occurrences) variables.push_back(o.name);
  // std::unique drops only adjacent duplicates, so the sort must come first. The sorted order also
  // fixes the bits: b, a, b becomes a, b with a as the higher bit.
  std::sort(variables.begin(), variables.end());
  variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
  return variables;
}

// How the capability takes a constant formula: "1" and "0" when it solves
// with every formula "1", else "true" and "false"; with the answer at all
// true, which a formula's own column compares against.
struct TruthWords {
  // These words replace single variables inside a formula as well as whole formulas.
  std::string true_text, false_text;
  double all_true = 0;
};

std::optional<TruthWords> truth_words(ResolveBudget& budget, const AnswerFacts& facts,
                                      std::span<const Formula> formulas, const std::string& answer_name) {
  // The solve that proves the word is accepted also supplies all_true, so this takes one solve, or
  // two when "1" gives no reading.
  if (const std::optional<double> v = solve_reading(budget, set_formula_texts(facts.given, formulas, "1"), answer_name))
    return TruthWords{"1", "0", *v};
  if (const std::optional<double> v =
          solve_reading(budget, set_formula_texts(facts.given, formulas, "true"), answer_name))
    return TruthWords{"true", "false", *v};
  return std::nullopt;
}

// The formulas over their variables, and the rows of every assignment.
struct FormulaTable {
  const AnswerFacts& facts;
  const std::string& answer_name;
  const std::vector<Formula>& formulas;
  const std::vector<std::string>& variables;
  const TruthWords& words;
  // Two to the power of the number of variables.
  std::uint64_t rows;

  // The formula's text with row r's values in place of its variables.
  std::string substituted(const Formula& f, std::uint64_t r) const {
    // The bits cover the shared variable list, so a variable used in several formulas has the same
    // value in all of them for a given row.
    const std::vector<int> bits = row_bits(variables.size(), r);
    return substitute_variables(f.text, f.occurrences, variables, bits, words.true_text, words.false_text);
  }
};

// One column for each formula that changes the answer (all true against
// that formula false), each row the formula at the row's values with the
// others true; a formula is left out when the budget could not also draw
// the columns already chosen and the answer's.
std::vector<TruthColumn> formula_value_columns(ResolveBudget& budget, const FormulaTable& t) {
  // With the other formulas held true, a change in the answer can come only from the one being
  // varied.
  const std::vector<GivenInput> base = set_formula_texts(t.facts.given, t.formulas, t.words.true_text);
  std::vector<TruthColumn> columns;
  for (const Formula& f : t.formulas) {
    const std::uint64_t left = remaining_resolves(budget);
    // One solve is set aside for the test below, then a full set of rows for each column counted.
    // With 8 rows and no column yet, 17 solves must be left; with one column, 25. Zero is handled
    // apart because the unsigned subtraction would wrap.
    if ((left == 0 ? 0 : left - 1) < (columns.size() + 2) * t.rows) continue;
    const std::optional<double> off =
        solve_reading(budget, replace_input_text(base, f.name, t.words.false_text), t.answer_name);
    // If making the formula false leaves the answer as it was, the answer cannot reveal the
    // formula's value, so it gets no column.
    if (!off || *off == t.words.all_true) continue;
    TruthColumn c{f.name, {}};
    for (std::uint64_t r = 0; r < t.rows; ++r) {
      const std::optional<double> x =
          solve_reading(budget, replace_input_text(base, f.name, t.substituted(f, r)), t.answer_name);
      // The comparison is with the all-true answer, not with 1. If all true gives 0, a row that
      // answers 0 means this formula is true there and is stored as 1.
      c.values.push_back(x ? std::optional<double>(*x == t.words.all_true ? 1.0 : 0.0) : std::nullopt);
    }
    columns.push_back(std::move(c));
  }
  return columns;
}

// The answer's own column: every formula at the row's values at once.
TruthColumn answer_column(ResolveBudget& budget, const FormulaTable& t) {
  TruthColumn c{t.answer_name, {}};
  for (std::uint64_t r = 0; r < t.rows; ++r) {
    // Each row starts again from the given inputs, so nothing is carried over from the row before.
    std::vector<GivenInput> in = t.facts.given;
    for (const Formula& f : t.formulas) in = replace_input_text(in, f.name, t.substituted(f, r));
    c.values.push_back(solve_reading(budget, in, t.answer_name));
  }
  return c;
}

// The ringed row: the first output that names a value for some of the
// variables and for nothing else.
struct RingedRow {
  // A variable that the output does not name keeps the bit 0.
  std::uint64_t row = 0;
  std::string entry, text;
};

std::optional<RingedRow> ringed_row(const AnswerFacts& facts, const std::vector<std::string>& variables) {
  const std::size_t m = variables.size();
  for (const OutputEntry& e : facts.outputs) {
    if (!e.value.is_json() || !e.value.json().is_object()) continue;
    const auto& members = e.value.json().members();
    // An empty object names no row, and one with more members than there are variables must hold
    // something else.
    if (members.empty() || members.size() > m) continue;
    std::uint64_t row = 0;
    bool fits = true;
    for (const JsonMember& mem : members) {
      const auto it = std::find(variables.begin(), variables.end(), mem.key);
      const std::optional<double> x = number_reading(EngineValue(mem.value));
      // One unknown key or one value that is neither boolean nor a finite number rules out the
      // whole output, and the search goes on with the next.
      if (it == variables.end() || !x) {
        fits = false;
        break;
      }
      // Places the variable's bit as row_bits reads it: among a, b, c, a nonzero b sets 1 << 1,
      // which is row 2.
      if (*x != 0) row |= std::uint64_t{1} << (m - 1 - static_cast<std::size_t>(it - variables.begin()));
    }
    if (!fits) continue;
    RingedRow ring{row, e.name, ""};
    const std::vector<int> bits = row_bits(m, row);
    // Written from the row's bits, so variables the output left out appear too: row 2 gives "a =
    // 0, b = 1, c = 0".
    for (std::size_t j = 0; j < m; ++j) ring.text += (j ? ", " : "") + variables[j] + " = " + std::to_string(bits[j]);
    return ring;
  }
  return std::nullopt;
}

std::vector<std::string> formula_names(std::span<const Formula> formulas) {
  std::vector<std::string> names;
  for (const Formula& f : formulas) names.push_back(f.name);
  return names;
}

// What the table shows, column by column, and how many rows give true.
std::string formula_caption(const FormulaTable& t, const std::vector<TruthColumn>& columns,
                            const std::optional<RingedRow>& ring, bool map) {
  // The last column is the answer's, or the formula's own when that stands alone. It is also the
  // one a map draws, so the count matches the picture.
  const TruthColumn& last = columns.back();
  const auto true_count = std::count_if(last.values.begin(), last.values.end(), [](auto& v) { return v && *v != 0; });
  std::vector<std::string> others;
  for (const TruthColumn& c : columns)
    if (c.name != t.answer_name) others.push_back(c.name);
  const std::string rs = std::to_string(t.rows);
  std::string caption = "Every assignment of true (1) and false (0) to " + joined(t.variables, ", ") + " (" + rs + " " +
                        (map ? "cells, ordered as a Karnaugh map" : "rows") + "), each computed with the variables of " +
                        joined(formula_names(t.formulas), " and ") + " replaced by those values. ";
  // This is the case where formula_figure left out the answer's column, so the caption describes
  // the formula alone.
  if (others.size() == 1 && last.name != t.answer_name) {
    caption += "Column " + others.front() + ": the formula's value in that row; " + std::to_string(true_count) +
               " of " + rs + " rows make it true.";
  } else {
    // A map shows only the last column, so the formula columns are mentioned for a table only.
    if (!map && !others.empty()) caption += "Columns " + joined(others, ", ") + ": each formula's value in that row; ";
    caption += "column " + t.answer_name + " (" + lower_first_word(output_label(t.facts.outputs, t.answer_name)) +
               "): the answer for that row's values alone; " + std::to_string(true_count) + " of " + rs +
               " rows give true.";
  }
  if (ring) caption += " Ringed: " + ring->entry + " (" + ring->text + ").";
  return caption;
}

// Finds the formulas and their variables, learns which constant words the capability takes, then
// fills the columns. Each stage can end with no figure: no boolean output, no formula, too many
// variables, too small a budget or no accepted constant.
std::optional<FigureDraft> formula_figure(ResolveBudget& budget, const AnswerFacts& facts,
                                          const std::vector<std::pair<std::string, std::string>>& texts) {
  const std::string answer_name = boolean_answer_name(facts);
  if (answer_name.empty()) return std::nullopt;
  const std::vector<Formula> formulas = scanned_formulas(texts);
  if (formulas.empty()) return std::nullopt;
  const std::vector<std::string> variables = formula_variables(formulas);
  const std::size_t m = variables.size();
  // Must come before the shift below, and keeps the row count at 64 or less.
  if (m > kMostVariables) return std::nullopt;
  const std::uint64_t rows = std::uint64_t{1} << m;
  // Leaves room for one trial of the constant words and one full column: three variables need 9
  // solves.
  if (remaining_resolves(budget) < rows + 1) return std::nullopt;
  const std::optional<TruthWords> words = truth_words(budget, facts, formulas, answer_name);
  if (!words) return std::nullopt;
  const FormulaTable table{facts, answer_name, formulas, variables, *words, rows};

  // The formula columns go first so that the answer's column, if added, is the last, where the
  // caption and the map look for it.
  std::vector<TruthColumn> columns = formula_value_columns(budget, table);
  // One formula that is the answer's only column already shows the answer.
  if (!(formulas.size() == 1 && columns.size() == 1)) columns.push_back(answer_column(budget, table));
  // One column with two known values is enough. Formulas without variables have a single row, so
  // they cannot pass and give no figure.
  const bool some = std::any_of(columns.begin(), columns.end(), [](const TruthColumn& c) {
    return std::count_if(c.values.begin(), c.values.end(), [](auto& v) { return v.has_value(); }) >= 2;
  });
  if (!some) return std::nullopt;

  const std::optional<RingedRow> ring = ringed_row(facts, variables);
  const std::optional<std::uint64_t> ring_at = ring ? std::optional<std::uint64_t>(ring->row) : std::nullopt;
  const bool map = m > kTableVariables;
  // The map receives the last column alone, while the table receives all of them.
  const std::string body = map ? karnaugh_map_svg(variables, columns.back().values, ring_at, facts.answer_label)
                               : truth_table_svg(variables, columns, ring_at, facts.answer_label);
  return FigureDraft{"Truth table of " + truncate_text(joined(formula_names(formulas), " and "), 30) + " over " +
                         truncate_text(joined(variables, ", "), 30),
                     body, formula_caption(table, columns, ring, map)};
}

} // namespace

// Lists the n low bits of r, highest first, so the first variable changes slowest down the table:
// with n = 3, row 5 gives 1, 0, 1. n must not exceed 64, or the shift is undefined.
std::vector<int> row_bits(std::size_t n, std::uint64_t r) {
  std::vector<int> out;
  for (std::size_t j = 0; j < n; ++j) out.push_back(static_cast<int>((r >> (n - 1 - j)) & 1));
  return out;
}

// Writes bits from up to but not including to, highest first: x = 6 with 0 and 3 gives "110". An
// empty range gives "".
std::string bits_text(std::uint64_t x, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t p = to; p > from; --p) out += ((x >> (p - 1)) & 1) ? '1' : '0';
  return out;
}

// Builds a new text from left to right, putting a constant in place of each occurrence. A variable
// that is not in the list, or has no bit, becomes false_text.
std::string substitute_variables(std::string_view formula, std::span<const VariableOccurrence> occurrences,
                                 std::span<const std::string> variables, std::span<const int> bits,
                                 std::string_view true_text, std::string_view false_text) {
  std::string out;
  std::size_t at = 0;
  for (const VariableOccurrence& o : occurrences) {
    // Skips a span that is reversed, overlaps the last one or runs past the text. As at does not
    // move, the skipped characters are copied unchanged with the next piece.
    if (o.start < at || o.end > formula.size() || o.end < o.start) continue;
    out += formula.substr(at, o.start - at);
    const auto it = std::find(variables.begin(), variables.end(), o.name);
    const auto j = static_cast<std::size_t>(it - variables.begin());
    const bool on = it != variables.end() && j < bits.size() && bits[j] != 0;
    out += on ? true_text : false_text;
    at = o.end;
  }
  out += formula.substr(at);
  return out;
}

// Keeps the order of the given inputs, which decides which assignment list wins and which three
// formulas are used. Inputs without a spec, of another type or without a text value are left out.
std::vector<std::pair<std::string, std::string>> text_inputs(std::span<const InputSpec> specs,
                                                             std::span<const GivenInput> given) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const GivenInput& g : given) {
    const InputSpec* spec = find_input_spec(specs, g.first);
    if (spec == nullptr || spec->type != "text") continue;
    if (std::optional<std::string> t = engine_value_text(g.second)) out.emplace_back(g.first, std::move(*t));
  }
  return out;
}

// Puts the variables on the left and the columns on the right, below a header row. A value that is
// missing, or beyond the end of a short column, is drawn as "-".
std::string truth_table_svg(std::span<const std::string> variables, std::span<const TruthColumn> columns,
                            std::optional<std::uint64_t> ring_row, std::string_view marker) {
  const std::size_t n = std::min(variables.size(), kMostVariables);
  const std::uint64_t assignments = std::uint64_t{1} << n;
  // The extra row is the header.
  const double R = static_cast<double>(assignments + 1);
  const double C = static_cast<double>(n + columns.size());
  // Cells shrink to fit 300 by 440 but grow no larger than 24 by 72. Three variables and one
  // column give R = 9 and C = 4, so h = 24 and w = 72.
  const double h = std::min(300 / R, 24.0), w = std::min(440 / C, 72.0);
  // Centres the table and sets b, the text baseline inside a row. In the same example top is 76,
  // left is 116 and b is 17.28.
  const double top = (300 - h * R) / 2 + 34, left = (520 - w * C) / 2, b = 0.72 * h;
  const std::string f = font_size(b);
  std::string body;
  marker_title(body, marker);
  // The number of characters a header may take, at least 3: a width of 72 allows 10.
  const auto cut = static_cast<std::size_t>(std::max(std::trunc(w / 6.8), 3.0));
  for (std::size_t k = 0; k < n + columns.size(); ++k)
    body += centred("zup-bt", left + (static_cast<double>(k) + 0.5) * w, top + b, f,
                    truncate_text(k < n ? variables[k] : columns[k - n].name, cut));
  const double vx = left + static_cast<double>(n) * w;
  body += "<line class=\"zup-g\" x1=\"" + fixed1(vx) + "\" y1=\"" + fixed1(top) + "\" x2=\"" + fixed1(vx) +
          "\" y2=\"" + fixed1(top + R * h) + "\"/><line class=\"zup-g\" x1=\"" + fixed1(left) + "\" y1=\"" +
          fixed1(top + h) + "\" x2=\"" + fixed1(left + C * w) + "\" y2=\"" + fixed1(top + h) + "\"/>";
  for (std::uint64_t r = 0; r < assignments; ++r) {
    // Row 0 starts one height down, below the header.
    const double y = top + static_cast<double>(r + 1) * h;
    const std::vector<int> bits = row_bits(n, r);
    for (std::size_t j = 0; j < n; ++j)
      body += centred("zup-t", left + (static_cast<double>(j) + 0.5) * w, y + b, f, bits[j] ? "1" : "0");
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const double x = left + static_cast<double>(n + k) * w;
      const auto& values = columns[k].values;
      if (r < values.size() && values[r])
        body += value_cell(*values[r], x + 3, y + 1, w - 6, h - 2, x + w / 2, y + b, f);
      else
        body += centred("zup-t", x + w / 2, y + b, f, "-");
    }
    // A ring row outside the table matches no row, so nothing is ringed.
    if (ring_row && *ring_row == r) body += ring(left - 2, y, C * w + 4, h);
  }
  return body;
}

// Splits the variables between the two sides and orders both in Gray code. cells is indexed by
// plain row number, so only the positions are permuted, not the data.
std::string karnaugh_map_svg(std::span<const std::string> variables, std::span<const std::optional<double>> cells,
                             std::optional<std::uint64_t> ring_cell, std::string_view marker) {
  const std::size_t n = std::min(variables.size(), kMostVariables);
  // With an odd count the columns get the extra variable: five make 4 rows by 8 columns, six make
  // 8 by 8.
  const std::size_t fr = n / 2, fc = n - fr;
  const std::uint64_t rows = std::uint64_t{1} << fr, cols = std::uint64_t{1} << fc;
  // The tightest limit wins: 8 columns by 4 rows give 47.5, and 8 by 8 gives 30.
  const double s = std::min({380.0 / static_cast<double>(cols), 240.0 / static_cast<double>(rows), 48.0});
  const double fs = std::clamp(0.4 * s, 8.0, 14.0);
  const std::string f = font_size(fs);
  // Centres the grid in a band 380 wide that starts at 120, leaving room for the row labels: 8
  // columns of 30 start at 190.
  const double left = (380 - static_cast<double>(cols) * s) / 2 + 120;
  std::string body;
  marker_title(body, marker);
  std::vector<std::string> row_names(variables.begin(), variables.begin() + static_cast<std::ptrdiff_t>(fr));
  std::vector<std::string> col_names(variables.begin() + static_cast<std::ptrdiff_t>(fr),
                                     variables.begin() + static_cast<std::ptrdiff_t>(n));
  body += "<text class=\"zup-l\" x=\"" + fixed1(left + static_cast<double>(cols) * s / 2) +
          "\" y=\"48\" text-anchor=\"middle\">" + xml_escape(joined(col_names, " ")) +
          "</text><text class=\"zup-l\" x=\"" + fixed1(left - 40) + "\" y=\"" + fixed1(68) +
          "\" text-anchor=\"end\">" + xml_escape(joined(row_names, " ")) + "</text>";
  // The labels must use the same Gray order as the cells below them; three variables read 000,
  // 001, 011, 010, 110 and so on.
  for (std::uint64_t i = 0; i < cols; ++i)
    body += "<text class=\"zup-lt\" x=\"" + fixed1(left + (static_cast<double>(i) + 0.5) * s) + "\" y=\"" +
            fixed1(68) + "\" text-anchor=\"middle\">" + bits_text(gray(i), 0, fc) + "</text>";
  for (std::uint64_t r = 0; r < rows; ++r) {
    const double y = 74 + static_cast<double>(r) * s;
    body += "<text class=\"zup-lt\" x=\"" + fixed1(left - 6) + "\" y=\"" + fixed1(y + s / 2 + 4) +
            "\" text-anchor=\"end\">" + bits_text(gray(r), 0, fr) + "</text>";
    for (std::uint64_t j = 0; j < cols; ++j) {
      const double x = left + static_cast<double>(j) * s;
      // The row variables are the high bits. With five variables, r = 2 and j = 3 give gray values
      // 3 and 2, so the index is 3 * 8 + 2 = 26, the assignment 1, 1, 0, 1, 0.
      const std::uint64_t index = (gray(r) << fc) | gray(j);
      // A cell without a value becomes a box with no text, in a class of its own.
      if (index < cells.size() && cells[index]) {
        body += "<rect class=\"" + std::string(*cells[index] != 0 ? "zup-b" : "zup-b4") + "\" x=\"" + fixed1(x) +
                "\" y=\"" + fixed1(y) + "\" width=\"" + fixed1(s - 2) + "\" height=\"" + fixed1(s - 2) +
                "\"/><text class=\"zup-bt\" x=\"" + fixed1(x + s / 2 - 1) + "\" y=\"" + fixed1(y + s / 2 + 0.35 * fs) +
                "\" text-anchor=\"middle\" font-size=\"" + f + "\">" + xml_escape(figure_number(*cells[index])) +
                "</text>";
      } else {
        body += "<rect class=\"zup-f\" x=\"" + fixed1(x) + "\" y=\"" + fixed1(y) + "\" width=\"" + fixed1(s - 2) +
                "\" height=\"" + fixed1(s - 2) + "\"/>";
      }
      // Compared with the assignment's index, not the position on the grid. The ring leaves 2
      // units around the box, which is s - 2 wide.
      if (ring_cell && *ring_cell == index) body += ring(x - 2, y - 2, s + 2, s + 2);
    }
  }
  return body;
}

// The primary output is the answer if it reads as a number, else the first output that does.
// Without one there is no figure.
std::optional<FigureDraft> truth_table_figure(ResolveBudget& budget, const AnswerFacts& facts) {
  if (facts.outputs.empty()) return std::nullopt;
  std::string answer_name;
  if (reading_of(facts.outputs, facts.primary_name)) answer_name = facts.primary_name;
  if (answer_name.empty())
    for (const OutputEntry& e : facts.outputs)
      if (number_reading(e.value)) {
        answer_name = e.name;
        break;
      }
  if (answer_name.empty()) return std::nullopt;
  const auto texts = text_inputs(facts.input_specs, facts.given);
  // The first text that parses as assignments settles the path: if its figure comes out empty, the
  // formulas are not tried.
  for (const auto& [name, text] : texts)
    if (std::optional<std::vector<BoolAssignment>> list = parse_bool_assignments(text))
      return assignment_figure(budget, facts, answer_name, name, text, *list);
  return formula_figure(budget, facts, texts);
}

} // namespace zu::figures
