//===- cues.cpp - Cutting timed texts into subtitle-sized cues ------------===//

#include "record/cues.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "zu/base/text.h"
#include "zu/base/utf8.h"

namespace zu::desktop::record {

namespace {

// Cues hold the recorder's trimmed texts; an ill-formed byte counts as one
// character (it reads as U+FFFD) and is kept as it is.
std::size_t char_count(std::string_view s) { return utf8_length(s); }

// Each character's bytes are copied from the range the decoder stepped over, not re-encoded from
// c, so the text's own bytes survive. Runs of white space, leading and trailing ones included,
// give no empty words.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t c = utf8_next(text, i);
    if (is_white_space(c)) {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string holds an unspecified value, so it is emptied before the next word is
      // gathered.
      word.clear();
    } else {
      word.append(text.substr(at, i - at));
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

bool is_mark(char32_t c, const std::array<char32_t, 3>& marks) {
  return std::find(marks.begin(), marks.end(), c) != marks.end();
}

// Packs the words of an over-long clause greedily; a word longer than a
// piece stands alone.
void pack_words(std::string_view clause, std::vector<std::string>& pieces) {
  std::string piece;
  std::size_t piece_chars = 0;
  for (std::string& word : words_of(clause)) {
    const std::size_t word_chars = char_count(word);
    if (piece.empty()) {
      piece = std::move(word);
      piece_chars = word_chars;
    } else if (piece_chars + word_chars + 1 <= kCueChars) {
      piece += ' ';
      piece += word;
      piece_chars += word_chars + 1;
    } else {
      pieces.push_back(std::move(piece));
      piece = std::move(word);
      piece_chars = word_chars;
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
}

// Appends at least one cue to out. The cues cover timed.start to timed.end in order, each
// beginning where the one before it finished.
void split_one(const TimedText& timed, std::vector<TimedText>& out) {
  // Blanks made single; a text that fits is one cue.
  const std::string normal = join(words_of(timed.text), " ");
  if (char_count(normal) <= kCueChars) {
    out.push_back(TimedText{normal, timed.start, timed.end});
    return;
  }
  // Else cut after sentences, then after clauses, then between words.
  std::vector<std::string> pieces;
  for (std::string& sentence : split_after_marks(normal, kSentenceMarks)) {
    if (char_count(sentence) <= kCueChars) {
      pieces.push_back(std::move(sentence));
      continue;
    }
    for (std::string& clause : split_after_marks(sentence, kClauseMarks)) {
      if (char_count(clause) <= kCueChars) pieces.push_back(std::move(clause));
      else pack_words(clause, pieces);
    }
  }
  // Short neighbours go back together, so a cue is not a fragment.
  std::vector<std::string> joined;
  std::vector<std::size_t> counts;
  for (std::string& piece : pieces) {
    const std::size_t chars = char_count(piece);
    // Joining is greedy from the left and may cross sentence ends. Counts of 30, 50 and 10 give 81
    // and 10, since 81 + 10 + 1 is over 84.
    if (!joined.empty() && counts.back() + chars + 1 <= kCueChars) {
      joined.back() += ' ';
      joined.back() += piece;
      counts.back() += chars + 1;
    } else {
      joined.push_back(std::move(piece));
      counts.push_back(chars);
    }
  }
  // Time shared by length keeps the reading pace even across pieces.
  std::uint64_t total = 0;
  // Spaces inside a joined piece are counted, those dropped between cues are not, so the shares
  // add up to exactly total.
  for (const std::size_t c : counts) total += c;
  total = std::max<std::uint64_t>(total, 1);
  const double span = timed.end - timed.start;
  std::uint64_t sum = 0;
  double begin = timed.start;
  for (std::size_t k = 0; k < joined.size(); ++k) {
    sum += counts[k];
    // The finish comes from the running sum, so rounding does not build up, and the last cue takes
    // timed.end itself. Counts of 60 and 30 over 0 to 9 seconds put the cut at 60 * 9 / 90 = 6
    // seconds.
    const double finish = k + 1 == joined.size()
                              ? timed.end
                              : timed.start + static_cast<double>(sum) * span / static_cast<double>(total);
    out.push_back(TimedText{std::move(joined[k]), begin, finish});
    begin = finish;
  }
}

} // namespace

std::vector<std::string> split_after_marks(std::string_view text, const std::array<char32_t, 3>& marks) {
  std::vector<std::string> pieces;
  const auto push = [&pieces](std::string_view piece) {
    const std::string_view trimmed = trim_white_space(piece);
    if (!trimmed.empty()) pieces.emplace_back(trimmed);
  };
  std::size_t piece_start = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = utf8_next(text, i);
    if (!is_mark(c, marks)) continue;
    // Decoding has already moved i past the mark, so i at the size means the mark was last. In
    // "Wait... no" only the third dot is followed by white space and cuts.
    bool ends = i == text.size();
    if (!ends) {
      // Looks ahead on a copy, so the loop still reads the following character itself.
      std::size_t next = i;
      ends = is_white_space(utf8_next(text, next));
    }
    if (ends) {
      push(text.substr(piece_start, i - piece_start));
      piece_start = i;
    }
  }
  // What follows the last cut; it is empty when the text ends in a mark, and push drops it.
  push(text.substr(piece_start));
  return pieces;
}

std::vector<TimedText> split_subtitle_cues(const std::vector<TimedText>& texts) {
  std::vector<TimedText> out;
  out.reserve(texts.size());
  for (const TimedText& timed : texts) split_one(timed, out);
  return out;
}

std::string subtitle_lines(std::string_view piece) {
  const std::size_t chars = char_count(piece);
  if (chars <= kLineChars) return std::string(piece);
  const std::size_t half = chars / 2;
  std::optional<std::size_t> best_byte;
  std::size_t best_distance = 0;
  std::size_t index = 0;
  // index counts characters, to compare with half, while i and at count bytes, to cut the string.
  for (std::size_t i = 0; i < piece.size(); ++index) {
    const std::size_t at = i;
    const char32_t c = utf8_next(piece, i);
    if (c != U' ') continue;
    // The larger is on the left because unsigned subtraction would wrap below zero.
    const std::size_t distance = index > half ? index - half : half - index;
    // Strictly less keeps the earlier of two equal spaces: with 50 characters and spaces at 22 and
    // 28, both 3 from 25, the break is at 22.
    if (!best_byte || distance < best_distance) {
      best_byte = at;
      best_distance = distance;
    }
  }
  if (!best_byte) return std::string(piece);
  std::string lines(piece.substr(0, *best_byte));
  lines += '\n';
  // The newline replaces the space, which is one byte in UTF-8, hence the + 1.
  lines.append(piece.substr(*best_byte + 1));
  return lines;
}

} // namespace zu::desktop::record
