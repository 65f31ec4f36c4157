//===- program_run_test.cpp - Outside programs run to their end -----------===//
//
// Stand-in programs are small shell scripts; the full-disk case mounts a
// tmpfs of a few pages when the tests run as root.
//
#include "process/program_run.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "process/os_text.h"
#include "support/process_util.h"
#include "support/record_support.h"

namespace zu::desktop::process {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(LastErrorLine, TheLineAfterTheLastLineEnd) {
  struct Row {
    std::string_view err;
    std::string line;
  };
  const Row rows[] = {
      {"", ""},
      {"   \n\t\n", ""},
      {"one line", "one line"},
      {"first\nsecond\n", "second"},
      {"first\r\nsecond\r\n", "second"},
      // ffmpeg's progress ends its lines with a carriage return alone.
      {"frame=  1 fps=0.0\rframe= 30 fps=0.0\rError writing trailer: No space left on device\r",
       "Error writing trailer: No space left on device"},
      {"a\n  indented last  \n\n", "indented last"},
      {"bad \xff byte", "bad \xef\xbf\xbd byte"},
  };
  for (const Row& row : rows) EXPECT_EQ(last_error_line(row.err), row.line) << row.err;
}

class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::fresh_folder("zu-program-run"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// One message for each way a run of ffmpeg can fail, and its standard error
// read as UTF-8 when it succeeds.
TEST_F(ProgramRunTest, RunFfmpegFailures) {
  const TextResult<std::string> missing = run_ffmpeg((dir_ / "no-ffmpeg").string(), {"-version"}, 10s);
  EXPECT_EQ(missing.message(), "could not start ffmpeg: No such file or directory (os error 2)");
  const std::string slow = testing::write_program(dir_ / "slow", "sleep 60");
  EXPECT_EQ(run_ffmpeg(slow, {}, 200ms).message(), "ffmpeg did not finish within 0.2 s");
  const std::string failing = testing::write_program(dir_ / "failing", "printf 'a\\r\\nConversion failed!\\n\\n' >&2\nexit 3");
  EXPECT_EQ(run_ffmpeg(failing, {}, 10s).message(), "ffmpeg failed (exit status: 3): Conversion failed!");
  const std::string chatty = testing::write_program(dir_ / "chatty", "printf 'one\\ntwo \\377\\n' >&2");
  const TextResult<std::string> ok = run_ffmpeg(chatty, {}, 10s);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value(), "one\ntwo \xef\xbf\xbd\n");
}

// The status, the last line and (when kept) the output of a run, whatever
// the status.
TEST_F(ProgramRunTest, RunToEndReportsTheEnd) {
  const std::string program = testing::write_program(dir_ / "p", "echo 12.5\necho 'x\nlast' >&2\nexit 1");
  const Expected<ProgramEnd, RunError> kept = run_to_end({program}, 10s, Output::Keep);
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(describe(kept.value().status), "exit status: 1");
  EXPECT_EQ(kept.value().last_line, "last");
  EXPECT_EQ(kept.value().output, "12.5\n");
  const Expected<ProgramEnd, RunError> dropped = run_to_end({program}, 10s);
  ASSERT_TRUE(dropped.ok());
  EXPECT_EQ(dropped.value().output, "");
  const Expected<ProgramEnd, RunError> missing = run_to_end({(dir_ / "none").string()}, 10s);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(run_error_text("ffprobe", missing.error()), "could not start ffprobe: No such file or directory (os error 2)");
}

TEST(ProgramRun, NamesPutRight) {
  EXPECT_EQ(with_user_name("Error writing /o/.v.mp4.zutmp-1-ab.mp4: full; /o/.v.mp4.zutmp-1-ab.mp4", "/o/.v.mp4.zutmp-1-ab.mp4",
                           "/o/v.mp4"),
            "Error writing /o/v.mp4: full; /o/v.mp4");
  // A name that holds the temporary's text does not start a loop.
  EXPECT_EQ(with_user_name("a t b", "t", "tt"), "a tt b");
  EXPECT_EQ(with_user_name("unchanged", "", "x"), "unchanged");
  EXPECT_EQ(ffprobe_for("ffmpeg"), "ffprobe");
  EXPECT_EQ(ffprobe_for("/opt/ff/bin/ffmpeg"), "/opt/ff/bin/ffprobe");
}

// On a full disk the failure names the user's file and the cause, whatever
// the program said; with room, the program's words stand with the
// temporary's name put right.
TEST_F(ProgramRunTest, WriteFailureOnAFullDisk) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const fs::path mount = dir_ / "small";
  fs::create_directories(mount);
  ASSERT_EQ(::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k"), 0) << os_error_text(errno);
  const fs::path temporary = mount / ".v.mp4.zutmp-1-ab.mp4";
  const std::string said = "Invalid data found when processing input: " + temporary.string();
  EXPECT_EQ(program_write_failure(said, temporary, mount / "v.mp4"),
            "Invalid data found when processing input: " + (mount / "v.mp4").string());
  {
    std::ofstream fill(mount / "fill", std::ios::binary);
    fill << std::string(64 * 1024, 'x');
  }
  EXPECT_EQ(program_write_failure(said, temporary, mount / "v.mp4"),
            "could not write " + (mount / "v.mp4").string() + ": No space left on device (os error 28)");
  ::umount2(mount.c_str(), MNT_DETACH);
}

} // namespace
} // namespace zu::desktop::process
