//===- write_file_test.cpp - Files written whole, never over a non-regular file -===//
#include "process/write_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/process_util.h"
#include "support/non_regular_files.h"

namespace zu::desktop::process {
namespace {

namespace fs = std::filesystem;

class WriteWholeFile : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::fresh_folder("zu-write-file"); }
  void TearDown() override { fs::remove_all(dir_); }

  // Every entry of the folder: a refused write leaves no part file.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}));
  }

  fs::path dir_;
};

// A FIFO, a socket, a folder or a device is refused before anything is
// written, and stays the node it was.
TEST_F(WriteWholeFile, NonRegularFilesAreRefusedAndKept) {
  const std::vector<testing::NonRegularFile> nodes = testing::make_non_regular_files(dir_, "out", ".json");
  ASSERT_GE(nodes.size(), 3u);  // the device only as root
  const std::size_t before = entries();
  for (const testing::NonRegularFile& node : nodes) {
    SCOPED_TRACE(node.kind);
    const testing::NodeIdentity identity = testing::node_identity(node.path);
    const Expected<Ok, WriteFailure> written = write_whole_file(node.path, "{}\n");
    ASSERT_FALSE(written.ok());
    EXPECT_TRUE(written.error().not_regular);
    EXPECT_EQ(write_error_text(node.path, written.error()), node.path.string() + " is not a regular file");
    EXPECT_EQ(not_a_regular_file(node.path), node.path.string() + " is not a regular file");
    EXPECT_EQ(testing::node_identity(node.path), identity);
  }
  EXPECT_EQ(entries(), before);
}

// A regular file is replaced; a symbolic link is replaced by the file and
// its target is left alone, as any rename over a name does; a free name is
// written.
TEST_F(WriteWholeFile, RegularFilesLinksAndFreeNames) {
  const fs::path file = dir_ / "old.json", target = dir_ / "target.json", link = dir_ / "link.json";
  std::ofstream(file) << "old";
  std::ofstream(target) << "target";
  fs::create_symlink(target, link);
  for (const fs::path& path : {file, link, dir_ / "new.json"}) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(not_a_regular_file(path), std::nullopt);
    ASSERT_TRUE(write_whole_file(path, "new").ok());
    EXPECT_EQ(testing::read_text(path), "new");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
  }
  EXPECT_EQ(testing::read_text(target), "target");
  EXPECT_EQ(entries(), 4u);
}

// Other failures keep the system's words.
TEST_F(WriteWholeFile, SystemErrorsKeepTheirWords) {
  const fs::path missing = dir_ / "no-such-folder" / "a.json";
  const Expected<Ok, WriteFailure> written = write_whole_file(missing, "x");
  ASSERT_FALSE(written.ok());
  EXPECT_FALSE(written.error().not_regular);
  EXPECT_EQ(write_error_text(missing, written.error()),
            "could not write " + missing.string() + ": No such file or directory (os error 2)");
  EXPECT_EQ(write_failure_reason(written.error()), "No such file or directory (os error 2)");
  EXPECT_EQ(write_failure_reason(WriteFailure{0, true}), "not a regular file");
}

} // namespace
} // namespace zu::desktop::process
