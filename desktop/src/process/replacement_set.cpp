//===- replacement_set.cpp - Files replaced together, through a journal ---===//

#include "process/replacement_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <utility>

#include "process/file_calls.h"
#include "process/handed_text.h"
#include "process/program_end.h"
#include "process/run_holds.h"
#include "process/temporaries.h"

namespace zu::desktop::process {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournalHeading = "zumira set journal 1";
constexpr std::string_view kJournalEnd = "end";
constexpr std::string_view kDraftEnding = ".draft";
constexpr std::string_view kJournalEnding = ".journal";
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
    journal.name_ = made_name_for(entries.front().target, kDraftEnding);
    const int fd = ::openat(journal.folder_, journal.name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            0600);
    if (fd < 0) return errno;
    journal.lock_ = locked(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (journal.lock_ >= 0) note_own(journal.lock_, OwnKind::Journal);
    journal.ticket_ = remember_temporary(folder / journal.name_, false);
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
    const std::string switched = name_.substr(0, name_.size() - kDraftEnding.size()) + std::string(kJournalEnding);
    if (const int error_number = rename_in(folder_, name_, switched, RENAME_NOREPLACE); error_number != 0)
      return error_number;
    name_ = switched;
    (void)file_calls().fsync(folder_);
    return 0;
  }
  // Done with: removed.
  void drop() {
    if (!name_.empty()) (void)::unlinkat(folder_, name_.c_str(), 0);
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
                            made_name_for(member.name(), temporary_extension(member.name())),
                            mark_at(fd, member.temporary_name().c_str()), mark_at(fd, member.name().c_str())});
    if (!entries.back().made_node) return fail(member.target(), WriteFailure{ENOENT, false});
  }
  for (const fs::path& path : removed) {
    const std::string name = path.filename().native();
    entries.push_back(Entry{name, "", made_name_for(name, temporary_extension(name)), std::nullopt,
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
  // Every member has its name: the earlier set goes, then the journal.
  for (const Placed& member : placed) {
    if (const std::string* earlier = earlier_at(member); earlier != nullptr && at(fd, *earlier, member.entry->old_node))
      remove_node_at(fd, earlier->c_str());
  }
  journal.value().drop();
  for (Replacement& member : members) member.settled();
  return Ok{};
}

namespace {

// [SECTION] Sets a killed run was switching

// Puts every new node in its place, the earlier ones aside; false where a
// new node cannot be found, or a name holds a node of neither set (the
// user's), which is never moved.
bool finish_set(int folder, std::vector<Entry>& entries) {
  for (const Entry& entry : entries) {
    if (entry.made.empty()) continue;
    if (!at(folder, entry.target, entry.made_node) && !at(folder, entry.made, entry.made_node)) return false;
    const std::optional<NodeMark> there = mark_at(folder, entry.target.c_str());
    if (there && there != entry.made_node && there != entry.old_node) return false;
  }
  for (Entry& entry : entries) {
    if (at(folder, entry.target, entry.made_node)) continue;
    if (at(folder, entry.target, entry.old_node)) {
      // The journal's name for it may have been taken since: any free name
      // of the shape does, the node being known by its identity.
      if (!free_name(folder, entry.aside)) entry.aside = made_name_for(entry.target, temporary_extension(entry.target));
      if (rename_in(folder, entry.target, entry.aside, RENAME_NOREPLACE) != 0) return false;
    }
    if (!entry.made.empty() && rename_in(folder, entry.made, entry.target, RENAME_NOREPLACE) != 0) return false;
  }
  (void)file_calls().fsync(folder);
  for (const Entry& entry : entries) {
    for (const std::string* name : {&entry.aside, &entry.made}) {
      if (at(folder, *name, entry.old_node)) remove_node_at(folder, name->c_str());
    }
  }
  return true;
}

// Puts every earlier node back and every new one at its temporary name,
// which then goes; false where a step fails.
bool undo_set(int folder, const std::vector<Entry>& entries) {
  bool whole = true;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const Entry& entry = *it;
    if (!entry.made.empty() && at(folder, entry.target, entry.made_node)) {
      const unsigned flags = at(folder, entry.made, entry.old_node) ? RENAME_EXCHANGE : RENAME_NOREPLACE;
      whole = rename_in(folder, entry.target, entry.made, flags) == 0 && whole;
    }
    if (free_name(folder, entry.target) && at(folder, entry.aside, entry.old_node))
      whole = rename_in(folder, entry.aside, entry.target, RENAME_NOREPLACE) == 0 && whole;
  }
  (void)file_calls().fsync(folder);
  for (const Entry& entry : entries) {
    if (at(folder, entry.made, entry.made_node)) remove_node_at(folder, entry.made.c_str());
  }
  return whole;
}

// Finishes the set of a journal whose writer has gone, or undoes it; true
// when the journal is done with.
bool settle_journal(int folder, const char* name) {
  const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // Two runs settling one folder: the second leaves it to the first.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  struct stat info {};
  std::string text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      static_cast<std::size_t>(info.st_size) <= kJournalBytes) {
    text.resize(static_cast<std::size_t>(info.st_size));
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  } else {
    ::close(fd);
    return false;
  }
  std::optional<std::vector<Entry>> entries = journal_entries(text);
  bool done = true;
  // A journal cut short was never switched to: its set never began to move.
  if (entries) done = finish_set(folder, *entries) || undo_set(folder, *entries);
  if (done) (void)::unlinkat(folder, name, 0);
  (void)file_calls().fsync(folder);
  ::close(fd);
  return done;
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
// this user's: a hold is an empty file, a work folder a private folder.
bool of_its_kind(int folder, const char* name, MadeKind kind) {
  struct stat info {};
  if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid()) return false;
  switch (kind) {
    case MadeKind::Temporary: return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
    case MadeKind::Hold:
    case MadeKind::SharedHold: return S_ISREG(info.st_mode) && info.st_size == 0;
    case MadeKind::JournalDraft: return S_ISREG(info.st_mode);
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

// Settles the folder's journals, then removes what killed runs left there.
void clean_up(int folder, Removing removing) {
  DIR* dir = open_listing(folder);
  if (dir == nullptr) return;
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
      if (settle_journal(folder, name.c_str())) continue;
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
}

} // namespace

void settle_interrupted_sets(const FolderHandle& folder) { clean_up(folder.fd(), {Removing::Names::None, {}}); }

void remove_stale_temporaries(const fs::path& target) {
  const Expected<FolderHandle, WriteFailure> folder = folder_of_target(target);
  if (folder.ok()) remove_stale_temporaries(folder.value(), target.filename().native());
}

void remove_stale_temporaries(const FolderHandle& folder, std::string_view name) {
  const std::string prefix = temporary_prefix(name);
  clean_up(folder.fd(), {Removing::Names::OfPrefix, prefix});
}

void remove_stale_temporaries_in(const fs::path& folder) {
  const Expected<FolderHandle, int> opened = FolderHandle::open(folder);
  if (opened.ok()) remove_stale_temporaries_in(opened.value());
}

void remove_stale_temporaries_in(const FolderHandle& folder) { clean_up(folder.fd(), {Removing::Names::All, {}}); }

} // namespace zu::desktop::process
