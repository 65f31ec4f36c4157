//===- data_folder_program_test.cpp - Tests that another user's data folder is not used --===//
//
// A data folder made by another user is not the program's: as root, with
// the data folder made by the user nobody and its font folders linked to a
// folder of root's, the program draws its figures all the same, and
// nothing of the other user's or behind the links is written, chmod-ed or
// waited on (the log and renderer.txt are FIFOs there).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "../support/non_regular_files.h"
#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ProgramDataFolder, AnotherUsersFolderIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user can be made only as root";
  const TestFolder data("zu-data-theirs");
  const fs::path theirs = data / "zumira", roots = data / "root-fonts", out = data / "out";
  fs::create_directories(theirs);
  fs::create_directories(out);
  fs::create_directories(roots);
  std::ofstream(roots / "DejaVuSans-Bold.ttf") << "root's font";
  ASSERT_EQ(::chmod(roots.c_str(), 0755), 0);
  for (const char* folder : {"figure-fonts", "card-fonts"}) fs::create_directory_symlink(roots, theirs / folder);
  for (const char* fifo : {"zumira.log", "renderer.txt"}) ASSERT_EQ(::mkfifo((theirs / fifo).c_str(), 0600), 0);
  for (const fs::directory_entry& entry : fs::directory_iterator(theirs))
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(theirs.c_str(), 0755), 0);
  ASSERT_EQ(::chown(theirs.c_str(), kNobody, kNobody), 0);
  const std::set<std::string> names = names_in(theirs);
  const testing::NodeIdentity log = testing::node_identity(theirs / "zumira.log");

  {
    ControlSession program({"--control", "--out", out.string(), "--size", "640x480"}, data);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(reply_ok(program.send("wait idle")));
    ASSERT_TRUE(reply_ok(program.send("open civil_engineering/critical_depth_rectangular")));
    const std::optional<JsonValue> drawn = program.send("wait idle");
    ASSERT_TRUE(reply_ok(drawn)) << (drawn ? json_write(*drawn).substr(0, 400) : "no reply");
    ASSERT_TRUE(reply_ok(program.send("screenshot shot.png")));
  }
  EXPECT_EQ(testing::read_text(roots / "DejaVuSans-Bold.ttf"), "root's font");
  EXPECT_EQ(names_in(roots), std::set<std::string>{"DejaVuSans-Bold.ttf"});
  EXPECT_EQ(mode_of(roots), 0755u);
  EXPECT_EQ(names_in(theirs), names);
  EXPECT_EQ(mode_of(theirs), 0755u);
  EXPECT_EQ(testing::node_identity(theirs / "zumira.log"), log);
  EXPECT_TRUE(fs::exists(out / "shot.png"));
}

} // namespace
} // namespace zu::desktop
