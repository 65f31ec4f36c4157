//===- re.h - Python's re module on PCRE2 ---------------------------------------===//
//
// Patterns are written in Python re syntax; the few constructs whose meaning
// differs in PCRE2 are rewritten before compiling (translate_pattern). Each
// pattern is compiled once per thread into four programs (search, match,
// fullmatch and end-anchored) and kept in a per-thread cache. Results follow
// Python: group positions counted in characters, None for a failed match or
// a group that did not take part, the list shapes of findall and split.
//
// Offsets are characters outside and bytes inside: a match keeps the byte
// spans of its groups and converts one to a character index only when
// start(), end() or span() asks.
//
// Matching runs under PCRE2 match, depth and heap limits, so no pattern and
// subject can hang or exhaust the process; hitting a limit is an Other error
// "re.error: ..." that says which limit it was.
//
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/runtime/value.h"

namespace zu {

// The flags accepted, with Python's values.
inline constexpr std::int64_t kReIgnoreCase = 2;
inline constexpr std::int64_t kReMultiline = 8;
inline constexpr std::int64_t kReDotAll = 16;
inline constexpr std::int64_t kReVerbose = 64;

// The limits every match runs under. PCRE2's match limit bounds the
// backtracking at one start position and counts afresh at each, so a search
// over n characters may do n times that work. The limit per start position is
// therefore the work budget spread over the subject's positions, but never
// below 4 (n + 1) (a lazy or greedy scan across the whole text stays
// possible) nor above kReMatchLimit. The depth limit bounds the nesting of
// backtracking points, the heap limit (KiB) their memory.
inline constexpr std::uint64_t kReWorkBudget = 20'000'000;
inline constexpr std::uint32_t kReMatchLimit = 1'000'000;
inline constexpr std::uint32_t kReDepthLimit = 100'000;
inline constexpr std::uint32_t kReHeapLimitKiB = 64 * 1024;

// The match limit per start position for a subject of `bytes` bytes.
std::uint32_t re_match_limit(std::size_t bytes);

// The byte spans of group 0 and each group of one match; (-1, -1) for a group
// that did not take part.
using GroupSpans = std::vector<std::pair<std::int64_t, std::int64_t>>;

enum class MatchMode { Match, Search, Fullmatch };

// Returns a re.Pattern value. The same (source, flags) on one thread gives
// the same shared pattern (the cache holds it for the thread's life).
// Fails with Unsupported "re flags N" for a flag outside I, M, S, X, and with
// Other "re.error: ..." when the source has a bad escape at its end or PCRE2
// refuses it. A refused pattern is not cached.
PyResult re_compile(std::string_view source, std::int64_t flags);

// The PCRE2 text of a Python pattern. Flags, and the inline flags followed
// through the groups, decide the meaning of "$" and where ignore-case and
// verbose mode hold. \s and \S become Python's white space (str.isspace()),
// \v the one character U+000B, and under ignore-case the few letters whose
// case class is wider in Python than in PCRE2 (the Turkish i's among them)
// become classes of the whole Python class.
// Fails with Other "re.error: ..." for a bad escape at the end, a range with
// a class such as \d at one end, global flags after the start of the
// pattern, and the inline flags CPython refuses ("L", a flag both on and
// off, "-" without ":"); fails with Unsupported "re flags 256" for the
// inline "a", as re.ASCII is not offered.
Result<std::string> translate_pattern(std::string_view source, std::int64_t flags);

// match/search/fullmatch from character position pos (clamped into the text).
// Returns a re.Match sharing `subject` (a str) or None.
PyResult re_match_call(const PatternObj& p, MatchMode mode, const PyValue& subject, std::int64_t pos);

// Every match of the search program over the whole text: each search starts
// where the previous match ended; after an empty match the next starts one
// character further on; an empty match that ends where the previous match
// ended is not reported.
// Kept as part of the runtime's interface, though only the tests call it.
Result<std::vector<GroupSpans>> re_collect_matches(const PatternObj& p, std::string_view subject);

PyResult re_findall(const PatternObj& p, const PyValue& subject, std::int64_t pos);
// maxsplit 0 or below means no limit.
PyResult re_split(const PatternObj& p, const PyValue& subject, std::int64_t maxsplit);
// repl is a str template (\1, \g<name>, ...) or a function of the match.
PyResult re_sub(const PatternObj& p, const PyValue& repl, const PyValue& subject);

// The methods of a re.Match: group, groups, start, end, span.
PyResult match_method(const MatchObj& m, std::string_view name, std::span<const PyValue> args);

// A method of a re.Pattern, or a module function of re on a compiled pattern:
// search, match, split, findall, sub.
PyResult re_call(const PatternObj& p, std::string_view name, std::span<const PyValue> args);

// A re.Match value of one match of `subject`.
PyValue make_match_value(const PatternObj& p, const PyValue& subject, GroupSpans spans);

// [SECTION] Replacement templates

// The replacement for one match: the template expanded against the match's
// groups. Fails with Other "re.error: ..." for a bad escape, a missing ">",
// an unknown group name or a group number above the group count.
Result<std::string> expand_template(std::string_view templ, std::string_view subject, const GroupSpans& spans,
                                    const NamedGroups& names);

} // namespace zu
