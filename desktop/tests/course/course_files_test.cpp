//===- course_files_test.cpp - What a course writes, and where, against stand-in lessons --===//
//
// Everything of a lesson lies in its folder in the output folder: a step
// naming a file outside it (by an absolute name or by climbing out with
// "..") and a clip cache outside the output folder refuse the lesson before
// anything of it is made, naming the step; a course asking for frames is
// refused before the lesson starts. A course of 70 lessons ended by SIGTERM
// leaves no hold, share, work folder or temporary. A course recovers the
// journal a killed run left in any of its lessons' folders, the lessons it
// leaves out included, and never says ok over a set it cannot make whole.
// Nothing outside the output folder changes (its tree is compared whole).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <set>
#include <thread>

#include "course/course_runner.h"
#include "course_support.h"
#include "process/file_calls.h"
#include "process/program_end.h"
#include "support/killed_at_every_step.h"

namespace zu::desktop::course {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// The user's folders: the course's (its file and output folder in it) and
// others beside it; the stand-in programs in a folder of the test's own.
struct CourseFiles : ::testing::Test {
  fs::path root = fresh_folder("zu-course-files");
  fs::path harness = root / "harness";
  fs::path course_folder = root / "course";
  fs::path out = course_folder / "out";
  LessonTools tools;
  std::string printed, complaint;

  CourseFiles() {
    fs::create_directories(harness);
    fs::create_directories(course_folder);
    const fs::path ffmpeg = fake_picture_ffmpeg(harness);
    tools.find_ffmpeg = [ffmpeg] { return std::optional<std::string>(ffmpeg.string()); };
    tools.program = fake_child(harness, recording_line());
  }
  ~CourseFiles() override { fs::remove_all(root); }

  int run(const std::string& course_text, const std::vector<std::string>& only = {}) {
    write_text(course_folder / "course.json", course_text);
    std::FILE* o = std::tmpfile();
    std::FILE* e = std::tmpfile();
    const int status =
        run_course((course_folder / "course.json").string(), out.string(), false, only, tools, CourseStreams{o, e});
    printed = stream_text(o);
    complaint = stream_text(e);
    return status;
  }
  std::vector<std::string> verdicts() const { return lesson_verdicts(printed); }
  JsonValue closing() const {
    const std::vector<std::string> lines = lines_of(printed);
    return lines.empty() ? JsonValue() : parse_or_null(lines.back());
  }
  // Every name of the user's outside the output folder with what it holds
  // (the course file aside, which each run writes anew).
  FileTree outside() const {
    FileTree tree = file_tree(root);
    std::erase_if(tree, [](const auto& entry) {
      const std::string& name = entry.first;
      return name == "harness" || name.starts_with("harness/") || name == "course/course.json" ||
             name == "course/out" || name.starts_with("course/out/");
    });
    return tree;
  }
  // Every name inside the output folder that the program made beside a
  // name (a temporary, a hold, a share, a journal, a work folder).
  std::set<std::string> hidden_in_out() const {
    std::set<std::string> hidden;
    if (!fs::exists(out)) return hidden;
    for (const auto& [name, text] : file_tree(out))
      if (fs::path(name).filename().string().starts_with(".")) hidden.insert(name);
    return hidden;
  }
};

// [SECTION] Outside the lesson's folder

// Steps that name a file outside the lesson's folder: the lesson is
// refused before its folder is made or its run started, naming the step
// (counted from 1 as the lesson lists them) and the file where it would
// have gone; the user's file outside is never touched, and no folder is
// made anywhere. The lessons after them run, one of them naming a file in
// its own folder by an absolute name.
TEST_F(CourseFiles, StepsOutsideTheLessonFolderAreRefusedBeforeItRuns) {
  fs::create_directories(root / "victim");
  write_text(root / "victim" / "abs.json", "{\"the user's\": true}\n");
  const std::string victim = (root / "victim" / "abs.json").string();
  const struct {
    std::string steps;  // as the course file gives them
    std::string words;  // the refused step as described
    std::string file;   // what it would write, as a lesson's folder names it
    std::size_t number;
  } rows[] = {
      {"\"state " + victim + "\"", "state " + victim, victim, 1},
      {"\"state ../up1.json\"", "state ../up1.json", "../up1.json", 1},
      {"\"state ../../../escaped-rel.json\"", "state ../../../escaped-rel.json", "../../../escaped-rel.json", 1},
      {"\"state sub/../../up2.json\"", "state sub/../../up2.json", "sub/../../up2.json", 1},
      {R"({"action": "screenshot", "file": "/tmp/shot.png"})", "screenshot /tmp/shot.png", "/tmp/shot.png", 1},
      {R"("# a remark", "state fine.json", "record start ../x.mp4")", "record start ../x.mp4", "../x.mp4", 3},
  };
  std::string lessons;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    const std::string name = "l" + std::to_string(i + 1);
    lessons += "{\"id\": \"" + name + "\", \"steps\": [" + row.steps + "]}, ";
    const std::string verb = row.words.starts_with("screenshot") ? "could not save " : "could not write ";
    const std::string file = row.file.starts_with('/') ? row.file : (out / name / row.file).string();
    expected.push_back(name + " lesson " + name + ": step " + std::to_string(row.number) + ": " + row.words + " (" +
                       verb + file + ": it is outside " + (out / name).string() +
                       ", the folder of this lesson, where all it writes lies)");
  }
  expected.push_back("inside ok");
  expected.push_back("next ok");
  const FileTree before = outside();
  const std::string inside = (fs::weakly_canonical(out) / "inside" / "here.json").string();
  EXPECT_EQ(run("{\"lessons\": [" + lessons + "{\"id\": \"inside\", \"steps\": [\"state " + inside +
                "\"]}, {\"id\": \"next\", \"steps\": []}]}"),
            1);
  EXPECT_EQ(verdicts(), expected);
  for (std::size_t i = 0; i < std::size(rows); ++i)
    EXPECT_FALSE(fs::exists(out / ("l" + std::to_string(i + 1)))) << "a refused lesson leaves no folder";
  EXPECT_EQ(lines_of(read_text(tools.program.string() + ".args")).size(), 8u) << "only the last two lessons ran";
  EXPECT_EQ(outside(), before) << "nothing outside the output folder changed";
  EXPECT_EQ(read_text(root / "victim" / "abs.json"), "{\"the user's\": true}\n");
}

// A clip cache outside the output folder (a downloaded course's
// "../victim/deep/a/b/cache") refuses its lesson before anything is made:
// no folder appears outside. One inside, however deep, is made there, and
// what a lesson made and left empty goes again.
TEST_F(CourseFiles, AClipCacheOutsideTheOutputFolderIsRefused) {
  fs::create_directories(root / "victim");
  const FileTree before = outside();
  EXPECT_EQ(run(R"({"defaults": {"narration": {"cache": "../victim/deep/a/b/cache"}},
                    "lessons": [{"id": "l", "steps": []}]})"),
            1);
  EXPECT_EQ(verdicts(), (std::vector<std::string>{"l lesson l: narration \"cache\" " +
                                                  (root / "victim/deep/a/b/cache").string() +
                                                  ": it is outside " + out.string() +
                                                  ", the output folder of this course, where all it writes lies"}));
  EXPECT_EQ(outside(), before);
  EXPECT_FALSE(fs::exists(root / "victim" / "deep"));
  EXPECT_FALSE(fs::exists(out / "l"));

  // Inside: the child speaks into it (a clip), or leaves it empty.
  for (const bool spoken : {true, false}) {
    SCOPED_TRACE(spoken ? "a clip spoken" : "nothing spoken");
    fs::remove_all(out);
    write_text(harness / "reply.out", recording_line());
    tools.program =
        write_program(harness / "speaking.sh", std::string(spoken ? "printf 'a clip' > \"$ZUMIRA_CLIP_CACHE/c.wav\"\n" : "") +
                                                   "cat " + shell_quote((harness / "reply.out").string()) + "\n");
    EXPECT_EQ(run(R"({"defaults": {"narration": {"cache": "out/caches/deep/cache"}},
                      "lessons": [{"id": "l", "steps": []}]})"),
              0)
        << printed;
    EXPECT_EQ(fs::exists(out / "caches"), spoken);
    if (spoken) EXPECT_EQ(read_text(out / "caches" / "deep" / "cache" / "c.wav"), "a clip");
    EXPECT_EQ(hidden_in_out(), std::set<std::string>{});
  }
  EXPECT_EQ(outside(), before);
}

// Frames in a course ("record": {"frames": true}, the defaults' or the
// script's) are refused before the lesson starts, saying why: its
// thumbnail and contact sheet are taken from a video. So is a course
// without ffmpeg, whose run would record only frames.
TEST_F(CourseFiles, FramesAreRefusedBeforeTheLessonStarts) {
  write_text(course_folder / "frames.json", R"({"record": {"frames": true}, "steps": ["state a.json"]})");
  const std::string frames = "\"record\" asks for frames, and a course makes a video of each lesson, its thumbnail and "
                             "contact sheet taken from the video";
  EXPECT_EQ(run(R"({"defaults": {"record": {"frames": true}}, "lessons": [{"id": "fr", "steps": ["state a.json"]}]})"), 1);
  EXPECT_EQ(verdicts(), std::vector<std::string>{"fr lesson fr: " + frames});
  EXPECT_EQ(run(R"({"lessons": [{"id": "fr", "script": "frames.json"}]})"), 1);
  EXPECT_EQ(verdicts(), std::vector<std::string>{"fr lesson fr: " + frames});
  EXPECT_FALSE(fs::exists(out / "fr"));
  EXPECT_FALSE(fs::exists(tools.program.string() + ".args")) << "no lesson's run started";
  tools.find_ffmpeg = [] { return std::optional<std::string>(); };
  EXPECT_EQ(run(R"({"lessons": [{"id": "fr", "steps": ["state a.json"]}]})"), 1);
  EXPECT_EQ(verdicts(), std::vector<std::string>{"fr ffmpeg is needed for a course (thumbnails, contact sheets)"});
  EXPECT_FALSE(fs::exists(out / "fr"));
  EXPECT_FALSE(fs::exists(tools.program.string() + ".args"));
}

// [SECTION] Ended by a signal

// A course of 70 lessons holds every lesson's folder, course.json and two
// clip caches with the runs that share them; its first lesson records into
// a work folder. SIGTERM then (once the lesson says it runs) ends the
// lesson's run and takes every hold, share, work folder and temporary with
// the course.
TEST_F(CourseFiles, ACourseOf70LessonsEndedBySigtermLeavesNothing) {
  const fs::path ready = harness / "ready";
  tools.program = write_program(harness / "waiting.sh", "printf '%s' \"$$\" > " + shell_quote((harness / "lesson.pid").string()) +
                                                         "\n: > " + shell_quote(ready.string()) + "\nexec sleep 600\n");
  write_text(course_folder / "other-cache.json", R"({"narration": {"cache": "out/other-cache"}, "steps": []})");
  std::string lessons;
  for (int i = 0; i < 70; ++i) {
    lessons += std::string(i ? ", " : "") + "{\"id\": \"l" + std::to_string(i) + "\", " +
               (i % 2 == 0 ? "\"steps\": []}" : "\"script\": \"other-cache.json\"}");
  }
  write_text(course_folder / "course.json", "{\"lessons\": [" + lessons + "]}");
  fs::create_directories(out / "other-cache");
  const pid_t course = ::fork();
  ASSERT_GE(course, 0);
  if (course == 0) {
    std::FILE* null = std::fopen("/dev/null", "w");
    process::end_it_all_with_the_program();
    ::_exit(run_course((course_folder / "course.json").string(), out.string(), false, {}, tools,
                       CourseStreams{null, null}));
  }
  // The lesson runs: every hold is taken and its work folder made.
  for (int i = 0; i < 6000 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(ready)) << "the first lesson never ran";
  std::size_t holds = 0, shares = 0, work = 0;
  for (const std::string& name : hidden_in_out()) {
    holds += name.ends_with(".hold") ? 1 : 0;
    shares += name.ends_with(".share") ? 1 : 0;
    work += name.ends_with(".work") ? 1 : 0;
  }
  EXPECT_EQ(holds, 71u) << "every lesson's folder and course.json";
  EXPECT_GE(shares, 2u) << "both clip caches";
  EXPECT_EQ(work, 1u) << "the first lesson's work folder";
  ASSERT_EQ(::kill(course, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(course, &status, 0), course);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(hidden_in_out(), std::set<std::string>{});
  // (A signal takes effect when the process next runs, and a run that has
  // ended stays a zombie until its new parent reaps it: the lesson is over
  // once it is gone or a zombie, which the kernel says without a wait.)
  const pid_t lesson = static_cast<pid_t>(std::stol(read_text(harness / "lesson.pid")));
  const auto running = [&] {
    if (::kill(lesson, 0) != 0 && errno == ESRCH) return false;
    const std::string stat = read_text("/proc/" + std::to_string(lesson) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' && stat[close + 2] != 'X';
  };
  for (int i = 0; i < 1000 && running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(running()) << "the lesson's run outlived the course";
}

// [SECTION] Sets a killed course left

// The course's file calls in a child process: it is killed at the
// `kill_at`-th rename after a set's journal is switched (that is, inside a
// lesson's commit, once that many of its members are in place).
namespace killing_a_commit {

inline int& kill_at() {
  static int at = 0;
  return at;
}

inline int rename(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
  static int after_the_switch = -1;
  if (after_the_switch >= 0 && ++after_the_switch == kill_at()) ::kill(::getpid(), SIGKILL);
  const int renamed = ::renameat2(from_folder, from, to_folder, to, flags);
  if (renamed == 0 && std::string_view(to).ends_with(".journal")) after_the_switch = 0;
  return renamed;
}

inline constexpr process::FileCalls kCalls{::write, ::fsync, rename};

} // namespace killing_a_commit

// `--only l2` killed inside its commit, with its pictures and metadata in
// place and the video and subtitles not yet: l2 is a mix of two runs with
// a journal and the new files hidden. The next run of the course, `--only
// l1`, finishes l2's set (every new file whole), and leaves no journal or
// temporary. Where the user removed a file of both sets meanwhile (the new
// video's temporary, the earlier thumbnail set aside), no set can be whole:
// the next run keeps every file and the journal, says the loss on standard
// error, and its closing line, course.json and status say it is not ok.
TEST_F(CourseFiles, EveryJournalInTheLessonFoldersIsRecovered) {
  const auto recording = [&](const std::string& run) {
    write_text(harness / (run + ".out"), recording_line());
    return write_program(harness / (run + ".sh"), "for f in l2.mp4 l2.srt; do printf '%s' " + shell_quote(run) +
                                                   "\" $f\" > \"$ZUMIRA_LESSON_RECORDING/$f\"; done\ncat " +
                                                   shell_quote((harness / (run + ".out")).string()) + "\n");
  };
  const std::string course = R"({"lessons": [{"id": "l1", "steps": []}, {"id": "l2", "steps": []}]})";
  write_text(course_folder / "course.json", course);
  for (const bool user_removed : {false, true}) {
    SCOPED_TRACE(user_removed ? "a file of each set removed" : "as the kill left it");
    fs::remove_all(out);
    tools.program = recording("earlier");
    ASSERT_EQ(run(course, {"l2"}), 0) << printed;
    ASSERT_EQ(read_text(out / "l2" / "l2.mp4"), "earlier l2.mp4");

    tools.program = recording("new");
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
      killing_a_commit::kill_at() = 4;
      process::use_file_calls(&killing_a_commit::kCalls);
      std::FILE* null = std::fopen("/dev/null", "w");
      ::_exit(run_course((course_folder / "course.json").string(), out.string(), false, {"l2"}, tools,
                         CourseStreams{null, null}));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Mixed: the earlier video beside the new metadata, a journal.
    std::string journal;
    for (const std::string& name : hidden_in_out())
      if (name.ends_with(".journal")) journal = name;
    ASSERT_FALSE(journal.empty()) << "killed inside the commit";
    ASSERT_EQ(read_text(out / "l2" / "l2.mp4"), "earlier l2.mp4");
    if (user_removed) {
      for (const std::string& name : hidden_in_out()) {
        const std::string file = fs::path(name).filename().string();
        if ((file.starts_with(".l2.mp4.zutmp-") && read_text(out / name) == "new l2.mp4") ||
            (file.starts_with(".l2.thumbnail.png.zutmp-") && file.ends_with(".png")))
          fs::remove(out / name);
      }
    }
    // What killed runs left besides the sets (a work folder) goes anyway.
    const auto sets_in_l2 = [&] {
      FileTree tree = file_tree(out / "l2");
      std::erase_if(tree, [](const auto& entry) { return entry.first.find(".work") != std::string::npos; });
      return tree;
    };
    const FileTree l2_before = sets_in_l2();

    tools.program = fake_child(harness, recording_line());
    ::testing::internal::CaptureStderr();
    const int next = run(course, {"l1"});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(verdicts(), std::vector<std::string>{"l1 ok"});
    const JsonValue summary = json_of(read_text(out / "course.json"));
    if (!user_removed) {
      EXPECT_EQ(next, 0) << printed;
      EXPECT_EQ(json_write(*closing().find("ok")), "true");
      EXPECT_EQ(json_write(*summary.find("ok")), "true");
      EXPECT_EQ(read_text(out / "l2" / "l2.mp4"), "new l2.mp4");
      EXPECT_EQ(read_text(out / "l2" / "l2.srt"), "new l2.srt");
      EXPECT_EQ(hidden_in_out(), std::set<std::string>{});
    } else {
      EXPECT_EQ(next, 1);
      EXPECT_EQ(json_write(*closing().find("ok")), "false");
      EXPECT_EQ(json_write(*summary.find("ok")), "false");
      const std::string loss = (out / "l2" / "l2.thumbnail.png").string() +
                               ": the earlier file, set aside by a run killed while replacing it, is lost: it is no "
                               "longer where that run left it; every file of that run is kept as it is";
      EXPECT_EQ(closing().string_member("error"), loss);
      EXPECT_NE(said.find(loss + "\n"), std::string::npos) << said;
      EXPECT_EQ(sets_in_l2(), l2_before) << "every file of both sets, and the journal, kept";
    }
  }
}

} // namespace
} // namespace zu::desktop::course
