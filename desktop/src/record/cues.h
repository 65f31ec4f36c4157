//===- cues.h - Cutting timed texts into subtitle-sized cues --------------===//
//
// A narration or caption may be a whole paragraph, but a subtitle should be
// at most two short lines. Texts are cut at sentence ends first, then at
// clause marks, then between words, short neighbours are joined again, and
// the text's time is shared by length so the reading pace stays even.
// Lengths are counted in Unicode scalar values.
//
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zu::desktop::record {

struct TimedText {
  std::string text;
  double start = 0.0, end = 0.0;  // seconds
  friend bool operator==(const TimedText&, const TimedText&) = default;
};

inline constexpr std::size_t kCueChars = 84;   // the longest piece
inline constexpr std::size_t kLineChars = 42;  // the longest single line

inline constexpr std::array<char32_t, 3> kSentenceMarks{U'.', U'!', U'?'};
inline constexpr std::array<char32_t, 3> kClauseMarks{U',', U';', U':'};

// The pieces of a text, each ending after one of the marks that is last in
// the text or followed by white space ("3.5" is not cut); trimmed, empty
// pieces dropped.
std::vector<std::string> split_after_marks(std::string_view text, const std::array<char32_t, 3>& marks);

// The subtitle pieces of each timed text in turn, in order. A text whose
// normalised form is empty still gives one empty piece.
std::vector<TimedText> split_subtitle_cues(const std::vector<TimedText>& texts);

// One piece as at most two lines: a piece longer than one line is broken at
// the ASCII space nearest its middle (the first of two equally near).
std::string subtitle_lines(std::string_view piece);

} // namespace zu::desktop::record
