//===- record_cues_test.cpp - Cutting timed texts into subtitle cues -------===//
//
// Expected pieces, times and lines come from data/record_side_files.py,
// written from the description of the splitting. Times are compared exactly:
// both sides share the time by the same double operations.
//
#include "record/cues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zu/base/utf8.h"

namespace zu::desktop::record {
namespace {

// One expected cue. Its times are written as doubles and compared with EXPECT_EQ, so a change in
// the order of the arithmetic in the splitter can fail a row by a single last bit.
struct Piece {
  const char* text;
  double start, end;
};

struct SplitRow {
  const char* name;
  const char* text;
  double start, end;
  std::vector<Piece> pieces;
};

// `sentence` picks the mark set for the row: kSentenceMarks when true, kClauseMarks when false.
struct MarkRow {
  const char* name;
  const char* text;
  bool sentence;
  std::vector<std::string> pieces;
};

struct LineRow {
  const char* name;
  const char* piece;
  const char* lines;
};

#define RECORD_SPLIT_ROWS
// The same .inc is included three times, each time with another RECORD_..._ROWS macro defined, to
// fill arrays of three different row types. Each macro is undefined again before the next include,
// so that only one is in force at a time.
const SplitRow kSplitRows[] = {
#include "data/record_side_files.inc"
};
#undef RECORD_SPLIT_ROWS

#define RECORD_MARK_ROWS
const MarkRow kMarkRows[] = {
#include "data/record_side_files.inc"
};
#undef RECORD_MARK_ROWS

#define RECORD_LINE_ROWS
const LineRow kLineRows[] = {
#include "data/record_side_files.inc"
};
#undef RECORD_LINE_ROWS

TEST(RecordCues, SplitsAsTheReferenceDoes) {
  for (const SplitRow& row : kSplitRows) {
    SCOPED_TRACE(row.name);
    const std::vector<TimedText> got = split_subtitle_cues({TimedText{row.text, row.start, row.end}});
    // Must stop the test on a mismatch, since the loop below indexes row.pieces by the positions
    // of `got`.
    ASSERT_EQ(got.size(), row.pieces.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].text, row.pieces[i].text);
      EXPECT_EQ(got[i].start, row.pieces[i].start);
      EXPECT_EQ(got[i].end, row.pieces[i].end);
    }
  }
}

// Passing all rows in one call must give the same cues as one call per row, in the same order: no
// cue spans two texts, and no time carries over.
TEST(RecordCues, PiecesFollowEachTextInTurn) {
  std::vector<TimedText> all;
  std::vector<TimedText> expected;
  for (const SplitRow& row : kSplitRows) {
    all.push_back(TimedText{row.text, row.start, row.end});
    for (const Piece& p : row.pieces) expected.push_back(TimedText{p.text, p.start, p.end});
  }
  EXPECT_EQ(split_subtitle_cues(all), expected);
  EXPECT_TRUE(split_subtitle_cues({}).empty());
}

// The rules the reference rows stand for, stated on their own.
TEST(RecordCues, LengthRules) {
  // 40 + 1 + 43 = 84 characters still fit one cue; below, 41 + 2 + 42 = 85 make two.
  const std::string exactly_84 = std::string(40, 'x') + " " + std::string(43, 'y');
  ASSERT_EQ(exactly_84.size(), 84u);
  EXPECT_EQ(split_subtitle_cues({{exactly_84, 0, 1}}).size(), 1u);
  const std::string of_85 = std::string(41, 'x') + ". " + std::string(42, 'y');
  ASSERT_EQ(of_85.size(), 85u);
  EXPECT_EQ(split_subtitle_cues({{of_85, 0, 1}}).size(), 2u);

  // A word without spaces stays whole, in its cue and on its line, even at 100 characters.
  const std::vector<TimedText> word = split_subtitle_cues({{std::string(100, 'w'), 0, 1}});
  ASSERT_EQ(word.size(), 1u);
  EXPECT_EQ(subtitle_lines(word[0].text), std::string(100, 'w'));

  // 39 times "word " is 195 characters, and "last." makes 200. With no mark before the end, the
  // cuts have to fall between words.
  std::string sentence;
  while (sentence.size() < 195) sentence += "word ";
  sentence += "last.";
  ASSERT_EQ(sentence.size(), 200u);
  for (const TimedText& piece : split_subtitle_cues({{sentence, 0, 10}})) {
    EXPECT_LE(utf8_length(piece.text), kCueChars) << piece.text;
  }
}

TEST(RecordCues, TimeSharedByLength) {
  // The pieces have 60, 60 and 30 characters with their full stops. The spaces at the cuts don't
  // count, so 15 s over 150 characters gives 6, 6 and 3 s.
  const std::string text = std::string(59, 'a') + ". " + std::string(59, 'b') + ". " + std::string(29, 'c') + ".";
  const std::vector<TimedText> got = split_subtitle_cues({{text, 0.0, 15.0}});
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].start, 0.0);
  EXPECT_EQ(got[0].end, 6.0);
  EXPECT_EQ(got[1].start, 6.0);
  EXPECT_EQ(got[1].end, 12.0);
  EXPECT_EQ(got[2].start, 12.0);
  EXPECT_EQ(got[2].end, 15.0);
}

TEST(RecordCues, SplitAfterMarks) {
  for (const MarkRow& row : kMarkRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(split_after_marks(row.text, row.sentence ? kSentenceMarks : kClauseMarks), row.pieces);
  }
}

TEST(RecordCues, SubtitleLines) {
  for (const LineRow& row : kLineRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(subtitle_lines(row.piece), row.lines);
  }
}

// Bytes that are not UTF-8 count as one character each and come back as
// they were: the splitter never drops or invents bytes.
TEST(RecordCues, IllFormedBytesSurvive) {
  // 95 bytes, too long for one cue. The space at a cut is dropped, so the join puts one back.
  const std::string text = std::string(50, 'a') + " \xff\xfe " + std::string(40, 'b') + ".";
  std::string joined;
  for (const TimedText& piece : split_subtitle_cues({{text, 0, 1}})) joined += (joined.empty() ? "" : " ") + piece.text;
  EXPECT_EQ(joined, text);
}

} // namespace
} // namespace zu::desktop::record
