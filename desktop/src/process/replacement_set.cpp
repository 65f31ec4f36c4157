//===- replacement_set.cpp - Files replaced together, through a journal ---===//

#include "process/replacement_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "process/file_calls.h"
#include "process/handed_text.h"
#include "process/os_text.h"
#include "process/output_lines.h"
#include "process/program_end.h"
#include "process/run_holds.h"
#include "process/temporaries.h"

namespace zu::desktop::process {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournalHeading = "zumira set journal 1";
constexpr std::string_view kJournalEnd = "end";
// A journal names a handful of members; one larger than this is no journal.
constexpr std::size_t kJournalBytes = std::size_t{1} << 20;

// A node as a journal knows it: its device and inode, and what a node made
// later at a freed inode would not share (its size, its last change of
// content and its birth, where the file system keeps one). A rename changes
// none of these.
struct NodeMark {
  unsigned long long device = 0, inode = 0, size = 0, modified = 0, born = 0;
  bool operator==(const NodeMark&) const = default;
};

std::optional<NodeMark> mark_at(int folder, const char* name) {
  struct statx info {};
  if (::statx(folder, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return std::nullopt;
  const auto nanoseconds = [](const struct statx_timestamp& t) {
    return static_cast<unsigned long long>(t.tv_sec) * 1000000000ull + t.tv_nsec;
  };
  NodeMark mark;
  mark.device = (static_cast<unsigned long long>(info.stx_dev_major) << 32) | info.stx_dev_minor;
  mark.inode = info.stx_ino;
  // A folder's size follows its entries, which nothing of the set changes.
  mark.size = info.stx_size;
  mark.modified = nanoseconds(info.stx_mtime);
  mark.born = (info.stx_mask & STATX_BTIME) != 0 ? nanoseconds(info.stx_btime) : 0;
  return mark;
}

// One name of the set: where its new node waits (none: the name is
// removed), where the earlier node steps aside, and both nodes by mark.
struct Entry {
  std::string target;
  std::string made;
  std::string aside;
  std::optional<NodeMark> made_node, old_node;
};

std::string mark_text(const std::optional<NodeMark>& node) {
  if (!node) return "-";
  return std::to_string(node->device) + ":" + std::to_string(node->inode) + ":" + std::to_string(node->size) + ":" +
         std::to_string(node->modified) + ":" + std::to_string(node->born);
}

std::optional<std::optional<NodeMark>> mark_from(std::string_view text) {
  if (text == "-") return std::optional<NodeMark>();
  const std::vector<std::string_view> parts = split_at(text, ':');
  if (parts.size() != 5) return std::nullopt;
  unsigned long long fields[5];
  for (std::size_t i = 0; i < 5; ++i) {
    const std::optional<unsigned long long> field = whole_number(parts[i]);
    if (!field) return std::nullopt;
    fields[i] = *field;
  }
  return std::optional<NodeMark>(NodeMark{fields[0], fields[1], fields[2], fields[3], fields[4]});
}

// "{heading}\n", a line a name: "{target} {made or -} {aside} {made node}
// {earlier node}" (names as the hex of their bytes), then "end\n": a
// journal cut short has no end and is no journal.
std::string journal_text(const std::vector<Entry>& entries) {
  std::string text = std::string(kJournalHeading) + "\n";
  for (const Entry& entry : entries) {
    text += hex_of(entry.target) + " " + (entry.made.empty() ? std::string("-") : hex_of(entry.made)) + " " +
            hex_of(entry.aside) + " " + mark_text(entry.made_node) + " " + mark_text(entry.old_node) + "\n";
  }
  return text + std::string(kJournalEnd) + "\n";
}

std::optional<std::vector<Entry>> journal_entries(std::string_view text) {
  std::vector<std::string_view> lines = split_at(text, '\n');
  if (lines.size() < 3 || lines.front() != kJournalHeading || !lines.back().empty() || lines[lines.size() - 2] != kJournalEnd)
    return std::nullopt;
  std::vector<Entry> entries;
  for (std::size_t i = 1; i + 2 < lines.size(); ++i) {
    const std::vector<std::string_view> fields = split_at(lines[i], ' ');
    if (fields.size() != 5) return std::nullopt;
    Entry entry;
    const std::optional<std::string> target = bytes_of(fields[0]), aside = bytes_of(fields[2]);
    const std::optional<std::string> made = fields[1] == "-" ? std::optional<std::string>("") : bytes_of(fields[1]);
    const auto made_node = mark_from(fields[3]), old_node = mark_from(fields[4]);
    if (!target || !aside || !made || !made_node || !old_node) return std::nullopt;
    // Names in the journal's own folder only.
    for (const std::string* name : {&*target, &*aside, &*made}) {
      if (name->find('/') != std::string::npos || *name == "." || *name == "..") return std::nullopt;
    }
    if (target->empty() || aside->empty()) return std::nullopt;
    entry.target = *target;
    entry.aside = *aside;
    entry.made = *made;
    entry.made_node = *made_node;
    entry.old_node = *old_node;
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool at(int folder, const std::string& name, const std::optional<NodeMark>& node) {
  return node && !name.empty() && mark_at(folder, name.c_str()) == node;
}

bool free_name(int folder, const std::string& name) { return !identity_at(folder, name.c_str()); }

int rename_in(int folder, const std::string& from, const std::string& to, unsigned flags) {
  return file_calls().rename(folder, from.c_str(), folder, to.c_str(), flags) == 0 ? 0 : errno;
}

// [SECTION] The switch

// How one member took its name, to be taken back on a later failure.
struct Placed {
  const Entry* entry = nullptr;
  Replacement* member = nullptr;
  bool exchanged = false;  // new and earlier nodes swapped in one step
  bool placed = false;     // the new node took the name by a rename
  bool aside = false;      // the earlier node stepped aside
};

// The new node takes the name; the earlier one steps aside, in one exchange
// where the file system has it.
int place(int folder, Placed& placed) {
  const Entry& entry = *placed.entry;
  if (entry.made.empty()) {
    if (!entry.old_node) return 0;
    const int error_number = rename_in(folder, entry.target, entry.aside, RENAME_NOREPLACE);
    placed.aside = error_number == 0;
    return error_number;
  }
  if (!entry.old_node) {
    const int error_number = rename_in(folder, entry.made, entry.target, RENAME_NOREPLACE);
    placed.placed = error_number == 0;
    return error_number;
  }
  const int exchanged = rename_in(folder, entry.made, entry.target, RENAME_EXCHANGE);
  if (exchanged == 0) {
    placed.exchanged = true;
    return 0;
  }
  if (exchanged != EINVAL && exchanged != ENOSYS) return exchanged;
  if (const int error_number = rename_in(folder, entry.target, entry.aside, RENAME_NOREPLACE); error_number != 0)
    return error_number;
  placed.aside = true;
  const int error_number = rename_in(folder, entry.made, entry.target, RENAME_NOREPLACE);
  placed.placed = error_number == 0;
  return error_number;
}

// The earlier node back at its name, the new one back at its temporary;
// false when that fails.
bool take_back(int folder, const Placed& placed) {
  const Entry& entry = *placed.entry;
  if (placed.exchanged) return rename_in(folder, entry.made, entry.target, RENAME_EXCHANGE) == 0;
  if (placed.placed && rename_in(folder, entry.target, entry.made, RENAME_NOREPLACE) != 0) return false;
  return !placed.aside || rename_in(folder, entry.aside, entry.target, RENAME_NOREPLACE) == 0;
}

// Where the earlier node of a placed member waits now.
const std::string* earlier_at(const Placed& placed) {
  if (placed.exchanged) return &placed.entry->made;
  if (placed.aside) return &placed.entry->aside;
  return nullptr;
}

} // namespace

std::optional<ReplacementSet::Failure> ReplacementSet::refused() const {
  for (const Replacement& member : members) {
    if (std::optional<WriteFailure> refused =
            refused_now(member.folder(), member.name(), member.kind(), member.written_here()))
      return Failure{member.target(), *refused};
  }
  for (const fs::path& path : removed) {
    const Expected<FolderHandle, WriteFailure> folder = folder_of_target(path);
    if (!folder.ok()) continue;
    if (std::optional<WriteFailure> refused =
            refused_now(folder.value(), path.filename().native(), Replacement::Kind::File))
      if (refused->input.empty()) return Failure{path, *refused};
  }
  return std::nullopt;
}

bool ReplacementSet::any_name_taken() const {
  for (const Replacement& member : members) {
    if (identity_at(member.folder().fd(), member.name().c_str())) return true;
  }
  for (const fs::path& path : removed) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) return true;
  }
  return false;
}

void ReplacementSet::discard() {
  for (Replacement& member : members) member.discard();
}

namespace {

// A set's journal: written and synced as a draft, switched by one rename,
// then dropped once its set is in place (or left for the next run to
// settle). It is locked for as long as this run writes its set.
class Journal {
 public:
  static Expected<Journal, int> write(const FolderHandle& folder, const std::vector<Entry>& entries) {
    Journal journal;
    journal.folder_ = folder.fd();
    journal.name_ = made_name_for(entries.front().target, MadeKind::JournalDraft);
    const MadeTemporary made = make_temporary(folder / journal.name_, false, [&] {
      return file_calls().open(journal.folder_, journal.name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               0600);
    });
    const int fd = made.made;
    if (fd < 0) {
      journal.name_.clear();
      return errno;
    }
    journal.ticket_ = made.ticket;
    journal.lock_ = locked(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (journal.lock_ >= 0) note_own(journal.lock_, OwnKind::Journal);
    const std::string text = journal_text(entries);
    std::string_view rest = text;
    int error_number = 0;
    while (!rest.empty() && error_number == 0) {
      const ssize_t n = file_calls().write(fd, rest.data(), rest.size());
      if (n < 0 && errno != EINTR) error_number = errno;
      if (n > 0) rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (error_number == 0 && file_calls().fsync(fd) != 0) error_number = errno;
    if (::close(fd) != 0 && error_number == 0 && errno != EINTR) error_number = errno;
    if (error_number != 0) {
      journal.drop();
      return error_number;
    }
    return journal;
  }
  Journal(Journal&& other) noexcept
      : folder_(other.folder_),
        name_(std::move(other.name_)),
        lock_(std::exchange(other.lock_, -1)),
        ticket_(std::exchange(other.ticket_, -1)) {}
  Journal& operator=(Journal&&) = delete;
  ~Journal() { leave(); }

  // The switch: from here a killed run's set is finished by the next run,
  // so the journal no longer goes with the program.
  int switch_over() {
    forget_temporary(std::exchange(ticket_, -1));
    const std::string switched = switched_name(name_);
    if (const int error_number = rename_in(folder_, name_, switched, RENAME_NOREPLACE); error_number != 0)
      return error_number;
    name_ = switched;
    (void)file_calls().fsync(folder_);
    return 0;
  }
  // Done with: removed.
  void drop() {
    if (!name_.empty()) (void)file_calls().unlink(folder_, name_.c_str(), 0);
    name_.clear();
    leave();
  }
  // Left for the next run to settle, once this one has ended.
  void leave() {
    forget_temporary(std::exchange(ticket_, -1));
    if (lock_ >= 0) {
      forget_own(lock_);
      ::close(std::exchange(lock_, -1));
    }
  }

 private:
  Journal() = default;
  int folder_ = -1;
  std::string name_;
  int lock_ = -1;
  int ticket_ = -1;
};

} // namespace

namespace {

// A member or removed name outside the folder `fd`.
std::optional<ReplacementSet::Failure> outside_one_folder(const ReplacementSet& set, int fd) {
  const std::optional<NodeIdentity> home = identity_of(fd);
  for (const Replacement& member : set.members) {
    if (identity_of(member.folder().fd()) != home) return ReplacementSet::Failure{member.target(), WriteFailure{EXDEV, false}};
  }
  for (const fs::path& path : set.removed) {
    const Expected<FolderHandle, WriteFailure> other = folder_of_target(path);
    if (!other.ok() || identity_of(other.value().fd()) != home)
      return ReplacementSet::Failure{path, WriteFailure{EXDEV, false}};
  }
  return std::nullopt;
}

} // namespace

Expected<Ok, ReplacementSet::Failure> ReplacementSet::commit() {
  const auto fail = [this](fs::path path, WriteFailure failure) {
    discard();
    return Failure{std::move(path), std::move(failure)};
  };
  for (Replacement& member : members) {
    if (const Expected<Ok, WriteFailure> closed = member.close(); !closed.ok()) return fail(member.target(), closed.error());
  }
  // Every name is checked before the first rename, so a refusal changes
  // nothing on disk.
  if (std::optional<Failure> refusal = refused()) {
    discard();
    return *std::move(refusal);
  }
  if (members.empty() && removed.empty()) return Ok{};
  FolderHandle opened;
  if (members.empty()) {
    Expected<FolderHandle, WriteFailure> folder = folder_of_target(removed.front());
    if (!folder.ok()) return fail(removed.front(), folder.error());
    opened = std::move(folder).value();
  }
  const FolderHandle& folder = members.empty() ? opened : members.front().folder();
  if (std::optional<Failure> apart = outside_one_folder(*this, folder.fd())) {
    discard();
    return *std::move(apart);
  }

  // The new nodes whole on the disk, and the journal that names them all.
  const int fd = folder.fd();
  std::vector<Entry> entries;
  for (Replacement& member : members) {
    if (const int error_number = member.ready_to_switch(); error_number != 0)
      return fail(member.target(), WriteFailure{error_number, false});
    entries.push_back(Entry{member.name(), member.temporary_name(),
                            made_name_for(member.name(), MadeKind::Temporary),
                            mark_at(fd, member.temporary_name().c_str()), mark_at(fd, member.name().c_str())});
    if (!entries.back().made_node) return fail(member.target(), WriteFailure{ENOENT, false});
  }
  for (const fs::path& path : removed) {
    const std::string name = path.filename().native();
    entries.push_back(Entry{name, "", made_name_for(name, MadeKind::Temporary), std::nullopt,
                            mark_at(fd, name.c_str())});
  }
  const fs::path lead = folder / entries.front().target;
  Expected<Journal, int> journal = Journal::write(folder, entries);
  if (!journal.ok()) return fail(lead, WriteFailure{journal.error(), false});
  // Another run's hold, looked for once the draft shows this run at work:
  // a run that takes a hold after this look sees the draft and yields.
  for (const Entry& entry : entries) {
    if (std::optional<std::string> held = held_elsewhere(folder, entry.target)) {
      journal.value().drop();
      return fail(folder / entry.target, WriteFailure::held_elsewhere(*std::move(held)));
    }
  }
  // From the switch until the set is whole, a signal that would end the
  // program waits (and an end begun elsewhere waits for it): the set goes
  // in whole, and its journal with it. Only a kill leaves the journal, for
  // the next run to settle.
  const EndWaits whole;
  for (Replacement& member : members) member.keep_past_the_program();
  if (const int error_number = journal.value().switch_over(); error_number != 0) {
    journal.value().drop();
    return fail(lead, WriteFailure{error_number, false});
  }

  // Every member in its place, or everything taken back.
  std::vector<Placed> placed;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Placed member{&entries[i], i < members.size() ? &members[i] : nullptr};
    const int error_number = place(fd, member);
    // What a member did before failing (a step aside) is taken back with
    // the rest.
    placed.push_back(member);
    if (error_number == 0) continue;
    bool back = true;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) back = take_back(fd, *it) && back;
    (void)file_calls().fsync(fd);
    if (back) {
      journal.value().drop();
    } else {
      // Some node would not go back: the journal stays for the next run to
      // settle, with every node it names.
      for (Replacement& kept : members) kept.pending_ = false;
      journal.value().leave();
    }
    return fail(folder / entries[i].target, WriteFailure{error_number, false});
  }
  (void)file_calls().fsync(fd);
  // Every member has its name: the journal goes, then the earlier set, so
  // that no node a journal names is ever removed.
  journal.value().drop();
  (void)file_calls().fsync(fd);
  for (const Placed& member : placed) {
    if (const std::string* earlier = earlier_at(member); earlier != nullptr && at(fd, *earlier, member.entry->old_node))
      remove_node_at(fd, earlier->c_str());
  }
  for (Replacement& member : members) member.settled();
  return Ok{};
}

namespace {

// [SECTION] Sets a killed run was switching

// Where a commit may have left a member's nodes: the new one at its
// temporary or at the name, the earlier one at the name, set aside, or at
// the new one's temporary after an exchange. Each is known by its mark, so
// a node changed since (or put there by the user) is neither.
struct Whereabouts {
  const std::string* fresh = nullptr;    // the new node, where it is
  const std::string* earlier = nullptr;  // the earlier node, where it is
  bool target_foreign = false;           // the name holds a node of neither set
  bool target_free = false;
};

Whereabouts whereabouts(int folder, const Entry& entry) {
  Whereabouts found;
  for (const std::string* name : {&entry.target, &entry.made}) {
    if (at(folder, *name, entry.made_node)) found.fresh = name;
  }
  for (const std::string* name : {&entry.target, &entry.aside, &entry.made}) {
    if (at(folder, *name, entry.old_node)) found.earlier = name;
  }
  found.target_free = free_name(folder, entry.target);
  found.target_foreign = !found.target_free && found.fresh != &entry.target && found.earlier != &entry.target;
  return found;
}

// A free name of the temporary's shape for the member's name, `wanted` when
// it is free.
std::string free_temporary(int folder, const Entry& entry, const std::string& wanted) {
  if (!wanted.empty() && free_name(folder, wanted)) return wanted;
  return made_name_for(entry.target, MadeKind::Temporary);
}

// What settling a set could not do: the texts naming each earlier file that
// did not come back, and whether a node the journal names must be kept.
struct Settled {
  bool done = false;  // the set is whole (the earlier or the new): the journal goes
  std::vector<std::string> losses;
};

// Puts every new node in its place, the earlier ones aside, when every new
// node is there as it was made and no name holds a node of neither set
// (the user's, which is never moved); the names of the earlier nodes, to
// be removed once the journal is gone. None where the set cannot be
// finished.
std::optional<std::vector<std::string>> finish_set(int folder, std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    const Whereabouts found = whereabouts(folder, entry);
    // A name the new set leaves empty may keep what the user put there.
    if (!entry.made.empty() && (found.fresh == nullptr || found.target_foreign)) return std::nullopt;
  }
  std::vector<std::string> earlier;
  for (Entry& entry : entries) {
    const Whereabouts found = whereabouts(folder, entry);
    if (found.fresh == &entry.target) {
      if (found.earlier != nullptr) earlier.push_back(*found.earlier);
      continue;
    }
    if (found.earlier == &entry.target) {
      // The journal's name for it may have been taken since: any free name
      // of the shape does, the node being known by its mark.
      entry.aside = free_temporary(folder, entry, entry.aside);
      if (rename_in(folder, entry.target, entry.aside, RENAME_NOREPLACE) != 0) return std::nullopt;
      earlier.push_back(entry.aside);
    } else if (found.earlier != nullptr) {
      earlier.push_back(*found.earlier);
    }
    if (!entry.made.empty() && rename_in(folder, entry.made, entry.target, RENAME_NOREPLACE) != 0) return std::nullopt;
  }
  return earlier;
}

std::string shown(const fs::path& folder, const std::string& name) { return path_text(folder / name); }

// The earlier files that are nowhere to be found: neither at their names
// nor where the commit may have left them, and with no file of the user's
// at the name in their place (a name the user filled since is theirs).
std::vector<const Entry*> lost_earlier_files(int folder, const std::vector<Entry>& entries) {
  std::vector<const Entry*> lost;
  for (const Entry& entry : entries) {
    if (!entry.old_node) continue;
    const Whereabouts found = whereabouts(folder, entry);
    if (found.earlier == nullptr && !found.target_foreign) lost.push_back(&entry);
  }
  return lost;
}

// Puts every earlier node back at its name, the new ones going back to
// their temporaries, wherever the commit left each; a name that holds a
// node of neither set is never moved. Whole when every earlier node is at
// its name again: the new nodes then go. Otherwise every node stays, and
// each earlier file that did not come back is named. Where an earlier file
// is lost (the user removed it, or the file the commit set aside), the
// earlier set can never be whole: nothing is moved or removed, so that no
// new file goes while it is the only copy of what the name held.
Settled undo_set(int folder, const fs::path& shown_folder, const std::vector<Entry>& entries) {
  Settled settled;
  if (const std::vector<const Entry*> lost = lost_earlier_files(folder, entries); !lost.empty()) {
    for (const Entry* entry : lost)
      settled.losses.push_back(shown(shown_folder, entry->target) +
                               ": the earlier file, set aside by a run killed while replacing it, is lost: it is no "
                               "longer where that run left it; every file of that run is kept as it is");
    return settled;
  }
  settled.done = true;
  std::vector<std::string> fresh;  // where the new nodes are once out of the way
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const Entry& entry = *it;
    Whereabouts found = whereabouts(folder, entry);
    // The new node steps back to its temporary (or another free name of the
    // shape), unless the earlier one waits there: then the two exchange.
    if (found.fresh == &entry.target) {
      if (found.earlier == &entry.made) {
        if (rename_in(folder, entry.target, entry.made, RENAME_EXCHANGE) == 0) {
          fresh.push_back(entry.made);
          continue;
        }
      } else {
        const std::string back = free_temporary(folder, entry, entry.made);
        if (rename_in(folder, entry.target, back, RENAME_NOREPLACE) == 0) {
          fresh.push_back(back);
          found = whereabouts(folder, entry);
        }
      }
    } else if (found.fresh != nullptr) {
      fresh.push_back(*found.fresh);
    }
    if (!entry.old_node) continue;
    if (found.earlier == &entry.target) continue;
    // Nowhere, with the user's own file at the name (lost_earlier_files
    // let nothing else through): the name is theirs, as it is.
    if (found.earlier == nullptr) continue;
    if (found.target_free && rename_in(folder, *found.earlier, entry.target, RENAME_NOREPLACE) == 0) continue;
    settled.done = false;
    const std::string target = shown(shown_folder, entry.target);
    const std::string why = found.target_foreign ? target + " holds another file now" : "its name could not take it";
    settled.losses.push_back(target +
                             ": the earlier file, set aside by a run killed while replacing it, could not be put back (" +
                             why + "); it is kept as " + shown(shown_folder, *found.earlier));
  }
  (void)file_calls().fsync(folder);
  if (!settled.done) return settled;
  for (const Entry& entry : entries) {
    for (const std::string& name : fresh) {
      if (at(folder, name, entry.made_node) && name != entry.target) remove_node_at(folder, name.c_str());
    }
  }
  return settled;
}

// Finishes the set of a switched journal whose writer has gone, or undoes
// it; the journal goes once its set is whole (an unswitched draft's set
// never began to move). A file that does not read as a journal is no
// journal of the program's and is left alone.
Settled settle_journal(int folder, const fs::path& shown_folder, const char* name) {
  Settled settled;
  const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return settled;
  // Two runs settling one folder: the second leaves it to the first.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return settled;
  }
  struct stat info {};
  std::string text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      static_cast<std::size_t>(info.st_size) <= kJournalBytes) {
    text.resize(static_cast<std::size_t>(info.st_size));
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  }
  std::optional<std::vector<Entry>> entries = journal_entries(text);
  if (!entries) {
    ::close(fd);
    return settled;
  }
  std::vector<std::string> earlier;
  if (std::optional<std::vector<std::string>> finished = finish_set(folder, *entries)) {
    earlier = *std::move(finished);
    settled.done = true;
  } else {
    settled = undo_set(folder, shown_folder, *entries);
  }
  (void)file_calls().fsync(folder);
  if (settled.done) {
    // The journal first: no node is removed while a journal names it.
    (void)::unlinkat(folder, name, 0);
    (void)file_calls().fsync(folder);
    for (std::size_t i = 0; i < earlier.size(); ++i) {
      for (const Entry& entry : *entries)
        if (at(folder, earlier[i], entry.old_node)) remove_node_at(folder, earlier[i].c_str());
    }
  }
  ::close(fd);
  return settled;
}

// A draft as its writer makes it: the journal's text, whole or cut short.
bool reads_as_draft(int folder, const char* name) {
  const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > kJournalBytes) {
    ::close(fd);
    return false;
  }
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
  ::close(fd);
  if (n < 0) return false;
  text.resize(static_cast<std::size_t>(n));
  const std::string heading = std::string(kJournalHeading) + "\n";
  if (text.size() <= heading.size()) return std::string_view(heading).starts_with(text);
  if (!text.starts_with(heading)) return false;
  // Whole lines of entries, then perhaps a part of one: as a journal reads.
  const std::size_t last = text.rfind('\n');
  return journal_entries(text).has_value() ||
         journal_entries(text.substr(0, last + 1) + std::string(kJournalEnd) + "\n").has_value();
}

// The names every journal still in the folder holds on to: none of them is
// removed as stale.
std::set<std::string> names_of_journals(int folder, const std::vector<std::string>& journals) {
  std::set<std::string> names;
  for (const std::string& journal : journals) {
    const int fd = ::openat(folder, journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    std::string text(kJournalBytes, '\0');
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    ::close(fd);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    if (const std::optional<std::vector<Entry>> entries = journal_entries(text)) {
      for (const Entry& entry : *entries) names.insert({entry.target, entry.made, entry.aside});
    }
  }
  return names;
}

// Whether a node of the shape is one the program made as that kind, and
// this user's: a hold is an empty file, a draft reads as a journal being
// written, a work folder is a private folder.
bool of_its_kind(int folder, const char* name, MadeKind kind) {
  struct stat info {};
  if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid()) return false;
  switch (kind) {
    case MadeKind::Temporary: return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
    case MadeKind::Hold:
    case MadeKind::SharedHold: return S_ISREG(info.st_mode) && info.st_size == 0;
    case MadeKind::JournalDraft: return S_ISREG(info.st_mode) && reads_as_draft(folder, name);
    case MadeKind::Journal: return false;
    case MadeKind::WorkFolder: return S_ISDIR(info.st_mode) && (info.st_mode & 0777) == 0700;
  }
  return false;
}

// Which names a clean-up removes, besides settling the folder's journals.
struct Removing {
  enum class Names : std::uint8_t { None, OfPrefix, All } names;
  std::string_view prefix;
};

// Settles the folder's journals, then removes what killed runs left there;
// what the settling could not put back.
std::vector<std::string> clean_up(const FolderHandle& held, Removing removing) {
  const int folder = held.fd();
  std::vector<std::string> losses;
  DIR* dir = open_listing(folder);
  if (dir == nullptr) return losses;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<MadeName> shape = made_name(entry->d_name);
    if (!shape) continue;
    names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::vector<std::string> journals;
  for (const std::string& name : names) {
    const std::optional<MadeName> shape = made_name(name);
    const bool journal = shape->kind == MadeKind::Journal || shape->kind == MadeKind::JournalDraft;
    // Every journal of the folder is settled, whatever name it leads: its
    // set may hold the name being written.
    if (journal && writer_is_gone(shape->pid, folder, name.c_str())) {
      if (shape->kind == MadeKind::JournalDraft) {
        if (of_its_kind(folder, name.c_str(), shape->kind)) (void)::unlinkat(folder, name.c_str(), 0);
        continue;
      }
      Settled settled = settle_journal(folder, held.path(), name.c_str());
      losses.insert(losses.end(), settled.losses.begin(), settled.losses.end());
      if (settled.done) continue;
    }
    if (shape->kind == MadeKind::Journal) journals.push_back(name);
  }
  const std::set<std::string> kept = names_of_journals(folder, journals);
  for (const std::string& name : names) {
    const std::optional<MadeName> shape = made_name(name);
    if (removing.names == Removing::Names::None) break;
    if (removing.names == Removing::Names::OfPrefix && shape->prefix != removing.prefix) continue;
    if (shape->kind == MadeKind::Journal || shape->kind == MadeKind::JournalDraft || kept.contains(name)) continue;
    if (!of_its_kind(folder, name.c_str(), shape->kind) || !writer_is_gone(shape->pid, folder, name.c_str())) continue;
    remove_node_at(folder, name.c_str());
  }
  return losses;
}

// The losses said on standard error, each once a run: every write in the
// folder settles it again.
void say_losses(const std::vector<std::string>& losses) {
  static std::mutex mutex;
  static std::set<std::string> said;
  const std::lock_guard<std::mutex> lock(mutex);
  for (const std::string& loss : losses) {
    if (!said.insert(loss).second) continue;
    (void)write_error_output(loss + "\n");
  }
}

} // namespace

std::vector<std::string> settle_interrupted_sets(const FolderHandle& folder) {
  return clean_up(folder, {Removing::Names::None, {}});
}

void remove_stale_temporaries(const fs::path& target) {
  const Expected<FolderHandle, WriteFailure> folder = folder_of_target(target);
  if (folder.ok()) remove_stale_temporaries(folder.value(), target.filename().native());
}

void remove_stale_temporaries(const FolderHandle& folder, std::string_view name) {
  const std::string prefix = temporary_prefix(name);
  say_losses(clean_up(folder, {Removing::Names::OfPrefix, prefix}));
}

void remove_stale_temporaries_in(const fs::path& folder) {
  const Expected<FolderHandle, int> opened = FolderHandle::open(folder);
  if (opened.ok()) remove_stale_temporaries_in(opened.value());
}

void remove_stale_temporaries_in(const FolderHandle& folder) {
  say_losses(clean_up(folder, {Removing::Names::All, {}}));
}

} // namespace zu::desktop::process
