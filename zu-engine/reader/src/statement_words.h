//===- statement_words.h - The words a statement is written with ----------===//
//
// The few words whose part in a statement the reader fixes: the links
// between a name and its value ("is", "equals", "taken as"), the words that
// open or end a statement, the bounds and turns that change a value, the
// prepositions that join the parts of a name, and the measure words that
// name what a value measures ("wide", "deep"). What any other word is, a
// verb or a noun, English says (lexicon.h); what quantity a name names, the
// model says (vocabulary.h).
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zu/reader/tokens.h"

namespace zu::statement_words {

template <std::size_t N>
inline bool one_of(std::string_view w, const std::string_view (&words)[N]) {
  return std::find(std::begin(words), std::end(words), w) != std::end(words);
}

// The links a statement joins its name and its value with.
// "was" and "were" report a value ("the times were [..]"); a value said
// again after them ("was 0.4 m, now 0.5 m") is a correction, read as one.
inline constexpr std::string_view kLinkWords[] = {"is", "are", "was", "were", "be", "of", "as", "at", "being", "equals"};
inline constexpr std::pair<std::string_view, std::string_view> kLinkPairs[] = {
    {"equal", "to"}, {"set", "to"}, {"which", "is"}, {"taken", "as"}, {"to", "be"}};
inline constexpr std::size_t kLinkLimit = 3;

// Verbs that order an input set: "set the width to 3 m", "adjust H to 0.3 m".
inline constexpr std::string_view kSettingVerbs[] = {"set", "adjust", "change", "make", "put", "take", "use"};
// The verbs that choose a value in the clause they open: "Taking Cd =
// 0.62", "using n = 0.013", "assuming phi = 30".
inline constexpr std::string_view kChoosingVerbs[] = {"taking",  "using",   "assuming",  "adopting", "setting",
                                                      "putting", "letting", "choosing", "selecting", "considering"};
// Words of time or of correction before a value said again: ", later 13
// m", ", or rather 5 m".
inline constexpr std::string_view kCorrections[] = {"later", "then", "now", "afterwards", "subsequently", "eventually",
                                             "finally", "or", "rather", "actually", "correction", "sorry", "no",
                                             "instead", "previously", "formerly", "originally", "initially"};
// Courtesy after a statement: "a head of 0.3 m please".
inline constexpr std::string_view kCourtesy[] = {"please", "thanks", "thx", "cheers"};

// The forms of "be" a statement's subject is joined to its value with.
inline constexpr std::string_view kBe[] = {"is", "are", "was", "were"};

inline constexpr std::string_view kDeterminers[] = {"a", "an", "the", "this", "that", "its", "their", "each", "every"};

// Words that join the parts of one name: "width of the channel",
// "elevation at the station".
inline constexpr std::string_view kNameConnectors[] = {"of", "at"};

// Words that open another statement after a value ("and a depth of 1.2 m"),
// or another clause ("PL was 28% so PI too").
inline constexpr std::string_view kConjunctions[] = {"and",    "with",  "where", "when",   "while",    "whereas",
                                              "if",     "given", "using", "assuming", "so",     "but",
                                              "yet",    "because", "although", "though", "unless"};
// Words that open a phrase saying where or for what ("in a channel", "for
// the tank"), never a number ("in 1955", "over 3 h").
inline constexpr std::string_view kPlaces[] = {"in",     "on",    "for",   "through", "across", "into",    "at",  "to",
                                        "along",  "inside", "within", "from",  "over",   "under",   "below",
                                        "above",  "beneath", "behind", "near", "upstream", "downstream"};
// Words that open a value's phrase named after it: "a 3 m wide channel",
// "with 2 end contractions".
inline constexpr std::string_view kPhraseLeads[] = {"a",  "an",   "the",     "and",  "with", "in",    "for",
                                             "on", "into", "through", "its", "their", "each", "carrying"};
// A statement of a value with no name opens its clause: "with [..]".
inline constexpr std::string_view kClauseOpeners[] = {"with", "and", "for", "given", "using", "where", "when", "if", "of"};

// Words that relate a value to something else after it: "20 yr after the
// end of primary", "0.3 m below the critical depth".
inline constexpr std::string_view kRelations[] = {"above", "below", "over",  "under", "beyond", "after",
                                                  "before", "past", "than", "beneath", "exceeding", "less", "more"};

// Words that share a value out or sum it: "2 m each", "3 m each way".
inline constexpr std::string_view kShares[] = {"each", "apiece", "altogether", "combined", "respectively", "total"};

// Words that bound or date what follows them, never a word of a name.
inline constexpr std::string_view kBounds[] = {"above", "below", "since", "until", "till"};

// Words that turn a statement around ("ignore t = 4 h"), never a word of a
// name.
inline constexpr std::string_view kTurning[] = {"ignore", "ignoring", "disregard", "neglect", "neglecting", "omit",
                                         "omitting", "except",  "excluding", "without", "instead",  "rather",
                                         "not",     "no",       "never",     "nor",     "forget"};

// Words that split a capability's name into what it computes ("Critical
// depth") and what it computes it of ("a rectangular channel").
inline constexpr std::string_view kNamePrepositions[] = {"of",     "in",    "on",     "by",     "from",  "for",  "through",
                                                  "under",  "below", "above",  "around", "with",  "across", "between",
                                                  "over",   "after", "to",     "at",     "into",  "within", "along",
                                                  "during", "per",   "beside", "among",  "versus", "vs",
                                                  "against", "towards", "toward", "beyond", "via",  "before"};

// Headings before a question's statements: "Data: discharge = 10 m^3/s".
inline constexpr std::string_view kHeadings[] = {"data", "given", "known", "inputs", "input", "values"};

// The words of a note that sets a value aside, beside the question: "(for
// reference)", "(info)", "(for comparison)".
inline constexpr std::string_view kAsideNotes[] = {"reference", "info",       "information", "fyi",
                                                   "context",   "comparison", "interest"};

// Words of a note in brackets after a value that change or doubt it:
// "(estimated)", "(double drainage)", "(each)", "(to be confirmed)".
inline constexpr std::string_view kNoteWords[] = {
    "estimated", "estimate",  "approx",   "approximately", "about",   "roughly",   "around",    "assumed",
    "assume",    "guess",     "guessed",  "sorry",         "confirm", "confirmed", "tbc",       "checked",
    "check",     "maybe",     "perhaps",  "probably",      "min",     "max",       "minimum",   "maximum",
    "average",   "mean",      "each",     "per",           "total",   "double",    "twice",     "half",
    "triple",    "times",     "less",     "more",          "below",   "above",     "over",      "under",
    "least",     "most",      "not",      "or",            "either",  "plus",      "minus",     "instead",
    "later",     "earlier",   "previously", "originally",  "initially", "corrected", "correction", "error",
    "typo",      "wrong",     "range",    "between",       "to",      "from",      "than",      "nominal"};

// Words a result's or the capability's name may be written with after the
// last value: "y1=0.35m, find the sequent depth", "... y=1.2m wetted perimeter".
inline constexpr std::string_view kResultTailWords[] = {"a",    "an",    "the",  "of",   "and",  "for",  "in",
                                                 "on",   "to",    "is",   "are",  "its",  "their", "what",
                                                 "which", "how",  "much", "many", "from", "by",   "at",
                                                 "over", "through"};

// Words in brackets in an input's meaning that note it rather than name it:
// "(degrees)", "(default 0)", "(porosity minus initial water content)".
inline constexpr std::string_view kMeaningNotes[] = {"degrees", "degree", "default", "optional", "stated", "minus", "plus",
                                              "times",   "over",   "divided", "fraction", "question", "per"};

struct Measure {
  std::string_view word;
  std::string_view names[2];
};
inline constexpr Measure kMeasures[] = {
    {"wide", {"width", "breadth"}},     {"broad", {"width", "breadth"}}, {"deep", {"depth", ""}},
    {"long", {"length", ""}},           {"high", {"height", ""}},        {"tall", {"height", ""}},
    {"thick", {"thickness", ""}},       {"far", {"distance", ""}},       {"apart", {"distance", "spacing"}},
    {"away", {"distance", ""}},
};

inline bool is_word(const Token& t, std::string_view text) { return t.kind == TokenKind::word && t.text == text; }

// A symbol written as a word: four letters or more, all lower case
// ("blows", "offsets"), never "Q", "phi", "Cd", "RL0" or "gd_min".
inline bool plain_word(std::string_view raw) {
  return raw.size() >= 4 && std::all_of(raw.begin(), raw.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Words that say where on the capability a quantity is, words of a name
// though they end a statement after a value ("upstream depth").
inline constexpr std::string_view kPositions[] = {"upstream", "downstream"};

// Words that say how often a value was taken, or that it is the one
// designed for or met in a flood, which name no other quantity ("hourly
// rainfall", "annual maxima", "design rainfall intensity", "the flood
// discharge").
inline constexpr std::string_view kPeriodic[] = {"hourly", "daily", "weekly", "monthly", "yearly", "annual", "design", "flood"};

inline bool is_value_token(const Token& t) { return t.kind == TokenKind::number || t.kind == TokenKind::list; }

// A mark that ends a clause ("," ";" "." "?" "!") or closes a bracket,
// written right after what it ends: "observed ! [..]" ends nothing. (A
// line break stands as a ";" of its own.)
inline bool ends_clause(const Token& t) {
  static constexpr std::string_view kMarks[] = {",", ";", ".", "?", "!", ")", "]", "}"};
  return t.kind == TokenKind::symbol && one_of(t.raw, kMarks) && (!t.spaced || t.raw == ";" || t.raw == ",");
}

inline bool stops_clause(const Token& t) {
  if (is_value_token(t)) return true;
  if (t.kind == TokenKind::symbol)
    return t.raw == "," || t.raw == ";" || ((t.raw == "." || t.raw == "?" || t.raw == "!") && !t.spaced);
  return t.text == "and";
}

// The normal forms of a word token: its "-"-parts, apostrophes removed, no
// stop words.
std::vector<std::string> word_forms(const Token& t);

// The model's meanings are read again for every question and every
// candidate reading: what was read before is remembered, each thread's
// memory bounded by starting afresh when full.
template <class Value, class Read>
const Value& remembered(std::string key, Read read) {
  constexpr std::size_t kRemembered = 2048;
  thread_local std::unordered_map<std::string, Value> found;
  if (const auto it = found.find(key); it != found.end()) return it->second;
  if (found.size() >= kRemembered) found.clear();
  return found.emplace(std::move(key), read()).first->second;
}


} // namespace zu::statement_words
