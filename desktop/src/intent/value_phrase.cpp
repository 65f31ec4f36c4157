//===- value_phrase.cpp - The words that give an input its value, read whole --===//

#include "intent/value_phrase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <gmpxx.h>

#include "intent/input_sentences.h"
#include "intent/reader_word_sets.h"
#include "intent/unit_words.h"
#include "intent/word_tests.h"
#include "zu/base/num.h"
#include "zu/base/number_words.h"
#include "zu/runtime/fraction.h"
#include "zu/symbolic/nearest_double.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

// [SECTION] Index of this file
// - Word tables
// - Exact amounts
// - The phrase reader
// - Entry points

// [SECTION] Word tables

namespace {

constexpr std::array kPlusWords{"plus"sv, "+"sv};
constexpr std::array kMinusWords{"minus"sv, "-"sv};
constexpr std::array kTimesWords{"times"sv, "x"sv, "*"sv};

struct Multiple {
  std::string_view word;
  long factor;
};
constexpr std::array kMultiples{
    Multiple{"twice", 2}, Multiple{"double", 2},  Multiple{"triple", 3},
    Multiple{"treble", 3}, Multiple{"thrice", 3}, Multiple{"quadruple", 4},
};

// Words that name a value instead of saying it, longest first.
struct Reference {
  std::string_view phrase;
  bool own;  // the input's own value; else the value the sentence named last
};
constexpr std::array kReferences{
    Reference{"its current value", true}, Reference{"the current value", true}, Reference{"its present value", true},
    Reference{"its value", true},         Reference{"the same value", false},   Reference{"that value", false},
    Reference{"this value", false},       Reference{"the same", false},         Reference{"same", false},
    Reference{"that", false},             Reference{"this", false},             Reference{"it", false},
};

// Past this many decimals, or this many digits, an exact result is written
// as the double the engine computes with.
constexpr unsigned long kMostDecimals = 20;
constexpr std::size_t kMostDigits = 17;

std::optional<long> multiple_at(Words words, std::size_t i) {
  if (i >= words.size()) return std::nullopt;
  for (const Multiple& m : kMultiples)
    if (m.word == words[i].lower) return m.factor;
  return std::nullopt;
}

// The words of a named value at `i`: how many, and whose.
std::optional<std::pair<std::size_t, bool>> reference_at(Words words, std::size_t i) {
  for (const Reference& r : kReferences) {
    const std::size_t n = static_cast<std::size_t>(std::count(r.phrase.begin(), r.phrase.end(), ' ')) + 1;
    if (i + n > words.size()) continue;
    if (find_phrase(words.subspan(i, n), r.phrase) == std::optional<std::size_t>(0)) return std::pair{n, r.own};
  }
  return std::nullopt;
}

// A whole number written in digits or said as a number word ("two").
std::optional<long> small_whole_number(const SentenceWord& w) {
  if (const std::optional<double> v = cardinal_word(w.lower)) return static_cast<long>(*v);
  if (!w.lower.empty() && w.lower.size() <= 6 && std::all_of(w.lower.begin(), w.lower.end(), is_ascii_digit))
    return std::stol(w.lower);
  return std::nullopt;
}

// A fraction at `i`: "half", "a third", "one quarter", "two thirds", "3
// fifths". The numerator and denominator, and the words used.
struct ShareAt {
  long numerator;
  long denominator;
  std::size_t words;
};
std::optional<ShareAt> share_at(Words words, std::size_t i) {
  if (i >= words.size()) return std::nullopt;
  if (words[i].lower == "half") return ShareAt{1, 2, 1};
  if (i + 1 >= words.size()) return std::nullopt;
  const std::optional<long> denominator = share_denominator(words[i + 1].lower);
  if (!denominator) return std::nullopt;
  if (words[i].lower == "a" || words[i].lower == "an") return ShareAt{1, *denominator, 2};
  const std::optional<long> numerator = small_whole_number(words[i]);
  if (!numerator || *numerator == 0) return std::nullopt;
  return ShareAt{*numerator, *denominator, 2};
}

bool is_closing(const SentenceWord& w) { return is_one_of(kClosingWords, w.lower); }

// [SECTION] Exact amounts

// A value of the phrase: exact, with the unit it was said in.
struct Amount {
  mpq_class value;
  std::optional<std::string> unit;  // as the input takes it ("h" for a capital "H" of a time)
  std::string said;                 // the words as typed, for messages
};

// The exact rational of a double's shortest text: a unit's scale as the
// table writes it (0.01 for cm, 0.3048 for ft).
mpq_class exact_scale(double scale) { return fraction_from_text(scale).value_or(mpq_class(0)); }

// The digits of an exact decimal when the value has one within the digits
// the form shows; nothing for 1/3 and for a value of too many digits.
std::optional<std::string> terminating_decimal(const mpq_class& q) {
  mpz_class den = q.get_den();
  const unsigned long twos = mpz_scan1(den.get_mpz_t(), 0);
  den >>= twos;
  unsigned long fives = 0;
  while (den % 5 == 0) {
    den /= 5;
    ++fives;
  }
  if (den != 1) return std::nullopt;
  const unsigned long k = std::max(twos, fives);
  if (k > kMostDecimals) return std::nullopt;
  mpz_class ten_k;
  mpz_ui_pow_ui(ten_k.get_mpz_t(), 10, k);
  const mpz_class scaled = q.get_num() * (ten_k / q.get_den());
  std::string digits = mpz_class(abs(scaled)).get_str();
  if (digits.size() > kMostDigits) return std::nullopt;
  if (digits.size() <= k) digits.insert(0, k + 1 - digits.size(), '0');
  std::string out = digits.substr(0, digits.size() - k);
  std::string decimals = digits.substr(digits.size() - k);
  while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
  if (!decimals.empty()) out += "." + decimals;
  if (scaled < 0) out.insert(0, "-");
  return out;
}

// [SECTION] The phrase reader

// Reads one phrase by the usual precedence: times and division before plus
// and minus, left to right. Each step either reads or leaves a refusal.
class PhraseReader {
 public:
  PhraseReader(Words words, std::size_t end, const InputView* input, const PhraseReferences& refs)
      : words_(words), end_(end), input_(input), refs_(refs) {}

  std::optional<Amount> expression() {
    std::optional<Amount> total = product();
    while (total && at_ < end_) {
      const std::string_view w = words_[at_].lower;
      const bool plus = is_one_of(kPlusWords, w);
      if (!plus && !is_one_of(kMinusWords, w)) break;
      const std::string op = words_[at_].typed;
      ++at_;
      const std::optional<Amount> next = operand(op, true);
      if (!next) return std::nullopt;
      total = add(*total, *next, plus, op);
    }
    return total;
  }

  std::size_t at() const { return at_; }
  bool computed() const { return computed_; }
  bool share_alone() const { return share_alone_; }
  const std::optional<SpokenNumber>& plain() const { return plain_; }
  const std::optional<std::string>& beyond() const { return beyond_; }
  std::optional<SentenceMessage> take_refusal() { return std::move(refusal_); }

  void refuse(std::string text) {
    if (!refusal_) refusal_ = SentenceMessage{std::move(text)};
  }

 private:
  std::optional<Amount> product() {
    std::optional<Amount> total = term();
    while (total && at_ < end_) {
      const std::string_view w = words_[at_].lower;
      std::string op = words_[at_].typed;
      bool divide = false;
      if (is_one_of(kTimesWords, w)) {
        ++at_;
      } else if (w == "/") {
        divide = true;
        ++at_;
      } else if ((w == "multiplied" || w == "divided") && at_ + 1 < end_ && words_[at_ + 1].lower == "by") {
        divide = w == "divided";
        op += " " + words_[at_ + 1].typed;
        at_ += 2;
      } else {
        break;
      }
      const std::optional<Amount> next = operand(op);
      if (!next) return std::nullopt;
      total = divide ? divided(*total, *next, op) : multiplied(*total, *next, op);
    }
    return total;
  }

  // The value after an operation word, which must be there: after plus or
  // minus a whole product ("3 m plus 2 m times 4" adds 8 m).
  std::optional<Amount> operand(std::string_view op, bool whole_product = false) {
    computed_ = true;
    if (at_ >= end_ || !starts_value_phrase(words_.first(end_), at_)) {
      const std::string before = join_typed(words_.subspan(0, at_));
      if (at_ >= end_) refuse(fmt::format("\"{}\" has no value after it in \"{}\"; nothing was set", op, before));
      else refuse(fmt::format("\"{}\" after \"{}\" is no value to compute with; nothing was set", words_[at_].typed, before));
      return std::nullopt;
    }
    return whole_product ? product() : term();
  }

  // One value with the multiples and shares said before it ("twice that",
  // "half of 3 m", "twice a third of 2 m"), read in a loop so that a chain
  // of them costs no depth; a share said last is the value itself ("two
  // thirds").
  std::optional<Amount> term() {
    const std::size_t start = at_;
    mpq_class factor(1);
    while (at_ < end_) {
      const std::size_t before = at_;
      if (const std::optional<long> m = multiple_at(words_, at_); m && at_ + 1 < end_) {
        factor *= *m;
        ++at_;
      } else if (const std::optional<ShareAt> share = share_at(words_.first(end_), at_)) {
        factor *= mpq_class(mpz_class(share->numerator), mpz_class(share->denominator));
        at_ += share->words;
        // "two thirds" said alone: the share is the value.
        if (at_ >= end_ || (words_[at_].lower != "of" && !starts_value_phrase(words_.first(end_), at_)))
          return share_value(factor, start);
      } else {
        break;
      }
      computed_ = true;
      if (at_ < end_ && words_[at_].lower == "of") ++at_;
      if (at_ >= end_) return missing_value(words_[before].typed);
    }
    std::optional<Amount> a = base_value(start);
    if (!a || start == at_) return a;
    a->value *= factor;
    a->value.canonicalize();
    a->said = join_typed(words_.subspan(start, at_ - start));
    return a;
  }

  std::optional<Amount> missing_value(std::string_view op) {
    refuse(fmt::format("\"{}\" has no value after it in \"{}\"; nothing was set", op, join_typed(words_.first(at_))));
    return std::nullopt;
  }

  // A share said as the value: "one third", "a quarter".
  std::optional<Amount> share_value(const mpq_class& part, std::size_t start) {
    computed_ = true;
    if (start == 0 && at_ >= end_) share_alone_ = true;
    Amount a;
    a.value = part;
    a.value.canonicalize();
    a.said = join_typed(words_.subspan(start, at_ - start));
    return a;
  }

  // A named value or a number said, at the end of a term.
  std::optional<Amount> base_value(std::size_t term_start) {
    const std::size_t start = at_;
    if (const auto ref = reference_at(words_.first(end_), at_)) return named(*ref, start);
    const std::optional<SpokenNumber> n = signed_number(words_.first(end_), at_);
    if (!n) {
      refuse(fmt::format("\"{}\" is no value to compute with; nothing was set", words_[at_].typed));
      return std::nullopt;
    }
    at_ += n->words;
    if (term_start == 0 && start == 0) plain_ = n;
    Amount a;
    const std::optional<mpq_class> exact = parse_fraction_literal(n->text);
    // "1e400000" has no exact value to compute with: arithmetic with it is
    // refused, never done with 0 in its place.
    if (!exact && !std::isfinite(n->value) && !beyond_) beyond_ = n->text;
    a.value = exact ? *exact : exact_scale(n->value);
    if (n->unit) a.unit = input_ != nullptr ? said_unit_for(*input_, *n->unit) : *n->unit;
    a.said = join_typed(words_.subspan(start, at_ - start));
    return a;
  }

  // "that", "the same", "its value".
  std::optional<Amount> named(std::pair<std::size_t, bool> ref, std::size_t start) {
    computed_ = true;
    at_ += ref.first;
    const std::string said = join_typed(words_.subspan(start, ref.first));
    const std::optional<NamedValue>& value = ref.second ? refs_.own : refs_.earlier;
    if (!value) {
      refuse(fmt::format("\"{}\" names no value said before it in this sentence: say the value; nothing was set", said));
      return std::nullopt;
    }
    const std::optional<mpq_class> exact = parse_fraction_literal(value->text);
    if (!exact) {
      refuse(fmt::format("\"{}\" names {}, whose value \"{}\" is no number; nothing was set", said, value->name,
                         value->text));
      return std::nullopt;
    }
    Amount a;
    a.value = *exact;
    a.unit = value->unit;
    a.said = said;
    return a;
  }

  // The unit of an amount as the engine reads it; a refusal for a unit it
  // cannot compute with here (a lone prefix, a unit with an offset).
  std::optional<Unit> unit_for_arithmetic(const Amount& a, std::string_view op) {
    const std::optional<Unit> u = unit_of(*a.unit);
    if (!u) {
      refuse(fmt::format("\"{}\" in \"{}\" is no unit to compute with: say the whole unit; nothing was set", *a.unit,
                         a.said));
      return std::nullopt;
    }
    if (u->offset != 0.0) {
      refuse(fmt::format("\"{}\" joins values in {}, a scale with an offset: say the value itself; nothing was set", op,
                         *a.unit));
      return std::nullopt;
    }
    return u;
  }

  std::optional<Amount> add(const Amount& a, const Amount& b, bool plus, std::string_view op) {
    Amount out = a;
    out.said = a.said + " " + std::string(op) + " " + b.said;
    if (a.unit.has_value() != b.unit.has_value()) {
      refuse(fmt::format("\"{}\" joins {} and {}, one of them without a unit: say the unit of each; nothing was set",
                         op, a.said, b.said));
      return std::nullopt;
    }
    mpq_class ratio(1);
    if (a.unit) {
      const std::optional<Unit> ua = unit_for_arithmetic(a, op);
      const std::optional<Unit> ub = ua ? unit_for_arithmetic(b, op) : std::nullopt;
      if (!ub) return std::nullopt;
      if (!same_quantity(*ua, *ub)) {
        refuse(fmt::format("\"{}\" joins {} and {}, which are different quantities; nothing was set", op, a.said,
                           b.said));
        return std::nullopt;
      }
      ratio = exact_scale(ub->scale) / exact_scale(ua->scale);
    }
    const mpq_class converted = b.value * ratio;
    out.value = plus ? mpq_class(a.value + converted) : mpq_class(a.value - converted);
    out.value.canonicalize();
    return out;
  }

  std::optional<Amount> multiplied(const Amount& a, const Amount& b, std::string_view op) {
    if (a.unit && b.unit) {
      refuse(fmt::format("\"{} {} {}\" is a product of two quantities, no value in one unit; nothing was set", a.said,
                         op, b.said));
      return std::nullopt;
    }
    Amount out = a.unit ? a : b;
    out.value = a.value * b.value;
    out.value.canonicalize();
    out.said = a.said + " " + std::string(op) + " " + b.said;
    return out;
  }

  std::optional<Amount> divided(const Amount& a, const Amount& b, std::string_view op) {
    if (b.unit) {
      refuse(fmt::format("\"{} {} {}\" divides by a quantity with a unit: say the value in one unit; nothing was set",
                         a.said, op, b.said));
      return std::nullopt;
    }
    if (b.value == 0) {
      refuse("dividing by zero is not a value");
      return std::nullopt;
    }
    Amount out = a;
    out.value = a.value / b.value;
    out.value.canonicalize();
    out.said = a.said + " " + std::string(op) + " " + b.said;
    return out;
  }

  Words words_;
  std::size_t end_;
  const InputView* input_;
  const PhraseReferences& refs_;
  std::size_t at_ = 0;
  bool computed_ = false;
  bool share_alone_ = false;
  std::optional<SpokenNumber> plain_;  // the phrase's first term, when it is a number said
  std::optional<std::string> beyond_;  // a number said past the doubles' range
  std::optional<SentenceMessage> refusal_;
};

// The words of a bracketed note from `open` ("(double drainage)").
std::string note_text(Words words, std::size_t open) {
  std::size_t close = open + 1;
  while (close < words.size() && words[close].lower != ")") ++close;
  const std::string inside = join_typed(words.subspan(open + 1, std::min(close, words.size()) - open - 1));
  return close < words.size() ? "(" + inside + ")" : "(" + inside;
}

bool is_operation_word(Words words, std::size_t i) {
  const std::string_view w = words[i].lower;
  return is_one_of(kPlusWords, w) || is_one_of(kMinusWords, w) || is_one_of(kTimesWords, w) || w == "/" ||
         w == "multiplied" || w == "divided";
}

// The computed amount as the number a set action carries.
std::variant<SpokenNumber, SentenceMessage> computed_number(const Amount& a, std::size_t words) {
  const double value = rational_to_nearest_double(a.value);
  if (!std::isfinite(value) || (value == 0.0 && a.value != 0))
    return SentenceMessage{fmt::format("\"{}\" comes to a number beyond those this program computes with; "
                                       "nothing was set",
                                       a.said)};
  SpokenNumber n;
  n.text = terminating_decimal(a.value).value_or(float_repr(value));
  n.unit = a.unit;
  n.value = value;
  n.words = words;
  return n;
}

} // namespace

// [SECTION] Entry points

PhraseReferences phrase_references(const SentenceContext& context, const InputView* input) {
  PhraseReferences refs;
  const auto named_value = [](const InputView& in) {
    NamedValue v{in.value, std::nullopt, in.symbol};
    if (in.has_unit && !in.unit.empty()) v.unit = in.unit;
    return v;
  };
  if (context.last_set_input)
    if (const InputView* in = input_named(context, *context.last_set_input)) refs.earlier = named_value(*in);
  if (input != nullptr) refs.own = named_value(*input);
  return refs;
}

std::optional<SentenceMessage> beyond_doubles(const SpokenNumber& number) {
  const std::string_view text = number.text;
  const std::string_view mantissa = text.substr(0, text.find_first_of("eE"));
  const bool lost = number.value == 0.0 && mantissa.find_first_of("123456789") != std::string_view::npos;
  if (std::isfinite(number.value) && !lost) return std::nullopt;
  return SentenceMessage{
      fmt::format("\"{}\" is beyond the numbers this program computes with; nothing was set", number.text)};
}

bool starts_value_phrase(Words words, std::size_t position) {
  // "twice that", "double 3 m": multiples of a value after them, skipped in
  // a loop however many are said.
  while (position + 1 < words.size() && multiple_at(words, position)) {
    ++position;
    if (words[position].lower == "of") ++position;
  }
  if (position >= words.size()) return false;
  return signed_number(words, position) || share_at(words, position) || reference_at(words, position);
}

PhraseRead read_value_phrase(Words words, std::size_t start, const InputView* input, const PhraseReferences& refs) {
  if (!starts_value_phrase(words, start)) return std::monostate{};
  std::size_t end = words.size();
  while (end > start && is_closing(words[end - 1])) --end;
  const Words phrase = words.subspan(start, end - start);
  PhraseReader reader(phrase, phrase.size(), input, refs);
  const std::optional<Amount> amount = reader.expression();
  if (std::optional<SentenceMessage> refused = reader.take_refusal()) return *std::move(refused);
  const std::size_t stop = reader.at();
  if (stop < phrase.size()) {
    if (phrase[stop].lower == "(")
      return SentenceMessage{fmt::format("\"{}\" after {} is a note this program does not read: say the value "
                                         "alone; nothing was set",
                                         note_text(phrase, stop), join_typed(phrase.first(stop)))};
    // One number said plainly and a word that is no operation: the
    // caller's to judge ("12 inches", "0.3 m high").
    if (!reader.computed() && !is_operation_word(phrase, stop)) return PhraseStopped{start + stop};
    return SentenceMessage{fmt::format("\"{}\" after \"{}\" is no part of a value this program computes; "
                                       "nothing was set",
                                       phrase[stop].typed, join_typed(phrase.first(stop)))};
  }
  PhraseValue out;
  out.end = words.size();
  out.said = join_typed(phrase.first(stop));
  if (!reader.computed() && reader.plain()) {
    if (std::optional<SentenceMessage> beyond = beyond_doubles(*reader.plain())) return *std::move(beyond);
    out.number = *reader.plain();
    return out;
  }
  if (reader.beyond())
    return SentenceMessage{fmt::format("\"{}\" is beyond the numbers this program computes with; nothing was set",
                                       *reader.beyond())};
  auto number = computed_number(*amount, stop);
  if (auto* m = std::get_if<SentenceMessage>(&number)) return *m;
  out.number = std::get<SpokenNumber>(std::move(number));
  out.computed = true;
  out.share = reader.share_alone();
  return out;
}

} // namespace zu::desktop::intent
