//===- program_end_test.cpp - Temporaries and children end with the program -===//
//
// A forked copy of the test plays the program: it makes a temporary file, a
// temporary folder and a child in a group of its own (standing for the
// voice program), says it is ready, and is ended by a signal.
//
#include "process/program_end.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "process/file_calls.h"
#include "process/run_program.h"
#include "process/replacement_set.h"
#include "process/run_holds.h"
#include "process/write_file.h"
#include "support/process_util.h"

namespace zu::desktop::process {
namespace {

namespace fs = std::filesystem;

// Every signal whose default action ends the program ends it at once, with
// that signal, after its children's groups got SIGTERM (the voice's own
// clean-up runs) and its temporaries went.
TEST(ProgramEnd, TerminationEndsChildrenAndRemovesTemporaries) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(strsignal(signal));
    const fs::path dir = testing::fresh_folder("zu-program-end");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
      ::close(ready[0]);
      const struct rlimit no_core {0, 0};
      (void)::setrlimit(RLIMIT_CORE, &no_core);
      end_it_all_with_the_program();
      Expected<Replacement, WriteFailure> video = Replacement::begin(dir / "v.mp4");
      Expected<Replacement, WriteFailure> frames = Replacement::begin(dir / "v_frames", Replacement::Kind::Folder);
      if (!video.ok() || !frames.ok() || !video.value().write("half a video").ok()) ::_exit(3);
      std::ofstream(frames.value().temporary() / "f000001.png") << "frame";
      SpawnOptions voice;
      // The voice cleans up on SIGTERM: it says so in a file of its own.
      voice.argv = {"/bin/sh", "-c",
                    "trap 'echo cleaned > \"" + (dir / "voice.cleaned").string() + "\"; exit 0' TERM; echo $$ > '" +
                        (dir / "voice.pid").string() + "'; exec > /dev/null; sleep 600 & wait"};
      voice.out = SpawnOptions::Output::Pipe;
      voice.group = SpawnOptions::Group::Own;
      Expected<Child, RunError> child = Child::spawn(voice);
      if (!child.ok()) ::_exit(4);
      // The voice has written its id once its output closes for the sleep.
      std::string out;
      while (child.value().read_output(out, Clock::now() + std::chrono::seconds(30)).kind == ReadOutcome::Kind::Data) {
      }
      (void)!::write(ready[1], "r", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the stand-in program did not get ready";
    ::close(ready[0]);
    const std::string voice_id = testing::read_text(dir / "voice.pid");
    ASSERT_FALSE(voice_id.empty());
    const pid_t voice = static_cast<pid_t>(std::stol(voice_id));
    ASSERT_EQ(::kill(program, signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "the signal still ends the program";
    // Ended with its group; reaping it may take the system a moment.
    const bool gone = testing::process_ends(voice);
    EXPECT_TRUE(gone) << "the voice program outlived the program";
    if (!gone) ::kill(voice, SIGKILL);
    std::set<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"voice.pid", "voice.cleaned"}));
    fs::remove_all(dir);
  }
}

// However many a run has at once (a course of 70 lessons holds each
// lesson's folder, its clip caches with the runs that share them, a
// lesson's work folder, and as many temporaries), every hold, share, work
// folder and temporary goes when a signal ends the program, as on a
// normal end.
TEST(ProgramEnd, EveryTemporaryGoesHoweverMany) {
  constexpr int kLessons = 70;
  for (const bool signalled : {true, false}) {
    SCOPED_TRACE(signalled ? "SIGTERM" : "a normal end");
    const fs::path dir = testing::fresh_folder("zu-program-end-many");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
      ::close(ready[0]);
      end_it_all_with_the_program();
      std::vector<RunHold> holds;
      std::vector<Replacement> temporaries;
      for (int i = 0; i < kLessons; ++i) {
        const std::string lesson = "l" + std::to_string(i);
        fs::create_directories(dir / lesson);
        Expected<RunHold, std::string> hold = RunHold::take(dir / lesson, RunHold::Share::Alone);
        Expected<Replacement, WriteFailure> file = Replacement::begin(dir / (lesson + ".json"));
        if (!hold.ok() || !file.ok()) ::_exit(3);
        holds.push_back(std::move(hold).value());
        temporaries.push_back(std::move(file).value());
      }
      for (const char* cache : {"tts-cache", "other-cache"}) {
        fs::create_directories(dir / cache);
        Expected<RunHold, std::string> share = RunHold::take(dir / cache, RunHold::Share::WithOthers);
        if (!share.ok()) ::_exit(4);
        holds.push_back(std::move(share).value());
      }
      Expected<WorkFolder, int> work = WorkFolder::make(dir / "l69", "l69");
      if (!work.ok()) ::_exit(5);
      std::ofstream(work.value().path() / "l69.mp4") << "half a video";
      if (!signalled) {
        // Ended as main ends the program, its objects never destroyed.
        end_what_the_program_started();
        ::_exit(0);
      }
      (void)!::write(ready[1], "r", 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    if (signalled) {
      ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the stand-in program did not get ready";
      ASSERT_EQ(::kill(program, SIGTERM), 0);
    }
    ::close(ready[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    if (signalled) EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    else EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::set<std::string> hidden;
    std::size_t folders = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".")) hidden.insert(entry.path().lexically_relative(dir).string());
      folders += entry.is_directory() ? 1 : 0;
    }
    EXPECT_EQ(hidden, std::set<std::string>{}) << "a hold, share, work folder or temporary was left";
    EXPECT_EQ(folders, static_cast<std::size_t>(kLessons + 2));
    fs::remove_all(dir);
  }
}

// The end begun in one thread while another makes a temporary: the end
// waits until the temporary is made (and on the record), then removes it;
// a thread that begins a temporary once the end has begun makes none. The
// making thread's call to the system waits for the end to begin, so the
// two meet at the worst instant every time.
namespace meeting_the_end {

inline int& entered() {
  static int fd = -1;
  return fd;
}
thread_local bool t_waits_for_the_end = false;

inline int open(int folder, const char* name, int flags, mode_t mode) {
  if (t_waits_for_the_end) {
    (void)!::write(entered(), "m", 1);
    while (!program_is_ending()) std::this_thread::yield();
  }
  return system_open_at(folder, name, flags, mode);
}

inline constexpr FileCalls kCalls{::write, ::fsync, ::renameat2, open};

} // namespace meeting_the_end

TEST(ProgramEnd, TheEndWaitsForATemporaryBeingMade) {
  const fs::path dir = testing::fresh_folder("zu-program-end-threads");
  int entered[2];
  ASSERT_EQ(::pipe(entered), 0);
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    ::close(entered[0]);
    end_it_all_with_the_program();
    meeting_the_end::entered() = entered[1];
    use_file_calls(&meeting_the_end::kCalls);
    std::thread making([&] {
      meeting_the_end::t_waits_for_the_end = true;
      Expected<Replacement, WriteFailure> made = Replacement::begin(dir / "made.json");
      for (;;) ::pause();
    });
    std::thread late([&] {
      while (!program_is_ending()) std::this_thread::yield();
      Expected<Replacement, WriteFailure> never = Replacement::begin(dir / "never.json");
      Expected<WorkFolder, int> nor = WorkFolder::make(dir, "never");
      for (;;) ::pause();
    });
    for (;;) ::pause();
  }
  ::close(entered[1]);
  char byte = 0;
  ASSERT_EQ(::read(entered[0], &byte, 1), 1) << "the making never began";
  ::close(entered[0]);
  ASSERT_EQ(::kill(program, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  std::set<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, std::set<std::string>{});
  fs::remove_all(dir);
}

} // namespace
} // namespace zu::desktop::process
