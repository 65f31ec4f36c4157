//===- re.cpp - Python's re module on PCRE2 -------------------------------===//

#include "zu/runtime/re.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "zu/runtime/messages.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/str.h"
#include "zu/runtime/text_messages.h"

namespace zu {

// [SECTION] Programs

// The four programs of one pattern. All four compile the same text; the
// match and fullmatch programs are anchored at the start offset and the
// fullmatch and end-anchored programs at the end of the subject through
// PCRE2's ANCHORED and ENDANCHORED options. (Wrapping the text as
// "\A(?:...)\z" would break a pattern that ends in a verbose-mode comment,
// which would swallow the closing parenthesis.)
struct RegexPrograms {
  pcre2_code* search = nullptr;
  pcre2_code* match = nullptr;
  pcre2_code* fullmatch = nullptr;
  pcre2_code* end_anchored = nullptr;

  RegexPrograms() = default;
  RegexPrograms(const RegexPrograms&) = delete;
  RegexPrograms& operator=(const RegexPrograms&) = delete;
  ~RegexPrograms() {
    pcre2_code_free(search);
    pcre2_code_free(match);
    pcre2_code_free(fullmatch);
    pcre2_code_free(end_anchored);
  }
};

namespace {

PyError re_error(std::string_view inner) { return other_error(fill(msg::kReError, inner)); }

std::string pcre2_message(int code) {
  PCRE2_UCHAR buf[256];
  int n = pcre2_get_error_message(code, buf, sizeof buf);
  if (n < 0) return "error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

// Per-thread engine contexts: the compile context fixes the newline
// convention to "\n" alone (as Python's "." and "$"); the match context
// carries the limits.
struct Contexts {
  pcre2_compile_context* compile = nullptr;
  pcre2_match_context* match = nullptr;
  Contexts() {
    compile = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(compile, PCRE2_NEWLINE_LF);
    pcre2_set_bsr(compile, PCRE2_BSR_UNICODE);
    match = pcre2_match_context_create(nullptr);
    pcre2_set_depth_limit(match, kReDepthLimit);
    pcre2_set_heap_limit(match, kReHeapLimitKiB);
  }
  ~Contexts() {
    pcre2_compile_context_free(compile);
    pcre2_match_context_free(match);
  }
  Contexts(const Contexts&) = delete;
  Contexts& operator=(const Contexts&) = delete;
};

Contexts& contexts() {
  thread_local Contexts c;
  return c;
}

Result<pcre2_code*> compile_variant(const std::string& text, std::uint32_t options) {
  // UTF and UCP: characters are Unicode scalar values and \d, \w and case
  // folding follow Unicode properties, as Python's str patterns. \C could
  // split a character, so it is refused. A multiline "^" also matches after
  // a newline that ends the text, as Python's does.
  const std::uint32_t base = PCRE2_UTF | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C | PCRE2_ALT_CIRCUMFLEX;
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* p = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), base | options, &code, &offset,
                                contexts().compile);
  if (p == nullptr) return re_error(pcre2_message(code));
  return p;
}

std::string flag_prefix(std::int64_t flags) {
  if (flags == 0) return {};
  std::string out = "(?";
  if (flags & kReIgnoreCase) out += 'i';
  if (flags & kReMultiline) out += 'm';
  if (flags & kReDotAll) out += 's';
  if (flags & kReVerbose) out += 'x';
  return out + ")";
}

std::shared_ptr<const NamedGroups> read_names(const pcre2_code* code) {
  auto names = std::make_shared<NamedGroups>();
  std::uint32_t count = 0;
  std::uint32_t entry = 0;
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(code, PCRE2_INFO_NAMECOUNT, &count);
  pcre2_pattern_info(code, PCRE2_INFO_NAMEENTRYSIZE, &entry);
  pcre2_pattern_info(code, PCRE2_INFO_NAMETABLE, &table);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Each entry: the group number in two bytes, then the name, zero ended.
    const PCRE2_SPTR row = table + static_cast<std::size_t>(i) * entry;
    const std::uint32_t number = (static_cast<std::uint32_t>(row[0]) << 8) | row[1];
    names->push_back({std::string(reinterpret_cast<const char*>(row + 2)), number});
  }
  // The table is sorted by name; the pattern lists groups by number.
  std::sort(names->begin(), names->end(), [](const NamedGroup& a, const NamedGroup& b) { return a.number < b.number; });
  return names;
}

// [SECTION] The per-thread cache

struct CacheKey {
  std::string source;
  std::int64_t flags;
  bool operator==(const CacheKey&) const = default;
};

struct CacheKeyHash {
  std::size_t operator()(const CacheKey& k) const {
    return std::hash<std::string>()(k.source) ^ (std::hash<std::int64_t>()(k.flags) * 0x9E3779B97F4A7C15ull);
  }
};

using RegexCache = std::unordered_map<CacheKey, PyValue, CacheKeyHash>;

RegexCache& regex_cache() {
  // Created on first use on a thread and released when the thread ends.
  thread_local RegexCache cache;
  return cache;
}

// [SECTION] Running a program

// One subject being matched: the first run validates its UTF-8, later runs
// skip the check (PCRE2 would otherwise rescan the text at every call of a
// walk, making it quadratic).
class Runner {
 public:
  Runner(const pcre2_code* shape, std::string_view subject)
      : subject_(subject),
        data_(pcre2_match_data_create_from_pattern(shape, nullptr)),
        limit_(re_match_limit(subject.size())) {}
  ~Runner() { pcre2_match_data_free(data_); }
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Runs `code` from byte `start`; true with `spans` filled on a match.
  Result<bool> run(const pcre2_code* code, std::size_t start, std::uint32_t options, GroupSpans& spans) {
    if (checked_) options |= PCRE2_NO_UTF_CHECK;
    // Set at every run: a function repl may run other matches in between.
    pcre2_set_match_limit(contexts().match, limit_);
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject_.data()), subject_.size(), start, options,
                               data_, contexts().match);
    if (rc == PCRE2_ERROR_NOMATCH) {
      checked_ = true;
      return false;
    }
    if (rc < 0) return limit_error(rc);
    checked_ = true;
    const std::uint32_t pairs = pcre2_get_ovector_count(data_);
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
    spans.assign(pairs, {-1, -1});
    for (std::uint32_t g = 0; g < pairs; ++g) {
      if (ov[2 * g] == PCRE2_UNSET) continue;
      spans[g] = {static_cast<std::int64_t>(ov[2 * g]), static_cast<std::int64_t>(ov[2 * g + 1])};
    }
    // \K can move a match's start past its end; the walks below rely on
    // ends that never precede starts.
    if (spans[0].second < spans[0].first) return re_error("\\K may not move a match's start past its end");
    return true;
  }

 private:
  static PyError limit_error(int rc) {
    switch (rc) {
      case PCRE2_ERROR_MATCHLIMIT: return re_error(msg::kReMatchLimit);
      case PCRE2_ERROR_DEPTHLIMIT: return re_error(msg::kReDepthLimit);
      case PCRE2_ERROR_HEAPLIMIT:
      case PCRE2_ERROR_NOMEMORY: return re_error(msg::kReHeapLimit);
      default: return re_error(pcre2_message(rc));
    }
  }

  std::string_view subject_;
  pcre2_match_data* data_;
  std::uint32_t limit_;
  bool checked_ = false;
};

const RegexPrograms& programs(const PatternObj& p) { return *p.programs; }

// The walk over a whole subject (re_collect_matches).
Result<std::vector<GroupSpans>> walk(const PatternObj& p, std::string_view s) {
  Runner runner(programs(p).search, s);
  std::vector<GroupSpans> out;
  std::size_t pos = 0;
  bool have_last = false;
  std::int64_t last_end = 0;
  GroupSpans spans;
  while (pos <= s.size()) {
    if (!TRY(runner.run(programs(p).search, pos, 0, spans))) break;
    const auto [b, e] = spans[0];
    if (b < e) {
      out.push_back(spans);
      have_last = true;
      last_end = e;
      pos = static_cast<std::size_t>(e);
      continue;
    }
    // An empty match right where the previous match ended is not reported;
    // after any empty match the search moves one character on.
    if (!have_last || e != last_end) {
      out.push_back(spans);
      have_last = true;
      last_end = e;
    }
    if (static_cast<std::size_t>(e) >= s.size()) break;
    pos = static_cast<std::size_t>(e) + utf8_char_width(s, static_cast<std::size_t>(e));
  }
  return out;
}

std::string_view span_text(std::string_view s, std::pair<std::int64_t, std::int64_t> span) {
  return s.substr(static_cast<std::size_t>(span.first), static_cast<std::size_t>(span.second - span.first));
}

PyValue group_text_or_empty(std::string_view s, const GroupSpans& spans, std::size_t g) {
  if (spans[g].first < 0) return make_str("");
  return make_str(span_text(s, spans[g]));
}

} // namespace

std::uint32_t re_match_limit(std::size_t bytes) {
  const std::uint64_t positions = static_cast<std::uint64_t>(bytes) + 1;
  const std::uint64_t limit = std::max(kReWorkBudget / positions, 4 * positions);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(limit, kReMatchLimit));
}

// [SECTION] Compiling

PyResult re_compile(std::string_view source, std::int64_t flags) {
  // A cached pattern is shared.
  RegexCache& cache = regex_cache();
  CacheKey key{std::string(source), flags};
  if (auto hit = cache.find(key); hit != cache.end()) return hit->second;
  // Only I, M, S and X.
  if ((flags & ~(kReIgnoreCase | kReMultiline | kReDotAll | kReVerbose)) != 0) {
    return unsupported_error(fill(msg::kReFlags, std::to_string(flags)));
  }
  // The flags as an inline prefix, before the translated pattern.
  const std::string text = flag_prefix(flags) + TRY(translate_pattern(source, flags));
  // The four programs, in order; the first refusal is the error.
  auto progs = std::make_shared<RegexPrograms>();
  progs->search = TRY(compile_variant(text, 0));
  progs->match = TRY(compile_variant(text, PCRE2_ANCHORED));
  progs->fullmatch = TRY(compile_variant(text, PCRE2_ANCHORED | PCRE2_ENDANCHORED));
  progs->end_anchored = TRY(compile_variant(text, PCRE2_ENDANCHORED));
  // Names and group count from the search program.
  std::uint32_t groups = 0;
  pcre2_pattern_info(progs->search, PCRE2_INFO_CAPTURECOUNT, &groups);
  // Make, cache and return it.
  auto* obj = new PatternObj;
  obj->source = std::string(source);
  obj->flags = flags;
  obj->group_count = groups;
  obj->names = read_names(progs->search);
  obj->programs = std::move(progs);
  PyValue value = PyValue::adopt(Kind::Pattern, obj);
  cache.insert_or_assign(std::move(key), value);
  return value;
}

// [SECTION] Matching

PyValue make_match_value(const PatternObj& p, const PyValue& subject, GroupSpans spans) {
  auto* m = new MatchObj;
  m->subject = subject;
  m->spans = std::move(spans);
  m->names = p.names;
  return PyValue::adopt(Kind::Match, m);
}

PyResult re_match_call(const PatternObj& p, MatchMode mode, const PyValue& subject, std::int64_t pos) {
  std::string_view s = subject.as_str();
  const std::size_t start = utf8_offset_of_char(s, pos);
  const RegexPrograms& progs = programs(p);
  const pcre2_code* code = progs.search;
  std::uint32_t options = 0;
  if (start == 0) {
    if (mode == MatchMode::Match) code = progs.match;
    if (mode == MatchMode::Fullmatch) code = progs.fullmatch;
  } else {
    // From a later start: the end-anchored program for fullmatch, the
    // search program otherwise; match and fullmatch count only a match that
    // begins at the start, so they run anchored there.
    if (mode == MatchMode::Fullmatch) code = progs.end_anchored;
    if (mode != MatchMode::Search) options = PCRE2_ANCHORED;
  }
  Runner runner(code, s);
  GroupSpans spans;
  if (!TRY(runner.run(code, start, options, spans))) return PyValue::none();
  return make_match_value(p, subject, std::move(spans));
}

Result<std::vector<GroupSpans>> re_collect_matches(const PatternObj& p, std::string_view subject) {
  return walk(p, subject);
}

PyResult re_findall(const PatternObj& p, const PyValue& subject, std::int64_t pos) {
  std::string_view s = subject.as_str();
  const std::size_t start = utf8_offset_of_char(s, pos);
  std::vector<GroupSpans> matches;
  if (start == 0) {
    matches = TRY(walk(p, s));
  } else {
    // From a later start every match is kept, an empty one right after a
    // non-empty one included.
    Runner runner(programs(p).search, s);
    GroupSpans spans;
    for (std::size_t at = start; at <= s.size();) {
      if (!TRY(runner.run(programs(p).search, at, 0, spans))) break;
      const auto [b, e] = spans[0];
      matches.push_back(spans);
      at = static_cast<std::size_t>(e);
      if (b == e) at += at < s.size() ? utf8_char_width(s, at) : 1;
    }
  }
  std::vector<PyValue> items;
  items.reserve(matches.size());
  for (const GroupSpans& m : matches) {
    if (p.group_count == 0) {
      items.push_back(make_str(span_text(s, m[0])));
    } else if (p.group_count == 1) {
      items.push_back(group_text_or_empty(s, m, 1));
    } else {
      std::vector<PyValue> groups;
      for (std::size_t g = 1; g <= p.group_count; ++g) groups.push_back(group_text_or_empty(s, m, g));
      items.push_back(make_tuple(std::move(groups)));
    }
  }
  return make_list(std::move(items));
}

PyResult re_split(const PatternObj& p, const PyValue& subject, std::int64_t maxsplit) {
  std::string_view s = subject.as_str();
  std::vector<GroupSpans> matches = TRY(walk(p, s));
  std::vector<PyValue> out;
  std::size_t cursor = 0;
  for (std::size_t i = 0; i < matches.size(); ++i) {
    if (maxsplit > 0 && i == static_cast<std::uint64_t>(maxsplit)) break;
    const GroupSpans& m = matches[i];
    out.push_back(make_str(s.substr(cursor, static_cast<std::size_t>(m[0].first) - cursor)));
    for (std::size_t g = 1; g <= p.group_count; ++g) {
      out.push_back(m[g].first < 0 ? PyValue::none() : make_str(span_text(s, m[g])));
    }
    cursor = static_cast<std::size_t>(m[0].second);
  }
  out.push_back(make_str(s.substr(cursor)));
  return make_list(std::move(out));
}

PyResult re_sub(const PatternObj& p, const PyValue& repl, const PyValue& subject) {
  std::string_view s = subject.as_str();
  std::vector<GroupSpans> matches = TRY(walk(p, s));
  std::string out;
  std::size_t cursor = 0;
  for (GroupSpans& m : matches) {
    out += s.substr(cursor, static_cast<std::size_t>(m[0].first) - cursor);
    cursor = static_cast<std::size_t>(m[0].second);
    if (repl.is_str()) {
      // Read anew at every match: an error in the template shows only when
      // something matched.
      out += TRY(expand_template(repl.as_str(), s, m, *p.names));
    } else if (repl.is_function()) {
      PyValue match = make_match_value(p, subject, std::move(m));
      PyValue r = TRY(value_call(repl, std::span<const PyValue>(&match, 1)));
      out += value_str(r);
    } else {
      return type_error(msg::kReBadReplacement);
    }
  }
  out += s.substr(cursor);
  return make_str(out);
}

// [SECTION] Match methods

namespace {

// A group key: a str naming a group or an int from 0 to the group count;
// anything else (bool included) fails with Index.
Result<std::size_t> match_group_index(const MatchObj& m, const PyValue& key) {
  if (key.is_str()) {
    for (const NamedGroup& g : *m.names) {
      if (g.name == key.as_str()) return static_cast<std::size_t>(g.number);
    }
    return index_error();
  }
  if (key.is_int() && key.as_int() >= 0 && static_cast<std::uint64_t>(key.as_int()) < m.spans.size()) {
    return static_cast<std::size_t>(key.as_int());
  }
  return index_error();
}

PyValue group_or_none(const MatchObj& m, std::size_t g) {
  if (m.spans[g].first < 0) return PyValue::none();
  return make_str(span_text(m.subject.as_str(), m.spans[g]));
}

PyResult match_group_value(const MatchObj& m, const PyValue& key) {
  return group_or_none(m, TRY(match_group_index(m, key)));
}

// Character index of a byte offset, -1 for a group that did not take part.
PyValue char_pos(const MatchObj& m, std::int64_t byte) {
  if (byte < 0) return PyValue::from_int(-1);
  return PyValue::from_int(utf8_chars_before(m.subject.as_str(), static_cast<std::size_t>(byte)));
}

} // namespace

PyResult match_method(const MatchObj& m, std::string_view name, std::span<const PyValue> args) {
  if (name == "group") {
    if (args.empty()) return group_or_none(m, 0);
    if (args.size() == 1) return match_group_value(m, args[0]);
    std::vector<PyValue> items;
    for (const PyValue& a : args) items.push_back(TRY(match_group_value(m, a)));
    return make_tuple(std::move(items));
  }
  if (name == "groups") {
    const PyValue deflt = args.empty() ? PyValue::none() : args[0];
    std::vector<PyValue> items;
    for (std::size_t g = 1; g < m.spans.size(); ++g) {
      items.push_back(m.spans[g].first < 0 ? deflt : group_or_none(m, g));
    }
    return make_tuple(std::move(items));
  }
  if (name == "start" || name == "end" || name == "span") {
    const std::size_t g = args.empty() ? 0 : TRY(match_group_index(m, args[0]));
    const auto [b, e] = m.spans[g];
    if (name == "start") return char_pos(m, b);
    if (name == "end") return char_pos(m, e);
    return make_tuple({char_pos(m, b), char_pos(m, e)});
  }
  return unsupported_error(fill(msg::kMatchUnknownMethod, name));
}

// [SECTION] Pattern methods and module functions

PyResult re_call(const PatternObj& p, std::string_view name, std::span<const PyValue> args) {
  const bool known = name == "search" || name == "match" || name == "split" || name == "findall" || name == "sub";
  if (!known) return unsupported_error(fill(msg::kReUnknownFunction, name));
  const std::size_t needed = name == "sub" ? 2 : 1;
  if (args.size() < needed) return type_error(fill(msg::kReCallArity, name));
  const PyValue& subject = args[needed - 1];
  if (!subject.is_str()) return type_error(msg::kStrRequired);
  if (name == "sub") return re_sub(p, args[0], subject);
  const std::int64_t n = args.size() > 1 ? TRY(value_to_i64(args[1])) : 0;
  if (name == "split") return re_split(p, subject, n);
  if (name == "findall") return re_findall(p, subject, n);
  return re_match_call(p, name == "search" ? MatchMode::Search : MatchMode::Match, subject, n);
}

} // namespace zu
