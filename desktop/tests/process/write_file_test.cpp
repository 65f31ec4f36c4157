//===- write_file_test.cpp - Files written whole, never over a non-regular file -===//
#include "process/write_file.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "process/os_text.h"
#include "process/replacement_set.h"
#include "process/run_holds.h"
#include "process/program_end.h"
#include "process/temporaries.h"
#include "support/process_util.h"
#include "support/non_regular_files.h"
#include "support/small_disk.h"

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

// A link or a FIFO planted at the names a writer used to take (name plus
// ".part-" and the process id) or at a name of the temporary's pattern is
// neither written through nor waited on: the write succeeds and the planted
// nodes stay as they were.
TEST_F(WriteWholeFile, PlantedTemporariesChangeNothing) {
  const fs::path target = dir_ / "st.json", victim = dir_ / "victim.txt";
  std::ofstream(victim) << "victim";
  const std::string pid = std::to_string(::getpid());
  const fs::path planted_link = dir_ / ("st.json.part-" + pid);
  const fs::path planted_fifo = dir_ / (".st.json.zutmp-" + pid + "-0000000000000000.json");
  fs::create_symlink(victim, planted_link);
  ASSERT_EQ(::mkfifo(planted_fifo.c_str(), 0600), 0);
  const testing::NodeIdentity fifo = testing::node_identity(planted_fifo);
  ASSERT_TRUE(write_whole_file(target, "{}\n").ok());
  EXPECT_EQ(testing::read_text(target), "{}\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
  EXPECT_EQ(testing::read_text(victim), "victim");
  EXPECT_TRUE(fs::is_symlink(planted_link));
  EXPECT_EQ(testing::node_identity(planted_fifo), fifo);
  EXPECT_EQ(entries(), 4u);
}

// What a killed writer left (its process id no longer runs) goes at the next
// write to the same name; a live writer's temporary, another name's, a link
// at a stale name, a name of another shape and a name of the right shape
// that the program did not make (its check fails: the user's) stay.
TEST_F(WriteWholeFile, StaleTemporariesAreRemoved) {
  // A child that has ended and been reaped: its id runs no process.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(gone, &status, 0), gone);
  const std::string dead = std::to_string(gone);
  const auto made = [](std::string_view name, pid_t pid) { return made_name_for(name, MadeKind::Temporary, pid); };
  const std::string live_one = made("a.mp4", ::getppid()), stale_link = made("a.mp4", gone);
  const std::string users = ".a.mp4.zutmp-" + dead + "-0000000000000001.mp4";
  const std::set<std::string> kept{live_one, made("b.mp4", gone), stale_link, ".a.mp4.zutmp-" + dead + "-1.mp4", users};
  const std::string stale_file = made("a.mp4", gone), stale_folder = made("a.mp4", gone);
  for (const std::string& name : kept) {
    if (name == stale_link) fs::create_symlink("a.mp4", dir_ / name);
    else std::ofstream(dir_ / name) << "x";
  }
  std::ofstream(dir_ / stale_file) << "half a video";
  fs::create_directories(dir_ / stale_folder / "inside");
  ASSERT_TRUE(write_whole_file(dir_ / "a.mp4", "video").ok());
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
  std::set<std::string> expected = kept;
  expected.insert("a.mp4");
  EXPECT_EQ(names, expected);
  // At the start of work in the folder every name's stale temporaries go
  // (a temporary named after an earlier temporary included), the live
  // writer's, the link and the user's own dotted files stay.
  std::ofstream(dir_ / made(made("a.mp4", gone), gone)) << "mix";
  std::ofstream(dir_ / ".notes.zutmp-x") << "the user's";
  std::ofstream(dir_ / (".notes.zutmp-" + dead + "-0123456789abcdef")) << "my notes";
  remove_stale_temporaries_in(dir_);
  names.clear();
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"a.mp4", live_one, stale_link, ".a.mp4.zutmp-" + dead + "-1.mp4", users,
                                          ".notes.zutmp-x", ".notes.zutmp-" + dead + "-0123456789abcdef"}));
}

// A work folder is private, goes with its files when the work is done, and
// takes the place of one a killed run left under the same stem; a link at
// such a name is left alone.
TEST_F(WriteWholeFile, WorkFoldersArePrivateAndGoWithTheirFiles) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(gone, &status, 0), gone);
  const fs::path stale = dir_ / made_name_for("grabs", MadeKind::WorkFolder, gone);
  fs::create_directories(stale / "inside");
  ASSERT_EQ(::chmod(stale.c_str(), 0700), 0);
  const fs::path planted = dir_ / (".grabs.zutmp-" + std::to_string(gone) + "-linked");
  fs::create_symlink(dir_ / "elsewhere", planted);
  fs::path made;
  {
    Expected<WorkFolder, int> folder = WorkFolder::make(dir_, "grabs");
    ASSERT_TRUE(folder.ok());
    made = folder.value().path();
    EXPECT_EQ(made.parent_path(), dir_);
    struct stat info {};
    ASSERT_EQ(::lstat(made.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::ofstream(made / "frame.png") << "png";
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::is_symlink(planted));
  }
  EXPECT_FALSE(fs::exists(made));
  EXPECT_EQ(WorkFolder::make(dir_ / "missing", "grabs").error(), ENOENT);
}

// Files replaced together: a refused name stops every rename, so the earlier
// files all stay; otherwise all are replaced and the removed names go.
TEST_F(WriteWholeFile, ReplacementSetIsAllOrNothing) {
  for (const char* name : {"v.mp4", "v.srt", "v.vtt"}) std::ofstream(dir_ / name) << "earlier";
  const auto prepare = [&](std::vector<std::string> names) {
    ReplacementSet set;
    for (const std::string& name : names) {
      Expected<Replacement, WriteFailure> file = Replacement::begin(dir_ / name);
      EXPECT_TRUE(file.ok());
      EXPECT_TRUE(file.value().write("new").ok());
      set.members.push_back(std::move(file).value());
    }
    return set;
  };
  {
    ReplacementSet set = prepare({"v.mp4", "v.srt"});
    set.removed.push_back(dir_ / "v.vtt");
    // The name turns into a folder while the work runs.
    fs::remove(dir_ / "v.vtt");
    fs::create_directory(dir_ / "v.vtt");
    const Expected<Ok, ReplacementSet::Failure> committed = set.commit();
    ASSERT_FALSE(committed.ok());
    EXPECT_EQ(committed.error().path, dir_ / "v.vtt");
    EXPECT_TRUE(committed.error().failure.not_regular);
    EXPECT_EQ(testing::read_text(dir_ / "v.mp4"), "earlier");
    EXPECT_EQ(testing::read_text(dir_ / "v.srt"), "earlier");
    EXPECT_EQ(entries(), 3u);
    fs::remove(dir_ / "v.vtt");
    std::ofstream(dir_ / "v.vtt") << "earlier";
  }
  ReplacementSet set = prepare({"v.mp4", "v.srt"});
  set.removed.push_back(dir_ / "v.vtt");
  set.removed.push_back(dir_ / "v.chapters.txt");  // never there
  ASSERT_TRUE(set.commit().ok());
  EXPECT_EQ(testing::read_text(dir_ / "v.mp4"), "new");
  EXPECT_EQ(testing::read_text(dir_ / "v.srt"), "new");
  EXPECT_EQ(entries(), 2u);
}

// A member that cannot take its name (one too long for the file system,
// found only by the rename) after others have taken theirs: every earlier
// file, the earlier frames folder and the removed names are back byte for
// byte, and no temporary is left, wherever the failing member stands.
TEST_F(WriteWholeFile, ReplacementSetPutsTheEarlierSetBackWhenANameFails) {
  const std::string too_long = std::string(NAME_MAX + 1, 'x') + ".txt";
  const std::map<std::string, std::string> earlier{
      {"v.mp4", "earlier video"}, {"v.srt", "earlier subtitles"}, {"v.vtt", "earlier captions"}};
  const std::vector<std::string> files{"v.mp4", "v.srt", "v.chapters.txt"};
  // Where the member that fails stands among the files; past them: the
  // folder fails.
  for (std::size_t failing = 0; failing <= files.size(); ++failing) {
    SCOPED_TRACE(failing);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "v_frames");
    for (const auto& [name, text] : earlier) std::ofstream(dir_ / name) << text;
    std::ofstream(dir_ / "v_frames" / "f000001.png") << "earlier frame";
    ReplacementSet set;
    for (std::size_t i = 0; i <= files.size(); ++i) {
      if (i == failing && i < files.size()) {
        Expected<Replacement, WriteFailure> bad = Replacement::begin(dir_ / too_long);
        ASSERT_TRUE(bad.ok()) << "the temporary of a long name is shortened";
        set.members.push_back(std::move(bad).value());
      }
      if (i == files.size()) break;
      Expected<Replacement, WriteFailure> file = Replacement::begin(dir_ / files[i]);
      ASSERT_TRUE(file.ok());
      ASSERT_TRUE(file.value().write("new").ok());
      set.members.push_back(std::move(file).value());
    }
    Expected<Replacement, WriteFailure> folder =
        Replacement::begin(failing == files.size() ? dir_ / (too_long + "_frames") : dir_ / "v_frames", Replacement::Kind::Folder);
    ASSERT_TRUE(folder.ok());
    std::ofstream(folder.value().temporary() / "f000001.png") << "new frame";
    set.members.push_back(std::move(folder).value());
    set.removed.push_back(dir_ / "v.vtt");
    const Expected<Ok, ReplacementSet::Failure> committed = set.commit();
    ASSERT_FALSE(committed.ok());
    EXPECT_EQ(committed.error().failure.error_number, ENAMETOOLONG);
    for (const auto& [name, text] : earlier) EXPECT_EQ(testing::read_text(dir_ / name), text) << name;
    EXPECT_EQ(testing::read_text(dir_ / "v_frames" / "f000001.png"), "earlier frame");
    EXPECT_FALSE(fs::exists(dir_ / "v.chapters.txt"));
    std::set<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"v.mp4", "v.srt", "v.vtt", "v_frames"})) << "no temporary is left";
  }
}

// Before a recording or a course starts: a name longer than its file system
// takes, at the end or within the path, a path past the system's limit (its
// temporary's too) are refused with a failed write's words; names that fit
// are not.
TEST_F(WriteWholeFile, NamesThatCannotTakeAFileAreFoundFirst) {
  const std::string longest(NAME_MAX, 'n');
  const fs::path deep = dir_ / std::string(200, 'd') / std::string(200, 'd');
  std::string near_the_limit = dir_.string();
  while (near_the_limit.size() < PATH_MAX - 40) near_the_limit += "/" + std::string(30, 'p');
  const struct {
    fs::path path;
    bool refused;
  } rows[] = {
      {dir_ / longest, false},
      {dir_ / (longest + "x"), true},
      {dir_ / (std::string(NAME_MAX - 4, 'v') + ".chapters.txt"), true},
      {dir_ / (std::string(NAME_MAX + 1, 'f')) / "v.mp4", true},
      {deep / "v.mp4", false},
      {fs::path(near_the_limit) / "v.mp4", true},  // its temporary's path would pass the limit
      {fs::path(near_the_limit.substr(0, PATH_MAX - 120)) / "v.mp4", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path.string().substr(0, 120));
    const std::optional<std::string> refused = name_not_writable(row.path);
    if (!row.refused) {
      EXPECT_EQ(refused, std::nullopt);
      continue;
    }
    EXPECT_EQ(refused, "could not write " + row.path.string() + ": " + os_error_text(ENAMETOOLONG));
  }
}

// A folder of the set whose name became a file while the work ran: nothing
// is renamed, not even the files checked before it, and the earlier folder
// and files stay.
TEST_F(WriteWholeFile, ReplacementSetChecksItsFoldersFirst) {
  std::ofstream(dir_ / "v.srt") << "earlier";
  ReplacementSet set;
  Expected<Replacement, WriteFailure> file = Replacement::begin(dir_ / "v.srt");
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE(file.value().write("new").ok());
  set.members.push_back(std::move(file).value());
  Expected<Replacement, WriteFailure> folder = Replacement::begin(dir_ / "v_frames", Replacement::Kind::Folder);
  ASSERT_TRUE(folder.ok());
  std::ofstream(folder.value().temporary() / "f000001.png") << "frame";
  set.members.push_back(std::move(folder).value());
  std::ofstream(dir_ / "v_frames") << "a file now";
  EXPECT_TRUE(set.any_name_taken());
  const Expected<Ok, ReplacementSet::Failure> committed = set.commit();
  ASSERT_FALSE(committed.ok());
  EXPECT_EQ(committed.error().path, dir_ / "v_frames");
  EXPECT_EQ(testing::read_text(dir_ / "v.srt"), "earlier");
  EXPECT_EQ(testing::read_text(dir_ / "v_frames"), "a file now");
  EXPECT_EQ(entries(), 2u) << "no temporary is left";
}

// A replaced file or folder keeps the earlier one's mode, and as root its
// owner: a private file stays private.
TEST_F(WriteWholeFile, ReplacedFilesKeepModeAndOwner) {
  const fs::path report = dir_ / "state.json";
  std::ofstream(report) << "earlier";
  ASSERT_EQ(::chmod(report.c_str(), 0600), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(report.c_str(), 65534, 65534), 0);
  }
  ASSERT_TRUE(write_whole_file(report, "new").ok());
  struct stat info {};
  ASSERT_EQ(::stat(report.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
  }
  EXPECT_EQ(testing::read_text(report), "new");
  // Set-id bits are not carried to new contents.
  ASSERT_EQ(::chmod(report.c_str(), 04755), 0);
  ASSERT_TRUE(write_whole_file(report, "newer").ok());
  ASSERT_EQ(::stat(report.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  // A frames folder likewise.
  const fs::path frames = dir_ / "v_frames";
  fs::create_directory(frames);
  ASSERT_EQ(::chmod(frames.c_str(), 0700), 0);
  Expected<Replacement, WriteFailure> folder = Replacement::begin(frames, Replacement::Kind::Folder);
  ASSERT_TRUE(folder.ok());
  ASSERT_TRUE(folder.value().commit().ok());
  ASSERT_EQ(::stat(frames.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
}

// On a full disk the write fails with the system's words, the earlier file
// stays whole and no temporary is left; a commit never happens.
TEST_F(WriteWholeFile, FullDiskFailsAndKeepsTheEarlierFile) {
  const testing::SmallDisk disk(dir_ / "disk", 32 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
  const fs::path target = disk.folder() / "report.json";
  std::ofstream(target) << "earlier";
  const Expected<Ok, WriteFailure> written = write_whole_file(target, std::string(64 * 1024, 'x'));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(write_error_text(target, written.error()),
            "could not write " + target.string() + ": No space left on device (os error 28)");
  EXPECT_EQ(testing::read_text(target), "earlier");
  EXPECT_EQ(std::distance(fs::directory_iterator(disk.folder()), fs::directory_iterator{}), 1);
  std::ofstream(disk.folder() / "fill") << std::string(32 * 1024, 'x');
  EXPECT_TRUE(file_system_full(target));
  EXPECT_FALSE(file_system_full(dir_));
}

// The log and the data folder's files: a FIFO is refused at once (neither
// open waits for a peer; a hang would show as a timed-out test), a link to
// append to is replaced by a new file, and a regular file is appended to.
TEST_F(WriteWholeFile, OpeningNeverWaitsOnAFifo) {
  const fs::path fifo = dir_ / "zumira.log", linked = dir_ / "renderer.txt", target = dir_ / "target.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(fifo, dir_ / "fonts.ttf");
  std::ofstream(target) << "target";
  fs::create_symlink(target, linked);
  const Expected<int, WriteFailure> append_fifo = open_regular_for_append(fifo);
  ASSERT_FALSE(append_fifo.ok());
  EXPECT_TRUE(append_fifo.error().not_regular);
  for (const FinalLink link : {FinalLink::Refuse, FinalLink::Follow}) {
    EXPECT_FALSE(open_regular_for_reading(fifo, link).ok());
    EXPECT_FALSE(open_regular_for_reading(dir_ / "fonts.ttf", link).ok());
  }
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  const Expected<int, WriteFailure> appended = open_regular_for_append(linked);
  ASSERT_TRUE(appended.ok());
  ASSERT_EQ(::write(appended.value(), "line\n", 5), 5);
  ::close(appended.value());
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(linked)));
  EXPECT_EQ(testing::read_text(linked), "line\n");
  EXPECT_EQ(testing::read_text(target), "target");
  const Expected<int, WriteFailure> again = open_regular_for_append(linked);
  ASSERT_TRUE(again.ok());
  ASSERT_EQ(::write(again.value(), "more\n", 5), 5);
  ::close(again.value());
  EXPECT_EQ(testing::read_text(linked), "line\nmore\n");
}

// A folder replaced whole: swapped for the earlier one of the name, which
// goes with what was in it; a regular file at the name is refused and kept.
TEST_F(WriteWholeFile, Replacement) {
  fs::create_directories(dir_ / "v_frames");
  std::ofstream(dir_ / "v_frames" / "f000009.png") << "earlier";
  Expected<Replacement, WriteFailure> folder = Replacement::begin(dir_ / "v_frames", Replacement::Kind::Folder);
  ASSERT_TRUE(folder.ok());
  std::ofstream(folder.value().temporary() / "f000001.png") << "new";
  ASSERT_TRUE(folder.value().commit().ok());
  EXPECT_EQ(testing::read_text(dir_ / "v_frames" / "f000001.png"), "new");
  EXPECT_FALSE(fs::exists(dir_ / "v_frames" / "f000009.png"));
  EXPECT_EQ(entries(), 1u);
  std::ofstream(dir_ / "w_frames") << "a file";
  EXPECT_FALSE(Replacement::begin(dir_ / "w_frames", Replacement::Kind::Folder).ok());
  {
    Expected<Replacement, WriteFailure> dropped = Replacement::begin(dir_ / "x_frames", Replacement::Kind::Folder);
    ASSERT_TRUE(dropped.ok());
  }
  EXPECT_EQ(entries(), 2u) << "a folder never committed goes";
}

// The temporary has the replaced file's mode from its first byte (the owner
// may always write it), a new name's the file mask's: a private video is
// never readable by others while it records. Folders the same.
TEST_F(WriteWholeFile, TemporariesAreNeverWiderThanWhatTheyReplace) {
  struct Case {
    const char* name;
    int earlier;  // -1: a new name
    mode_t mask;
    mode_t file;
    mode_t folder;
  };
  const Case cases[] = {{"private", 0600, 022, 0600, 0700}, {"group-readable", 0640, 022, 0640, 0750},
                        {"read-only", 0444, 022, 0644, 0744}, {"new, mask 077", -1, 077, 0600, 0700},
                        {"new, mask 022", -1, 022, 0644, 0755}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const mode_t old_mask = ::umask(c.mask);
    const fs::path video = dir_ / "v.mp4", frames = dir_ / "v_frames";
    if (c.earlier >= 0) {
      std::ofstream(video) << "earlier";
      fs::create_directories(frames);
      ASSERT_EQ(::chmod(video.c_str(), static_cast<mode_t>(c.earlier)), 0);
      ASSERT_EQ(::chmod(frames.c_str(), static_cast<mode_t>(c.earlier) | 0100), 0);
    }
    Expected<Replacement, WriteFailure> file = Replacement::begin(video);
    Expected<Replacement, WriteFailure> folder = Replacement::begin(frames, Replacement::Kind::Folder);
    ::umask(old_mask);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(folder.ok());
    struct stat info {};
    ASSERT_EQ(::fstat(file.value().fd(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.file);
    ASSERT_EQ(::stat(folder.value().temporary().c_str(), &info), 0);
    const mode_t earlier_folder = c.earlier >= 0 ? ((static_cast<mode_t>(c.earlier) | 0100) | 0700) : c.folder;
    EXPECT_EQ(info.st_mode & 07777, earlier_folder);
    ASSERT_TRUE(file.value().write("new").ok());
    ASSERT_TRUE(file.value().commit().ok());
    if (c.earlier >= 0) {
      ASSERT_EQ(::stat(video.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(c.earlier)) << "the earlier mode at the rename";
    }
    folder.value().discard();
    fs::remove_all(frames);
    fs::remove(video);
  }
}

// A name as long as the file system takes is written: the temporary's name
// cuts its copy of the name, and what a killed writer of that name left is
// still found and removed.
TEST_F(WriteWholeFile, LongestNamesAreWritten) {
  for (const char* extension : {".mp4", ".json", ""}) {
    SCOPED_TRACE(extension);
    const std::string name = std::string(NAME_MAX - std::string(extension).size(), 'n') + extension;
    const fs::path path = dir_ / name;
    Expected<Replacement, WriteFailure> file = Replacement::begin(path);
    ASSERT_TRUE(file.ok()) << write_failure_reason(file.error());
    EXPECT_LE(file.value().temporary().filename().native().size(), std::size_t{NAME_MAX});
    EXPECT_TRUE(file.value().temporary().native().ends_with(extension));
    // The run is killed: its temporary is left, under a dead writer's id.
    const std::string left = file.value().temporary().filename().native();
    const std::string dead_name = made_name_for(name, MadeKind::Temporary, 99999999);
    std::ofstream(dir_ / dead_name) << "half";
    file.value().discard();
    ASSERT_TRUE(write_whole_file(path, "whole").ok());
    EXPECT_EQ(testing::read_text(path), "whole");
    EXPECT_FALSE(fs::exists(dir_ / dead_name)) << "the killed writer's temporary goes";
    fs::remove(path);
  }
  const fs::path stem(std::string(NAME_MAX - 4, 's'));
  Expected<WorkFolder, int> work = WorkFolder::make(dir_, stem.native());
  ASSERT_TRUE(work.ok()) << os_error_text(work.error());
}

// A temporary or a hold is another run's live one while its lock is held,
// whatever its process id says (a run in another process-id space carries
// an id that runs nothing here): it is never removed, and a hold refuses
// writes naming the process that holds its lock. Once the lock is free it
// is a killed run's.
TEST_F(WriteWholeFile, LockedTemporariesAreLive) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(gone, &status, 0), gone);
  const fs::path video = dir_ / "v.mp4", other = dir_ / "w.mp4";
  const fs::path live = dir_ / made_name_for("v.mp4", MadeKind::Temporary, gone);
  const fs::path live_folder = dir_ / made_name_for("v_frames", MadeKind::Temporary, gone);
  const fs::path live_hold = dir_ / made_name_for("v.mp4", MadeKind::Hold, gone);
  std::ofstream(live) << "recording";
  std::ofstream{live_hold};
  fs::create_directories(live_folder);
  const int lock = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
  const int folder_lock = ::open(live_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int hold_lock = ::open(live_hold.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  ASSERT_EQ(::flock(folder_lock, LOCK_EX), 0);
  ASSERT_EQ(::flock(hold_lock, LOCK_EX), 0);
  remove_stale_temporaries(video);
  remove_stale_temporaries_in(dir_);
  ASSERT_TRUE(write_whole_file(other, "another").ok());
  EXPECT_EQ(testing::read_text(live), "recording");
  EXPECT_TRUE(fs::is_directory(live_folder));
  EXPECT_TRUE(fs::exists(live_hold));
  // The lock is this test's: the holder named is this process, not the one
  // the hold's name carries.
  const std::string by_holder = " is being written by another run of the program (process " + std::to_string(::getpid()) + ")";
  EXPECT_EQ(being_written_elsewhere(video), video.string() + by_holder);
  EXPECT_EQ(write_error_text(video, write_whole_file(video, "refused").error()), video.string() + by_holder);
  EXPECT_EQ(being_written_elsewhere(other), std::nullopt);
  // This run's own temporaries are locked too, for as long as they are its.
  {
    Expected<Replacement, WriteFailure> own = Replacement::begin(other);
    ASSERT_TRUE(own.ok());
    ASSERT_TRUE(own.value().close().ok());
    const int probe = ::open(own.value().temporary().c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "closed for the encoder, still locked";
    ::close(probe);
  }
  ::close(lock);
  ::close(folder_lock);
  ::close(hold_lock);
  EXPECT_EQ(being_written_elsewhere(video), std::nullopt);
  remove_stale_temporaries_in(dir_);
  EXPECT_FALSE(fs::exists(live));
  EXPECT_FALSE(fs::exists(live_folder));
  EXPECT_FALSE(fs::exists(live_hold));
}

// A folder replaced whole never takes a name its writer did not put there
// with it: one the user added is refused by name, at the start and again at
// the commit, and stays with the folder.
TEST_F(WriteWholeFile, ReplacementKeepsWhatItDidNotWrite) {
  // The writer's check of the folder it replaces, standing in for a frames
  // recording's: its list and its frames, nothing else.
  const StrangerCheck frames_only = [](int folder) -> std::optional<std::string> {
    DIR* dir = open_listing(folder);
    if (dir == nullptr) return std::string(".");
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == ".." || name == "frames.txt" || name.starts_with("f0")) continue;
      found = std::string(name);
      break;
    }
    ::closedir(dir);
    return found;
  };
  const fs::path frames = dir_ / "v_frames";
  fs::create_directories(frames);
  std::ofstream(frames / "f000001.png") << "earlier";
  std::ofstream(frames / "frames.txt") << "list";
  struct Case {
    const char* name;
    bool folder;
  };
  const Case strangers[] = {{"keep.txt", false}, {"f000002.png", true}};
  for (const Case& c : strangers) {
    SCOPED_TRACE(c.name);
    // Before the recording: refused at once.
    if (c.folder) fs::create_directories(frames / c.name);
    else std::ofstream(frames / c.name) << "the user's";
    Expected<Replacement, WriteFailure> refused = Replacement::begin(frames, Replacement::Kind::Folder, frames_only);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().stranger, c.name);
    EXPECT_EQ(write_error_text(frames, refused.error()),
              "could not write " + frames.string() + ": it holds " + c.name + ", which this program did not write there");
    fs::remove_all(frames / c.name);
    // During it: refused at the commit, by the set as by the folder alone.
    Expected<Replacement, WriteFailure> begun = Replacement::begin(frames, Replacement::Kind::Folder, frames_only);
    ASSERT_TRUE(begun.ok());
    if (c.folder) fs::create_directories(frames / c.name);
    else std::ofstream(frames / c.name) << "the user's";
    ReplacementSet set;
    set.members.push_back(std::move(begun).value());
    ASSERT_TRUE(set.refused().has_value());
    EXPECT_EQ(set.refused()->failure.stranger, c.name);
    Expected<Ok, ReplacementSet::Failure> committed = set.commit();
    ASSERT_FALSE(committed.ok());
    EXPECT_EQ(committed.error().failure.stranger, c.name);
    EXPECT_TRUE(fs::exists(frames / c.name));
    EXPECT_EQ(testing::read_text(frames / "f000001.png"), "earlier");
    fs::remove_all(frames / c.name);
  }
  EXPECT_EQ(entries(), 1u) << "no temporary is left";
  Expected<Replacement, WriteFailure> fine = Replacement::begin(frames, Replacement::Kind::Folder, frames_only);
  ASSERT_TRUE(fine.ok());
  ASSERT_TRUE(fine.value().commit().ok());
}

// A folder the program would replace (a frames folder) that another user
// owns, or that others can write to, is refused as a lesson's folder is:
// before the work, and again at the commit when it became so meanwhile;
// its frames stay.
TEST_F(WriteWholeFile, FoldersReplacedAreTheUsersOwn) {
  const fs::path frames = dir_ / "v_frames";
  struct Row {
    const char* name;
    std::function<void()> spoil;
    std::string reason;
  };
  std::vector<Row> rows = {{"open to others", [&] { ::chmod(frames.c_str(), 0777); }, "other users can write to it"}};
  if (::geteuid() == 0)
    rows.push_back({"another user's", [&] { (void)::chown(frames.c_str(), 65534, 65534); }, "it belongs to another user"});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(frames);
    fs::create_directories(frames);
    ::chmod(frames.c_str(), 0755);
    std::ofstream(frames / "f000001.png") << "earlier";
    row.spoil();
    Expected<Replacement, WriteFailure> refused = Replacement::begin(frames, Replacement::Kind::Folder);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(write_error_text(frames, refused.error()), "could not write " + frames.string() + ": " + row.reason);
    fs::remove_all(frames);
    fs::create_directories(frames);
    ::chmod(frames.c_str(), 0755);
    std::ofstream(frames / "f000001.png") << "earlier";
    Expected<Replacement, WriteFailure> begun = Replacement::begin(frames, Replacement::Kind::Folder);
    ASSERT_TRUE(begun.ok());
    std::ofstream(begun.value().temporary() / "f000001.png") << "new";
    row.spoil();
    ReplacementSet set;
    set.members.push_back(std::move(begun).value());
    const Expected<Ok, ReplacementSet::Failure> committed = set.commit();
    ASSERT_FALSE(committed.ok());
    EXPECT_EQ(committed.error().failure.unfit, row.reason);
    EXPECT_EQ(testing::read_text(frames / "f000001.png"), "earlier");
    EXPECT_EQ(entries(), 1u) << "no temporary is left";
  }
}

// The folders the program makes and then writes into: a link (to a folder
// of the user's), a file, another user's folder and one others can write to
// are refused with the reason; the user's own folder is fit.
TEST_F(WriteWholeFile, FoldersWrittenIntoAreTheUsersOwn) {
  fs::create_directories(dir_ / "own");
  fs::create_directories(dir_ / "elsewhere");
  fs::create_symlink("elsewhere", dir_ / "linked");
  std::ofstream(dir_ / "file") << "x";
  fs::create_directories(dir_ / "open");
  ASSERT_EQ(::chmod((dir_ / "open").c_str(), 0777), 0);
  struct Case {
    const char* name;
    std::optional<std::string> reason;
  };
  std::vector<Case> cases = {{"own", std::nullopt},
                             {"linked", "it is a symbolic link"},
                             {"file", os_error_text(ENOTDIR)},
                             {"open", "other users can write to it"},
                             {"missing", os_error_text(ENOENT)}};
  if (::geteuid() == 0) {
    fs::create_directories(dir_ / "theirs");
    ASSERT_EQ(::chown((dir_ / "theirs").c_str(), 65534, 65534), 0);
    cases.push_back({"theirs", "it belongs to another user"});
  }
  for (const Case& c : cases) EXPECT_EQ(folder_not_safe(dir_ / c.name), c.reason) << c.name;
}

// Under a file-size limit a write past it fails as any failed write
// ("File too large") and leaves no temporary, instead of SIGXFSZ ending
// the program without a word.
TEST_F(WriteWholeFile, FileSizeLimitIsAFailedWrite) {
  const fs::path path = dir_ / "shot.png";
  const pid_t child = ::fork();
  if (child == 0) {
    end_it_all_with_the_program();
    const struct rlimit limit {500, 500};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    const Expected<Ok, WriteFailure> written = write_whole_file(path, std::string(2000, 'p'));
    if (written.ok()) ::_exit(4);
    const bool words = write_error_text(path, written.error()) == "could not write " + path.string() + ": " + os_error_text(EFBIG);
    ::_exit(words ? 0 : 5);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(entries(), 0u);
}

} // namespace
} // namespace zu::desktop::process
