//===- interpret.cpp - A command sentence read into actions, a note or a refusal --===//

#include "intent/interpret.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "intent/admissible.h"
#include "intent/capability_lookups.h"
#include "intent/change_input.h"
#include "intent/chars.h"
#include "intent/choosing.h"
#include "intent/cleanup.h"
#include "intent/compute_phrases.h"
#include "intent/figure_reader.h"
#include "intent/input_sentences.h"
#include "intent/list_values.h"
#include "intent/not_understood.h"
#include "intent/on_screen.h"
#include "intent/page_question.h"
#include "intent/page_statements.h"
#include "intent/program_phrases.h"
#include "intent/reader_word_sets.h"
#include "intent/screenshot_sentences.h"
#include "intent/unit_words.h"
#include "intent/view_readers.h"
#include "intent/what_if.h"
#include "intent/word_tests.h"
#include "intent/words.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

// [SECTION] Index of this file
// - Characters and words
// - Clauses
// - The whole-sentence decisions
// - The chain of clause readers
// - interpret_sentence

namespace {


// Words that make a sentence with two quantities a question to hand over
// whole, before its clauses are read.
constexpr std::array kQuestionWords{
    "?"sv, "how"sv, "what"sv, "find"sv, "which"sv, "compute"sv, "estimate"sv, "calculate"sv, "determine"sv,
};

constexpr std::array kClauseSeparators{","sv, ";"sv, "and"sv, "then"sv};

constexpr std::array kQuestionMark{"?"sv};

// [SECTION] Characters and words

bool digit_at(std::string_view s, std::size_t i) { return i < s.size() && is_ascii_digit(s[i]); }

// What a comma inside a number is.
enum class NumberComma { Separator, Thousands, Decimal };

// The comma at `comma`, judged by the whole run of digits and commas it
// stands in, from where a number starts: "12,500" and "1,234,567" group
// thousands (the first group 1 to 3 digits, not led by 0, then groups of
// exactly 3); one comma that groups no thousands is a decimal comma: "0,015"
// (no grouped number starts with "0,"), "2,25", "1,5", "1234,567". Any
// other comma ("R1,500", a list "1,2,3", "1,000,5") separates, so the
// sentence never reads a number the user did not write.
NumberComma number_comma(std::string_view s, std::size_t comma) {
  if (comma == 0 || !digit_at(s, comma - 1) || !digit_at(s, comma + 1)) return NumberComma::Separator;
  std::size_t start = comma;
  while (start > 0 && (digit_at(s, start - 1) || (s[start - 1] == ',' && digit_at(s, start)))) --start;
  std::size_t end = comma;
  while (end < s.size() && (digit_at(s, end) || (s[end] == ',' && digit_at(s, end + 1)))) ++end;
  // A number starts at `start`: not inside a word or after a point.
  if (start > 0) {
    const char before = s[start - 1];
    const bool letter = (before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z');
    if (before == '.' || before == '_' || letter || (before & 0x80) != 0) return NumberComma::Separator;
  }
  // The digits before the first comma, and whether every later group has
  // exactly three.
  const std::string_view run = s.substr(start, end - start);
  const std::size_t first = run.find(',');
  std::size_t commas = 0;
  bool threes = true;
  for (std::size_t c = first; c != std::string_view::npos;) {
    const std::size_t next = run.find(',', c + 1);
    threes = threes && (next == std::string_view::npos ? run.size() : next) - c - 1 == 3;
    ++commas;
    c = next;
  }
  if (commas == 1 && run.substr(0, first) == "0") return NumberComma::Decimal;
  const bool grouped = first <= 3 && run.front() != '0' && threes;
  if (grouped) return NumberComma::Thousands;
  return commas == 1 ? NumberComma::Decimal : NumberComma::Separator;
}

// Punctuation set apart so that it becomes words of its own, and the
// typographic forms a keyboard or a word processor puts in made plain.
std::string normalise(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t at = i;
    const char32_t c = utf8_next(s, i);
    switch (c) {
    case U'!':
    case U'"':
    case U'(':
    case U')':
    case U';':
    case U'?':
      out += ' ';
      out += static_cast<char>(c);
      out += ' ';
      break;
    case U',':
      switch (number_comma(s, at)) {
      case NumberComma::Thousands: break;
      case NumberComma::Decimal: out += '.'; break;
      case NumberComma::Separator: out += " , "; break;
      }
      break;
    case U'=': out += " = "; break;
    case U'\u00D7': out += " x "; break;
    // A tolerance's sign, a word of its own: "0.015±0.002".
    case U'\u00B1': out += " \u00B1 "; break;
    case U'\u2013':
    case U'\u2014': out += ' '; break;
    case U'\u2018':
    case U'\u2019': out += '\''; break;
    case U'\u201C':
    case U'\u201D': out += '"'; break;
    // Ill-formed bytes stay as they were: a file name is written as typed.
    default: out.append(s.substr(at, i - at));
    }
  }
  return out;
}

// What may follow a number in one piece and still be its unit: "kg", "m/s",
// "°C", "%", "µF", "Ω".
bool unit_letters(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const char32_t c = utf8_next(s, i);
    if (!is_letter(c) && c != U'\u00B0' && c != U'/' && c != U'%') return false;
  }
  return true;
}

void add_word(std::vector<SentenceWord>& out, std::string_view text) { out.push_back(sentence_word(std::string(text))); }

void add_piece(std::vector<SentenceWord>& out, std::string_view piece) {
  // A sentence's own full stop, not the point of "5." or a lone ".".
  if (piece.size() > 1 && piece.back() == '.') piece.remove_suffix(1);
  while (!piece.empty() && piece.front() == '\'') piece.remove_prefix(1);
  while (!piece.empty() && piece.back() == '\'') piece.remove_suffix(1);
  if (piece.empty() || piece == ".") return;
  // "1600x1000": a size.
  if (const std::size_t x = piece.find_first_of("xX"); x != std::string_view::npos) {
    if (all_digits(piece.substr(0, x)) && all_digits(piece.substr(x + 1))) {
      add_word(out, piece.substr(0, x));
      add_word(out, "x");
      add_word(out, piece.substr(x + 1));
      return;
    }
  }
  // "1/h", "1/s": a rate's unit, written as one.
  if (piece.starts_with("1/") && unit_of(piece)) {
    add_word(out, piece);
    return;
  }
  // "5kg", "3.5m/s", "2nd", "2m^3/s": the number, then its unit (letters,
  // or a unit the engine reads). "R1" starts with no number and "3x4y" goes
  // on with a digit: both stay whole.
  if (const std::size_t end = leading_number_length(piece); end > 0 && end < piece.size()) {
    const std::string_view number = piece.substr(0, end);
    const std::string_view rest = piece.substr(end);
    if (is_plain_number(number) && (unit_letters(rest) || unit_of(rest))) {
      add_word(out, number);
      add_word(out, rest);
      return;
    }
  }
  add_word(out, piece);
}

// [SECTION] Clauses

// The words of each clause less their fillers; clauses left empty go. A
// clause that goes on from a change with its own input and amount ("...
// and y by 20%") takes the change's verb.
std::vector<Clause> clauses_without_fillers(Words words) {
  std::vector<Clause> out;
  for (Clause& c : split_clauses(words)) {
    Clause kept = strip_fillers(c);
    if (kept.empty()) continue;
    if (!out.empty())
      if (std::optional<Clause> changed = with_change_verb(kept, out.back())) kept = std::move(*changed);
    out.push_back(std::move(kept));
  }
  return out;
}

// [SECTION] The whole-sentence decisions

// How many quantities with a unit the words state, counting up to `enough`:
// a number with a unit word after it (not "%"), where the word before starts
// no number, so that "twenty five volts" counts once.
std::size_t stated_quantities(Words words, std::size_t enough) {
  std::size_t count = 0;
  bool number_before = false;
  for (std::size_t i = 0; i < words.size() && count < enough; ++i) {
    const std::optional<SpokenNumber> n = spoken_number(words, i);
    if (n && !number_before && n->unit && *n->unit != "%") ++count;
    number_before = n.has_value();
  }
  return count;
}

// A list of commands: the sentence opens a page, or one of its clauses is
// led by a setting verb ("open the channel, set b to 3 m and y to 1.2 m and
// compute"). Its values are for the clauses that name their inputs.
bool is_command_list(Words words) {
  if (!words.empty() && words.front().lower == "open") return true;
  for (const Clause& c : split_clauses(words))
    if (is_one_of(kSettingVerbs, c.front().lower)) return true;
  return false;
}

// An engineering question put as one sentence ("what is the flow for b 2 m
// and y 0.5 m") goes to the engine whole: cut at its "and" it would read as
// commands. A list of commands is commands all the same.
bool is_whole_question(Words words) {
  if (words.empty() || !has_word_of(words, kQuestionWords) || is_command_list(words)) return false;
  return stated_quantities(words, 2) >= 2 && looks_like_question(words);
}

// A question for the engine, unless it is about the page on screen: then
// it is read there, each value it states placed on its own input as the
// question reader places it, or refused with the page as it was. It leaves
// the page only where it states no value, or where the page the engine
// reads it onto places every value it states and answers with them.
SentenceOutcome ask(std::string_view trimmed, Words words, const SentenceContext& context) {
  if (ReaderOutcome on_page = question_on_page(trimmed, words, context)) return std::move(*on_page);
  if (ReaderOutcome unanswered = unanswered_on_page(trimmed, context)) return std::move(*unanswered);
  return plan_outcome({action::Ask{std::string(trimmed)}});
}

// What nothing claimed: a question for the engine, or not understood, with
// where the reading stopped. A list of commands, or a sentence whose first
// clauses were read as commands, is no question: asked, it would open
// whatever page the engine reads into it.
bool asked_as_question(Words words, bool commands_read = false) {
  return !commands_read && !is_command_list(words) && looks_like_question(words);
}

SentenceOutcome fallback(std::string_view trimmed, Words words, const SentenceContext& context, std::string_view why) {
  if (asked_as_question(words)) return ask(trimmed, words, context);
  return message_outcome(not_understood_message(trimmed, why));
}

// A number said with its unit: the value of an input, which no phrase of
// the program ("day" for the light theme) may take.
bool states_a_value(Words clause) {
  for (std::size_t i = 0; i < clause.size(); ++i)
    if (const std::optional<SpokenNumber> n = spoken_number(clause, i); n && n->unit) return true;
  return false;
}

// [SECTION] The chain of clause readers

// The symbol-like words of the clauses after the one being read, in order.
// Found once for the whole sentence, so that a sentence of thousands of
// clauses is not scanned again for each.
class LaterSymbols {
 public:
  explicit LaterSymbols(const std::vector<Clause>& clauses) {
    for (const Clause& c : clauses) {
      std::vector<std::string> found = symbol_like_words(std::span(&c, 1));
      symbols_.insert(symbols_.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
      ends_.push_back(symbols_.size());
    }
  }
  std::vector<std::string> after(std::size_t clause) const {
    return std::vector<std::string>(symbols_.begin() + static_cast<std::ptrdiff_t>(ends_[clause]), symbols_.end());
  }

 private:
  std::vector<std::string> symbols_;
  std::vector<std::size_t> ends_;  // where each clause's symbols end
};

// Which reader claimed a clause, where the sentence judges it whole: a
// change from the values on screen, or a value stated.
enum class ClaimedBy { Other, Change, Setting };

// The first reader to claim the clause decides. Readers of the program come
// first, then those of the page on screen, its inputs and figures, and last
// the readers that search and open by name, which would take almost any
// clause.
// `later` gives the symbols of the clauses after clause `index` (none when
// absent); `more_follows` says whether any clause follows; `by`, when
// given, is told which of the input readers claimed the clause.
ReaderOutcome read_clause(Words clause, const LaterSymbols* later, std::size_t index, bool more_follows,
                          SentenceContext& context, const OpenLookups& lookups, ClaimedBy* by = nullptr) {
  ReaderOutcome o;
  if ((o = help_sentence(clause))) return o;
  if ((o = refuse_outside_action(clause))) return o;
  // "set t to 1 day": a value with its unit is no phrase of the program.
  if (!states_a_value(clause)) {
    if ((o = quit_sentence(clause))) return o;
    if ((o = home_sentence(clause))) return o;
    if ((o = nav_sentence(clause))) return o;
    if ((o = theme_sentence(clause))) return o;
    if ((o = about_sentence(clause, context))) return o;
    if ((o = screenshot_sentence(clause, context))) return o;
    if ((o = copy_sentence(clause, context))) return o;
    if ((o = close_sentence(clause, context))) return o;
  }
  if ((o = compute_or_reset_sentence(clause, context))) return o;
  if ((o = tab_sentence(clause, context))) return o;
  if ((o = describe_on_screen(clause, context))) return o;
  if ((o = choose_sentence(clause, context))) return o;
  if ((o = change_by_factor(clause, context))) {
    if (by != nullptr) *by = ClaimedBy::Change;
    return o;
  }
  if ((o = set_input_sentence(clause, context))) {
    if (by != nullptr) *by = ClaimedBy::Setting;
    return o;
  }
  if ((o = figure_sentence(clause, context))) return o;
  if ((o = scroll_sentence(clause, context.view))) return o;
  if ((o = resize_sentence(clause))) return o;
  if ((o = wait_sentence(clause))) return o;
  if ((o = target_sentence(clause, context))) return o;
  if ((o = search_sentence(clause))) return o;
  // The symbols said later ("open the weir and set H to 0.3 m") narrow
  // the capabilities; gathered only for the clauses that get this far.
  return open_sentence(clause, later != nullptr ? later->after(index) : std::vector<std::string>(), lookups,
                       more_follows);
}

// What the readers make of the clause on this page: the test that finds
// the word a refused clause could not follow. A reader changes the context
// only when it makes a plan, and then the page it would leave is put back.
ClauseReading clause_reading(Words clause, SentenceContext& scratch, const SentenceContext& page,
                             const OpenLookups& lookups) {
  const ReaderOutcome o = read_clause(clause, nullptr, 0, false, scratch, lookups);
  if (!o) return ClauseReading::None;
  if (std::holds_alternative<SentenceMessage>(*o)) return ClauseReading::Message;
  scratch = page;
  return ClauseReading::Plan;
}

// Where a refused clause of the page names an input it gives a value, and
// the page's inputs, for the search of the word it could not follow.
FollowHints follow_hints(Words clause, const SentenceContext& context) {
  FollowHints hints;
  if (context.inputs.empty()) return hints;
  hints.input_symbol = context.inputs.front().symbol;
  hints.input_list = input_symbol_list(context.inputs);
  hints.name_start = page_input_setting(clause, context);
  return hints;
}

// Whether some clause gives an input of the open page a value: the
// sentence is about the page, never a question that would leave it, unless
// its own question mark makes it one.
bool sets_the_page(Words words, std::span<const Clause> clauses, const SentenceContext& context) {
  if (context.inputs.empty() || has_word_of(words, kQuestionMark)) return false;
  for (const Clause& c : clauses)
    if (page_input_setting(c, context)) return true;
  return false;
}

// The sets of a clause's plan.
std::vector<action::Set> sets_of(const SentencePlan& plan) {
  std::vector<action::Set> sets;
  for (const action::Action& a : plan.actions)
    if (const auto* set = std::get_if<action::Set>(&a)) sets.push_back(*set);
  return sets;
}

// What a clause's plan comes to in the whole sentence: a change that
// leaves the page a value it refuses, or a second value stated for an
// input (with no compute between), is refused; nothing changes.
ReaderOutcome judged_whole(Words clause, const SentencePlan& plan, ClaimedBy by, const SentenceContext& context,
                           std::vector<std::string>& stated) {
  if (by == ClaimedBy::Change)
    if (std::optional<SentenceMessage> refused = refused_change(join_typed(clause), context, sets_of(plan)))
      return SentenceOutcome{std::move(*refused)};
  for (const action::Action& a : plan.actions) {
    if (std::holds_alternative<action::Compute>(a)) stated.clear();
    const auto* set = std::get_if<action::Set>(&a);
    if (set == nullptr || by != ClaimedBy::Setting) continue;
    if (std::find(stated.begin(), stated.end(), set->input) != stated.end()) {
      const InputView* input = input_named(context, set->input);
      return message_outcome(fmt::format("the sentence gives {} two values: say one; nothing was changed",
                                         input != nullptr ? fmt::format("{} ({})", input->symbol, input->meaning)
                                                          : set->input));
    }
    stated.push_back(set->input);
  }
  return std::nullopt;
}

// Whether the action leaves the page, puts other values on it or opens
// what a question reads: the sets after it are not of the page the
// sentence started on.
bool leaves_the_values(const action::Action& a) {
  return std::holds_alternative<action::Home>(a) || std::holds_alternative<action::Open>(a) ||
         std::holds_alternative<action::Choose>(a) || std::holds_alternative<action::Reset>(a) ||
         std::holds_alternative<action::Ask>(a) || std::holds_alternative<action::ReadingChoice>(a);
}

// The sets of each clause that gave a page values, in order.
struct ClauseSets {
  std::string said;
  std::size_t index = 0;  // the clause's place in the sentence
  std::vector<action::Set> sets;
};

// A page the sentence acts on: as it stands when the sentence comes to it,
// and the values its clauses give it.
struct PageSets {
  SentenceContext start;
  std::vector<ClauseSets> clauses;
};

// A sentence of several actions whose values, all set, turn the page that
// computes into one that refuses them is refused, so that no part of it
// runs: naming the first clause after which the page refuses, with that
// clause's values and the page's reason; nothing changes. Values the page
// refuses only on the way (a depth set before the larger diameter it
// needs) are no fault of the sentence.
std::optional<SentenceMessage> refused_values(const SentenceContext& start, const std::vector<ClauseSets>& clauses) {
  std::vector<action::Set> all;
  for (const ClauseSets& c : clauses) all.insert(all.end(), c.sets.begin(), c.sets.end());
  if (all.empty()) return std::nullopt;
  if (!refused_change("", start, all)) return std::nullopt;
  std::vector<action::Set> prefix;
  for (const ClauseSets& c : clauses) {
    prefix.insert(prefix.end(), c.sets.begin(), c.sets.end());
    const std::optional<ComputeResult> after = page_result_after(start, read_inputs(prefix));
    if (!after || after->solved) continue;
    // This clause's values, on the page as the clauses before it left it.
    return refused_change(c.said, start, c.sets, *after);
  }
  return std::nullopt;
}

} // namespace

std::vector<SentenceWord> sentence_words(std::string_view sentence) {
  const std::string text = normalise(sentence);
  std::vector<SentenceWord> out;
  std::size_t start = 0;
  bool in_piece = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const bool space = is_white_space(utf8_next(text, i));
    if (space && in_piece) add_piece(out, std::string_view(text).substr(start, at - start));
    if (!space && !in_piece) start = at;
    in_piece = !space;
  }
  if (in_piece) add_piece(out, std::string_view(text).substr(start));
  return out;
}

std::vector<Clause> split_clauses(Words words) {
  std::vector<Clause> clauses;
  Clause current;
  const auto close_clause = [&] {
    if (!current.empty()) clauses.push_back(std::move(current));
    current.clear();
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& lower = words[i].lower;
    if (lower == "?") continue;
    if (is_one_of(kClauseSeparators, lower) && !and_inside_number(words, i) && !comma_in_number_list(words, i)) {
      close_clause();
      continue;
    }
    // "after that" separates; "after" alone is a word of its clause.
    if (lower == "after" && i + 1 < words.size() && words[i + 1].lower == "that") {
      close_clause();
      ++i;
      continue;
    }
    current.push_back(words[i]);
  }
  close_clause();
  return clauses;
}

// [SECTION] interpret_sentence

SentenceOutcome interpret_sentence(std::string_view sentence, const JsonValue& report) {
  return interpret_sentence(sentence, read_sentence_context(report));
}

SentenceOutcome interpret_sentence(std::string_view sentence, SentenceContext context, const OpenLookups& lookups) {
  const std::string_view trimmed = trim_white_space(sentence);
  if (trimmed.empty()) return message_outcome(fmt::format("Say what to do. {}", kSentenceHelp));
  const std::vector<SentenceWord> words = strip_fillers(sentence_words(trimmed));
  // Refused before anything is read, whichever clause says it.
  if (ReaderOutcome refusal = refuse_outside_action(words)) return *refusal;
  if (ReaderOutcome tolerance = refuse_tolerance(words)) return *tolerance;
  // "what happens to Q if I double b": the change made, never today's Q said.
  if (ReaderOutcome what_if = what_if_question(words, context)) return std::move(*what_if);
  // "S is wrong, it should be 0.002", "my channel is 3.5 m wide": a
  // statement about the page, read there.
  if (!is_command_list(words) && has_own_statements(words, context)) return ask(trimmed, words, context);
  const std::vector<Clause> clauses = clauses_without_fillers(words);
  if (is_whole_question(words) && !sets_the_page(words, clauses, context)) return ask(trimmed, words, context);
  if (clauses.empty()) return fallback(trimmed, words, context, "it found no command in it");
  // A sentence runs whole or not at all: a message, or a clause that no
  // reader claims, drops what the clauses before it gave.
  SentencePlan whole;
  const LaterSymbols later(clauses);
  // The inputs given a value as said, since the last compute: a second
  // value for one of them is refused.
  std::vector<std::string> stated;
  // The values the clauses give each page the sentence acts on, page by
  // page ("open the weir and set H to 0.3 m, then open the manning
  // rectangular discharge and set n to 5"): each page's checked whole
  // against its own rules at the end, before anything runs.
  std::vector<PageSets> pages;
  if (context.view == "capability") pages.push_back(PageSets{context, {}});
  bool on_a_page = context.view == "capability";
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    ClaimedBy by = ClaimedBy::Other;
    ReaderOutcome outcome = read_clause(clauses[i], &later, i, i + 1 < clauses.size(), context, lookups, &by);
    if (!outcome) {
      // Only the first clause can hold the verb of a setting the reader
      // could not follow ("sett t to 3 hours"): the clauses after it of a
      // question in its documented form ("Thiem confined transmissivity
      // with pumping rate = 2500 m^3/d, first distance = 15 m, ...") name
      // their inputs with words of their own.
      if (asked_as_question(words, i > 0) && !sets_the_page(words, std::span(clauses).first(1), context))
        return ask(trimmed, words, context);
      // Only a refusal looks for the word: a question never pays for it.
      SentenceContext scratch = context;
      const ClauseRead read = [&](Words c) { return clause_reading(c, scratch, context, lookups); };
      const std::string why = could_not_follow(clauses[i], read, follow_hints(clauses[i], context));
      return message_outcome(not_understood_message(trimmed, why));
    }
    if (std::holds_alternative<SentenceMessage>(*outcome)) return std::move(*outcome);
    SentencePlan& plan = std::get<SentencePlan>(*outcome);
    if (ReaderOutcome refused = judged_whole(clauses[i], plan, by, context, stated)) return std::move(*refused);
    for (const action::Action& a : plan.actions) {
      if (const auto* set = std::get_if<action::Set>(&a); set != nullptr && on_a_page) {
        std::vector<ClauseSets>& clauses_of_page = pages.back().clauses;
        const std::string said = join_typed(clauses[i]);
        if (clauses_of_page.empty() || clauses_of_page.back().said != said || clauses_of_page.back().index != i)
          clauses_of_page.push_back(ClauseSets{said, i, {}});
        clauses_of_page.back().sets.push_back(*set);
      }
      play_action(context, a, lookups.search);
      if (!leaves_the_values(a)) continue;
      // A page opened: its values are those it opens with.
      on_a_page = context.view == "capability" && !std::holds_alternative<action::Ask>(a);
      if (on_a_page) pages.push_back(PageSets{context, {}});
    }
    for (action::Action& a : plan.actions) whole.actions.push_back(std::move(a));
    if (plan.say && whole.say) whole.say->append(" ").append(*plan.say);
    if (plan.say && !whole.say) whole.say = std::move(plan.say);
  }
  // Clauses that came to no action and nothing to say.
  if (whole.actions.empty() && !whole.say) return fallback(trimmed, words, context, "it found nothing to do in it");
  // A sentence of one action is that action, which the page then refuses
  // by its reason as a value typed in would be.
  if (whole.actions.size() > 1)
    for (const PageSets& page : pages)
      if (std::optional<SentenceMessage> refused = refused_values(page.start, page.clauses))
        return SentenceOutcome{*refused};
  return whole;
}

} // namespace zu::desktop::intent
