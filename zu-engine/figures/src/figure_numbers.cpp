//===- figure_numbers.cpp - One rule for every number a figure writes -------===//

#include "zu/figures/figure_numbers.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::figures {

namespace {

// A mark is its lead (the least digits, or kept), the value's 64 bits in
// four code points of 16 bits each, the text it shows, and its end. All of
// them lie in the private-use planes, where no text of a figure has a
// character of its own.
constexpr char32_t kLeadFree = 0x10FF00;  // + the least digits, 1 to 63
constexpr char32_t kLeadKept = 0x10FF40;
constexpr char32_t kLeadTyped = 0x10FF41;  // kept, as the user typed it
constexpr char32_t kEnd = 0x10FF7F;
constexpr char32_t kPayload = 0xF0000;  // + 16 bits
constexpr unsigned kMostLeast = 63;
// 17 significant digits tell any two doubles apart.
constexpr int kMostDigits = 17;
// Values this near (relatively) are one value of a figure.
constexpr double kOneValue = 1e-12;

thread_local unsigned t_open = 0;

std::atomic<FigureNumberLog> g_log{nullptr};

bool is_lead(char32_t c) { return c > kLeadFree && c <= kLeadTyped; }
bool is_payload(char32_t c) { return c >= kPayload && c <= kPayload + 0xFFFF; }

std::string marked(char32_t lead, double value, std::string_view text) {
  std::string out;
  out.reserve(text.size() + 24);
  append_utf8(out, lead);
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int shift = 48; shift >= 0; shift -= 16) append_utf8(out, kPayload + static_cast<char32_t>((bits >> shift) & 0xFFFF));
  out += text;
  append_utf8(out, kEnd);
  return out;
}

// Two values a figure writes as one: equal, both NaN, or apart by no more
// than the last digits two ways of working out one quantity leave between
// them (the runoff at a curve number of 100 and the rainfall it equals, a
// sum taken in another order): a millionth of a millionth of the larger.
bool same_value(double a, double b) {
  if (a == b || (std::isnan(a) && std::isnan(b))) return true;
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  return std::fabs(a - b) <= kOneValue * std::max(std::fabs(a), std::fabs(b));
}

// Whether a number's text reads back as the value.
bool reads_as(std::string_view text, double value) {
  const std::optional<double> x = parse_float_text(text);
  return x && same_value(*x, value);
}

// The significant digits a number's text shows ("0.0250" has 3, "1.2e+05" 2).
int shown_digits(std::string_view text) {
  int digits = 0;
  bool leading = true;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++digits;
  }
  return std::max(digits, 1);
}

// Two number texts that read as one number ("3" and "3.0"): a figure that
// writes both for values that differ tells them apart no better than one
// text would.
bool read_alike(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const std::optional<double> x = parse_float_text(a), y = parse_float_text(b);
  return x && y && *x == *y;
}

// The texts of the figure's values: the free ones by distinct_sig_texts,
// each in its least digits or more, values that are one (same_value) as
// one; a kept text as it is, unless a value that differs from its own
// reads alike, when that value takes more digits, or, where no digits
// tell them apart, the kept one is written by the rule.
//
// A value the user typed is written as typed only where it is itself
// written (the inputs' echo, a point marked as it): its form ("3.0",
// "5.0") is the user's, and a unit's exponent, an axis's tick or another
// quantity of the same size keeps its own text. Elsewhere a number of its
// value is written by the rule in at least the digits the user typed
// ("7.99999" where four would give "8"), and a kept text of it that reads
// as another number (a marker's "8") is written so too.
class Resolution {
 public:
  // A number and the input it is stated of ("b" of "b = 3.0"), if any.
  void add(const MarkedNumber& m, std::string_view shown, std::string_view name) {
    if (!m.kept) {
      free_.emplace_back(m.value, static_cast<int>(m.least));
      return;
    }
    for (Kept& k : kept_)
      if (k.value == m.value && k.text == shown && (!m.typed || !k.typed || k.name == name)) {
        if (m.typed && !k.typed) k.name = std::string(name);
        k.typed = k.typed || m.typed;
        return;
      }
    kept_.push_back({m.value, std::string(shown), std::string(shown), m.typed, false, m.typed ? std::string(name) : ""});
  }

  void solve() {
    typed_digits_kept();
    for (;;) {
      group();
      bool again = false;
      // Two kept texts alike of values that differ: the one that does not
      // read as its own value by the rule (both, where neither does).
      for (Kept& k : kept_)
        for (Kept& other : kept_)
          if (!k.by_rule && !other.by_rule && &other != &k && read_alike(other.written, k.written) &&
              !same_value(other.value, k.value)) {
            const bool k_own = reads_as(k.written, k.value), other_own = reads_as(other.written, other.value);
            if (!k_own) by_rule(k);
            if (!other_own) by_rule(other);
            if (k_own && other_own) by_rule(k);
            again = true;
          }
      if (again) continue;
      for (bool bumped = true; bumped && !again;) {
        bumped = false;
        texts_ = distinct_sig_texts(reps_, least_);
        for (Kept& k : kept_) {
          if (k.by_rule) continue;
          for (std::size_t g = 0; g < reps_.size(); ++g) {
            if (!read_alike(texts_[g], k.written) || same_value(reps_[g], k.value)) continue;
            // A kept text that reads as another value of the figure is that
            // value's: the kept one is written by the rule.
            if (least_[g] < kMostDigits && !reads_as(k.written, reps_[g])) {
              ++least_[g];
              bumped = true;
            } else {
              by_rule(k);
              again = true;
              break;
            }
          }
        }
      }
      if (!again) return;
    }
  }

  std::string text_of(const MarkedNumber& m, std::string_view shown, std::string_view name) const {
    // The value of an input stated as it ("y2 = 3.0" where y2 was typed
    // "3.0 m") is written as typed.
    if (!name.empty() && !m.typed)
      for (const Kept& k : kept_)
        if (k.typed && !k.by_rule && k.name == name && same_value(k.value, m.value) && stands_as_typed(k.written))
          return k.written;
    if (m.kept)
      for (const Kept& k : kept_)
        if (k.value == m.value && k.text == shown && !k.by_rule) return k.typed ? k.written : unsigned_zero(k.written);
    if (std::isnan(m.value)) return nan_group_ ? texts_[*nan_group_] : std::string(shown);
    const auto at = group_of_.find(m.value);
    return at == group_of_.end() ? std::string(shown) : texts_[at->second];
  }

 private:
  struct Kept {
    double value;
    std::string text;     // as marked
    std::string written;  // as the figure writes it
    bool typed = false;   // of a value the user typed
    bool by_rule = false;
    std::string name{};   // the input a typed text is of
  };

  void by_rule(Kept& k) {
    if (k.by_rule) return;
    k.by_rule = true;
    free_.emplace_back(k.value, std::max(4, shown_digits(k.written)));
  }

  // A zero of either sign is one value, and a figure writes it 0 ("β =
  // 0°", never "-0°"); the user's own "-0.0" stays as typed.
  static std::string unsigned_zero(const std::string& text) {
    const std::optional<double> x = parse_float_text(text);
    return x && *x == 0 && std::signbit(*x) ? text.substr(text.find('-') + 1) : text;
  }

  // The most digits the user typed a value in (0 where nobody typed it):
  // a number of it by the rule shows no fewer.
  int typed_digits(double value) const {
    int digits = 0;
    for (const Kept& k : kept_)
      if (k.typed && same_value(k.value, value) && reads_as(k.text, k.value))
        digits = std::max(digits, shown_digits(k.text));
    return digits;
  }

  // A kept text of a typed value (not the typed text itself) that reads as
  // another number than the one typed is written by the rule, in the
  // typed digits; one that reads back as it (a tick "5" beside a typed
  // "5.0") keeps its own form.
  void typed_digits_kept() {
    for (Kept& k : kept_)
      if (!k.typed && !k.by_rule && typed_digits(k.value) > 0 && !reads_as(k.written, k.value)) by_rule(k);
  }

  // The free values in order, those that are one in one group written as
  // its roundest member (the fewest digits read it back) in the most
  // digits any of them asks for; values that are not finite each their own.
  void group() {
    std::vector<std::pair<double, int>> sorted = free_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
      if (std::isnan(a.first) || std::isnan(b.first)) return !std::isnan(a.first) && std::isnan(b.first);
      return a.first < b.first;
    });
    reps_.clear();
    least_.clear();
    group_of_.clear();
    nan_group_.reset();
    double first = NAN;  // of the last group
    for (const auto& [v, least] : sorted) {
      const int d = std::max(least, typed_digits(v));
      if (!reps_.empty() && same_value(first, v)) {
        remember(v, reps_.size() - 1);
        least_.back() = std::max(least_.back(), d);
        if (roundness(v) < roundness(reps_.back())) reps_.back() = v;
        continue;
      }
      first = v;
      remember(v, reps_.size());
      // A zero of either sign reads 0.
      reps_.push_back(v == 0 ? 0.0 : v);
      least_.push_back(d);
    }
  }

  void remember(double v, std::size_t group) {
    if (std::isnan(v))
      nan_group_ = group;
    else
      group_of_.emplace(v, group);
  }

  // The digits that read a value back: fewer for a rounder value.
  static std::size_t roundness(double v) {
    return v == 0 || !std::isfinite(v) ? 0 : shortest_digits(v).digits.size();
  }

  std::vector<std::pair<double, int>> free_;  // as marked, with their least digits
  std::vector<Kept> kept_;
  std::map<double, std::size_t> group_of_;  // each free value's group
  std::optional<std::size_t> nan_group_;
  std::vector<double> reps_;
  std::vector<int> least_;
  std::vector<std::string> texts_;
};

// Whether a character may be part of an input's symbol ("y2", "Q_full").
bool symbol_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The input a number at `begin` is stated of: the symbol of "<symbol> = "
// (or "<symbol>[2] = ", an item of it) just before it, or before the items
// of a list ahead of it ("D = 300.0, 400"); empty for any other number.
std::string stated_name(std::string_view text, std::size_t begin) {
  // A list stated of one input is a line's worth at most.
  constexpr std::size_t kLongestList = 2000;
  const std::size_t equals = text.substr(0, begin).rfind(" = ");
  if (equals == std::string_view::npos || begin - equals > kLongestList) return {};
  // Only numbers and the ", " between them lie between the sign and it.
  const std::string between = without_number_marks(text.substr(equals + 3, begin - equals - 3));
  for (std::size_t i = 0; i < between.size();) {
    const std::size_t n = leading_number_length(std::string_view(between).substr(i));
    if (n == 0 || between.compare(i + n, 2, ", ") != 0) return {};
    i += n + 2;
  }
  std::size_t end = equals;
  // An item's index names its input.
  if (end > 0 && text[end - 1] == ']') {
    const std::size_t open = text.substr(0, end).rfind('[');
    if (open == std::string_view::npos) return {};
    for (std::size_t i = open + 1; i + 1 < end; ++i)
      if (text[i] < '0' || text[i] > '9') return {};
    end = open;
  }
  std::size_t start = end;
  while (start > 0 && symbol_character(text[start - 1])) --start;
  if (start == end || (start > 0 && static_cast<unsigned char>(text[start - 1]) >= 0x80)) return {};
  return std::string(text.substr(start, end - start));
}

// The text with each whole mark replaced by `write`'s text of it and every
// other mark character dropped.
template <typename Write>
std::string rewritten(std::string_view text, const Write& write) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Up to the next byte that may start a mark's code point as it is.
    const std::size_t next = std::min(text.find_first_of("\xF3\xF4", i), text.size());
    out.append(text.substr(i, next - i));
    if ((i = next) == text.size()) break;
    if (const std::optional<MarkedNumber> m = marked_number_at(text, i)) {
      out += write(*m, text.substr(m->text_begin, m->text_end - m->text_begin), text);
      i = m->end;
      continue;
    }
    const std::size_t at = i;
    if (!is_number_mark(utf8_next(text, i))) out.append(text.substr(at, i - at));
  }
  return out;
}

} // namespace

NumberMarks::NumberMarks() { ++t_open; }
NumberMarks::~NumberMarks() { --t_open; }

std::string figure_number(double x, unsigned least) {
  const unsigned digits = std::clamp(least, 1u, kMostLeast);
  std::string text = format_sig(digits, x);
  if (t_open == 0) return text;
  return marked(kLeadFree + digits, x, text);
}

std::vector<std::string> figure_numbers(std::span<const double> xs, unsigned least) {
  const unsigned digits = std::clamp(least, 1u, kMostLeast);
  std::vector<std::string> out = distinct_sig_texts(xs, static_cast<int>(digits));
  if (t_open == 0) return out;
  // Each shows the list's own texts until the figure's are written: the
  // width a builder measures is then the least it will have.
  for (std::size_t i = 0; i < xs.size(); ++i) out[i] = marked(kLeadFree + digits, xs[i], out[i]);
  return out;
}

std::string figure_number_list(std::span<const double> xs, unsigned least) {
  std::string out;
  const std::vector<std::string> texts = figure_numbers(xs, least);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ", ";
    out += texts[i];
  }
  return out;
}

std::string kept_figure_number(double value, std::string_view text) {
  if (t_open == 0 || text.empty()) return std::string(text);
  return marked(kLeadKept, value, text);
}

std::string typed_figure_number(double value, std::string_view text) {
  if (t_open == 0 || text.empty()) return std::string(text);
  return marked(kLeadTyped, value, text);
}

bool stands_as_typed(std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

bool is_number_mark(char32_t c) { return (c >= kPayload && c <= kPayload + 0xFFFF) || (c >= kLeadFree && c <= kEnd); }

std::size_t visible_length(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();)
    if (!is_number_mark(utf8_next(text, i))) ++n;
  return n;
}

std::optional<MarkedNumber> marked_number_at(std::string_view text, std::size_t at) {
  // Every code point of a mark takes four bytes, the first 0xF3 or 0xF4.
  if (at >= text.size() || static_cast<unsigned char>(text[at]) != 0xF4) return std::nullopt;
  std::size_t i = at;
  const char32_t lead = utf8_next(text, i);
  if (!is_lead(lead)) return std::nullopt;
  std::uint64_t bits = 0;
  for (int k = 0; k < 4; ++k) {
    if (i >= text.size()) return std::nullopt;
    const char32_t c = utf8_next(text, i);
    if (!is_payload(c)) return std::nullopt;
    bits = (bits << 16) | (c - kPayload);
  }
  MarkedNumber m;
  m.value = std::bit_cast<double>(bits);
  m.kept = lead == kLeadKept || lead == kLeadTyped;
  m.typed = lead == kLeadTyped;
  m.least = m.kept ? 0 : static_cast<unsigned>(lead - kLeadFree);
  m.begin = at;
  m.text_begin = i;
  while (i < text.size()) {
    const std::size_t here = i;
    const char32_t c = utf8_next(text, i);
    if (c == kEnd) {
      m.text_end = here;
      m.end = i;
      return m;
    }
    if (is_number_mark(c)) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<MarkedNumber> marked_number_ending_at(std::string_view text, std::size_t end) {
  // The lead lies at most a number's text and the payload before the end.
  constexpr std::size_t kLongestMark = 160;
  if (end < 24 || end > text.size()) return std::nullopt;
  for (std::size_t p = end - 24 + 1; p-- > 0 && end - p <= kLongestMark;)
    if (static_cast<unsigned char>(text[p]) == 0xF4)
      if (const std::optional<MarkedNumber> m = marked_number_at(text, p); m && m->end == end) return m;
  return std::nullopt;
}

std::vector<WrittenNumber> write_figure_numbers(std::span<std::string* const> texts) {
  Resolution r;
  bool any = false;
  for (const std::string* t : texts)
    for (std::size_t i = t->find('\xF4'); i != std::string::npos; i = t->find('\xF4', i)) {
      if (const std::optional<MarkedNumber> m = marked_number_at(*t, i)) {
        r.add(*m, std::string_view(*t).substr(m->text_begin, m->text_end - m->text_begin), stated_name(*t, m->begin));
        any = true;
        i = m->end;
        continue;
      }
      ++i;
    }
  if (!any) {
    for (std::string* t : texts) *t = without_number_marks(*t);
    return {};
  }
  r.solve();
  // What the figure writes for each value, once.
  std::vector<WrittenNumber> written;
  auto write = [&](const MarkedNumber& m, std::string_view shown, std::string_view whole) {
    std::string text = r.text_of(m, shown, stated_name(whole, m.begin));
    const bool kept = m.kept && text == shown;
    const bool known = std::any_of(written.begin(), written.end(), [&](const WrittenNumber& w) {
      return w.kept == kept && w.text == text && same_value(w.value, m.value);
    });
    if (!known) written.push_back({m.value, text, kept});
    return text;
  };
  for (std::string* t : texts) *t = rewritten(*t, write);
  return written;
}

std::string without_number_marks(std::string_view text) {
  // Quick road: no byte of any mark's code points.
  if (text.find('\xF3') == std::string_view::npos && text.find('\xF4') == std::string_view::npos)
    return std::string(text);
  return rewritten(text, [](const MarkedNumber&, std::string_view shown, std::string_view) { return std::string(shown); });
}

void set_figure_number_log(FigureNumberLog log) { g_log.store(log, std::memory_order_relaxed); }

void log_figure_numbers(std::string_view slug, std::span<const WrittenNumber> numbers) {
  if (const FigureNumberLog log = g_log.load(std::memory_order_relaxed)) log(slug, numbers);
}

} // namespace zu::figures
