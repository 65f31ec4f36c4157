//===- read_question.cpp - Reading a typed question -----------------------===//

#include "zu/reader/read_question.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "zu/base/utf8.h"
#include "zu/reader/binder.h"
#include "zu/reader/choose.h"
#include "zu/reader/index.h"
#include "zu/reader/relation_terms.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/words.h"

namespace zu {
namespace {

// Turns a typed question into one outcome object. read_question checks the length, tokenizes,
// keeps the first part and tries the documented questions; a match there is answered at once.
// Otherwise the core words are scored against the index, relation readings and procedure readings
// are gathered into one list, sorted, given doubts and perhaps narrowed to relations, and
// choose_reading decides among them. The remaining functions prepare the search words and write
// the optional debug listing.
std::size_t character_count(std::string_view text) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter such
  // as "é" adds 1.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

bool debug_requested() {
  const char* v = std::getenv("ZU_ASK_DEBUG");
  return v && std::string_view(v) == "1";
}

// A text as a debug listing writes it: quoted, with escapes.
void append_quoted(std::string& out, std::string_view s) {
  out += '"';
  // The loop has no increment of its own: utf8_next moves i past each character it decodes.
  for (std::size_t i = 0; i < s.size();) {
    const char32_t c = utf8_next(s, i);
    switch (c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\t': out += "\\t"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
          out += buf;
        } else {
          append_utf8(out, c);
        }
    }
  }
  out += '"';
}

void append_list(std::string& out, const std::vector<std::string>& texts) {
  out += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ", ";
    append_quoted(out, texts[i]);
  }
  out += ']';
}

} // namespace

std::string debug_reading_line(const CandidateReading& r) {
  std::string out = r.key;
  // Pads by characters rather than bytes so the scores line up; a key of 40 characters or more
  // gets no padding.
  for (std::size_t n = utf8_length(r.key); n < 40; ++n) out += ' ';
  char score[64];
  std::snprintf(score, sizeof score, " score %7.3f complete ", static_cast<double>(r.score));
  out += score;
  out += r.complete() ? "true" : "false";
  out += " needs ";
  append_list(out, r.needs);
  out += " unread " + std::to_string(r.unread) + " doubt ";
  append_list(out, r.doubt);
  out += " target ";
  if (r.target) {
    out += "Some(";
    append_quoted(out, *r.target);
    out += ')';
  } else {
    out += "None";
  }
  out += '\n';
  return out;
}

// Duplicates are dropped after normalizing, so two spellings with the same form count once. The
// limit applies to the words kept, not to the tokens seen.
std::vector<std::vector<WordMatch>> query_words(std::span<const Token> core) {
  std::vector<std::vector<WordMatch>> lists;
  std::vector<std::string> taken;
  for (const Token& t : core) {
    if (lists.size() == QUERY_WORD_LIMIT) break;
    if (t.kind != TokenKind::word) continue;
    std::string form = normalize_word(without_apostrophes(t.text));
    if (is_stop_word(form) || std::find(taken.begin(), taken.end(), form) != taken.end()) continue;
    // The copy has to be taken before form is moved into the match on the next line.
    taken.push_back(form);
    lists.push_back({WordMatch{std::move(form), 1.0f}});
  }
  return lists;
}

AskOutcome read_question(const Model& model, std::string_view question) {
  if (character_count(question) > QUESTION_CHAR_LIMIT)
    return outcome_object(Outcome::InvalidInput, "The question is longer than 2000 characters.");
  std::vector<Token> tokens = tokenize_question(question);
  if (tokens.size() > QUESTION_READ_TOKEN_LIMIT)
    return outcome_object(Outcome::InvalidInput, "The question is too long to read.");
  // A question in parts is read for its first part; a later part's words
  // and values are that part's.
  tokens.resize(first_part_end(tokens));
  if (tokens.empty())
    return outcome_object(Outcome::UnrecognizedFormat, "Type a question, e.g. one of the documented examples.");

  const std::shared_ptr<const QuestionIndex> index = question_index(model);
  const CoreRange range = question_core(tokens);
  // core is a view into tokens, so tokens must not be resized from here on.
  const std::span<const Token> core = std::span<const Token>(tokens).subspan(range.start, range.end - range.start);

  std::vector<DocumentedMatch> matches;
  for (const DocumentedQuestion& d : index->documented) {
    if (matches.size() == DOCUMENTED_MATCH_LIMIT) break;
    // The match points at an entry inside the index, which the shared pointer above keeps alive
    // until the function returns.
    if (auto values = read_documented_values(d, core, core.size())) matches.push_back({&d, std::move(*values)});
  }
  if (!matches.empty()) return answer_documented(model, matches, tokens, core);

  const std::vector<std::vector<WordMatch>> lists = query_words(core);
  const std::vector<SearchHit> hits = score_capabilities(*index, lists);
  if (hits.empty())
    return outcome_object(Outcome::UnrecognizedFormat,
                          "No capability of this model matches these words. Search the capabilities or use one of "
                          "the documented examples.");

  // The relation readings go first; a model without relations has none and
  // no relation notes.
  std::vector<CandidateReading> readings;
  std::vector<std::string> relation_notes;
  if (!model.relations.empty()) {
    RelationReadings read = apply_terms(model, *index, tokens, hits);
    readings = std::move(read.readings);
    relation_notes = std::move(read.notes);
  }

  // The floor is relative to the first hit, which exists because empty hits returned earlier. The
  // loop below stops at the first hit under it, so it counts on hits being ordered best first.
  const float floor = HIT_SCORE_FLOOR * hits.front().score;
  const QuestionStatements statements = read_question_statements(*index, tokens);
  for (std::size_t i = 0; i < hits.size() && i < READ_HIT_LIMIT; ++i) {
    if (hits[i].score < floor) break;
    const IndexEntry& entry = index->entries[hits[i].entry];
    const Capability* capability = find_capability(model.procedures, entry.key);
    // Hits that are not procedures are skipped, yet they still use up places under READ_HIT_LIMIT.
    if (!capability) continue;
    CandidateReading r = bind_values(model, *index, *capability, statements);
    r.score = hits[i].score + r.bonus;
    // Only notes that begin with "the wording" become doubts of a procedure's reading; the full
    // list still goes to choose_reading.
    for (const std::string& note : relation_notes)
      if (note.starts_with("the wording")) r.doubt.push_back(note);
    readings.push_back(std::move(r));
  }
  // The sort is stable, so readings that compare equal keep their order, with relations ahead of
  // procedures.
  std::stable_sort(readings.begin(), readings.end(), reading_order);

  // The first such word is enough: it adds one doubt to every reading, relations included, and the
  // search stops. As this follows the sort, it does not reorder the readings.
  for (const std::string& w : question_words(tokens)) {
    if (!changes_meaning(w)) continue;
    const std::string text = "the word '" + w + "' changes the meaning in a way this reader does not read";
    for (CandidateReading& r : readings) r.doubt.push_back(text);
    break;
  }

  if (!readings.empty() && !model.relations.empty()) {
    for (const CandidateReading& r : readings) {
      if (!r.complete()) continue;
      const bool relation =
          std::any_of(model.relations.begin(), model.relations.end(), [&](const Relation& rel) { return rel.key == r.key; });
      // One complete relation reading triggers the narrowing. The break must follow at once,
      // because the call is handed the very vector this loop is walking.
      if (relation) {
        keep_relation_readings(readings, model.relations);
        break;
      }
    }
  }

  if (debug_requested()) {
    std::string lines;
    // Listed after sorting, doubts and narrowing, so the lines show the readings as choose_reading
    // receives them, up to the limit.
    for (std::size_t i = 0; i < readings.size() && i < DEBUG_READING_LIMIT; ++i) lines += debug_reading_line(readings[i]);
    // Through stdio: <iostream> would run its stream set-up before main.
    std::fwrite(lines.data(), 1, lines.size(), stderr);
    std::fflush(stderr);
  }
  return choose_reading(model, readings, hits, relation_notes, *index);
}

} // namespace zu
