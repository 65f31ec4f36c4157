//===- course_outputs_test.cpp - Tests of a recorded lesson's description and metadata --===//
//
// The lesson outputs: the upload description, the metadata and the summary
// of a recorded lesson; the numbers come from data/course_outputs.py.
#include <gtest/gtest.h>

#include <vector>

#include "course/course_runner.h"
#include "course/lesson_outputs.h"
#include "course_support.h"

namespace zu::desktop::course {
namespace {

#include "data/course_outputs.inc"

namespace fs = std::filesystem;
using namespace testing;

// The expected texts show the layout: the trimmed description, a blank line, the heading
// "Chapters" with the list, a blank line, the trimmed footer. A part that is blank after trimming
// drops out along with its separator, and so does the chapter list when it is not allowed. An
// empty description is the exception: the second row still starts with the two newlines that come
// before the heading, so the joined result is not trimmed again.
TEST(LessonDescription, Layout) {
  const struct {
    std::string description, chapters;
    bool allowed;
    std::string footer, expected;
  } cases[] = {
      {"Pipes carry water.", "0:00 Start\n0:10 Middle\n0:20 End\n", true, "Made for the course.",
       "Pipes carry water.\n\nChapters\n0:00 Start\n0:10 Middle\n0:20 End\n\nMade for the course."},
      {"", "0:00 Start\n", true, "", "\n\nChapters\n0:00 Start"},
      {"  Text \n", "0:00 Start\n", false, "   ", "Text"},
      {"Text", " \n\t", true, "\n", "Text"},
      // White space is Unicode's: the ideographic space and NBSP go too, at
      // the ends only; the chapter list keeps its leading blanks.
      {"\u3000Text\u00a0", "  0:00 A\u3000\n", true, "\u2003F\u2003", "Text\n\nChapters\n  0:00 A\n\nF"},
      {"", "", false, "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lesson_description(c.description, c.chapters, c.allowed, c.footer), c.expected) << c.description;
}

TEST(LessonNumbers, RunTimeToTenths) {
  // Comparing the written text instead of the doubles also pins how the number appears in the
  // JSON, down to its last digit.
  for (const auto& c : kTenths) EXPECT_EQ(json_double_text(round_to_tenths(c.run)), c.text) << c.run;
}

TEST(LessonNumbers, ThumbnailTime) {
  for (const auto& c : kThumbs) {
    // A row without has_at still gives "at", but as the text "12", so it covers a member of the
    // wrong type and not one that is absent.
    const JsonValue lesson = c.has_at ? json_of("{\"thumbnail\": {\"at\": " + json_double_text(c.at) + "}}")
                                      : json_of(R"({"thumbnail": {"at": "12"}})");
    EXPECT_EQ(json_double_text(thumbnail_time(lesson, c.length)), c.text) << c.at << " " << c.length;
  }
}

// The title is looked for in the lesson's thumbnail settings, then in the lesson's own title, and
// last comes the name passed in. A value that is not a text counts as absent: title 3 with
// thumbnail title 4 falls through to "flow", and a thumbnail that is a list is passed over. The
// kicker falls back to the position and total, here "Lesson 2 of 7". "<" and "&" come back
// unescaped.
TEST(LessonThumbnail, Texts) {
  const struct {
    std::string lesson, title, kicker;
  } cases[] = {
      {"{}", "flow", "Lesson 2 of 7"},
      {R"({"title": "Flow in pipes"})", "Flow in pipes", "Lesson 2 of 7"},
      {R"({"title": "T", "thumbnail": {"title": "Pipes <1>", "kicker": "Part & parcel"}})", "Pipes <1>",
       "Part & parcel"},
      {R"({"title": 3, "thumbnail": {"title": 4, "kicker": null}})", "flow", "Lesson 2 of 7"},
      {R"({"thumbnail": [1]})", "flow", "Lesson 2 of 7"},
  };
  for (const auto& c : cases) {
    const JsonValue lesson = json_of(c.lesson);
    EXPECT_EQ(thumbnail_title(lesson, "flow"), c.title) << c.lesson;
    EXPECT_EQ(thumbnail_kicker(lesson, 2, 7), c.kicker) << c.lesson;
  }
}

// Anything but a usable length gives 0.0: a number held as text, a missing member, a negative
// value, a reply that is not an object. 1e400 is valid JSON but too large for a double, so it
// counts as no length instead of becoming infinity.
TEST(LessonNumbers, VideoLength) {
  const struct {
    std::string reply;
    double seconds;
  } cases[] = {{R"({"seconds": 2.5})", 2.5}, {R"({"seconds": "2.5"})", 0.0}, {R"({})", 0.0},
               {R"({"seconds": 1e400})", 0.0}, {R"({"seconds": -3})", 0.0}, {"[]", 0.0}};
  for (const auto& c : cases) EXPECT_EQ(recorded_seconds(json_of(c.reply)), c.seconds) << c.reply;
}

TEST(CourseNumbers, TotalSeconds) {
  for (const auto& c : kTotals) {
    std::vector<JsonValue> summaries;
    for (const double s : c.seconds) summaries.push_back(json_of("{\"seconds\": " + json_double_text(s) + "}"));
    // Summaries without a number add nothing.
    summaries.push_back(json_of(R"({"seconds": "5"})"));
    summaries.push_back(json_of(R"({"id": "x"})"));
    // This one is a JSON number, yet beyond the range of a double; adding it as infinity would
    // spoil the whole total.
    summaries.push_back(json_of(R"({"seconds": 1e999})"));
    EXPECT_EQ(json_write(course_total_seconds(summaries)), c.text);
  }
  // With no summaries the total is still written as a decimal, "0.0" and not "0".
  EXPECT_EQ(json_write(course_total_seconds({})), "0.0");
}

// Holds the settings and the folder that a recorded lesson refers to. The folder is removed in the
// destructor, which also runs when an ASSERT ends a test early.
struct Outputs : ::testing::Test {
  fs::path folder = fresh_folder("zu-outputs");
  JsonValue course, lesson;
  // The record points at the fixture's course and lesson and does not copy them, so it must not
  // outlive the fixture, and a later change to either member shows through it. The reply is left
  // for the test to fill in.
  RecordedLesson recorded() const {
    RecordedLesson r;
    r.course = &course;
    r.lesson = &lesson;
    r.position = 2;
    r.total = 7;
    r.slug = "flow-in-pipes";
    r.folder = folder;
    r.run_seconds = 12.35;
    return r;
  }
  ~Outputs() override { fs::remove_all(folder); }
};

TEST_F(Outputs, MetadataAndSummary) {
  // Empty files are enough, because the metadata lists a file by its presence. The SRT, the
  // narration script and the contact sheet are not created, so their entries are expected to be
  // null.
  for (const char* name : {"mp4", "vtt", "script.json", "log.jsonl"}) write_text(folder / ("flow-in-pipes." + std::string(name)), "");
  // The chapter lines in the description come from this file, while the metadata's "chapters"
  // member comes from the reply's list.
  write_text(folder / "flow-in-pipes.chapters.txt", "0:00 Start\n0:10 Middle\n0:20 End\n");
  write_text(folder / "flow-in-pipes.thumbnail.png", std::string(1234, 'x'));
  // The category here is a number, and the result is "27", the same as for a course that gives
  // none. The lesson's tags win over the course's.
  course = json_of(R"({"course": "Hydraulics", "footer": "  Made for the course.  ", "language": "de",
                       "category_id": 28, "tags": ["course"]})");
  // There is no title, so the slug stands in for it. The blanks around the description are trimmed
  // in "description" but kept in "summary".
  lesson = json_of(R"({"id": "Flow in Pipes", "description": " Pipes carry water. ", "tags": "one tag"})");
  RecordedLesson r = recorded();
  r.reply = json_of(R"({"frames": 60, "fps": 30, "seconds": 2.0, "width": 1280, "height": 720,
      "digest": "00000000000000ab", "chapters": {"list": [{"t": 0}], "problems": ["p"], "youtube_ok": true},
      "narration": {"spoken": 2}, "audio": {"loudness_lufs": -16.1}})");
  const JsonValue metadata = lesson_metadata(r);
  // The comparison is on the written text, so the order of the members is checked too. The run
  // time of 12.35 appears as 12.4 in "render_seconds".
  EXPECT_EQ(json_write(metadata),
            R"({"course":"Hydraulics","lesson":2,"of":7,"id":"flow-in-pipes","title":"flow-in-pipes",)"
            R"("description":"Pipes carry water.\n\nChapters\n0:00 Start\n0:10 Middle\n0:20 End\n\nMade for the course.",)"
            R"("summary":" Pipes carry water. ","tags":"one tag","language":"de","category_id":"27",)"
            R"("privacy":"private","made_for_kids":false,"duration_seconds":2.0,)"
            R"("files":{"video":"flow-in-pipes.mp4","subtitles_srt":null,"subtitles_vtt":"flow-in-pipes.vtt",)"
            R"("chapters":"flow-in-pipes.chapters.txt","narration_script":null,)"
            R"("thumbnail":"flow-in-pipes.thumbnail.png","contact_sheet":null,)"
            R"("script":"flow-in-pipes.script.json","log":"flow-in-pipes.log.jsonl"},"thumbnail_bytes":1234,)"
            R"("chapters":[{"t":0}],"chapters_youtube_ok":true,"chapter_problems":["p"],"narration":{"spoken":2},)"
            R"("audio":{"loudness_lufs":-16.1},"video":{"width":1280,"height":720,"fps":30,"frames":60,)"
            R"("digest":"00000000000000ab"},"render_seconds":12.4,"made_with":"ZUMIRA Civil Engineering 1.5.0"})");
  // The summary's metadata path starts with the lesson's slug as a folder, although this test's
  // own folder has another name.
  EXPECT_EQ(json_write(lesson_summary(r, metadata)),
            R"({"id":"flow-in-pipes","title":"flow-in-pipes","seconds":2.0,)"
            R"("metadata":"flow-in-pipes/flow-in-pipes.metadata.json","chapters_youtube_ok":true,"spoken":2,)"
            R"("loudness_lufs":-16.1,"digest":"00000000000000ab","render_seconds":12.4})");
}

// A reply with little in it: every member still there, in its place.
TEST_F(Outputs, SparseReply) {
  // The file is there in each case, yet its lines reach the description just in the last one:
  // "youtube_ok" must be the boolean true, and neither the text "yes" nor false will do.
  write_text(folder / "flow-in-pipes.chapters.txt", "0:00 Start\n");
  const struct {
    std::string course, lesson, reply, expected;  // the members looked at, compact
  } cases[] = {
      {R"({"tags": {"x": 1}})", R"({"title": "Pipes"})", R"({"chapters": {"youtube_ok": "yes"}})",
       R"(["","Pipes","",{"x":1},"en","27",0.0,null,0,[],false,[],null,null,{"width":null,"height":null,"fps":null,"frames":null,"digest":null}])"},
      {"{}", R"({"tags": null, "description": 5})", R"({"seconds": 61.5, "chapters": {"youtube_ok": false}})",
       R"(["","flow-in-pipes","",null,"en","27",61.5,null,0,[],false,[],null,null,{"width":null,"height":null,"fps":null,"frames":null,"digest":null}])"},
      {"{}", "{}", R"({"chapters": {"list": 3, "youtube_ok": true}})",
       R"(["","flow-in-pipes","\n\nChapters\n0:00 Start",[],"en","27",0.0,null,0,3,true,[],null,null,{"width":null,"height":null,"fps":null,"frames":null,"digest":null}])"},
  };
  // The tags show the order of choice: the course's value is used as it stands when the lesson has
  // none, a null in the lesson still wins, and with neither the result is an empty list. A chapter
  // list of the wrong type, the 3, is passed on unchanged.
  for (const auto& c : cases) {
    course = json_of(c.course);
    lesson = json_of(c.lesson);
    RecordedLesson r = recorded();
    r.reply = json_of(c.reply);
    const JsonValue m = lesson_metadata(r);
    // This is the same count as in the full metadata of the test above, so a sparse reply leaves
    // no member out.
    ASSERT_EQ(m.members().size(), 23u);
    std::vector<JsonValue> picked;
    for (const char* key : {"course", "title", "description", "tags", "language", "category_id", "duration_seconds"})
      picked.push_back(*m.find(key));
    picked.push_back(*m.find("files")->find("subtitles_srt"));
    for (const char* key : {"thumbnail_bytes", "chapters", "chapters_youtube_ok", "chapter_problems", "narration",
                            "audio", "video"})
      picked.push_back(*m.find(key));
    EXPECT_EQ(json_write(JsonValue::array(picked)), c.expected) << c.reply;
    const JsonValue s = lesson_summary(r, m);
    EXPECT_EQ(json_write(*s.find("seconds")), json_write(*m.find("duration_seconds")));
    // Values the reply lacks are present in the summary as null, not left out; the lookups here
    // are dereferenced and rely on that.
    EXPECT_EQ(json_write(*s.find("spoken")) + json_write(*s.find("loudness_lufs")) + json_write(*s.find("digest")),
              "nullnullnull");
  }
}

TEST_F(Outputs, NoFfmpegAndUnwritableMetadata) {
  course = json_of("{}");
  lesson = json_of("{}");
  RecordedLesson r = recorded();
  r.reply = json_of(R"({"frames": 1, "seconds": 1.0})");
  TextResult<JsonValue> none = finish_lesson(r, std::nullopt);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.message(), "ffmpeg is needed for a course (thumbnails, contact sheets)");

  // The pictures are drawn, then the metadata cannot be written (a folder
  // holds its name, which is never replaced): the three describe one
  // recording, so the earlier pictures stay as they were, and no temporary
  // file does.
  const fs::path ffmpeg = fake_picture_ffmpeg(folder);
  // Recognisable texts stand in for pictures of an earlier recording, so a replaced file would
  // show at once.
  write_text(folder / "flow-in-pipes.thumbnail.png", "earlier thumbnail");
  write_text(folder / "flow-in-pipes.contact.png", "earlier sheet");
  // A folder under the metadata's name makes that write fail even for a user with full rights,
  // which a read-only file would not.
  fs::create_directories(folder / "flow-in-pipes.metadata.json");
  TextResult<JsonValue> blocked = finish_lesson(r, ffmpeg.string());
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.message(), (folder / "flow-in-pipes.metadata.json").string() + " is not a regular file");
  EXPECT_EQ(read_text(folder / "flow-in-pipes.thumbnail.png"), "earlier thumbnail");
  EXPECT_EQ(read_text(folder / "flow-in-pipes.contact.png"), "earlier sheet");
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find(".zutmp-"), std::string::npos) << entry.path();

  // With the name free the three are written, and the metadata gives the
  // size of the thumbnail that was written with it.
  fs::remove(folder / "flow-in-pipes.metadata.json");
  TextResult<JsonValue> done = finish_lesson(r, ffmpeg.string());
  ASSERT_TRUE(done.ok()) << done.message();
  const JsonValue metadata = json_of(read_text(folder / "flow-in-pipes.metadata.json"));
  // The earlier thumbnail of 17 bytes is still in place when this run starts, so the size has to
  // be taken from the new picture.
  EXPECT_EQ(json_write(*metadata.find("thumbnail_bytes")),
            std::to_string(fs::file_size(folder / "flow-in-pipes.thumbnail.png")));
  EXPECT_EQ(json_write(*metadata.find("files")->find("contact_sheet")), R"("flow-in-pipes.contact.png")");
  // Decoding the sheet shows that a real picture has replaced the text "earlier sheet".
  EXPECT_TRUE(read_png(folder / "flow-in-pipes.contact.png").ok());
}

} // namespace
} // namespace zu::desktop::course
