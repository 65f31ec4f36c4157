//===- files_program_test.cpp - Tests that the program never loses or waits on a file --===//
//
// The real program keeps what the user has and never waits on a file: a
// run killed in the middle of a recording, a recording with nothing in it,
// a recording refused at a link that names a FIFO, a state report to a FIFO, a
// refused screenshot, FIFOs in the data folder (the log, renderer.txt and
// the figure fonts) and SIGTERM during a recording. Two runs in control
// mode: the one killed, and one for everything else; and a headless run
// ended by SIGTERM. A recording's names are checked when it starts, a name
// is its bytes, a frames folder of another user's is refused, a reply that
// cannot be written fails the run, and a process limit is a message. The
// encoder is a
// stand-in that copies its input into the file it is given, so a name
// passed to it that was not the program's own temporary would show at once
// (a FIFO would hold it, a link would be written through).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Before Xlib's macros (Bool, None), which the support header brings in.
#include "../support/record_support.h"
#include "../support/small_disk.h"
#include "data/fonts.h"
#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
using namespace std::chrono_literals;

// Hang guards only: a step that waits on a FIFO never answers, and the
// test fails at the guard instead of running forever.
constexpr std::chrono::milliseconds kEndGuard = 60s;

// The encoder's stand-in in `folder`: it copies its input into the file it
// is given, so a name passed to it that was not the program's own
// temporary would show at once.
std::string stand_in_encoder(const fs::path& folder) {
  return testing::write_program(folder / "encoder",
                                "PATH=/usr/bin:/bin\nfor a in \"$@\"; do last=$a; done\ncat > \"$last\"\n");
}

// The names in `folder` that begin with `prefix`.
std::vector<std::string> names_starting(const fs::path& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(prefix)) names.push_back(entry.path().filename().string());
  return names;
}

TEST(ProgramFiles, NothingIsLostFollowedOrWaitedOn) {
  const TestFolder data("zu-files-program");
  const fs::path out = data / "out";
  fs::create_directories(out);
  const std::string encoder = stand_in_encoder(data);
  const std::map<std::string, std::optional<std::string>> env{{"ZUMIRA_FFMPEG", encoder}};
  const std::vector<std::string> args{"--control", "--out", out.string(), "--size", "640x480"};
  std::ofstream(out / "keep.mp4") << "earlier video";
  std::ofstream(out / "keep.srt") << "earlier subtitles";

  // FIFOs where the program reads and writes its own files.
  const fs::path own = data / "zumira";
  fs::create_directories(own / "figure-fonts");
  std::vector<fs::path> fifos{own / "zumira.log", own / "renderer.txt", out / "pipe"};
  for (const FontFace& face : load_figure_fonts().faces) fifos.push_back(own / "figure-fonts" / face.file);
  for (const fs::path& fifo : fifos) ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
  fs::create_symlink(out / "pipe", out / "link.mp4");

  // Killed while frames reach the encoder: the earlier video and its
  // subtitles stay whole, and what the run was writing is its temporary.
  pid_t killed = -1;
  {
    ControlSession program(args, data, env);
    ASSERT_TRUE(program.started());
    killed = program.pid();
    const std::optional<JsonValue> started = program.send("record start keep.mp4");
    ASSERT_TRUE(reply_ok(started)) << reply_shown(started);
    const std::optional<JsonValue> titled = program.send("title Going 0.3s");
    ASSERT_TRUE(reply_ok(titled)) << reply_shown(titled);
    const std::optional<int> status = program.end_by(SIGKILL, kEndGuard);
    ASSERT_TRUE(status.has_value());
  }
  EXPECT_EQ(testing::read_text(out / "keep.mp4"), "earlier video");
  EXPECT_EQ(testing::read_text(out / "keep.srt"), "earlier subtitles");
  const std::string killed_prefix = ".keep.mp4.zutmp-" + std::to_string(killed) + "-";
  // Its temporary, and its hold of the name.
  EXPECT_EQ(names_starting(out, killed_prefix).size(), 2u);

  ControlSession program(args, data, env);
  ASSERT_TRUE(program.started());
  // Started at all: renderer.txt and the log are FIFOs.
  const std::optional<JsonValue> first = program.send("wait idle");
  ASSERT_TRUE(reply_ok(first)) << reply_shown(first);

  // A recording with nothing in it fails and changes nothing; starting it
  // cleared what the killed run left.
  ASSERT_TRUE(reply_ok(program.send("record start keep.mp4")));
  const std::optional<JsonValue> empty = program.send("record stop");
  EXPECT_FALSE(reply_ok(empty)) << reply_shown(empty);
  EXPECT_TRUE(reply_error(empty).starts_with("nothing was recorded: ")) << reply_shown(empty);
  EXPECT_EQ(testing::read_text(out / "keep.mp4"), "earlier video");
  EXPECT_EQ(testing::read_text(out / "keep.srt"), "earlier subtitles");
  EXPECT_TRUE(names_starting(out, ".keep.mp4.").empty());

  // A link to a FIFO: answered at once, refused naming where it points, and
  // never replaced.
  const std::optional<JsonValue> linked = program.send("record start link.mp4");
  EXPECT_EQ(reply_error(linked), (out / "link.mp4").string() + " is a link to " + (out / "pipe").string() +
                                  ", which is not a regular file")
      << reply_shown(linked);
  EXPECT_EQ(fs::read_symlink(out / "link.mp4"), out / "pipe");

  // A FIFO named by a state report is refused without being opened; a
  // screenshot refused for its name makes no folder.
  const std::optional<JsonValue> state = program.send("state pipe");
  EXPECT_EQ(reply_error(state), (out / "pipe").string() + " is not a regular file") << reply_shown(state);
  const std::optional<JsonValue> shot = program.send("screenshot made/shot.txt");
  EXPECT_FALSE(reply_ok(shot)) << reply_shown(shot);
  EXPECT_FALSE(fs::exists(out / "made"));

  // A page with figures, drawn with the fonts it could not put where FIFOs
  // stand.
  ASSERT_TRUE(reply_ok(program.send("open civil_engineering/critical_depth_rectangular")));
  const std::optional<JsonValue> page = program.send("wait idle");
  ASSERT_TRUE(reply_ok(page)) << reply_shown(page);
  for (const fs::path& fifo : fifos) EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo))) << fifo;

  // SIGTERM in the middle of a recording ends the program by that signal.
  ASSERT_TRUE(reply_ok(program.send("record start term.mp4")));
  ASSERT_TRUE(reply_ok(program.send("title Ending 0.2s")));
  const std::optional<int> ended = program.end_by(SIGTERM, kEndGuard);
  ASSERT_TRUE(ended.has_value()) << "SIGTERM did not end the program";
  EXPECT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == SIGTERM) << *ended;
  EXPECT_FALSE(fs::exists(out / "term.mp4"));
  // What it was writing went with it.
  EXPECT_TRUE(names_starting(out, ".term.mp4.").empty());
}

// A script that fails part way recorded a fragment: the earlier video and
// its side files stay byte for byte, and the closing "record stop" says why;
// with no earlier recording the fragment is kept.
TEST(ProgramFiles, AFailedScriptKeepsTheEarlierRecording) {
  const TestFolder data("zu-files-failed-script");
  const fs::path out = data / "out";
  fs::create_directories(out);
  const std::string encoder = stand_in_encoder(data);
  const std::map<std::string, std::optional<std::string>> env{{"ZUMIRA_FFMPEG", encoder}};
  const std::map<std::string, std::string> earlier{{"keep.mp4", "earlier video"},
                                                   {"keep.srt", "earlier subtitles"},
                                                   {"keep.chapters.txt", "0:00 Earlier"}};
  for (const auto& [name, text] : earlier) std::ofstream(out / name) << text;
  for (const char* video : {"keep.mp4", "fresh.mp4"}) {
    SCOPED_TRACE(video);
    std::ofstream(data / "failing.json") << R"({"size": "640x480", "steps": [)"
                                         << "\"record start " << video << "\", "
                                         << R"({"action": "caption", "text": "A fragment", "seconds": 0.3},)"
                                         << R"("choose 9", "home"]})";
    const auto run = run_to_end(data, {"--script", (data / "failing.json").string(), "--out", out.string()}, {}, env);
    EXPECT_EQ(run.status, 1) << run.err;
    ASSERT_GE(run.replies.size(), 2u) << run.out;
    const JsonValue& stop = run.replies[run.replies.size() - 2];
    EXPECT_EQ(stop.string_member("action"), "record stop") << run.out;
    if (std::string(video) == "keep.mp4") {
      EXPECT_EQ(stop.string_member("error"), "the run failed, so this recording is not kept: " +
                                                 (out / "keep.mp4").string() +
                                                 " and its side files are left as they were");
    } else {
      EXPECT_TRUE(stop.find("ok")->as_bool()) << run.out;
      EXPECT_TRUE(fs::exists(out / "fresh.mp4"));
      EXPECT_TRUE(fs::exists(out / "fresh.srt"));
    }
  }
  for (const auto& [name, text] : earlier) EXPECT_EQ(testing::read_text(out / name), text) << name;
  EXPECT_FALSE(fs::exists(out / "keep.vtt"));
  EXPECT_TRUE(names_starting(out, ".").empty());
}

// Without a display, --headless runs the program again under xvfb-run,
// which takes no signal on: SIGTERM for the program the user started still
// ends that run and its display. The reply pipe, which only they hold,
// then reaches its end.
TEST(ProgramFiles, SigtermEndsAHeadlessRunWhole) {
  const TestFolder data("zu-files-headless");
  ControlSession program({"--control", "--headless", "--out", data.string(), "--size", "640x480"}, data,
                         {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
  ASSERT_TRUE(program.started());
  const std::optional<JsonValue> first = program.send("wait idle");
  ASSERT_TRUE(reply_ok(first)) << reply_shown(first);
  const std::optional<int> ended = program.end_by(SIGTERM, kEndGuard);
  ASSERT_TRUE(ended.has_value()) << "SIGTERM did not end the program";
  EXPECT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == SIGTERM) << *ended;
  EXPECT_TRUE(program.output_ends(kEndGuard)) << "the run under xvfb-run outlived the program that started it";
}

// A closed terminal (SIGHUP to the group), Ctrl-C, SIGTERM or SIGQUIT ends a
// headless run whole: when the program that was started has ended, its
// display server has ended with it and nothing of either is left in TMPDIR.
TEST(ProgramFiles, EverySignalEndsAHeadlessRunAndItsDisplay) {
  for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    const TestFolder data("zu-files-headless-group");
    const fs::path tmp = data / "tmp";
    fs::create_directories(tmp);
    ControlSession program({"--control", "--headless", "--out", data.string(), "--size", "640x480"}, data,
                           {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"TMPDIR", tmp.string()}},
                           ControlSession::Group::Own);
    ASSERT_TRUE(program.started());
    const std::optional<JsonValue> first = program.send("wait idle");
    ASSERT_TRUE(reply_ok(first)) << reply_shown(first);
    ASSERT_FALSE(processes_naming(tmp.string()).empty()) << "the display names its authority file in TMPDIR";
    const std::optional<int> ended = program.end_by(signal, kEndGuard, ControlSession::Group::Own);
    ASSERT_TRUE(ended.has_value()) << "the signal did not end the program";
    EXPECT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == signal) << *ended;
    EXPECT_EQ(processes_naming(tmp.string()), std::vector<std::string>{}) << "the display outlived the program";
    EXPECT_EQ(names_starting(tmp, ""), std::vector<std::string>{}) << "left in TMPDIR";
  }
}

// A private video records into a temporary that is private from its first
// frame; a signal that ends the program in the middle (an ending one or a
// fatal one) takes what it was writing with it.
TEST(ProgramFiles, PrivateVideosStayPrivateAndSignalsTakeTheTemporaries) {
  const TestFolder data("zu-files-private");
  const fs::path out = data / "out";
  fs::create_directories(out);
  const std::string encoder = stand_in_encoder(data);
  std::ofstream(out / "private.mp4") << "earlier video";
  ASSERT_EQ(::chmod((out / "private.mp4").c_str(), 0600), 0);
  for (const int signal : {SIGUSR1, SIGALRM, SIGABRT}) {
    SCOPED_TRACE(strsignal(signal));
    ControlSession program({"--control", "--out", out.string(), "--size", "640x480"}, data,
                           {{"ZUMIRA_FFMPEG", encoder}});
    ASSERT_TRUE(program.started());
    const std::optional<JsonValue> started = program.send("record start private.mp4");
    ASSERT_TRUE(reply_ok(started)) << reply_shown(started);
    ASSERT_TRUE(reply_ok(program.send("title Private 0.2s")));
    std::vector<std::string> temporaries = names_starting(out, ".private.mp4.zutmp-");
    // The recording's hold of the name is no temporary of its video.
    std::erase_if(temporaries, [](const std::string& name) { return name.ends_with(".hold"); });
    ASSERT_EQ(temporaries.size(), 1u);
    struct stat info {};
    ASSERT_EQ(::stat((out / temporaries.front()).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the temporary of a private video";
    const std::optional<int> ended = program.end_by(signal, kEndGuard);
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == signal) << *ended;
    EXPECT_EQ(names_starting(out, "."), std::vector<std::string>{});
    EXPECT_EQ(testing::read_text(out / "private.mp4"), "earlier video");
  }
}

// A frames folder holding a file the recording did not write (the user's
// notes) is never replaced: the recording is refused, naming it.
TEST(ProgramFiles, AFramesFolderWithTheUsersFileIsKept) {
  const TestFolder data("zu-files-frames-keep");
  fs::create_directories(data / "fr_frames");
  std::ofstream(data / "fr_frames" / "f000001.png") << "an earlier frame";
  std::ofstream(data / "fr_frames" / "keep.txt") << "the user's notes";
  std::ofstream(data / "script.json")
      << R"({"size": "640x480", "record": {"file": "fr.mp4", "frames": true, "hold": 0.1}, "steps": ["wait idle"]})";
  const ProgramRun run = run_to_end(data, {"--script", (data / "script.json").string(), "--out", data.string()});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("could not make " + (data / "fr_frames").string() +
                         ": it holds keep.txt, which this program did not write there"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(testing::read_text(data / "fr_frames" / "keep.txt"), "the user's notes");
  EXPECT_EQ(testing::read_text(data / "fr_frames" / "f000001.png"), "an earlier frame");
  EXPECT_EQ(names_starting(data, "."), std::vector<std::string>{});
}

// Under a file-size limit a screenshot fails as a write fails, naming the
// user's file with the cause, and leaves no temporary: the limit's signal
// does not end the program, which replies for the step and closes.
TEST(ProgramFiles, AScreenshotPastTheFileSizeLimitIsAFailedWrite) {
  const TestFolder data("zu-files-fsize");
  const fs::path shot = data / "shot.png";
  const testing::RunResult run = testing::run_program(
      "/bin/sh", {"-c", "ulimit -f 1 && exec \"$0\" \"$@\"", ZU_PROGRAM_PATH, "--screenshot", shot.string(), "--size",
                  "640x480"},
      testing::environment_with({{"XDG_DATA_HOME", data.string()}}));
  EXPECT_EQ(run.signal, 0) << "ended by a signal";
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find(R"x("error":"could not save )x" + shot.string() + R"x(: File too large (os error 27)"})x"),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(shot));
  EXPECT_EQ(names_starting(data, "."), std::vector<std::string>{});
}

// A crash on a full data folder writes no report and names none: a report
// cut short is removed, and the line on standard error says only what
// happened.
TEST(ProgramFiles, ACrashOnAFullDataFolderNamesNoReport) {
  const TestFolder data("zu-files-crash-full");
  testing::SmallDisk disk(data / "home", 64 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
  fs::create_directories(data / "home" / "zumira");
  ASSERT_EQ(::chmod((data / "home" / "zumira").c_str(), 0700), 0);
  disk.fill_leaving(0);
  const testing::RunResult run =
      testing::run_program(ZU_PROGRAM_PATH, {"--size", "640x480"},
                           testing::environment_with({{"XDG_DATA_HOME", (data / "home").string()},
                                                      {"ZUMIRA_CRASH_TEST", "segv"}}));
  EXPECT_EQ(run.signal, SIGSEGV) << run.err;
  EXPECT_NE(run.err.find("the program ended abnormally: SIGSEGV in thread main\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("; report"), std::string::npos) << run.err;
  for (const fs::directory_entry& entry : fs::directory_iterator(data / "home" / "zumira")) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with("crash-") || name.starts_with(".crash-")) << name;
  }
}

// [SECTION] A recording's names, the user's bytes

// Every name of a recording is looked at when it starts: a stem whose side
// file would be too long for the file system, or a video name that is,
// fails "record start" with a failed write's words before a frame is
// recorded, and the earlier recording stays byte for byte.
TEST(ProgramFiles, ARecordingsNamesAreCheckedAtItsStart) {
  const TestFolder data("zu-files-long-stem");
  const fs::path out = data / "out";
  fs::create_directories(out);
  const std::string encoder = stand_in_encoder(data);
  const std::string stem(246, 's');
  const std::string video = std::string(252, 'v') + ".mp4";
  const struct {
    std::string file;
    std::string refused;  // the name the error gives
  } rows[] = {{stem + ".mp4", stem + ".chapters.txt"}, {video, video}};
  const std::map<std::string, std::string> earlier{
      {stem + ".mp4", "earlier video"}, {stem + ".srt", "earlier subtitles"}, {stem + ".vtt", "earlier captions"}};
  for (const auto& [name, text] : earlier) std::ofstream(out / name) << text;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file.size());
    std::ofstream(data / "long.json") << R"({"size": "640x480", "record": {"file": ")" << row.file
                                      << R"("}, "steps": [{"action": "chapter", "title": "One"},
                                           {"action": "caption", "text": "A caption", "seconds": 0.3}]})";
    const ProgramRun run = run_to_end(data, {"--script", (data / "long.json").string(), "--out", out.string()}, {},
                                      {{"ZUMIRA_FFMPEG", encoder}});
    EXPECT_EQ(run.status, 1) << run.err;
    ASSERT_FALSE(run.replies.empty()) << run.out;
    EXPECT_EQ(run.replies.front().string_member("error"),
              "could not write " + (out / row.refused).string() + ": File name too long (os error 36)");
    EXPECT_EQ(run.replies.size(), 2u) << "refused at record start, then the closing line: " << run.out;
  }
  for (const auto& [name, text] : earlier) EXPECT_EQ(testing::read_text(out / name), text);
  EXPECT_EQ(names_starting(out, "."), std::vector<std::string>{});
}

// A name is its bytes: two videos whose names differ only in bytes that are
// not UTF-8 get frames folders of their own, and the second recording
// leaves the first one's frames as they were.
TEST(ProgramFiles, NamesAreUsedAsTheirBytes) {
  const TestFolder data("zu-files-bytes");
  const fs::path out = data / "out";
  fs::create_directories(out);
  std::ofstream(data / "still.json") << R"({"size": "640x480", "steps": [
      {"action": "caption", "text": "Named by its bytes", "seconds": 0.2}]})";
  const std::string names[] = {"\xfe", "\xff"};
  std::map<std::string, std::string> lists;
  for (const std::string& name : names) {
    const ProgramRun run = run_to_end(
        data, {"--script", (data / "still.json").string(), "--out", out.string(), "--record", name + ".mp4", "--frames"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The replies stay JSON: the name is shown with U+FFFD.
    EXPECT_NE(run.out.find("\"frames_folder\":\"" + out.string() + "/\xef\xbf\xbd_frames\""), std::string::npos)
        << run.out;
    const fs::path folder = out / (name + "_frames");
    EXPECT_TRUE(fs::is_directory(folder));
    lists[name] = testing::read_text(folder / "frames.txt");
    EXPECT_TRUE(lists[name].starts_with("ffconcat version 1.0\n")) << lists[name];
  }
  EXPECT_EQ(testing::read_text(out / (names[0] + "_frames") / "frames.txt"), lists[names[0]]);
  EXPECT_FALSE(fs::exists(out / "\xef\xbf\xbd_frames")) << "no folder of a lossy copy";
}

// A frames folder another user owns, or one others can write to, is never
// reused: they could rewrite frames.txt before the video is made from it.
// The recording is refused with the reason, and the folder stays as it was.
TEST(ProgramFiles, AFramesFolderOfAnotherUserOrOpenToOthersIsRefused) {
  const TestFolder data("zu-files-frames-theirs");
  const fs::path frames = data / "fr_frames";
  struct Row {
    const char* reason;
    std::function<int()> spoil;
  };
  std::vector<Row> rows = {{"other users can write to it", [&] { return ::chmod(frames.c_str(), 0777); }}};
  // Tests run as root in CI: another user's folder is one given away.
  if (::geteuid() == 0)
    rows.push_back({"it belongs to another user", [&] { return ::chown(frames.c_str(), 65534, 65534); }});
  std::ofstream(data / "script.json")
      << R"({"size": "640x480", "record": {"file": "fr.mp4", "frames": true, "hold": 0.1}, "steps": ["wait idle"]})";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reason);
    fs::remove_all(frames);
    fs::create_directories(frames);
    std::ofstream(frames / "f000001.png") << "an earlier frame";
    std::ofstream(frames / "frames.txt") << "ffconcat version 1.0\nfile 'f000001.png'\n";
    ASSERT_EQ(row.spoil(), 0);
    const ProgramRun run = run_to_end(data, {"--script", (data / "script.json").string(), "--out", data.string()});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("could not make " + frames.string() + ": " + row.reason), std::string::npos) << run.out;
    EXPECT_EQ(testing::read_text(frames / "f000001.png"), "an earlier frame");
    EXPECT_EQ(testing::read_text(frames / "frames.txt"), "ffconcat version 1.0\nfile 'f000001.png'\n");
    EXPECT_EQ(names_starting(data, "."), std::vector<std::string>{});
  }
}

// [SECTION] Lines that cannot be written

// The program run to its end with its standard output on `out_fd` (a full
// disk, a pipe nobody reads), its standard error kept.
testing::RunResult run_with_output_on(int out_fd, const std::vector<std::string>& args, const fs::path& data,
                                      const std::string& input) {
  const fs::path in = data / "stdin.txt", err = data / "stderr.txt";
  std::ofstream(in) << input;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  testing::RunResult result;
  if (const pid_t pid = spawn_program(data, args, actions); pid > 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  result.err = testing::read_text(err);
  return result;
}

// A reply line, a course's line or a closing line that does not reach
// standard output (a full disk; a pipe whose reader has gone, the
// broken-pipe signal ignored, found at the start) fails the run: a message
// on standard error and status 1, never a silent success.
TEST(ProgramFiles, ALineThatCannotBeWrittenFailsTheRun) {
  const TestFolder data("zu-files-lost-lines");
  std::ofstream(data / "script.json") << R"({"size": "640x480", "steps": ["wait idle", "home"]})";
  // No lesson: its closing line alone decides.
  std::ofstream(data / "course.json") << R"({"lessons": []})";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    const char* what;
  } runs[] = {
      {"a script", {"--script", (data / "script.json").string(), "--size", "640x480"}, "", "a reply"},
      {"control mode", {"--control", "--size", "640x480"}, "wait idle\nhome\nquit\n", "a reply"},
      {"a course", {"--course", (data / "course.json").string(), "--out", (data / "built").string()}, "",
       "a course line"},
  };
  for (const bool full : {true, false}) {
    for (const auto& run : runs) {
      SCOPED_TRACE(std::string(run.name) + (full ? " to a full disk" : " to a pipe nobody reads"));
      int out_fd = -1;
      int pipe_ends[2] = {-1, -1};
      if (full) {
        out_fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      } else {
        ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
        ::close(pipe_ends[0]);
        out_fd = pipe_ends[1];
      }
      ASSERT_GE(out_fd, 0);
      const testing::RunResult ran = run_with_output_on(out_fd, run.args, data, run.input);
      ::close(out_fd);
      EXPECT_EQ(ran.signal, 0) << "ended by a signal";
      EXPECT_EQ(ran.status, 1) << ran.err;
      // A pipe whose reader has gone before the run starts is found at the
      // start; a full disk only by the first line.
      const std::string said =
          full ? std::string("could not write ") + run.what + " to standard output: No space left on device (os error 28)\n"
               : "standard output is a pipe nobody reads: what this run writes there would be lost\n";
      EXPECT_NE(ran.err.find(said), std::string::npos) << ran.err;
    }
  }
}

// [SECTION] A process limit

// The program as another user (uid and gid 65534) allowed `processes`
// processes and threads, with the display's authority readable to it;
// standard output and error in `folder`. The wait status; none when the run
// did not end within the hang guard (a hang is the fault looked for).
std::optional<int> run_as_another_user_limited(rlim_t processes, const std::vector<std::string>& args,
                                               const fs::path& folder) {
  std::vector<std::string> argv_text{ZU_PROGRAM_PATH};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::map<std::string, std::optional<std::string>> changes{{"XDG_DATA_HOME", (folder / "data").string()},
                                                            {"XDG_CACHE_HOME", (folder / "cache").string()},
                                                            {"HOME", folder.string()},
                                                            // A frame stuck in the renderer ends the run soon.
                                                            {"ZUMIRA_FRAME_LIMIT", "5"}};
  if (const char* authority = std::getenv("XAUTHORITY")) {
    fs::copy_file(authority, folder / "Xauthority", fs::copy_options::overwrite_existing);
    ::chmod((folder / "Xauthority").c_str(), 0644);
    changes["XAUTHORITY"] = (folder / "Xauthority").string();
  }
  std::vector<std::string> env_text = testing::environment_with(changes);
  std::vector<char*> argv, envp;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int out = ::open((folder / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open((folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t child = ::fork();
  if (child == 0) {
    const struct rlimit limit {processes, processes};
    if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 ||
        ::setuid(65534) != 0 || ::setrlimit(RLIMIT_NPROC, &limit) != 0)
      ::_exit(125);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(126);
  }
  ::close(in);
  ::close(out);
  ::close(err);
  if (child < 0) return std::nullopt;
  int status = 0;
  const bool ended = poll_until(kEndGuard * 3, [&] { return ::waitpid(child, &status, WNOHANG) == child; });
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
  }
  return status;
}

// Too few processes for the threads the program (or the software renderer
// under it) starts: a refusal or a failure with a message, or a whole run;
// never an abort and never a hang. With one process nothing but the program
// itself runs, and its own first thread is refused: the one that reads
// control lines (status 2) or the one that watches the renderer (status 1).
// With a few, the window is refused before it opens: pango's font threads
// under it would end the process when refused (with 8, seven runs in eight
// did, on two cores of eight).
TEST(ProgramFiles, AProcessLimitIsAMessage) {
  if (::geteuid() != 0) GTEST_SKIP() << "a process limit is tried as another user, which only root can become";
  const TestFolder data("zu-files-nproc");
  ASSERT_EQ(::chmod(data.string().c_str(), 0755), 0);
  std::ofstream(data / "script.json") << R"({"size": "640x480", "steps": ["wait idle"]})";
  const std::vector<std::string> script{"--script", (data / "script.json").string()};
  const std::vector<std::string> control{"--control", "--size", "640x480"};
  const std::string unavailable = "Resource temporarily unavailable (os error 11)\n";
  const struct {
    rlim_t processes;
    const std::vector<std::string>& args;
    int status;           // -1: any of 0, 1, 2
    std::string message;  // on standard error, when given
  } rows[] = {
      {1, script, 1, "ZUMIRA could not open its window: could not start the thread that watches the renderer: " + unavailable},
      {1, control, 2, "could not start the thread that reads the control lines: " + unavailable},
      {4, script, 1, "ZUMIRA could not open its window: the process limit allows this user 4 processes and threads"},
      {8, script, 1, "ZUMIRA could not open its window: the process limit allows this user 8 processes and threads"},
      {8, control, 1, "ZUMIRA could not open its window: the process limit allows this user 8 processes and threads"},
  };
  int row_number = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.processes) + " " + row.args.front());
    const fs::path folder = data / ("run-" + std::to_string(++row_number));
    fs::create_directories(folder / "data");
    fs::create_directories(folder / "cache");
    for (const fs::path& owned : {folder, folder / "data", folder / "cache"})
      ASSERT_EQ(::chown(owned.c_str(), 65534, 65534), 0);
    std::vector<std::string> args = row.args;
    args.insert(args.end(), {"--out", folder.string()});
    const std::optional<int> status = run_as_another_user_limited(row.processes, args, folder);
    ASSERT_TRUE(status.has_value()) << "the run hung";
    const std::string err = testing::read_text(folder / "stderr.txt");
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by " << strsignal(WTERMSIG(*status)) << ": " << err;
    const int code = WEXITSTATUS(*status);
    if (row.status >= 0) {
      EXPECT_EQ(code, row.status) << err;
    }
    EXPECT_TRUE(code == 0 || code == 1 || code == 2) << code << ": " << err;
    if (code != 0) {
      EXPECT_TRUE(err.find("could not") != std::string::npos || err.find("ZUMIRA stopped: the ") != std::string::npos)
          << err;
    }
    if (!row.message.empty()) {
      EXPECT_NE(err.find(row.message), std::string::npos) << err;
    }
  }
}

} // namespace
} // namespace zu::desktop
