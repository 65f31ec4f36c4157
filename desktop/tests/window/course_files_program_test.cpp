//===- course_files_program_test.cpp - Where a course built by the real program writes --===//
//
// A course built by the real program on the test's display: what a lesson's
// steps write by relative and nested names is kept in the lesson's folder,
// where its log says, whether the lesson succeeds (the property run's
// sample) or fails; a step that
// names a file outside the folder (an absolute name, climbing out with
// "..", a screenshot a sentence names) is refused, before the lesson runs
// where the course can see it and by the lesson's run otherwise; a clip
// cache outside the output folder and a frames recording are refused before
// the lesson starts. Nothing outside the output folder changes. Then the
// property run: random courses of such lessons, killed or signalled at a
// lesson's start or end, then run again (ZU_PROPERTY_RUNS courses, one in
// CI; course_property.sh beside this file runs many and prints the counts).
// Skipped without ffmpeg.
#include "../support/record_support.h"
#include "zu/base/json.h"

#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "program_support.h"
#include "reply_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;

// Every name under `folder` but those under `left_out` (names relative to
// it), with what each holds: a file's bytes, a link's target, "(folder)".
using FileTree = std::map<std::string, std::string>;
FileTree tree_without(const fs::path& folder, const std::vector<std::string>& left_out) {
  FileTree tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    bool skipped = false;
    for (const std::string& left : left_out) skipped = skipped || name == left || name.starts_with(left + "/");
    if (skipped) continue;
    if (entry.is_symlink()) tree[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory()) tree[name] = "(folder)";
    else tree[name] = testing::read_text(entry.path());
  }
  return tree;
}

// Every string in a reply that names a file of the output folder: a
// state report's or screenshot's "file", a recording's video and side files.
void named_files(const JsonValue& value, const fs::path& out, std::vector<fs::path>& files) {
  if (value.is_string()) {
    if (value.as_string().starts_with(out.string() + "/")) files.emplace_back(value.as_string());
  } else if (value.is_array()) {
    for (const JsonValue& item : value.items()) named_files(item, out, files);
  } else if (value.is_object()) {
    for (const JsonMember& member : value.members())
      if (member.key != "action" && member.key != "error" && member.key != "make_video" && member.key != "mux_command")
        named_files(member.value, out, files);
  }
}

// The files every lesson's log under `out` names: each must be where it
// says. The number looked at.
std::size_t expect_logged_files_exist(const fs::path& out) {
  std::size_t looked = 0;
  for (const fs::directory_entry& lesson : fs::directory_iterator(out)) {
    if (!lesson.is_directory()) continue;
    const fs::path log = lesson.path() / (lesson.path().filename().string() + ".log.jsonl");
    if (!fs::exists(log)) continue;
    for (const JsonValue& line : reply_lines(testing::read_text(log))) {
      std::vector<fs::path> files;
      named_files(line, out, files);
      for (const fs::path& file : files) {
        ++looked;
        EXPECT_TRUE(fs::exists(file)) << file << " is named by " << log << " and is not there";
      }
    }
  }
  return looked;
}

// Every name the program makes beside a name (".{name}.zutmp-…") under `folder`.
std::vector<std::string> made_beside(const fs::path& folder) {
  std::vector<std::string> found;
  if (!fs::exists(folder)) return found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().filename().string().find(".zutmp-") != std::string::npos)
      found.push_back(entry.path().lexically_relative(folder).string());
  return found;
}

TEST(ProgramCourseFiles, WhatALessonWritesItKeepsInItsFolder) {
  if (!answers({"ffmpeg", "-version"}) || !answers({"ffprobe", "-version"})) GTEST_SKIP() << "ffmpeg is not installed";
  const TestFolder data("zu-course-files");
  const fs::path user = data / "user", out = user / "out5";
  fs::create_directories(user / "victim");
  std::ofstream(user / "victim" / "abs.json") << "{\"victim\": \"the user's\"}\n";
  std::ofstream(user / "frames.json") << R"({"record": {"frames": true}, "steps": ["state a.json"]})";
  const std::string caption = R"({"action": "caption", "text": "A lesson.", "seconds": 0.2})";
  std::ofstream(user / "course.json")
      << R"({"defaults": {"size": "640x480", "record": {"hold": 0.1}},
             "lessons": [
               {"id": "fails", "steps": ["state kept.json", "screenshot shots/k.png", )" << caption
      << R"(, "do take a screenshot as ../../escaped.png", "state never.json"]},
               {"id": "up", "steps": ["state ../up1.json"]},
               {"id": "escaping", "steps": ["state ../../../escaped-rel.json"]},
               {"id": "abs", "steps": ["state )"
      << (user / "victim" / "abs.json").string() << R"("]},
               {"id": "fr", "script": "frames.json"},
               {"id": "cached", "script": "cached.json"}]})";
  std::ofstream(user / "cached.json") << R"({"narration": {"cache": "../victim/deep/a/b/cache"}, "steps": ["state a.json"]})";
  const FileTree before = tree_without(data, {"user/out5", "zumira"});

  const ProgramRun run = run_to_end(data, {"--course", (user / "course.json").string(), "--out", out.string()});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  std::map<std::string, std::string> verdicts;
  for (const JsonValue& line : run.replies)
    if (line.find("lesson") != nullptr)
      verdicts[line.string_member("lesson")] = line.find("ok")->as_bool() ? "ok" : line.string_member("error");
  ASSERT_EQ(verdicts.size(), 6u) << run.out;
  const auto outside = [&](const std::string& lesson) {
    return "it is outside " + (out / lesson).string() + ", the folder of this lesson, where all it writes lies";
  };
  // A file a sentence names is refused by the lesson's run itself.
  // Counted as the lesson lists its steps: the sentence is its fourth
  // (the run's own record start and the sentence's reply come before the
  // screenshot it runs).
  EXPECT_EQ(verdicts["fails"], "lesson fails: step 4: screenshot ../../escaped.png (could not save " +
                                   (out / "fails" / "../../escaped.png").string() + ": " + outside("fails") +
                                   "); the log is " + (out / "fails" / "fails.log.jsonl").string());
  EXPECT_EQ(verdicts["up"], "lesson up: step 1: state ../up1.json (could not write " +
                                (out / "up" / "../up1.json").string() + ": " + outside("up") + ")");
  EXPECT_EQ(verdicts["escaping"], "lesson escaping: step 1: state ../../../escaped-rel.json (could not write " +
                                      (out / "escaping" / "../../../escaped-rel.json").string() + ": " +
                                      outside("escaping") + ")");
  EXPECT_EQ(verdicts["abs"], "lesson abs: step 1: state " + (user / "victim" / "abs.json").string() +
                                 " (could not write " + (user / "victim" / "abs.json").string() + ": " + outside("abs") +
                                 ")");
  EXPECT_TRUE(verdicts["fr"].starts_with("lesson fr: \"record\" asks for frames")) << verdicts["fr"];
  EXPECT_EQ(verdicts["cached"], "lesson cached: narration \"cache\" " + (data / "victim/deep/a/b/cache").string() +
                                    ": it is outside " + out.string() +
                                    ", the output folder of this course, where all it writes lies");

  // Kept where the log says though the lesson failed (the property run's
  // sample below is a lesson that succeeds).
  for (const char* file : {"fails/kept.json", "fails/shots/k.png", "fails/fails.mp4"})
    EXPECT_TRUE(fs::is_regular_file(out / file)) << file;
  EXPECT_FALSE(fs::exists(out / "fails" / "never.json"));
  for (const char* refused : {"up", "escaping", "abs", "fr", "cached"}) EXPECT_FALSE(fs::exists(out / refused));
  EXPECT_GE(expect_logged_files_exist(out), 3u);
  EXPECT_EQ(made_beside(out), std::vector<std::string>{});
  EXPECT_EQ(tree_without(data, {"user/out5", "zumira"}), before) << "nothing outside the output folder changed";
  EXPECT_FALSE(fs::exists(data / "victim"));
  EXPECT_FALSE(fs::exists(data / "escaped.png"));
  EXPECT_FALSE(fs::exists(user / "escaped.png"));
}

// [SECTION] The property run

// One lesson of a random course: its steps, and whether the course refuses
// it before it runs (a step naming a file outside its folder).
struct RandomLesson {
  std::string name;
  std::vector<std::string> steps;
  std::vector<std::string> relative_files;  // what it writes, from its folder
  bool refused = false;
};

RandomLesson random_lesson(std::mt19937& random, int index, const fs::path& victim) {
  RandomLesson lesson;
  lesson.name = "l" + std::to_string(index);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const int steps = 1 + pick(3);
  for (int i = 0; i < steps; ++i) {
    const std::string n = std::to_string(i);
    switch (pick(7)) {
      case 0:
      case 1:
        lesson.steps.push_back("state r" + n + ".json");
        lesson.relative_files.push_back("r" + n + ".json");
        break;
      case 2:
        lesson.steps.push_back("state d" + n + "/deeper/r" + n + ".json");
        lesson.relative_files.push_back("d" + n + "/deeper/r" + n + ".json");
        break;
      case 3:
        lesson.steps.push_back("screenshot p" + n + "/s" + n + ".png");
        lesson.relative_files.push_back("p" + n + "/s" + n + ".png");
        break;
      case 4:
        lesson.steps.push_back(pick(2) == 0 ? "state ../c" + n + ".json" : "state sub/../../../c" + n + ".json");
        lesson.refused = true;
        break;
      case 5:
        lesson.steps.push_back("state " + victim.string());
        lesson.refused = true;
        break;
      default:
        lesson.steps.push_back("state sub" + n + "/../inside" + n + ".json");
        lesson.relative_files.push_back("inside" + n + ".json");
        break;
    }
  }
  lesson.steps.push_back(R"({"action": "caption", "text": "Step.", "seconds": 0.1})");
  return lesson;
}

// How a course's first run ends.
enum class Ending { Whole, SigtermAtAStart, SigtermAtAnEnd, KilledAtAStart };

// The course's processes by id, as this test started them: the course
// and, when it has one, its lesson's run (a process group of its own).
std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> children;
  const fs::path tasks = "/proc/" + std::to_string(parent) + "/task";
  std::error_code ec;
  for (const fs::directory_entry& task : fs::directory_iterator(tasks, ec)) {
    std::istringstream listed(testing::read_text(task.path() / "children"));
    for (pid_t pid = 0; listed >> pid;) children.push_back(pid);
  }
  return children;
}

bool running(pid_t pid) {
  const std::string stat = testing::read_text("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t paren = stat.rfind(')');
  return !stat.empty() && paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

TEST(ProgramCourseProperty, CoursesKilledAndRunAgainKeepWhatTheyReported) {
  if (!answers({"ffmpeg", "-version"}) || !answers({"ffprobe", "-version"})) GTEST_SKIP() << "ffmpeg is not installed";
  const char* runs_text = std::getenv("ZU_PROPERTY_RUNS");
  const char* seed_text = std::getenv("ZU_PROPERTY_SEED");
  const int runs = runs_text != nullptr ? std::max(1, std::atoi(runs_text)) : 1;
  const bool sample = runs_text == nullptr;
  std::mt19937 random(seed_text != nullptr ? static_cast<unsigned>(std::atoi(seed_text)) : 165u);
  std::map<Ending, int> endings;
  int lessons_run = 0, lessons_refused = 0, files_checked = 0, logged_checked = 0;
  for (int run_index = 0; run_index < runs; ++run_index) {
    SCOPED_TRACE("course " + std::to_string(run_index));
    const TestFolder data("zu-course-property");
    const fs::path user = data / "user", out = user / "out";
    fs::create_directories(user / "victim");
    const fs::path victim = user / "victim" / "abs.json";
    std::ofstream(victim) << "{\"victim\": \"the user's\"}\n";
    // The CI sample: a lesson that writes by relative and nested names,
    // "ok", and one refused for climbing out of its folder; ended by
    // SIGTERM as the first starts, then run again.
    std::vector<RandomLesson> lessons;
    if (sample) {
      lessons.push_back({"rel",
                         {"state report.json", "state sub/deeper/r2.json", "screenshot pics/s.png",
                          "state sub/../inside.json", R"({"action": "caption", "text": "Step.", "seconds": 0.1})"},
                         {"report.json", "sub/deeper/r2.json", "pics/s.png", "inside.json"},
                         false});
      lessons.push_back({"up", {"state ../up1.json"}, {}, true});
    } else {
      const int count = 2 + std::uniform_int_distribution<int>(0, 2)(random);
      for (int i = 0; i < count; ++i) lessons.push_back(random_lesson(random, i, victim));
    }
    std::string entries;
    for (const RandomLesson& lesson : lessons) {
      std::string steps;
      for (const std::string& step : lesson.steps)
        steps += (steps.empty() ? "" : ", ") + (step.starts_with('{') ? step : json_write(JsonValue::string(step)));
      entries += std::string(entries.empty() ? "" : ", ") + "{\"id\": \"" + lesson.name + "\", \"steps\": [" + steps + "]}";
    }
    std::ofstream(user / "course.json")
        << R"({"defaults": {"size": "640x480", "record": {"hold": 0.05}}, "lessons": [)" << entries << "]}";
    const std::vector<std::string> args{"--course", (user / "course.json").string(), "--out", out.string()};
    const FileTree before = tree_without(data, {"user/out", "zumira"});

    // The first run: whole, or ended at a lesson's start (its log there) or
    // end (its line printed), by SIGTERM or by SIGKILL with its lesson.
    const Ending ending = sample ? Ending::SigtermAtAStart
                                 : static_cast<Ending>(std::uniform_int_distribution<int>(0, 3)(random));
    ++endings[ending];
    std::vector<std::string> runnable;
    for (const RandomLesson& lesson : lessons)
      if (!lesson.refused) runnable.push_back(lesson.name);
    if (ending == Ending::Whole || runnable.empty()) {
      (void)run_to_end(data, args);
    } else {
      const std::string at = runnable[std::uniform_int_distribution<std::size_t>(0, runnable.size() - 1)(random)];
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, (data / "first.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_addopen(&actions, 2, (data / "first.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const pid_t course = spawn_program(data, args, actions);
      posix_spawn_file_actions_destroy(&actions);
      ASSERT_GT(course, 0);
      // The point: the lesson's script is written (its run starts), or its
      // line is printed (it has ended).
      const bool at_end = ending == Ending::SigtermAtAnEnd;
      const bool reached = poll_until(600s, [&] {
        if (at_end) return testing::read_text(data / "first.out").find("\"lesson\":\"" + at + "\"") != std::string::npos;
        return fs::exists(out / at / (at + ".script.json"));
      });
      EXPECT_TRUE(reached) << "the course never reached lesson " << at;
      std::vector<pid_t> lesson_runs;
      if (ending == Ending::KilledAtAStart) {
        lesson_runs = children_of(course);
        ::kill(course, SIGKILL);
        for (const pid_t run : lesson_runs) ::kill(-run, SIGKILL);
      } else {
        ::kill(course, SIGTERM);
      }
      int status = 0;
      (void)::waitpid(course, &status, 0);
      for (const pid_t run : lesson_runs) EXPECT_TRUE(poll_until(60s, [&] { return !running(run); }));
      if (ending != Ending::KilledAtAStart) {
        // A signal takes every temporary and hold with the course.
        EXPECT_EQ(made_beside(out), std::vector<std::string>{});
      }
      EXPECT_EQ(tree_without(data, {"user/out", "zumira", "first.out", "first.err"}), before);
    }

    // Run again, whole: every lesson that may run succeeds, and says so.
    const ProgramRun again = run_to_end(data, args);
    std::map<std::string, bool> ok;
    for (const JsonValue& line : again.replies)
      if (line.find("lesson") != nullptr) ok[line.string_member("lesson")] = line.find("ok")->as_bool();
    bool all = true;
    for (const RandomLesson& lesson : lessons) {
      SCOPED_TRACE(lesson.name);
      ASSERT_TRUE(ok.contains(lesson.name)) << again.out << again.err;
      EXPECT_EQ(ok[lesson.name], !lesson.refused) << again.out;
      all = all && ok[lesson.name];
      if (lesson.refused) {
        ++lessons_refused;
        EXPECT_FALSE(fs::exists(out / lesson.name));
        continue;
      }
      ++lessons_run;
      for (const std::string& file : lesson.relative_files) {
        ++files_checked;
        EXPECT_TRUE(fs::is_regular_file(out / lesson.name / file)) << file;
      }
      for (const char* ending_name : {".mp4", ".thumbnail.png", ".contact.png", ".metadata.json"})
        EXPECT_TRUE(fs::is_regular_file(out / lesson.name / (lesson.name + ending_name))) << ending_name;
    }
    ASSERT_FALSE(again.replies.empty());
    const JsonValue& closing = again.replies.back();
    EXPECT_EQ(json_write(*closing.find("ok")), all ? "true" : "false");
    EXPECT_EQ(again.status, all ? 0 : 1);
    JsonRead summary = json_parse(testing::read_text(out / "course.json"));
    ASSERT_TRUE(summary.ok());
    EXPECT_EQ(json_write(*summary.value().find("ok")), all ? "true" : "false");
    logged_checked += static_cast<int>(expect_logged_files_exist(out));
    EXPECT_EQ(made_beside(out), std::vector<std::string>{}) << "no temporary, hold or journal is left";
    EXPECT_EQ(tree_without(data, {"user/out", "zumira", "first.out", "first.err"}), before);
    EXPECT_EQ(testing::read_text(victim), "{\"victim\": \"the user's\"}\n");
  }
  std::printf("courses: %d (whole %d, SIGTERM at a lesson's start %d, at its end %d, SIGKILL at a lesson's start %d); "
              "lessons run %d, refused %d; files the steps wrote checked %d, files the logs name checked %d\n",
              runs, endings[Ending::Whole], endings[Ending::SigtermAtAStart], endings[Ending::SigtermAtAnEnd],
              endings[Ending::KilledAtAStart], lessons_run, lessons_refused, files_checked, logged_checked);
}

} // namespace
} // namespace zu::desktop
