//===- course_holds_test.cpp - A course beside runs aimed at what it holds --===//
//
// A course (its lesson a stand-in that waits to be let go) runs beside other
// runs aimed at the outputs it holds: a recording of the lesson's video, a
// screenshot over its thumbnail and a state report onto course.json,
// started at random moments, others once the lesson is surely running and
// others after the course. Every process notes when it begins and how it
// ended in one shared log, each line appended whole, so the log's order is
// the order of events: no run that wrote was wholly inside the course's
// hold, every run started inside it is refused naming the course's
// process, and every run after it writes. No verdict rests on a clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "automation/pixels.h"
#include "course/course_runner.h"
#include "course_support.h"
#include "process/write_file.h"
#include "record/compose.h"
#include "record/finish.h"

namespace zu::desktop::course {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace testing;

// Trials, as many interleavings; fewer under the sanitizers, which run the
// same code far slower.
#if defined(ZU_SANITIZED_BUILD)
constexpr int kTrials = 12;
#else
constexpr int kTrials = 50;
#endif

// One line appended whole to the shared log.
void note(const fs::path& log, const std::string& line) {
  const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  const std::string text = line + "\n";
  (void)::write(fd, text.data(), text.size());
  ::close(fd);
}

std::vector<std::string> log_lines(const fs::path& log) { return fs::exists(log) ? lines_of(read_text(log)) : std::vector<std::string>{}; }

// Waits (a hang guard only) until one of `lines` is in the log; which.
std::string wait_to_see(const fs::path& log, const std::vector<std::string>& lines) {
  const auto end = std::chrono::steady_clock::now() + 120s;
  while (std::chrono::steady_clock::now() < end) {
    for (const std::string& seen : log_lines(log))
      if (std::find(lines.begin(), lines.end(), seen) != lines.end()) return seen;
    std::this_thread::sleep_for(5ms);
  }
  return {};
}

// A run aimed at what the course holds: its name and its write (the words
// of its failure, none when it wrote).
struct Writer {
  std::string name;
  std::function<std::optional<std::string>()> write;
};

std::optional<std::string> failure_of(const Expected<Ok, process::WriteFailure>& written, const fs::path& path) {
  if (written.ok()) return std::nullopt;
  return process::write_error_text(path, written.error());
}

std::vector<Writer> writers_at(const fs::path& out) {
  const fs::path video = out / "l" / "l.mp4";
  return {
      {"recording",
       [video]() -> std::optional<std::string> {
         TextResult<record::Recorder> started = record::start_recording(
             record::RecordingSettings{video.string(), 30, false, false}, solid_picture(16, 8, {9, 9, 9, 255}));
         if (!started.ok()) return started.message();
         if (!record::record_frame(started.value()).ok()) return "no frame";
         TextResult<JsonValue> finished = record::finish_recording(std::move(started).value());
         return finished.ok() ? std::nullopt : std::optional<std::string>(finished.message());
       }},
      {"screenshot",
       [out]() -> std::optional<std::string> {
         const TextResult<Ok> saved = automation::save_image((out / "l" / "l.thumbnail.png").string(),
                                                             solid_picture(16, 8, {200, 9, 9, 255}));
         return saved.ok() ? std::nullopt : std::optional<std::string>(saved.message());
       }},
      {"state report",
       [out] { return failure_of(process::write_whole_file(out / "course.json", "{\"page\": \"home\"}\n"), out / "course.json"); }},
  };
}

// Forks `work`, which notes its beginning and its end in the log.
pid_t start(const fs::path& log, const std::string& name, const std::function<std::optional<std::string>()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    note(log, "begin " + name);
    const std::optional<std::string> failed = work();
    note(log, (failed ? "refused " + name + ": " + *failed : "wrote " + name));
    ::_exit(0);
  }
  return child;
}

void wait_for(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

struct CourseHolds : ::testing::Test {
  fs::path root = fresh_folder("zu-course-holds");
  ~CourseHolds() override { fs::remove_all(root); }
};

TEST_F(CourseHolds, NoRunWritesIntoWhatACourseHolds) {
  // The lesson says it runs (the course holds its folder by then), waits
  // to be let go, then records.
  const fs::path log = root / "events", go = root / "go";
  write_text(root / "reply.out", recording_line());
  const fs::path child = write_program(root / "lesson.sh", "printf 'held\\n' >> " + shell_quote(log.string()) +
                                                              "\nwhile [ ! -e " + shell_quote(go.string()) +
                                                              " ]; do sleep 0.01; done\nprintf 'the course' > \"$ZUMIRA_LESSON_RECORDING/l.mp4\"\ncat " +
                                                              shell_quote((root / "reply.out").string()) + "\n");
  const ScopedEnv ffmpeg("ZUMIRA_FFMPEG", write_program(root / "encoder", "for a; do last=$a; done\ncat > \"$last\"\n"));
  write_text(root / "course.json", R"({"lessons": [{"id": "l", "steps": []}]})");
  const fs::path pictures = write_program(root / "no-pictures", "exit 1\n");
  std::mt19937 random(148);
  int inside = 0, around = 0, held_trials = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const fs::path out = root / ("out" + std::to_string(trial));
    fs::create_directories(out / "l");
    fs::remove(log);
    fs::remove(go);
    const pid_t course = ::fork();
    if (course == 0) {
      LessonTools tools;
      tools.program = child;
      // No pictures (its first grab fails): the lesson ends soon after it is
      // let go.
      tools.find_ffmpeg = [pictures] { return std::optional<std::string>(pictures.string()); };
      std::FILE* null = std::fopen("/dev/null", "w");
      (void)run_course((root / "course.json").string(), out.string(), false, {}, tools, CourseStreams{null, null});
      note(log, "course ended");
      ::_exit(0);
    }
    const std::vector<Writer> writers = writers_at(out);
    std::vector<pid_t> running;
    // At random moments from the course's start: before its hold, or in it.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(writers.size()) - 1), delay(0, 30);
    for (int i = 0; i < 2; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
      const Writer& writer = writers[static_cast<std::size_t>(pick(random))];
      running.push_back(start(log, "random " + writer.name + " " + std::to_string(i), writer.write));
    }
    // Surely inside: once the lesson runs, one of each. A course that found
    // a random run already writing there took no hold, and ran nothing.
    const std::string seen = wait_to_see(log, {"held", "course ended"});
    ASSERT_FALSE(seen.empty()) << "neither the lesson nor the course's end";
    if (seen == "held") {
      ++held_trials;
      for (const Writer& writer : writers) wait_for(start(log, "inside " + writer.name, writer.write));
    }
    write_text(go, "");
    wait_for(course);
    for (const pid_t pid : running) wait_for(pid);
    // After the course: its holds are gone.
    const Writer& last = writers[static_cast<std::size_t>(pick(random))];
    wait_for(start(log, "after " + last.name, last.write));

    const std::vector<std::string> lines = log_lines(log);
    const auto at = [&](const std::string& line) {
      return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    const auto held = at("held"), ended = at("course ended");
    ASSERT_LT(ended, static_cast<std::ptrdiff_t>(lines.size()));
    EXPECT_LT(at("wrote after " + last.name), static_cast<std::ptrdiff_t>(lines.size())) << "a run after the course";
    const std::string holder = "is being written by another run of the program (process " + std::to_string(course) + ")";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (line.starts_with("wrote ")) {
        const std::string name = line.substr(6);
        const auto begun = at("begin " + name);
        // A run that wrote began before the hold or ended after it.
        EXPECT_FALSE(begun > held && static_cast<std::ptrdiff_t>(i) < ended) << name << " wrote inside the hold";
        EXPECT_FALSE(name.starts_with("inside ")) << name;
        if (name.starts_with("random ")) ++around;
      } else if (line.starts_with("refused ")) {
        const std::string words = line.substr(line.find(": ") + 2);
        // Inside, by the course; at random, by the course or by another
        // random run that holds the names first.
        const bool in_hold = line.starts_with("refused inside ");
        EXPECT_TRUE(in_hold || line.starts_with("refused random ")) << line;
        EXPECT_NE(words.find(in_hold ? holder : "is being written by another run of the program (process "),
                  std::string::npos)
            << line;
        inside += in_hold ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(inside, held_trials * 3) << "every run inside the hold is refused";
  EXPECT_GT(held_trials, 0);
  RecordProperty("random runs that wrote", around);
}

} // namespace
} // namespace zu::desktop::course
