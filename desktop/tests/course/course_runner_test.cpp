//===- course_runner_test.cpp - Tests of the course runner against stand-in lessons --===//
//
// The course runner against stand-in lesson programs: the lines it prints,
// "course.json", the status, the selection, the mends (absolute folders,
// one folder per lesson name, a hung lesson) and a fuzz of course files.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <random>

#include "course/course_runner.h"
#include "course/names.h"
#include "course_support.h"
#include "support/non_regular_files.h"

namespace zu::desktop::course {
namespace {

namespace fs = std::filesystem;
using namespace testing;

struct CourseRun : ::testing::Test {
  fs::path root = fresh_folder("zu-course");
  fs::path out = root / "out";
  LessonTools tools;
  std::string printed, complaint;
  int status = -1;

  CourseRun() {
    const fs::path ffmpeg = fake_picture_ffmpeg(root);
    tools.find_ffmpeg = [ffmpeg] { return std::optional<std::string>(ffmpeg.string()); };
    tools.program = fake_child(root, recording_line());
  }
  ~CourseRun() override { fs::remove_all(root); }

  int run(const std::string& course_text, const std::vector<std::string>& only = {},
          const std::string& course_name = "course.json", const std::string& out_text = "") {
    write_text(root / course_name, course_text);
    return run_file((root / course_name).string(), only, out_text.empty() ? out.string() : out_text);
  }
  int run_file(const std::string& course_path, const std::vector<std::string>& only, const std::string& out_text) {
    std::FILE* o = std::tmpfile();
    std::FILE* e = std::tmpfile();
    status = run_course(course_path, out_text, false, only, tools, CourseStreams{o, e});
    printed = stream_text(o);
    complaint = stream_text(e);
    return status;
  }
  std::vector<std::string> verdicts() const { return lesson_verdicts(printed); }
  std::string closing() const {
    const std::vector<std::string> lines = lines_of(printed);
    return lines.empty() ? "" : lines.back();
  }
};

TEST_F(CourseRun, EmptyCourse) {
  EXPECT_EQ(run(R"({"course": "Hydraulics", "lessons": []})"), 0);
  EXPECT_EQ(printed, "{\"done\":true,\"lessons\":0,\"total_seconds\":0.0,\"ok\":true}\n");
  EXPECT_EQ(read_text(out / "course.json"),
            "{\n  \"course\": \"Hydraulics\",\n  \"description\": null,\n  \"lessons\": [],\n"
            "  \"total_seconds\": 0.0,\n  \"ok\": true\n}\n");
  EXPECT_EQ(complaint, "");
}

// A course.json that cannot be written (a FIFO or a folder at its name) is
// said on the error stream and in the closing line, and the status is 1;
// the node stays as it was and nothing waits on the FIFO.
TEST_F(CourseRun, SummaryThatCannotBeWritten) {
  for (const char* kind : {"fifo", "folder"}) {
    SCOPED_TRACE(kind);
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path summary = out / "course.json";
    if (std::string(kind) == "fifo") ASSERT_EQ(::mkfifo(summary.c_str(), 0600), 0);
    else fs::create_directories(summary);
    const NodeIdentity before = node_identity(summary);
    EXPECT_EQ(run(R"({"lessons": [{"id": "a", "steps": []}]})"), 1);
    const std::string message = summary.string() + " is not a regular file";
    EXPECT_EQ(complaint, message + "\n");
    EXPECT_EQ(verdicts(), std::vector<std::string>{"a ok"});
    EXPECT_EQ(closing(), R"({"done":true,"lessons":1,"total_seconds":2.0,"ok":false,"error":)" +
                             json_write(JsonValue::string(message)) + "}");
    EXPECT_EQ(node_identity(summary), before);
  }
}

// A lesson line that cannot reach the output stream (a full disk) ends the
// course there: said on the error stream, no further lesson runs, status 1,
// and "course.json" does not call the course done well.
TEST_F(CourseRun, ALineThatCannotBeWrittenEndsTheCourse) {
  write_text(root / "course.json", R"({"lessons": [{"id": "a", "steps": []}, {"id": "b", "steps": []}]})");
  std::FILE* o = std::fopen("/dev/full", "w");
  ASSERT_NE(o, nullptr);
  std::FILE* e = std::tmpfile();
  EXPECT_EQ(run_course((root / "course.json").string(), out.string(), false, {}, tools, CourseStreams{o, e}), 1);
  std::fclose(o);
  EXPECT_EQ(stream_text(e), "could not write a course line to standard output: No space left on device (os error 28)\n");
  EXPECT_TRUE(fs::exists(out / "a" / "a.metadata.json")) << "the first lesson was built";
  EXPECT_FALSE(fs::exists(out / "b")) << "no lesson runs after the lost line";
  const JsonValue summary = parse_or_null(read_text(out / "course.json"));
  EXPECT_EQ(json_write(*summary.find("ok")), "false");
}

TEST_F(CourseRun, CourseThatCannotStart) {
  const std::string path = (root / "course.json").string();
  const struct {
    std::string text, message;
  } cases[] = {
      {"[]", path + ": the course has no \"lessons\" list\n"},
      {R"({"lessons": {}})", path + ": the course has no \"lessons\" list\n"},
      {R"({"lesson": []})", path + ": the course has no \"lessons\" list\n"},
      {R"({"lessons": [)", "could not read the course " + path + ": " + json_error_text(json_parse("{\"lessons\": [").error()) + "\n"},
      {"{\"lessons\": [], \"x\": \"\xff\"}", "could not read the course " + path + ": stream did not contain valid UTF-8\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.text), 2) << c.text;
    EXPECT_EQ(complaint, c.message);
    EXPECT_EQ(printed, "");
    EXPECT_FALSE(fs::exists(out)) << c.text;
  }
  EXPECT_EQ(run_file((root / "missing.json").string(), {}, out.string()), 2);
  EXPECT_EQ(complaint, "could not read the course " + (root / "missing.json").string() +
                           ": No such file or directory (os error 2)\n");
  EXPECT_FALSE(fs::exists(out));
  // The output folder cannot be made.
  write_text(root / "file", "");
  EXPECT_EQ(run(R"({"lessons": []})", {}, "course.json", (root / "file" / "out").string()), 2);
  EXPECT_EQ(complaint, "could not make " + (root / "file" / "out").string() + ": Not a directory (os error 20)\n");
}

TEST_F(CourseRun, Selection) {
  const std::string course = R"({"lessons": [{"id": "intro", "steps": []}, {"id": "open-channel", "steps": []},
                                              {"steps": []}, {"id": "Pipes", "steps": []}]})";
  const struct {
    std::vector<std::string> only;
    std::vector<std::string> verdicts;
  } cases[] = {
      {{"Open Channel"}, {"open-channel ok"}},
      {{"INTRO", "intro", "nothing"}, {"intro ok"}},
      {{"pipes", "intro"}, {"intro ok", "pipes ok"}},
      {{"nothing"}, {}},
      {{"lesson"}, {"lesson a lesson has no \"id\""}},
  };
  for (const auto& c : cases) {
    fs::remove_all(out);
    run(course, c.only);
    EXPECT_EQ(verdicts(), c.verdicts) << c.only[0];
    EXPECT_EQ(status, c.verdicts.size() == 1 && c.verdicts[0].starts_with("lesson ") ? 1 : 0);
  }
  // Only the third of three: position 3 of 3.
  fs::remove_all(out);
  run(R"({"lessons": [{"id": "a", "steps": []}, {"id": "b", "steps": []}, {"id": "c", "steps": []}]})", {"c"});
  const JsonValue metadata = json_of(read_text(out / "c" / "c.metadata.json"));
  EXPECT_EQ(json_write(*metadata.find("lesson")) + "/" + json_write(*metadata.find("of")), "3/3");
  EXPECT_FALSE(fs::exists(out / "a"));
}

TEST_F(CourseRun, FailureThenSuccess) {
  // The child answers by the lesson its script belongs to.
  write_text(root / "first.out", R"({"ok":false,"step":1,"action":"open","error":"no such page"})" "\n" + recording_line("12.3456"));
  write_text(root / "second.out", recording_line("7.0004"));
  tools.program = write_program(root / "by-lesson.sh", "case \"$2\" in\n  */first.script.json) cat " +
                                                           shell_quote((root / "first.out").string()) + ";;\n  *) cat " +
                                                           shell_quote((root / "second.out").string()) + ";;\nesac\n");
  EXPECT_EQ(run(R"({"course": "C", "description": {"d": 1}, "lessons": [{"id": "first", "steps": []}, {"id": "second", "steps": []}]})"), 1);
  const std::vector<std::string> lines = lines_of(printed);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"lesson":"first","ok":false,"error":"lesson first: step 1: open (no such page); the log is )" +
                          (out / "first" / "first.log.jsonl").string() + "\"}");
  EXPECT_TRUE(lines[1].starts_with(R"({"lesson":"second","ok":true,"result":{"id":"second","title":"second","seconds":7.0004,)"))
      << lines[1];
  // The closing line of a failed course says why: its first failed lesson.
  EXPECT_EQ(lines[2], R"({"done":true,"lessons":1,"total_seconds":7.0,"ok":false,"error":"lesson first: step 1: open (no such page); the log is )" +
                          (out / "first" / "first.log.jsonl").string() + "\"}");
  const JsonValue summary = json_of(read_text(out / "course.json"));
  EXPECT_EQ(json_write(*summary.find("description")), R"({"d":1})");
  ASSERT_EQ(summary.find("lessons")->items().size(), 1u);
  EXPECT_EQ(summary.find("lessons")->items()[0].string_member("id"), "second");
  EXPECT_EQ(json_write(*summary.find("ok")), "false");

  // Both succeed: 12.3456 + 7.0004 seconds.
  write_text(root / "first.out", recording_line("12.3456"));
  fs::remove_all(out);
  EXPECT_EQ(run(R"({"lessons": [{"id": "first", "steps": []}, {"id": "second", "steps": []}]})"), 0);
  EXPECT_EQ(closing(), R"({"done":true,"lessons":2,"total_seconds":19.346,"ok":true})");
  EXPECT_EQ(json_write(*json_of(read_text(out / "course.json")).find("total_seconds")), "19.346");
}

// The first lesson's line is out before the second lesson starts.
TEST_F(CourseRun, LinesFlushedAsWritten) {
  write_text(root / "course.json", R"({"lessons": [{"id": "one", "steps": []}, {"id": "two", "steps": []}]})");
  const fs::path seen = root / "seen.txt", stdout_file = root / "stdout.txt";
  tools.program = write_program(root / "peek.sh", "cat " + shell_quote(stdout_file.string()) + " >> " +
                                                      shell_quote(seen.string()) + "\necho ---- >> " +
                                                      shell_quote(seen.string()) + "\ncat " +
                                                      shell_quote((root / "child.sh.out").string()) + "\n");
  std::FILE* o = std::fopen(stdout_file.c_str(), "w");
  std::FILE* e = std::tmpfile();
  EXPECT_EQ(run_course((root / "course.json").string(), out.string(), false, {}, tools, CourseStreams{o, e}), 0);
  std::fclose(o);
  std::fclose(e);
  const std::vector<std::string> printed_lines = lines_of(read_text(stdout_file));
  ASSERT_EQ(printed_lines.size(), 3u);
  EXPECT_EQ(read_text(seen), "----\n" + printed_lines[0] + "\n----\n");
}

// Mend: two lessons of one name would share a folder; the second is refused
// and the first's files stay as they were. One entry listed twice runs twice.
TEST_F(CourseRun, OneFolderPerLessonName) {
  EXPECT_EQ(run(R"({"lessons": [{"id": "Flow in Pipes", "steps": ["first"]}, {"id": "flow-in-pipes", "steps": ["second"]},
                                 {"id": "Flow in Pipes", "steps": ["first"]}]})"), 1);
  EXPECT_EQ(verdicts(), (std::vector<std::string>{"flow-in-pipes ok",
                                                  "flow-in-pipes lesson flow-in-pipes: another lesson has the same name",
                                                  "flow-in-pipes ok"}));
  EXPECT_EQ(json_write(*json_of(read_text(out / "flow-in-pipes" / "flow-in-pipes.script.json")).find("steps")),
            R"(["first"])");
  EXPECT_EQ(lines_of(read_text(root / "child.sh.args")).size(), 8u);  // two runs of four arguments
  EXPECT_TRUE(fs::exists(out / "flow-in-pipes" / "flow-in-pipes.metadata.json"));
}

// Mend: relative folders are made absolute before anything is written, so a
// course named without a folder builds the same lesson scripts.
TEST_F(CourseRun, RelativeCoursePath) {
  fs::create_directories(root / "scripts");
  write_text(root / "scripts" / "s.json", R"({"narration": {"voice": "v2.onnx", "pronunciations": "p.json"}, "steps": []})");
  const std::string course =
      R"({"defaults": {"narration": {"voice": "voices/v.onnx", "piper": "bin/piper"}},
          "lessons": [{"id": "inline", "steps": []}, {"id": "file", "script": "scripts/s.json"}]})";
  EXPECT_EQ(run(course), 0);
  std::vector<std::string> absolute_scripts;
  for (const char* slug : {"inline", "file"})
    absolute_scripts.push_back(read_text(out / slug / (std::string(slug) + ".script.json")));
  EXPECT_NE(absolute_scripts[1].find("\"voice\": \"" + (root / "scripts" / "v2.onnx").string() + "\""), std::string::npos)
      << absolute_scripts[1];

  fs::remove_all(out);
  const fs::path before = fs::current_path();
  fs::current_path(root);
  const int relative_status = run_file("course.json", {}, "out");
  fs::current_path(before);
  EXPECT_EQ(relative_status, 0) << printed;
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string slug = i == 0 ? "inline" : "file";
    EXPECT_EQ(read_text(out / slug / (slug + ".script.json")), absolute_scripts[i]);
  }
  // The child was told absolute paths as well.
  for (const std::string& arg : lines_of(read_text(root / "child.sh.args"))) {
    if (!arg.starts_with("--")) {
      EXPECT_TRUE(arg.starts_with("/")) << arg;
    }
  }
}

// The output folder is held open once checked, and a lesson's run is
// given its folders through the course's descriptors: moved away during
// lesson a with a link to another folder (or a new folder) put at its
// name, lesson a's run
// goes on writing (its video, a screenshot, a clip into the clip cache)
// into the folder the course checked, lesson b and course.json too, and
// nothing lands where the link points; a lesson that fails then names its
// files where they are. A lesson that finds its folder gone fails saying
// so, and a course whose output folder is gone says it of every later
// lesson and of course.json.
TEST_F(CourseRun, TheOutputFolderIsWrittenAsItWasChecked) {
  write_text(root / "reply.out", recording_line());
  const fs::path elsewhere = root / "elsewhere", moved = root / "moved";
  // The child records its video, then does to the folders what `$ACT` says
  // and goes on: a screenshot and a clip, then its replies.
  tools.program = write_program(
      root / "acting.sh",
      "rec=$ZUMIRA_LESSON_RECORDING; lesson=$(cd -P \"$4\" && pwd -P); out=$(dirname \"$lesson\"); "
      "name=$(basename \"$lesson\")\n"
      "printf '%s' \"$name video\" > \"$rec/$name.mp4\"\n"
      "case \"$name\" in a)\n"
      "  case \"$ZU_TEST_ACT\" in\n"
      "    move|move-and-fail) mv \"$out\" " + shell_quote(moved.string()) + " && mkdir -p " + shell_quote(elsewhere.string()) +
          " && ln -s " + shell_quote(elsewhere.string()) + " \"$out\";;\n"
      "    move-new-folder) mv \"$out\" " + shell_quote(moved.string()) + " && mkdir \"$out\";;\n"
      "    remove-lesson) rm -rf \"$lesson\";;\n"
      "    remove-out) rm -rf \"$out\";;\n"
      "  esac;;\n"
      "esac\n"
      "printf '%s' \"$name shot\" > \"$4/$name.png\"\n"
      "[ -n \"$ZUMIRA_CLIP_CACHE\" ] && printf '%s' \"$name clip\" > \"$ZUMIRA_CLIP_CACHE/$name.wav\"\n"
      "if [ \"$ZU_TEST_ACT\" = move-and-fail ] && [ \"$name\" = a ]; then\n"
      "  printf '{\"ok\":false,\"step\":2,\"action\":\"state\",\"error\":\"could not write %s/x.json: no\"}\\n' \"$4\"\n"
      "fi\n"
      "cat " + shell_quote((root / "reply.out").string()) + "\n");
  const std::string course = R"({"lessons": [{"id": "a", "steps": []}, {"id": "b", "steps": []}]})";
  for (const char* act_name : {"move", "move-new-folder"}) {
    SCOPED_TRACE(act_name);
    const testing::ScopedEnv act("ZU_TEST_ACT", act_name);
    fs::remove_all(out);
    fs::remove_all(moved);
    fs::remove_all(elsewhere);
    EXPECT_EQ(run(course), 0) << complaint;
    EXPECT_EQ(verdicts(), (std::vector<std::string>{"a ok", "b ok"}));
    // Nothing goes where the link points, or into the new folder.
    EXPECT_TRUE(fs::is_empty(fs::is_symlink(out) ? elsewhere : out));
    for (const char* file : {"a/a.mp4", "a/a.png", "a/a.metadata.json", "b/b.mp4", "b/b.png", "b/b.thumbnail.png",
                             "tts-cache/a.wav", "tts-cache/b.wav", "course.json"})
      EXPECT_TRUE(fs::exists(moved / file)) << file;
    EXPECT_EQ(read_text(moved / "b" / "b.mp4"), "b video");
    EXPECT_EQ(read_text(moved / "tts-cache" / "a.wav"), "a clip");
    EXPECT_EQ(json_write(*json_of(read_text(moved / "course.json")).find("ok")), "true");
    // The log names the files where they are.
    EXPECT_EQ(read_text(moved / "a" / "a.log.jsonl"), recording_line());
  }
  fs::remove_all(out);
  fs::remove_all(moved);
  fs::remove_all(elsewhere);
  {
    const testing::ScopedEnv act("ZU_TEST_ACT", "move-and-fail");
    EXPECT_EQ(run(R"({"lessons": [{"id": "a", "steps": []}]})"), 1) << complaint;
    EXPECT_EQ(verdicts(), (std::vector<std::string>{"a lesson a: step 2: state (could not write " +
                                                    (moved / "a" / "x.json").string() + ": no); the log is " +
                                                    (moved / "a" / "a.log.jsonl").string()}));
    EXPECT_NE(read_text(moved / "a" / "a.log.jsonl").find("could not write " + (moved / "a" / "x.json").string()),
              std::string::npos);
    EXPECT_TRUE(fs::is_empty(elsewhere));
  }
  fs::remove(out);
  const std::string gone = " is gone: it was removed while this run wrote into it";
  {
    const testing::ScopedEnv act("ZU_TEST_ACT", "remove-lesson");
    EXPECT_EQ(run(R"({"lessons": [{"id": "a", "steps": []}]})"), 1) << complaint;
    EXPECT_EQ(verdicts(), (std::vector<std::string>{"a lesson a: " + (out / "a").string() + gone}));
    EXPECT_TRUE(fs::exists(out / "course.json"));
  }
  fs::remove_all(out);
  {
    const testing::ScopedEnv act("ZU_TEST_ACT", "remove-out");
    EXPECT_EQ(run(course), 1);
    EXPECT_EQ(verdicts(), (std::vector<std::string>{"a lesson a: " + (out / "a").string() + gone,
                                                    "b could not make " + (out / "b").string() + ": " + out.string() + gone}));
    EXPECT_EQ(complaint, "could not write " + (out / "course.json").string() + ": " + out.string() + gone + "\n");
    EXPECT_FALSE(fs::exists(out));
  }
}

// An output folder on a file system unmounted lazily while lesson a
// records: the lesson's run goes on into the folder it was given, never
// onto the file system underneath (nothing appears at the folder's name
// there, clip cache included), and lesson a, lesson b and course.json fail
// saying the folder is no longer reachable. Only root mounts.
TEST_F(CourseRun, AnOutputFolderUnmountedUnderTheCourse) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root";
  const fs::path disk = root / "disk";
  fs::create_directories(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8m,mode=0755") != 0)
    GTEST_SKIP() << "tmpfs could not be mounted";
  out = disk / "out";
  write_text(root / "reply.out", recording_line());
  tools.program = write_program(
      root / "unmounting.sh",
      "rec=$ZUMIRA_LESSON_RECORDING; lesson=$(cd -P \"$4\" && pwd -P); name=$(basename \"$lesson\")\n"
      "[ \"$name\" = a ] && umount -l " + shell_quote(disk.string()) + "\n"
      "printf '%s' \"$name video\" > \"$rec/$name.mp4\"\n"
      "mkdir -p \"$ZUMIRA_CLIP_CACHE/inner\" && printf '%s' \"$name clip\" > \"$ZUMIRA_CLIP_CACHE/$name.wav\"\n"
      "cat " + shell_quote((root / "reply.out").string()) + "\n");
  EXPECT_EQ(run(R"({"lessons": [{"id": "a", "steps": []}, {"id": "b", "steps": []}]})"), 1);
  (void)::umount2(disk.c_str(), MNT_DETACH);
  const std::string unreachable =
      " is no longer reachable: it was unmounted or moved out of this run's reach while this run wrote into it";
  EXPECT_EQ(verdicts(), (std::vector<std::string>{"a lesson a: " + (out / "a").string() + unreachable,
                                                  "b could not make " + (out / "b").string() + ": " + out.string() +
                                                      unreachable}));
  EXPECT_EQ(complaint, "could not write " + (out / "course.json").string() + ": " + out.string() + unreachable + "\n");
  EXPECT_TRUE(fs::is_empty(disk)) << "nothing lands on the file system underneath";
}

// Mend: a hung lesson is stopped at its limit and the next one runs.
TEST_F(CourseRun, HungLesson) {
  write_text(root / "ok.out", recording_line());
  tools.program = write_program(root / "hang-first.sh", "case \"$2\" in\n  */stuck.script.json) sleep 60;;\n  *) cat " +
                                                            shell_quote((root / "ok.out").string()) + ";;\nesac\n");
  // The next lesson runs under the same limit: roomy enough for a busy machine.
  tools.limit = std::chrono::milliseconds{3000};
  EXPECT_EQ(run(R"({"lessons": [{"id": "stuck", "steps": []}, {"id": "next", "steps": []}]})"), 1);
  EXPECT_EQ(verdicts(), (std::vector<std::string>{"stuck lesson stuck: the script did not finish within 3 s; the log is " +
                                                      (out / "stuck" / "stuck.log.jsonl").string(),
                                                  "next ok"}));
}

// Random course files and lesson entries against a child that prints random
// replies: one line per selected lesson and the closing line, or status 2
// with one message; never a crash.
TEST_F(CourseRun, Fuzz) {
#if defined(ZU_SANITIZED_BUILD)
  constexpr int kRounds = 40;
#else
  constexpr int kRounds = 200;
#endif
  std::mt19937 rng(76);
  const auto pick = [&](std::initializer_list<const char*> choices) {
    return std::string(*(choices.begin() + std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng)));
  };
  const auto entry = [&] {
    return pick({R"({"id": "A", "steps": []})", R"({"id": "a", "steps": [1]})", R"({"id": "Déjà vu", "steps": "x"})",
                 R"({"id": 3})", "null", "[]", R"({"id": "", "script": "none.json"})", R"({"id": "b", "script": 4})",
                 R"({"id": "c", "script": "course.json"})", R"({"id": "--", "steps": [], "thumbnail": {"at": "x"}})",
                 R"({"id": "z", "steps": [], "tags": 1})", "\"text\"", R"({"id": "a", "steps": [2]})"});
  };
  const std::string good = recording_line(), endless = recording_line("1e400");
  const auto reply = [&] {
    return pick({"", "garbage\n", good.c_str(), endless.c_str(), R"({"ok":false})" "\n", "\xc3\n",
                 R"({"recording":{"frames":"x"}})" "\r\n", R"({"ok":true,"recording":3})" "\n"});
  };
  tools.find_ffmpeg = [] { return std::optional<std::string>(); };
  int with_lessons = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::string lessons;
    const int count = std::uniform_int_distribution<int>(0, 5)(rng);
    for (int i = 0; i < count; ++i) lessons += (i ? ", " : "") + entry();
    std::string text = pick({R"({"lessons": [)", R"({"course": 1, "defaults": {"narration": 3}, "lessons": [)",
                             R"({"defaults": [], "lessons": [)", R"({"lessons": [)", "[", R"({"lessons": {)"}) +
                       lessons + pick({"]}", "]}", "]}", "]}", "]}", "]", "]} x"});
    if (std::uniform_int_distribution<int>(0, 9)(rng) == 0 && !text.empty())
      text[std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng)] =
          static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
    write_text(root / "child.sh.out", reply() + reply());
    std::vector<std::string> only;
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) only = {pick({"a", "A", "lesson", "x", "Déjà-vu"})};
    fs::remove_all(out);
    run(text, only);
    if (status == 2) {
      EXPECT_EQ(printed, "") << text;
      EXPECT_EQ(lines_of(complaint).size(), 1u) << text;
      continue;
    }
    ASSERT_TRUE(status == 0 || status == 1) << text;
    EXPECT_EQ(complaint, "");
    const std::vector<std::string> lines = lines_of(printed);
    ASSERT_FALSE(lines.empty()) << text;
    const JsonValue last = parse_or_null(lines.back());
    ASSERT_NE(last.find("done"), nullptr) << text;
    EXPECT_EQ(json_write(*last.find("ok")), status == 0 ? "true" : "false");
    const JsonValue course = json_of(text);
    std::size_t selected = 0;
    for (const JsonValue& e : course.find("lessons")->items()) {
      const JsonValue* id = e.find("id");
      const std::string name = id != nullptr && id->is_string() ? lesson_slug(id->as_string()) : "lesson";
      if (only.empty() || lesson_slug(only[0]) == name) ++selected;
    }
    EXPECT_EQ(lines.size(), selected + 1) << text;
    if (selected > 0) ++with_lessons;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_NE(parse_or_null(lines[i]).find("lesson"), nullptr);
  }
  // The course files are not mostly refused: lessons did run.
  EXPECT_GT(with_lessons, kRounds / 5);
  std::cout << with_lessons << " of " << kRounds << " courses ran lessons\n";
}

} // namespace
} // namespace zu::desktop::course
