//===- record_side_files_test.cpp - Subtitles, chapter list, narration script ===//
//
// Expected file texts and reply keys come from data/record_side_files.py,
// written from the description of the files; "@" in its paths stands for
// the test's folder.
//
#include "record/side_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/process_util.h"
#include "record/recorder.h"

namespace zu::desktop::record {
namespace {

namespace fs = std::filesystem;

// The default member initializer lets a data row leave out the last value, so a cue counts as
// having a spoken clip unless its row says otherwise.
struct CueRow {
  std::uint64_t start, end;
  const char* text;
  bool silent_clip = false;
};

struct ChapterRow {
  std::uint64_t frame;
  const char* title;
};

struct PronunciationRow {
  const char* written;
  const char* spoken;
};

// One case: the inputs that recorder_for turns into a Recorder, then the expected outputs. A null
// srt, vtt, chapter_list or script means that file must not exist, and a null silent_reason means
// narration has a speech command. The reply may not be null, since it is turned into a
// std::string.
struct SideFileRow {
  const char* name;
  const char* video;
  std::uint32_t fps;
  std::uint64_t frames;
  std::vector<CueRow> narration, captions;
  std::vector<ChapterRow> chapters;
  std::vector<PronunciationRow> pronunciations;
  const char* voice;
  std::size_t spoken;
  std::uint64_t silent;
  const char* silent_reason;
  const char* srt;
  const char* vtt;
  const char* chapter_list;
  const char* script;
  const char* reply;
};

struct TimeRow {
  double seconds;
  const char* srt;
  const char* vtt;
  const char* clock;
};

#define RECORD_SIDE_FILE_ROWS
// The same data file is included twice, here and for kTimeRows, with a different macro defined
// around each include to choose which table's rows it yields. Each macro is undefined straight
// afterwards so that the two selections cannot overlap.
const SideFileRow kSideFileRows[] = {
#include "data/record_side_files.inc"
};
#undef RECORD_SIDE_FILE_ROWS

#define RECORD_TIME_ROWS
const TimeRow kTimeRows[] = {
#include "data/record_side_files.inc"
};
#undef RECORD_TIME_ROWS

std::vector<Cue> cues(const std::vector<CueRow>& rows) {
  std::vector<Cue> out;
  for (const CueRow& r : rows) out.push_back(Cue{r.start, r.end, r.text, r.silent_clip});
  return out;
}

// Builds the state of a finished recording directly, with no encoder, speech program or real
// audio, so the side files depend on the row alone.
Recorder recorder_for(const SideFileRow& row) {
  Recorder r;
  r.fps = row.fps;
  r.frame_count = row.frames;
  r.narration_cues = cues(row.narration);
  r.caption_cues = cues(row.captions);
  for (const ChapterRow& c : row.chapters) r.chapters.push_back(ChapterMark{c.frame, c.title});
  for (const PronunciationRow& p : row.pronunciations) r.narration.pronunciations.emplace_back(p.written, p.spoken);
  r.narration.voice_name = row.voice;
  r.narration.command = std::vector<std::string>{"speak", "{wav}"};
  // A reason for silence and a speech command exclude each other here: the command set above is
  // taken away again when the row gives a reason.
  if (row.silent_reason != nullptr) {
    r.narration.command.reset();
    r.narration.silent_reason = row.silent_reason;
  }
  // The clips are identical placeholders, so a row can vary only how many there are, not what they
  // hold.
  r.spoken_clips.resize(row.spoken, SpokenClip{0, {0, 0}, 22050});
  r.silent_narrations = row.silent;
  return r;
}

// The search resumes after the inserted text, so a replacement that itself contains the searched
// text is not expanded again: with "@" replaced by "a@b", "@/x" becomes "a@b/x" and the loop ends.
// The searched text must not be empty, as an empty one matches at every position.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Every file under the folder, relative, so a stray temporary file shows.
std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) out.insert(fs::relative(e.path(), dir).string());
  }
  return out;
}

class RecordSideFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::fresh_folder("zu-side-files"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(RecordSideFiles, FilesAndReplyAsTheReferenceWritesThem) {
  for (const SideFileRow& row : kSideFileRows) {
    SCOPED_TRACE(row.name);
    const fs::path folder = dir_ / row.name;
    const fs::path video = folder / row.video;
    // The row's video may lie in a subfolder. It has to exist first, because write_captions
    // reports an error for a missing folder instead of making it.
    fs::create_directories(video.parent_path());
    JsonValue reply = JsonValue::object();
    ASSERT_TRUE(write_captions(recorder_for(row), video, reply).ok());

    std::set<std::string> expected_files;
    // Only the last extension goes, and any subfolder stays: "talks/a.b.mp4" gives "talks/a.b", to
    // which the loop adds "." and the ending.
    const std::string stem = fs::path(row.video).replace_extension().string();
    const std::pair<const char*, const char*> files[] = {
        {"srt", row.srt}, {"vtt", row.vtt}, {"chapters.txt", row.chapter_list}, {"narration.txt", row.script}};
    for (const auto& [ending, text] : files) {
      const fs::path path = folder / (stem + "." + ending);
      // Nothing is checked here for a file that should be absent; leaving it out of expected_files
      // makes the set comparison after the loop fail if it was written.
      if (text == nullptr) continue;
      expected_files.insert(fs::relative(path, folder).string());
      EXPECT_EQ(testing::read_text(path), text) << ending;
    }
    EXPECT_EQ(files_in(folder), expected_files);

    // The folder differs from the one the data was written with, so its path is put in before
    // parsing and the replies are compared as JSON values, not as text.
    JsonRead expected = json_parse(replace_all(row.reply, "@", folder.string()));
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(reply, expected.value()) << json_write(reply);
  }
}

TEST_F(RecordSideFiles, TimeTexts) {
  for (const TimeRow& row : kTimeRows) {
    SCOPED_TRACE(row.seconds);
    EXPECT_EQ(subtitle_time(row.seconds, ','), row.srt);
    EXPECT_EQ(subtitle_time(row.seconds, '.'), row.vtt);
    EXPECT_EQ(clock_time(row.seconds), row.clock);
  }
  // Times that cannot be a count of milliseconds still give a text.
  EXPECT_EQ(subtitle_time(std::nan(""), ','), "00:00:00,000");
  EXPECT_EQ(clock_time(-std::numeric_limits<double>::infinity()), "0:00");
}

// Only the last extension is replaced, a leading dot belongs to the name, and a path without a
// file name gets "video" as its stem.
TEST_F(RecordSideFiles, SiblingPaths) {
  const struct {
    const char* video;
    const char* ending;
    const char* path;
  } rows[] = {
      {"lesson-1.mp4", "srt", "lesson-1.srt"},
      {"lesson-1.mp4", "vtt", "lesson-1.vtt"},
      {"lesson-1.mp4", "chapters.txt", "lesson-1.chapters.txt"},
      {"lesson-1.mp4", "narration.txt", "lesson-1.narration.txt"},
      {"/out/talks/a.b.mp4", "srt", "/out/talks/a.b.srt"},
      {"plain", "vtt", "plain.vtt"},
      {".hidden", "srt", ".hidden.srt"},
      {"", "srt", "video.srt"},
      {"out/", "srt", "out/video.srt"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.video);
    EXPECT_EQ(sibling_path(row.video, row.ending), fs::path(row.path));
  }
}

// A key the reply holds already keeps its place; new keys go at the end.
TEST_F(RecordSideFiles, ReplyKeysReplacedInPlace) {
  Recorder r;
  r.frame_count = 30 * 40;
  r.chapters = {{0, "A"}, {300, "B"}, {900, "C"}};
  r.caption_cues = {{0, 30, "Hello."}};
  JsonValue reply = JsonValue::object({{"frames", JsonValue::number("1")}, {"chapters", JsonValue::string("old")}});
  ASSERT_TRUE(write_captions(r, dir_ / "v.mp4", reply).ok());
  // Three members, not four: "frames" is untouched, the old "chapters" string is overwritten by an
  // object, and "subtitles" is the one key added.
  ASSERT_EQ(reply.members().size(), 3u);
  EXPECT_EQ(reply.members()[0].key, "frames");
  EXPECT_EQ(reply.members()[1].key, "chapters");
  EXPECT_TRUE(reply.members()[1].value.is_object());
  EXPECT_EQ(reply.members()[2].key, "subtitles");
}

TEST_F(RecordSideFiles, NothingToWrite) {
  Recorder r;
  r.frame_count = 100;
  // A caption with empty text counts as no caption, so it yields neither a subtitle file nor a
  // reply key.
  r.caption_cues = {{0, 10, ""}};
  JsonValue reply = JsonValue::object();
  ASSERT_TRUE(write_captions(r, dir_ / "v.mp4", reply).ok());
  EXPECT_TRUE(reply.members().empty());
  EXPECT_TRUE(files_in(dir_).empty());
}

// The first file that cannot be written ends it (here a folder holds the
// name, which is never replaced): the side files are replaced together, so
// none is written, and no temporary file is left.
TEST_F(RecordSideFiles, UnwritableFileStops) {
  Recorder r;
  r.frame_count = 300;
  r.narration_cues = {{0, 30, "Hello there."}};
  r.chapters = {{0, "Only"}};
  // The folder takes the name of the second file, as the missing-folder case below fails on v.srt
  // first. The empty listing therefore also shows that no v.srt stays behind; files_in skips
  // folders, so this one does not appear in it.
  fs::create_directories(dir_ / "v.vtt" / "inside");
  JsonValue reply = JsonValue::object();
  const TextResult<Ok> error = write_captions(r, dir_ / "v.mp4", reply);
  ASSERT_FALSE(error.ok());
  EXPECT_EQ(error.message(), (dir_ / "v.vtt").string() + " is not a regular file");
  EXPECT_TRUE(reply.members().empty());
  EXPECT_EQ(files_in(dir_), (std::set<std::string>{}));

  const TextResult<Ok> missing = write_captions(r, dir_ / "no-such-folder" / "v.mp4", reply);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.message(), "could not write " + (dir_ / "no-such-folder" / "v.srt").string() +
                          ": No such file or directory (os error 2)");
}

} // namespace
} // namespace zu::desktop::record
