//===- run_holds.cpp - Names a run holds, and the one check of every write -===//

#include "process/run_holds.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "process/file_calls.h"
#include "process/handed_text.h"
#include "process/os_text.h"
#include "process/program_end.h"
#include "process/replacement_set.h"
#include "process/temporaries.h"
#include "process/write_file.h"

namespace zu::desktop::process {

namespace fs = std::filesystem;

namespace {

// Names already taken are tried again with new random digits.
constexpr int kNameAttempts = 64;
// How deep a folder held alone is looked into for another run's writes, and
// how many names at most: past either the hold is taken without looking
// further (a frames folder is flat; a lesson's folder two deep).
constexpr int kInsideDepth = 16;
constexpr std::size_t kInsideNames = 200000;

// What another run has made of one name in a folder, found by its lock.
struct Live {
  NodeIdentity node;
  MadeKind kind;
};

// The names of the shape for `name` in the folder: another run's live ones
// and what this run has there itself.
struct NameScan {
  std::vector<Live> others;       // locked by somebody else
  std::vector<MadeKind> own;      // holds (or handed holds) of this run
  bool own_shared = false;        // this run holds the name with others
};

enum class Looking : bool { HoldsOnly, Everything };

NameScan scan_name(int folder, std::string_view name, Looking looking) {
  NameScan scan;
  DIR* dir = open_listing(folder);
  if (dir == nullptr) return scan;
  const std::string prefix = temporary_prefix(name);
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<MadeName> made = made_name(entry->d_name);
    if (!made || made->prefix != prefix || made->kind == MadeKind::WorkFolder) continue;
    const bool hold = made->kind == MadeKind::Hold || made->kind == MadeKind::SharedHold;
    if (looking == Looking::HoldsOnly && !hold) continue;
    const std::optional<NodeIdentity> node = identity_at(folder, entry->d_name);
    if (!node) continue;
    if (const std::optional<OwnKind> own = own_kind(*node)) {
      if (own == OwnKind::Hold || own == OwnKind::SharedHold || own == OwnKind::Handed) {
        scan.own.push_back(made->kind);
        scan.own_shared = scan.own_shared || made->kind == MadeKind::SharedHold;
      }
      continue;
    }
    if (lock_state_at(folder, entry->d_name) == LockState::Held) scan.others.push_back(Live{*node, made->kind});
  }
  ::closedir(dir);
  return scan;
}

// Another run's hold in the scan that a run writing there must yield to:
// a shared hold stops only a run that does not share the name.
std::optional<Live> blocking_hold(const NameScan& scan) {
  for (const Live& live : scan.others) {
    if (live.kind == MadeKind::SharedHold && scan.own_shared) continue;
    if (live.kind == MadeKind::Hold || live.kind == MadeKind::SharedHold) return live;
  }
  return std::nullopt;
}

std::string holder_text(NodeIdentity node) {
  const std::optional<pid_t> pid = lock_holder(node);
  return pid ? "process " + std::to_string(*pid) : std::string("process unknown");
}

std::string being_written_words(NodeIdentity node) {
  return "is being written by another run of the program (" + holder_text(node) + ")";
}

// The first folder that another run holds, from `folder` itself up, with
// the words for a name in it; nothing once a folder this run holds (or was
// handed) or made for itself is reached, or the top.
std::optional<std::string> held_above(const FolderHandle& folder) {
  fs::path at = folder.now();
  if (!at.is_absolute()) {
    std::error_code ec;
    at = fs::absolute(folder.path(), ec).lexically_normal();
    if (ec) return std::nullopt;
  }
  std::optional<NodeIdentity> node = identity_of(folder.fd());
  // A path has at most PATH_MAX / 2 parts.
  for (int depth = 0; depth < 4096; ++depth) {
    if (node && own_kind(*node) == OwnKind::Folder) return std::nullopt;
    if (!at.has_relative_path()) return std::nullopt;
    const fs::path parent = at.parent_path();
    const int parent_fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent_fd < 0) return std::nullopt;
    const NameScan scan = scan_name(parent_fd, at.filename().native(), Looking::HoldsOnly);
    node = identity_at(parent_fd, ".");
    ::close(parent_fd);
    if (const std::optional<Live> hold = blocking_hold(scan))
      return "is in " + path_text(at) + ", which " + being_written_words(hold->node);
    if (!scan.own.empty()) return std::nullopt;
    at = parent;
  }
  return std::nullopt;
}

// What the name in the folder is called for its writer: the name the
// shape's prefix carries (".{name}.zutmp-").
fs::path named_by(const fs::path& folder, std::string_view prefix) {
  return folder / std::string(prefix.substr(1, prefix.size() - 1 - kTemporaryMark.size()));
}

// Another run's live temporary, journal or hold anywhere inside the folder
// `name`: its words, naming what it writes.
std::optional<std::string> written_inside(int folder, const std::string& name, const fs::path& shown, int depth,
                                          std::size_t& budget) {
  if (depth > kInsideDepth) return std::nullopt;
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return std::nullopt;
  }
  std::optional<std::string> found;
  std::vector<std::string> folders;
  while (const dirent* entry = ::readdir(dir)) {
    if (budget == 0) break;
    --budget;
    const std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) folders.emplace_back(entry_name);
    const std::optional<MadeName> made = made_name(entry_name);
    if (!made) continue;
    const std::optional<NodeIdentity> node = identity_at(::dirfd(dir), entry->d_name);
    if (!node || own_kind(*node) || lock_state_at(::dirfd(dir), entry->d_name) != LockState::Held) continue;
    found = path_text(named_by(shown, made->prefix)) + " " + being_written_words(*node);
    break;
  }
  for (std::size_t i = 0; !found && i < folders.size(); ++i)
    found = written_inside(::dirfd(dir), folders[i], shown / folders[i], depth + 1, budget);
  ::closedir(dir);
  return found;
}

} // namespace

std::optional<std::string> held_elsewhere(const FolderHandle& folder, std::string_view name) {
  const std::optional<NodeIdentity> node = identity_of(folder.fd());
  if (node && own_kind(*node) == OwnKind::Folder) return std::nullopt;
  if (const std::optional<Live> hold = blocking_hold(scan_name(folder.fd(), name, Looking::HoldsOnly)))
    return being_written_words(hold->node);
  return held_above(folder);
}

bool held_by_another_run(const FolderHandle& folder, std::string_view name) {
  return !scan_name(folder.fd(), name, Looking::HoldsOnly).others.empty();
}

std::optional<std::string> held_words(const fs::path& target) {
  const Expected<FolderHandle, WriteFailure> folder = folder_of_target(target);
  if (folder.ok()) return held_elsewhere(folder.value(), target.filename().native());
  // Folders still to be made: they would be made in the nearest one there.
  fs::path above = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int depth = 0; depth < 4096 && above.has_relative_path(); ++depth) {
    above = above.parent_path();
    const Expected<FolderHandle, int> there = FolderHandle::open(above.empty() ? fs::path(".") : above);
    if (there.ok()) return held_above(there.value());
    if (there.error() != ENOENT) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> being_written_elsewhere(const fs::path& target) {
  if (std::optional<std::string> held = held_words(target)) return path_text(target) + " " + *held;
  return std::nullopt;
}

namespace {

// Why the name cannot be held now: a hold of it (this run's own too, but
// for two shared ones), another run's live temporary or journal of it, a
// folder above held by another run, or (held alone) another run writing
// inside it. `own` is the hold just made, which is no rival.
std::optional<std::string> rival_of_hold(const FolderHandle& folder, const std::string& name, RunHold::Share share,
                                         std::optional<NodeIdentity> own = std::nullopt) {
  const fs::path target = folder / name;
  const NameScan scan = scan_name(folder.fd(), name, Looking::Everything);
  const bool alone = share == RunHold::Share::Alone;
  for (const Live& live : scan.others) {
    if (live.kind == MadeKind::SharedHold && !alone) continue;
    return path_text(target) + " " + being_written_words(live.node);
  }
  // Another hold of this run: counted once beside the one just made.
  std::size_t own_holds = 0;
  for (const MadeKind kind : scan.own) own_holds += kind == MadeKind::SharedHold && !alone ? 0 : 1;
  if (own && own_holds > 0) --own_holds;
  if (own_holds > 0)
    return path_text(target) + " is being written by another run of the program (process " + std::to_string(::getpid()) +
           ")";
  if (std::optional<std::string> above = held_above(folder)) return path_text(target) + " " + *above;
  if (!alone) return std::nullopt;
  std::size_t budget = kInsideNames;
  return written_inside(folder.fd(), name, target, 0, budget);
}

} // namespace

Expected<RunHold, std::string> RunHold::take(const fs::path& target, Share share, int* made_error) {
  const Expected<FolderHandle, WriteFailure> folder = folder_of_target(target);
  if (!folder.ok()) return write_error_text(target, folder.error());
  Expected<RunHold, std::string> held = take_in(folder.value(), target.filename().native(), share, made_error);
  if (!held.ok()) {
    // Named as the user named it.
    const std::string shown = path_text(folder.value() / target.filename().native());
    std::string words = held.error();
    if (words.starts_with(shown)) words = path_text(target) + words.substr(shown.size());
    return words;
  }
  return held;
}

Expected<RunHold, std::string> RunHold::take_in(const FolderHandle& folder, std::string_view name_view, Share share,
                                               int* made_error) {
  const std::string name(name_view);
  if (std::optional<WriteFailure> unfit = WriteFailure::of_folder(folder)) return write_error_text(folder / name, *unfit);
  if (std::optional<std::string> rival = rival_of_hold(folder, name, share)) return *rival;
  remove_stale_temporaries(folder, name);
  RunHold hold;
  hold.folder_ = folder.copy();
  if (!hold.folder_.is_open()) return write_error_text(folder / name, errno);
  int fd = -1;
  int error_number = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error_number == EEXIST; ++attempt) {
    hold.file_ = made_name_for(name, share == Share::WithOthers ? MadeKind::SharedHold : MadeKind::Hold);
    // Readable to all: another user's run must be able to try its lock.
    const MadeTemporary made = make_temporary(folder / hold.file_, false, [&] {
      return file_calls().open(folder.fd(), hold.file_.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               0644);
    });
    fd = made.made;
    hold.ticket_ = made.ticket;
    error_number = fd < 0 ? errno : 0;
  }
  if (fd < 0) {
    // The hidden file is the program's own: the user knows the name it
    // holds, which cannot be written either (a full inode table shows
    // here first).
    hold.file_.clear();
    if (made_error != nullptr) *made_error = error_number;
    return write_error_text(folder / name, error_number);
  }
  hold.lock_ = locked(fd);
  const std::optional<NodeIdentity> own = hold.lock_ >= 0 ? identity_of(hold.lock_) : std::nullopt;
  if (hold.lock_ >= 0) note_own(hold.lock_, share == Share::WithOthers ? OwnKind::SharedHold : OwnKind::Hold);
  // Two runs that took the name at once both see the other now: neither
  // keeps it.
  if (std::optional<std::string> rival = rival_of_hold(folder, name, share, own)) return *rival;
  return hold;
}

RunHold::RunHold(RunHold&& other) noexcept
    : folder_(std::move(other.folder_)),
      file_(std::exchange(other.file_, {})),
      ticket_(std::exchange(other.ticket_, -1)),
      lock_(std::exchange(other.lock_, -1)) {}

RunHold& RunHold::operator=(RunHold&& other) noexcept {
  if (this != &other) {
    release();
    folder_ = std::move(other.folder_);
    file_ = std::exchange(other.file_, {});
    ticket_ = std::exchange(other.ticket_, -1);
    lock_ = std::exchange(other.lock_, -1);
  }
  return *this;
}

RunHold::~RunHold() { release(); }

std::string RunHold::handed() const {
  const std::optional<NodeIdentity> node = lock_ >= 0 ? identity_of(lock_) : identity_at(folder_.fd(), file_.c_str());
  if (!node || file_.empty()) return {};
  return std::to_string(node->device) + ":" + std::to_string(node->inode);
}

void RunHold::release() {
  // Removed while still locked: nobody takes a hold that is going for a
  // live one, nor a live one for stale. A folder of the user's closed to
  // its owner while the run held it (chmod 0) is opened for the one
  // removal: no hold of a run that has ended stays behind.
  if (!file_.empty()) remove_from_own_folder(folder_.fd(), file_.c_str());
  file_.clear();
  if (lock_ >= 0) {
    forget_own(lock_);
    ::close(std::exchange(lock_, -1));
  }
  forget_temporary(std::exchange(ticket_, -1));
}

// [SECTION] Holds handed to children

std::string handed_holds_entry() { return std::string(kRunHoldsVariable) + "=" + own_holds_text(); }

void hand_holds_to_children() {
  const std::string holds = own_holds_text();
  if (holds.empty()) ::unsetenv(kRunHoldsVariable);
  else ::setenv(kRunHoldsVariable, holds.c_str(), 1);
}

void take_holds_from_parent() {
  const char* value = std::getenv(kRunHoldsVariable);
  if (value == nullptr) return;
  const std::string text = value;
  ::unsetenv(kRunHoldsVariable);
  for (const std::string_view entry : split_at(text, ',')) {
    const std::vector<std::string_view> fields = split_at(entry, ':');
    if (fields.size() != 2) continue;
    const std::optional<unsigned long long> device = whole_number(fields[0]), inode = whole_number(fields[1]);
    if (device && inode) note_own(NodeIdentity{static_cast<dev_t>(*device), static_cast<ino_t>(*inode)}, OwnKind::Handed);
  }
}

} // namespace zu::desktop::process
