//===- replacement_set_test.cpp - Sets that survive a kill, and the clean-up --===//
//
// A set of files and a folder replaced together, and a single file, killed
// at every write, fsync and rename of their commit (with and without a file
// system that exchanges two names in one step): after the next run's start
// in the folder the names hold one whole set, the earlier or the new, no
// temporary is left and the user's own file is untouched. A switched set
// whose new members cannot all be found comes back as the earlier one; a
// name that holds the user's node is never moved; what a live run's journal
// names is kept. The clean-up removes what killed runs left by its exact
// shape, and nothing else.
#include "process/replacement_set.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>

#include "process/file_calls.h"
#include "process/temporaries.h"
#include "process/write_file.h"
#include "support/killed_at_every_step.h"
#include "support/process_util.h"

namespace zu::desktop::process {
namespace {

namespace fs = std::filesystem;

using Tree = testing::FileTree;

Tree tree_of(const fs::path& folder) { return testing::file_tree(folder); }

void plant(const fs::path& folder, const Tree& tree) {
  for (const auto& [name, text] : tree) {
    if (text == "(folder)") fs::create_directories(folder / name);
    else std::ofstream(folder / name) << text;
  }
}

// The earlier set (a video, subtitles, a chapter list and a frames folder)
// and the new one (no chapter list, a narration script), with the user's
// own file beside them.
const Tree kUsers{{"notes.txt", "the user's notes"}};
const Tree kEarlier{{"v.mp4", "earlier video"},         {"v.srt", "earlier subtitles"},
                    {"v.chapters.txt", "earlier chapters"}, {"v_frames", "(folder)"},
                    {"v_frames/f000001.png", "earlier frame"}, {"v_frames/frames.txt", "earlier list"}};
const Tree kNew{{"v.mp4", "new video"},
                {"v.srt", "new subtitles"},
                {"v.narration.txt", "new script"},
                {"v_frames", "(folder)"},
                {"v_frames/f000001.png", "new frame"},
                {"v_frames/frames.txt", "new list"}};

Tree with_users(Tree tree) {
  tree.insert(kUsers.begin(), kUsers.end());
  return tree;
}

// The new set, written and committed; whether the commit succeeded.
bool commit_the_new_set(const fs::path& dir) {
  ReplacementSet set;
  for (const char* name : {"v.mp4", "v.srt", "v.narration.txt"}) {
    Expected<Replacement, WriteFailure> file = Replacement::begin(dir / name);
    if (!file.ok() || !file.value().write(kNew.at(name)).ok()) return false;
    set.members.push_back(std::move(file).value());
  }
  Expected<Replacement, WriteFailure> frames = Replacement::begin(dir / "v_frames", Replacement::Kind::Folder);
  if (!frames.ok()) return false;
  for (const char* name : {"f000001.png", "frames.txt"})
    if (!write_whole_file(frames.value().temporary() / name, kNew.at(std::string("v_frames/") + name)).ok()) return false;
  set.members.push_back(std::move(frames).value());
  for (const char* name : {"v.chapters.txt", "v.vtt"}) set.removed.push_back(dir / name);
  return set.commit().ok();
}

class ReplacementSetKilled : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::fresh_folder("zu-set-killed"); }
  void TearDown() override { fs::remove_all(dir_); }

  void start_over() {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    plant(dir_, with_users(kEarlier));
  }

  fs::path dir_;
};

// [SECTION] Killed at every step

// Whatever step the kill comes at, the next start of work in the folder
// leaves the earlier set or the new one, whole, and nothing hidden; the kills
// before the journal's switch leave the earlier set, those after it the new.
TEST_F(ReplacementSetKilled, ASetIsWholeAfterAKillAtAnyStep) {
  for (const testing::Exchange exchange : {testing::Exchange::Supported, testing::Exchange::Refused}) {
    SCOPED_TRACE(exchange == testing::Exchange::Supported ? "with exchange" : "without exchange");
    std::set<std::string> seen;
    start_over();
    const int steps = testing::kill_at_every_step(
        [&] { return commit_the_new_set(dir_); },
        [&](int step, bool killed) {
          SCOPED_TRACE("killed at step " + std::to_string(step));
          remove_stale_temporaries_in(dir_);
          const Tree left = tree_of(dir_);
          testing::note_whole_set(left, {{"earlier", with_users(kEarlier)}, {"new", with_users(kNew)}}, seen);
          if (!killed) EXPECT_EQ(left, with_users(kNew));
          start_over();
        },
        exchange);
    EXPECT_GT(steps, 10) << "every write, sync and rename of the commit is a step";
    EXPECT_EQ(seen, (std::set<std::string>{"earlier", "new"}));
  }
}

// A single file (a course's summary): the earlier bytes or the new ones,
// never a part, and no temporary.
TEST_F(ReplacementSetKilled, AFileIsOldOrNewAfterAKillAtAnyStep) {
  const fs::path summary = dir_ / "course.json";
  std::set<std::string> seen;
  std::ofstream(summary) << "{\"ok\": false}\n";
  const std::string fresh = "{\"ok\": true, \"lessons\": [" + std::string(100000, ' ') + "]}\n";
  const int steps = testing::kill_at_every_step([&] { return write_whole_file(summary, fresh).ok(); },
                                                [&](int, bool) {
                                                  remove_stale_temporaries(summary);
                                                  const Tree left = tree_of(dir_);
                                                  ASSERT_EQ(left.size(), 1u) << "no temporary is left";
                                                  seen.insert(left.at("course.json") == fresh ? "new" : left.at("course.json"));
                                                  std::ofstream(summary) << "{\"ok\": false}\n";
                                                });
  EXPECT_GE(steps, 3);  // the write, its sync, the rename
  EXPECT_EQ(seen, (std::set<std::string>{"{\"ok\": false}\n", "new"}));
}

// Killed after its switch, a set whose new member was lost since (the
// frames folder's temporary removed by hand) cannot be finished: the next
// run puts the earlier set back whole. A name that holds a node of neither
// set (the user's, put there since) is never moved: the rest comes back
// around it.
TEST_F(ReplacementSetKilled, ASwitchedSetThatCannotBeFinishedIsUndone) {
  int tried = 0;
  start_over();
  testing::kill_at_every_step(
      [&] { return commit_the_new_set(dir_); },
      [&](int, bool killed) {
        // Only the states after the switch with a member still to place.
        bool switched = false;
        fs::path waiting;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
          const std::string name = entry.path().filename().string();
          switched = switched || name.ends_with(".journal");
          if (name.starts_with(".v_frames.zutmp-") && entry.is_directory() &&
              fs::exists(entry.path() / "frames.txt") && testing::read_text(entry.path() / "frames.txt") == "new list")
            waiting = entry.path();
        }
        if (killed && switched && !waiting.empty()) {
          ++tried;
          fs::remove_all(waiting);
          remove_stale_temporaries_in(dir_);
          EXPECT_EQ(tree_of(dir_), with_users(kEarlier));
        }
        start_over();
      });
  EXPECT_GT(tried, 0) << "some kill left the frames folder unplaced after the switch";

  tried = 0;
  testing::kill_at_every_step(
      [&] { return commit_the_new_set(dir_); },
      [&](int, bool killed) {
        bool switched = false;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
          switched = switched || entry.path().filename().string().ends_with(".journal");
        if (killed && switched && testing::read_text(dir_ / "v.srt") == "earlier subtitles") {
          ++tried;
          fs::remove(dir_ / "v.srt");
          std::ofstream(dir_ / "v.srt") << "the user's own subtitles";
          remove_stale_temporaries_in(dir_);
          Tree expected = with_users(kEarlier);
          expected["v.srt"] = "the user's own subtitles";
          EXPECT_EQ(tree_of(dir_), expected);
        }
        start_over();
      });
  EXPECT_GT(tried, 0) << "some kill left the subtitles unplaced after the switch";
}

// What a user does to a file of the new set that a kill left at its name,
// before the next run: edits it, deletes it, or puts a link in its place.
enum class UserAct { Edit, Delete, Link };
constexpr UserAct kUserActs[] = {UserAct::Edit, UserAct::Delete, UserAct::Link};
const char* act_name(UserAct act) { return act == UserAct::Edit ? "edit" : act == UserAct::Delete ? "delete" : "link"; }

void act_on(const fs::path& name, UserAct act) {
  switch (act) {
    case UserAct::Edit:
      if (fs::is_directory(fs::symlink_status(name))) std::ofstream(name / "users.txt") << "the user's edit";
      else std::ofstream(name, std::ios::app) << " and the user's edit";
      break;
    case UserAct::Delete: fs::remove_all(name); break;
    case UserAct::Link:
      fs::remove_all(name);
      fs::create_symlink("notes.txt", name);
      break;
  }
}

// The whole sweep (every kill step, every member, every act) with
// ZU_WHOLE_SWEEP set (whole_sweep.sh beside this file); otherwise a seeded
// sample of one member and act a step.
bool whole_sweep() { return std::getenv("ZU_WHOLE_SWEEP") != nullptr; }

// A kill at every step of the commit, then the user's edit, deletion or
// link at each file of the new set the kill left at its name, then the
// next run's start of work in the folder: the earlier set comes back
// whole; where an earlier file cannot take its name again (the user's
// file is there now) every earlier file is kept, the journal with them,
// and the loss is named; a set-aside file is never removed while a journal
// names it, and once the user's file goes, the next run puts the earlier
// set back whole.
TEST_F(ReplacementSetKilled, TheEarlierSetComesBackWhateverTheUserDidSince) {
  const std::vector<std::string> members{"v.mp4", "v.srt", "v.narration.txt", "v_frames"};
  std::mt19937 pick(156);
  int acted = 0, kept_with_a_loss = 0, kills = 0;
  for (const testing::Exchange exchange : {testing::Exchange::Supported, testing::Exchange::Refused}) {
    SCOPED_TRACE(exchange == testing::Exchange::Supported ? "with exchange" : "without exchange");
    for (int step = 1; step < 400; ++step) {
      std::vector<std::pair<std::string, UserAct>> combos;
      for (const std::string& member : members)
        for (const UserAct act : kUserActs) combos.push_back({member, act});
      if (!whole_sweep()) combos = {combos[pick() % combos.size()]};
      bool finished = false;
      for (const auto& combo : combos) {
        const std::string& member = combo.first;
        const UserAct act = combo.second;
        SCOPED_TRACE("killed at step " + std::to_string(step) + ", then " + act_name(act) + " " + member);
        start_over();
        const testing::KilledRun run = testing::run_killed_at(step, [&] { return commit_the_new_set(dir_); }, exchange);
        if (!run.killed) {
          finished = true;
          break;
        }
        ++kills;
        // Only a new file the kill left at its name while the set's journal
        // still stands is the user's to touch (once the journal is gone the
        // new set is the set, and the earlier one goes).
        const Tree left = tree_of(dir_);
        const std::string probe = member == "v_frames" ? "v_frames/frames.txt" : member;
        bool switched = false;
        for (const auto& [name, text] : left) switched = switched || name.ends_with(".journal");
        if (!switched || !left.contains(probe) || left.at(probe) != kNew.at(probe) || fs::is_symlink(dir_ / member))
          continue;
        ++acted;
        act_on(dir_ / member, act);
        Tree users_node;  // what the user left at the name
        for (const auto& [name, text] : tree_of(dir_))
          if (name == member || name.starts_with(member + "/")) users_node[name] = text;

        ::testing::internal::CaptureStderr();
        const Expected<FolderHandle, int> folder = FolderHandle::open(dir_);
        ASSERT_TRUE(folder.ok());
        const std::vector<std::string> losses = settle_interrupted_sets(folder.value());
        remove_stale_temporaries_in(dir_);
        const std::string said = ::testing::internal::GetCapturedStderr();
        const Tree after = tree_of(dir_);

        // Every earlier file is somewhere in the folder, whole.
        for (const auto& [name, text] : kEarlier) {
          if (text == "(folder)") continue;
          bool found = false;
          for (const auto& [there, held] : after)
            found = found || (held == text && (there == name || there.find(".zutmp-") != std::string::npos));
          EXPECT_TRUE(found) << "the earlier " << name << " is gone";
        }
        // What is seen: the earlier set, the user's own file, and what the
        // user left at the name.
        Tree seen;
        for (const auto& [name, text] : after)
          if (name.find(".zutmp-") == std::string::npos) seen[name] = text;
        Tree expected = with_users(kEarlier);
        const bool earlier_one = kEarlier.contains(member);
        if (act != UserAct::Delete || !earlier_one) {
          std::erase_if(expected, [&](const auto& e) { return e.first == member || e.first.starts_with(member + "/"); });
          expected.insert(users_node.begin(), users_node.end());
        }
        EXPECT_EQ(seen, expected);
        if (act != UserAct::Delete && earlier_one) {
          // Kept with its journal, and said.
          ++kept_with_a_loss;
          ASSERT_EQ(losses.size(), 1u);
          EXPECT_TRUE(losses[0].starts_with((dir_ / member).string() + ": the earlier file, set aside by a run killed "
                                                                      "while replacing it, could not be put back (")) << losses[0];
          EXPECT_NE(said.find(losses[0]), std::string::npos);
          bool journal = false;
          for (const auto& [name, text] : after) journal = journal || name.ends_with(".journal");
          EXPECT_TRUE(journal) << "the journal stays with what it names";
          // Once the user's file goes, the earlier set is whole again.
          fs::remove_all(dir_ / member);
          remove_stale_temporaries_in(dir_);
          EXPECT_EQ(tree_of(dir_), with_users(kEarlier));
        } else {
          EXPECT_TRUE(losses.empty()) << ::testing::PrintToString(losses);
          EXPECT_EQ(after, seen) << "nothing hidden is left";
        }
      }
      if (finished) break;
    }
  }
  if (whole_sweep())
    std::printf("kills: %d, user acts after them: %d, earlier files kept with a loss named: %d\n", kills, acted,
                kept_with_a_loss);
  EXPECT_GT(acted, whole_sweep() ? 60 : 8) << "kills left new files at their names to act on: " << acted << " of " << kills;
  EXPECT_GT(kept_with_a_loss, 0);
}

// [SECTION] The only copy

// A re-recording (a video and its three side files) killed as it went to
// put its subtitles in place: its journal switched, the new video at
// v.mp4, the earlier one set aside (with or without a file system that
// exchanges two names). Then the user removes the new subtitles'
// temporary, and removes or renames the earlier video set aside, or edits
// the new v.mp4 instead. Neither set can be whole again: the next run in
// the folder (a state report written there) removes nothing, keeps the
// journal with every file of both sets, and names the earlier video lost
// on standard error, the run itself going on. The new video, the only copy
// of a video there is, stays at its name.
const Tree kEarlierTake{{"v.mp4", "earlier video"},
                        {"v.srt", "earlier subtitles"},
                        {"v.vtt", "earlier web subtitles"},
                        {"v.narration.txt", "earlier script"}};
const Tree kNewTake{{"v.mp4", "new video, longer than the earlier one"},
                    {"v.srt", "new subtitles"},
                    {"v.vtt", "new web subtitles"},
                    {"v.narration.txt", "new script"}};

namespace only_copy {

inline testing::Exchange& exchange() {
  static testing::Exchange answer = testing::Exchange::Supported;
  return answer;
}

// Killed as the subtitles' name is first touched by the commit.
int rename(int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
  if (flags == RENAME_EXCHANGE && exchange() == testing::Exchange::Refused) {
    errno = EINVAL;
    return -1;
  }
  if (std::string_view(from) == "v.srt" || std::string_view(to) == "v.srt") ::kill(::getpid(), SIGKILL);
  return ::renameat2(from_folder, from, to_folder, to, flags);
}

constexpr FileCalls kKilledAtTheSubtitles{::write, ::fsync, rename};

} // namespace only_copy

bool commit_the_new_take(const fs::path& dir) {
  ReplacementSet set;
  // In the order a recording puts them: the video first.
  for (const char* name : {"v.mp4", "v.srt", "v.vtt", "v.narration.txt"}) {
    Expected<Replacement, WriteFailure> file = Replacement::begin(dir / name);
    if (!file.ok() || !file.value().write(kNewTake.at(name)).ok()) return false;
    set.members.push_back(std::move(file).value());
  }
  return set.commit().ok();
}

TEST_F(ReplacementSetKilled, RecoveryNeverRemovesTheOnlyCopy) {
  enum class Act { DeleteTheEarlier, RenameTheEarlier, EditTheNew };
  const struct {
    const char* name;
    Act act;
  } acts[] = {{"the earlier video set aside deleted", Act::DeleteTheEarlier},
              {"the earlier video set aside renamed", Act::RenameTheEarlier},
              {"the new v.mp4 edited", Act::EditTheNew}};
  int takes = 0;
  for (const testing::Exchange exchange : {testing::Exchange::Supported, testing::Exchange::Refused}) {
    for (const auto& act : acts) {
      SCOPED_TRACE(std::string(exchange == testing::Exchange::Supported ? "with exchange, " : "without exchange, ") +
                   act.name);
      // A folder of its own each time: a loss is said once a run.
      const fs::path dir = dir_ / ("take" + std::to_string(++takes));
      fs::create_directories(dir);
      plant(dir, kEarlierTake);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        only_copy::exchange() = exchange;
        use_file_calls(&only_copy::kKilledAtTheSubtitles);
        ::_exit(commit_the_new_take(dir) ? 0 : 3);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed at the subtitles";
      // The state the kill left: the journal in place, the new video at
      // its name, the earlier one set aside.
      fs::path journal, earlier_aside, new_subtitles;
      for (const auto& [name, text] : tree_of(dir)) {
        if (name.ends_with(".journal")) journal = dir / name;
        if (name.starts_with(".v.mp4.zutmp-") && text == kEarlierTake.at("v.mp4")) earlier_aside = dir / name;
        if (name.starts_with(".v.srt.zutmp-") && text == kNewTake.at("v.srt")) new_subtitles = dir / name;
      }
      ASSERT_FALSE(journal.empty());
      ASSERT_FALSE(earlier_aside.empty());
      ASSERT_FALSE(new_subtitles.empty());
      ASSERT_EQ(testing::read_text(dir / "v.mp4"), kNewTake.at("v.mp4"));
      ASSERT_EQ(testing::read_text(dir / "v.srt"), kEarlierTake.at("v.srt"));

      fs::remove(new_subtitles);
      switch (act.act) {
        case Act::DeleteTheEarlier: fs::remove(earlier_aside); break;
        case Act::RenameTheEarlier: fs::rename(earlier_aside, dir / "old-video.mp4"); break;
        case Act::EditTheNew: std::ofstream(dir / "v.mp4", std::ios::app) << " and the user's edit"; break;
      }
      const Tree before = tree_of(dir);

      // The next run in the folder: a state report written there.
      ::testing::internal::CaptureStderr();
      const Expected<Ok, WriteFailure> written = write_whole_file(dir / "other.json", "{}\n");
      const std::string said = ::testing::internal::GetCapturedStderr();
      ASSERT_TRUE(written.ok());
      Tree after = tree_of(dir);
      EXPECT_EQ(after.at("other.json"), "{}\n");
      after.erase("other.json");
      EXPECT_EQ(after, before) << "nothing moved or removed";
      EXPECT_TRUE(fs::exists(journal)) << "the journal stays with what it names";
      const std::string video = (dir / "v.mp4").string();
      const std::string loss =
          act.act == Act::EditTheNew
              ? video + ": the earlier file, set aside by a run killed while replacing it, could not be put back (" +
                    video + " holds another file now); it is kept as "
              : video + ": the earlier file, set aside by a run killed while replacing it, is lost: it is no longer "
                        "where that run left it; every file of that run is kept as it is\n";
      EXPECT_NE(said.find(loss), std::string::npos) << said;

      // And the next: still nothing goes.
      remove_stale_temporaries_in(dir);
      Tree again = tree_of(dir);
      again.erase("other.json");
      EXPECT_EQ(again, before);
    }
  }
}

// A run that is still switching its set (stopped at a rename after the
// switch) keeps its journal and everything it names, whatever another run
// cleans up meanwhile; once it goes on, its set is whole.
TEST_F(ReplacementSetKilled, ALiveRunsSetIsLeftToIt) {
  start_over();
  int go[2], stopped[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(stopped), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    static int in = go[0], out = stopped[1];
    static int renames = 0;
    // The second rename: the first member, right after the switch.
    static constexpr FileCalls kStopping{
        ::write, ::fsync, [](int from_folder, const char* from, int to_folder, const char* to, unsigned flags) {
          if (++renames == 2) {
            char byte = 's';
            (void)::write(out, &byte, 1);
            (void)::read(in, &byte, 1);
          }
          return ::renameat2(from_folder, from, to_folder, to, flags);
        }};
    use_file_calls(&kStopping);
    ::_exit(commit_the_new_set(dir_) ? 0 : 1);
  }
  char byte = 0;
  ASSERT_EQ(::read(stopped[0], &byte, 1), 1);
  const Tree during = tree_of(dir_);
  remove_stale_temporaries_in(dir_);
  EXPECT_EQ(tree_of(dir_), during) << "nothing a live run's journal names goes";
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(tree_of(dir_), with_users(kNew));
  for (const int fd : {go[0], go[1], stopped[0], stopped[1]}) ::close(fd);
}

// [SECTION] The clean-up by exact shape

// A process id nothing runs under.
pid_t gone_process() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// What a killed run left is removed only where its name shows the program
// made it (its check holds), its kind of node is what the program makes
// and it is this user's: a file named like a journal or a draft by hand
// (the user's notes), one of the program's names whose content is no
// journal, a foreign folder named like a hold, a hold with content, a work
// folder others may enter, a name with capital hex digits, a link, a live
// run's temporary and another user's stay.
TEST_F(ReplacementSetKilled, TheCleanUpRemovesOnlyWhatTheProgramMade) {
  const pid_t dead = gone_process();
  const auto made = [&](std::string_view name, MadeKind kind) { return made_name_for(name, kind, dead); };
  struct Row {
    std::string name;
    enum class Node { File, Empty, Folder, PrivateFolder, Link, Locked, Draft } node;
    bool removed;
  };
  std::vector<Row> rows = {
      {made("v.mp4", MadeKind::Temporary), Row::Node::File, true},
      {made("v_frames", MadeKind::Temporary), Row::Node::Folder, true},
      {made("l", MadeKind::Hold), Row::Node::Empty, true},
      {made("c", MadeKind::SharedHold), Row::Node::Empty, true},
      {made("v.mp4", MadeKind::JournalDraft), Row::Node::Empty, true},
      {made("w.mp4", MadeKind::JournalDraft), Row::Node::Draft, true},
      {made("grabs", MadeKind::WorkFolder), Row::Node::PrivateFolder, true},
      // The user's files, named as the program names its own.
      {".notes.zutmp-999992-0123456789abcdef.journal", Row::Node::File, false},
      {".notes.zutmp-999992-0123456789abcdef.draft", Row::Node::File, false},
      {".notes.zutmp-999992-0123456789abcdef", Row::Node::File, false},
      {".l.zutmp-999992-0123456789abcdef.hold", Row::Node::Empty, false},
      {".v.mp4.zutmp-" + std::to_string(dead) + "-0123456789abcdef.mp4", Row::Node::File, false},
      // The program's names with what the program never puts there.
      {made("u.mp4", MadeKind::JournalDraft), Row::Node::File, false},
      {made("u.mp4", MadeKind::Journal), Row::Node::File, false},
      {made("manning", MadeKind::Hold), Row::Node::Folder, false},
      {made("m", MadeKind::Hold), Row::Node::File, false},
      {made("grab", MadeKind::WorkFolder), Row::Node::Folder, false},
      {made("w.mp4", MadeKind::Temporary), Row::Node::Link, false},
      {made("x.mp4", MadeKind::Temporary), Row::Node::Locked, false},
      {made_name_for("y.mp4", MadeKind::Temporary, ::getppid()), Row::Node::File, false},
  };
  // Capital hex digits (a name whose digits hold a letter), and the mark
  // without the dot before the name.
  std::string capital;
  for (bool letter = false; !letter;) {
    capital = made("v.mp4", MadeKind::Temporary);
    const std::size_t digits = capital.rfind('-') + 1;
    for (std::size_t i = digits; i < digits + 16; ++i) {
      letter = letter || std::isalpha(static_cast<unsigned char>(capital[i])) != 0;
      capital[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[i])));
    }
  }
  rows.push_back({capital, Row::Node::File, false});
  rows.push_back({made("v.mp4", MadeKind::Temporary).substr(1), Row::Node::File, false});
  std::vector<int> locks;
  for (const Row& row : rows) {
    const fs::path path = dir_ / row.name;
    switch (row.node) {
      case Row::Node::File: std::ofstream(path) << "my notes"; break;
      case Row::Node::Empty: std::ofstream{path}; break;
      case Row::Node::Draft: std::ofstream(path) << "zumira set journal 1\n76"; break;
      case Row::Node::Folder:
        fs::create_directories(path);
        std::ofstream(path / "kept.txt") << "the user's";
        ::chmod(path.c_str(), 0755);
        break;
      case Row::Node::PrivateFolder:
        fs::create_directories(path);
        ::chmod(path.c_str(), 0700);
        break;
      case Row::Node::Link: fs::create_symlink(dir_ / "nowhere", path); break;
      case Row::Node::Locked: {
        std::ofstream(path) << "live";
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        locks.push_back(fd);
        break;
      }
    }
  }
  if (::geteuid() == 0) {
    const fs::path theirs = dir_ / made("z.mp4", MadeKind::Temporary);
    std::ofstream(theirs) << "my notes";
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    rows.push_back({theirs.filename().string(), Row::Node::File, false});
  }
  remove_stale_temporaries_in(dir_);
  for (const Row& row : rows) {
    EXPECT_EQ(!fs::exists(fs::symlink_status(dir_ / row.name)), row.removed) << row.name;
    if (!row.removed && row.node == Row::Node::File) EXPECT_EQ(testing::read_text(dir_ / row.name), "my notes") << row.name;
    if (!row.removed && row.node == Row::Node::Folder) EXPECT_TRUE(fs::exists(dir_ / row.name / "kept.txt")) << row.name;
  }
  for (const int fd : locks) ::close(fd);
}

// A name passes its check only as the program made it, for what it made it:
// a temporary of a name ending in ".hold" is a temporary, a hold a hold; a
// draft and the journal it is switched to are both the journal's; a digit
// changed anywhere, or another maker, fails.
TEST(MadeNames, ANameShowsWhatMadeIt) {
  for (const MadeKind kind : {MadeKind::Temporary, MadeKind::Hold, MadeKind::SharedHold, MadeKind::JournalDraft,
                              MadeKind::Journal, MadeKind::WorkFolder}) {
    for (const char* name : {"v.mp4", "x.hold", "course.json", "notes", "y.journal"}) {
      const std::string made = made_name_for(name, kind, 4242);
      SCOPED_TRACE(made);
      const std::optional<MadeName> read = made_name(made);
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(read->kind, kind);
      EXPECT_EQ(read->pid, 4242);
      EXPECT_EQ(read->prefix, temporary_prefix(name));
      const std::size_t digits = made.rfind('-') + 1;
      for (std::size_t i = digits; i < digits + 16; ++i) {
        std::string changed = made;
        changed[i] = changed[i] == 'a' ? 'b' : 'a';
        EXPECT_FALSE(made_name(changed).has_value()) << changed;
      }
      std::string other_maker = made;
      other_maker.replace(made.find("4242"), 4, "4243");
      EXPECT_FALSE(made_name(other_maker).has_value());
    }
  }
  const std::string draft = made_name_for("v.mp4", MadeKind::JournalDraft, 7);
  EXPECT_EQ(made_name(switched_name(draft))->kind, MadeKind::Journal);
}

} // namespace
} // namespace zu::desktop::process
