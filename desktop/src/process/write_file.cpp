//===- write_file.cpp - Files written whole or not at all -----------------===//

#include "process/write_file.h"

#include "process/os_text.h"
#include "process/program_end.h"
#include "process/run_inputs.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>

namespace zu::desktop::process {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryMark = ".zutmp-";
// The endings of a run's holds (RunHold): alone, and shared with others.
constexpr std::string_view kHoldExtension = ".hold";
constexpr std::string_view kSharedHoldExtension = ".share";
// Names already taken are tried again with new random digits; past this many
// something else is wrong and the last error is reported.
constexpr int kNameAttempts = 64;

enum class NodeKind : std::uint8_t { Missing, Regular, Link, Folder, Other, Unknown };

// lstat, not stat: a link is the user's name for another file, and renaming
// over it replaces the link alone.
NodeKind node_kind(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? NodeKind::Missing : NodeKind::Unknown;
  if (S_ISREG(info.st_mode)) return NodeKind::Regular;
  if (S_ISLNK(info.st_mode)) return NodeKind::Link;
  if (S_ISDIR(info.st_mode)) return NodeKind::Folder;
  return NodeKind::Other;
}

bool names_a_non_regular_file(const fs::path& path) {
  const NodeKind kind = node_kind(path);
  return kind == NodeKind::Folder || kind == NodeKind::Other;
}

// Why a file cannot be put at the name: a node that is no regular file, or
// a link to a stream, which is never replaced.
std::optional<WriteFailure> refused_name(const fs::path& path) {
  if (names_a_non_regular_file(path)) return WriteFailure{0, true};
  if (std::optional<StreamLink> link = stream_link(path)) return WriteFailure::stream(link->target);
  return std::nullopt;
}

fs::path folder_of(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Past this length an extension is left off the temporary's name: it would
// leave no room for the rest.
constexpr std::size_t kLongestKeptExtension = 64;

std::string temporary_extension(const fs::path& target) {
  std::string extension = target.extension().native();
  return extension.size() <= kLongestKeptExtension ? extension : std::string();
}

// The room a temporary's name needs besides the target's name: the dot, the
// mark, a process id of up to ten digits, its dash and 16 random digits (a
// work folder's six fit among them), and the extension, or a hold's ending
// when that is longer (a hold and a temporary of one name share its cut).
std::size_t temporary_name_overhead(const fs::path& target) {
  return 1 + kTemporaryMark.size() + 10 + 1 + 16 + std::max(temporary_extension(target).size(), kSharedHoldExtension.size());
}

// ".{name}.zutmp-" for a target "{folder}/{name}". A long name is cut in the
// temporary's, so that a name the file system takes never fails for its
// temporary's length; the cut is the same for every writer of the name, so
// what a killed one left is still found.
std::string temporary_prefix(const fs::path& target) {
  std::string name = target.filename().native();
  const std::size_t overhead = temporary_name_overhead(target);
  if (name.size() + overhead > NAME_MAX) name.resize(NAME_MAX - overhead);
  return "." + name + std::string(kTemporaryMark);
}

// 16 hex digits nobody can guess; getrandom does not block once the kernel's
// pool is ready, and a counter with the clock stands in before that.
std::string random_digits() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    static std::atomic<std::uint64_t> counter{0};
    value = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) * 0x9e3779b97f4a7c15ull +
            counter.fetch_add(1);
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The extension stays last, so a program that picks its format from the
// name (an encoder, an image writer) reads the temporary as the target.
fs::path temporary_name(const fs::path& target) {
  return folder_of(target) / (temporary_prefix(target) + std::to_string(::getpid()) + "-" + random_digits() +
                              temporary_extension(target));
}

bool write_all(int fd, std::string_view bytes, int& error_number) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error_number = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The process id a temporary name carries, when it is one of ours for the
// prefix.
std::optional<pid_t> writer_of(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  long long pid = 0;
  std::size_t digits = 0;
  while (digits < name.size() && digits < 10 && name[digits] >= '0' && name[digits] <= '9')
    pid = pid * 10 + (name[digits++] - '0');
  if (digits == 0 || digits >= name.size() || name[digits] != '-' || pid <= 0) return std::nullopt;
  return static_cast<pid_t>(pid);
}

// A temporary's writer holds an exclusive lock on it for as long as the
// temporary is its own: the name's process id alone cannot tell, since a
// writer in another process-id space (a container, a host sharing the
// folder) carries an id that means nothing here.
enum class LockState : std::uint8_t { Held, Free, Unknown };

// A file system without locks (flock fails otherwise) holds none: there the
// process id alone decides, as it must.
LockState lock_state(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return LockState::Unknown;
  const LockState state = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? LockState::Held : LockState::Free;
  ::close(fd);
  return state;
}

// The lock a writer takes on its new temporary (a file or a folder); -1
// where the file system has no locks, which leaves the process id to
// decide.
int hold_lock_on(int fd) {
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int hold_lock(const fs::path& path) {
  return hold_lock_on(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

// The lock on a file being written outlives the descriptor the writer
// closes before an outside program opens the name: it belongs to the open
// file, which a duplicate keeps.
int hold_lock(int written) { return hold_lock_on(::fcntl(written, F_DUPFD_CLOEXEC, 0)); }

void release_lock(int& fd) {
  if (fd >= 0) ::close(std::exchange(fd, -1));
}

// Gone when no process here has its id and nobody holds its lock; a
// temporary whose lock cannot be tried is left alone.
bool writer_is_gone(pid_t pid, const fs::path& temporary) {
  if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) return false;
  return lock_state(temporary) == LockState::Free;
}

void remove_folder(const fs::path& folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// A file (or folder) that takes the place of another keeps what the user
// set on it: a private file stays private, and one of another owner stays
// theirs where this program may give it (as root). Set-id bits are not
// carried over to contents they were never meant for.
void take_mode_and_owner(const fs::path& temporary, const fs::path& target) {
  struct stat earlier {};
  if (::lstat(target.c_str(), &earlier) != 0 || !(S_ISREG(earlier.st_mode) || S_ISDIR(earlier.st_mode))) return;
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat made {};
  if (::fstat(fd, &made) == 0 && (made.st_mode & S_IFMT) == (earlier.st_mode & S_IFMT)) {
    // The owner first: a change of owner may clear mode bits.
    if (made.st_uid != earlier.st_uid || made.st_gid != earlier.st_gid)
      (void)::fchown(fd, earlier.st_uid, earlier.st_gid);
    (void)::fchmod(fd, earlier.st_mode & (S_ISDIR(earlier.st_mode) ? 01777 : 0777));
  }
  ::close(fd);
}

// The mode a temporary is made with: the replaced file's own (a private
// file's temporary is private from its first byte), else `fresh` before the
// file mask. A folder's the same.
mode_t new_mode_for(const fs::path& target, mode_t fresh) {
  struct stat earlier {};
  if (::lstat(target.c_str(), &earlier) != 0) return fresh;
  // The owner may always read and write it (and enter a folder): an encoder
  // opens the temporary by name, and the earlier mode is set at the rename.
  if (S_ISREG(earlier.st_mode)) return (earlier.st_mode & 0777) | S_IRUSR | S_IWUSR;
  if (S_ISDIR(earlier.st_mode)) return (earlier.st_mode & 0777) | S_IRWXU;
  return fresh;
}

// Removes the named entries of `folder` that this user owns, as long as
// they are what a writer makes: a planted link or FIFO is not ours to remove.
void remove_own_temporaries(const fs::path& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const fs::path path = folder / name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || info.st_uid != ::geteuid()) continue;
    if (S_ISREG(info.st_mode)) (void)::unlink(path.c_str());
    else if (S_ISDIR(info.st_mode)) remove_folder(path);
  }
}

// The first name in an earlier folder that its writer would not have put
// there.
std::optional<std::string> entry_not_written_here(const fs::path& folder, bool (*written_here)(std::string_view)) {
  if (written_here == nullptr) return std::nullopt;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return std::nullopt;
  }
  std::optional<std::string> stranger;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Only a regular file can be one the program wrote: a folder or a link
    // under a frame's name is the user's.
    struct stat info {};
    const bool regular = ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
    if (!regular || !written_here(name)) {
      stranger = std::string(name);
      break;
    }
  }
  ::closedir(dir);
  return stranger;
}

} // namespace

// [SECTION] Stale temporaries

void remove_stale_temporaries(const fs::path& target) {
  const fs::path folder = folder_of(target);
  const std::string prefix = temporary_prefix(target);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    const std::optional<pid_t> pid = writer_of(name, prefix);
    if (!pid || !writer_is_gone(*pid, folder / name)) continue;
    stale.emplace_back(name);
  }
  ::closedir(dir);
  remove_own_temporaries(folder, stale);
}

Expected<WorkFolder, int> WorkFolder::make(const fs::path& parent, std::string_view stem) {
  remove_stale_temporaries(parent / stem);
  std::string pattern = (parent / (temporary_prefix(parent / stem) + std::to_string(::getpid()) + "-XXXXXX")).native();
  if (::mkdtemp(pattern.data()) == nullptr) return errno;
  WorkFolder made;
  made.path_ = pattern;
  made.lock_ = hold_lock(made.path_);
  made.ticket_ = remember_temporary(made.path_, true);
  return made;
}

WorkFolder::WorkFolder(WorkFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})),
      ticket_(std::exchange(other.ticket_, -1)),
      lock_(std::exchange(other.lock_, -1)) {}

WorkFolder::~WorkFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  release_lock(lock_);
  forget_temporary(std::exchange(ticket_, -1));
}

void remove_stale_temporaries_in(const fs::path& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // ".{name}.zutmp-{pid}-{random}{extension}": the writer's id follows the
    // last mark.
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (!name.starts_with('.') || mark == std::string_view::npos || mark == 0) continue;
    const std::optional<pid_t> pid = writer_of(name.substr(mark), kTemporaryMark);
    if (!pid || !writer_is_gone(*pid, (folder.empty() ? fs::path(".") : folder) / name)) continue;
    stale.emplace_back(name);
  }
  ::closedir(dir);
  remove_own_temporaries(folder, stale);
}

// [SECTION] One file

Expected<FileReplacement, WriteFailure> FileReplacement::begin(const fs::path& target) {
  if (std::optional<WriteFailure> refused = refused_name(target)) return *refused;
  if (std::optional<InputFile> input = input_at(target)) return WriteFailure::input_file(input->name);
  remove_stale_temporaries(target);
  FileReplacement file;
  file.target_ = target;
  const mode_t mode = new_mode_for(target, 0666);
  int error_number = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error_number == EEXIST; ++attempt) {
    file.temporary_ = temporary_name(target);
    // O_EXCL fails on any name that exists, a dangling link included.
    file.fd_ = ::open(file.temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    error_number = file.fd_ < 0 ? errno : 0;
  }
  if (file.fd_ < 0) return WriteFailure{error_number, false};
  file.pending_ = true;
  file.lock_ = hold_lock(file.fd_);
  file.ticket_ = remember_temporary(file.temporary_, false);
  return file;
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      pending_(std::exchange(other.pending_, false)),
      ticket_(std::exchange(other.ticket_, -1)),
      lock_(std::exchange(other.lock_, -1)) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this != &other) {
    discard();
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    fd_ = std::exchange(other.fd_, -1);
    pending_ = std::exchange(other.pending_, false);
    ticket_ = std::exchange(other.ticket_, -1);
    lock_ = std::exchange(other.lock_, -1);
  }
  return *this;
}

FileReplacement::~FileReplacement() { discard(); }

Expected<Ok, WriteFailure> FileReplacement::write(std::string_view bytes) {
  if (fd_ < 0) return WriteFailure{EBADF, false};
  int error_number = 0;
  if (!write_all(fd_, bytes, error_number)) return WriteFailure{error_number, false};
  return Ok{};
}

Expected<Ok, WriteFailure> FileReplacement::close() {
  if (fd_ < 0) return Ok{};
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) return WriteFailure{errno, false};
  return Ok{};
}

Expected<Ok, WriteFailure> FileReplacement::commit() {
  if (!pending_) return WriteFailure{ENOENT, false};
  if (const Expected<Ok, WriteFailure> closed = close(); !closed.ok()) {
    discard();
    return closed.error();
  }
  // The name may have become a FIFO, a folder or a link to a stream while
  // the work ran.
  if (std::optional<WriteFailure> refused = refused_name(target_)) {
    discard();
    return *refused;
  }
  take_mode_and_owner(temporary_, target_);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error_number = errno;
    discard();
    return WriteFailure{error_number, false};
  }
  pending_ = false;
  release_lock(lock_);
  forget_temporary(std::exchange(ticket_, -1));
  return Ok{};
}

void FileReplacement::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (std::exchange(pending_, false)) (void)::unlink(temporary_.c_str());
  release_lock(lock_);
  forget_temporary(std::exchange(ticket_, -1));
}

// [SECTION] Files together

std::optional<ReplacementSet::Failure> ReplacementSet::refused() const {
  for (const FileReplacement& file : files) {
    if (std::optional<WriteFailure> refused = refused_name(file.target())) return Failure{file.target(), *refused};
    if (std::optional<InputFile> input = input_at(file.target()))
      return Failure{file.target(), WriteFailure::input_file(input->name)};
  }
  for (const fs::path& path : removed) {
    if (std::optional<WriteFailure> refused = refused_name(path)) return Failure{path, *refused};
  }
  for (const FolderReplacement& folder : folders) {
    const NodeKind kind = node_kind(folder.target());
    if (kind == NodeKind::Regular || kind == NodeKind::Other) return Failure{folder.target(), WriteFailure{0, true}};
    if (std::optional<StreamLink> link = kind == NodeKind::Link ? stream_link(folder.target()) : std::nullopt)
      return Failure{folder.target(), WriteFailure::stream(link->target)};
    if (kind != NodeKind::Folder) continue;
    if (std::optional<std::string> unfit = folder_not_safe(folder.target()))
      return Failure{folder.target(), WriteFailure::unfit_folder(*std::move(unfit))};
    if (std::optional<std::string> stranger = entry_not_written_here(folder.target(), folder.written_here()))
      return Failure{folder.target(), WriteFailure{0, false, *std::move(stranger)}};
  }
  return std::nullopt;
}

bool ReplacementSet::any_name_taken() const {
  const auto taken = [](const fs::path& path) { return node_kind(path) != NodeKind::Missing; };
  for (const FileReplacement& file : files) {
    if (taken(file.target())) return true;
  }
  for (const fs::path& path : removed) {
    if (taken(path)) return true;
  }
  for (const FolderReplacement& folder : folders) {
    if (taken(folder.target())) return true;
  }
  return false;
}

void ReplacementSet::discard() {
  for (FileReplacement& file : files) file.discard();
  for (FolderReplacement& folder : folders) folder.discard();
}

namespace {

// One member of a set in its name, and how to take it back: the new node
// came from `made`; the earlier one waits at `earlier` (at `made` itself
// when the two were exchanged; none when the name was free).
struct Placed {
  fs::path target;
  fs::path made;
  fs::path earlier;
  bool exchanged = false;
  bool* pending = nullptr;  // the member's own flag: cleared should taking back fail
};

void remove_node(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) remove_folder(path);
  else (void)::unlink(path.c_str());
}

// The node at `made` takes the name `target`; what was there steps aside,
// in one exchange where the file system has it.
Expected<Placed, int> place_node(const fs::path& made, const fs::path& target, bool* pending) {
  Placed placed{target, made, {}, false, pending};
  if (node_kind(target) == NodeKind::Missing) {
    if (::rename(made.c_str(), target.c_str()) != 0) return errno;
    return placed;
  }
  if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    placed.earlier = made;
    placed.exchanged = true;
    return placed;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
  const fs::path aside = temporary_name(target);
  if (::rename(target.c_str(), aside.c_str()) != 0) return errno;
  if (::rename(made.c_str(), target.c_str()) != 0) {
    const int error_number = errno;
    (void)::rename(aside.c_str(), target.c_str());
    return error_number;
  }
  placed.earlier = aside;
  return placed;
}

// A name the new set leaves empty: its earlier file steps aside.
Expected<Placed, int> set_aside(const fs::path& target) {
  const NodeKind kind = node_kind(target);
  if (kind != NodeKind::Regular && kind != NodeKind::Link) return Placed{target, {}, {}, false, nullptr};
  const fs::path aside = temporary_name(target);
  if (::rename(target.c_str(), aside.c_str()) != 0) return errno;
  return Placed{target, {}, aside, false, nullptr};
}

// The earlier node back at its name, the new one back at its temporary.
// Should that fail, the member's temporary is no longer removed: it may hold
// the earlier node.
void take_back(const Placed& placed) {
  bool back = true;
  if (placed.exchanged) {
    back = ::renameat2(AT_FDCWD, placed.made.c_str(), AT_FDCWD, placed.target.c_str(), RENAME_EXCHANGE) == 0;
  } else {
    if (!placed.made.empty()) back = ::rename(placed.target.c_str(), placed.made.c_str()) == 0;
    if (back && !placed.earlier.empty()) back = ::rename(placed.earlier.c_str(), placed.target.c_str()) == 0;
  }
  if (!back && placed.pending != nullptr) *placed.pending = false;
}

} // namespace

void FileReplacement::settled() {
  pending_ = false;
  release_lock(lock_);
  forget_temporary(std::exchange(ticket_, -1));
}

void FolderReplacement::settled() {
  pending_ = false;
  release_lock(lock_);
  forget_temporary(std::exchange(ticket_, -1));
}

Expected<Ok, ReplacementSet::Failure> ReplacementSet::commit() {
  for (FileReplacement& file : files) {
    if (const Expected<Ok, WriteFailure> closed = file.close(); !closed.ok()) {
      const fs::path path = file.target();
      discard();
      return Failure{path, closed.error()};
    }
  }
  // Every name is checked before the first rename, so a refusal changes
  // nothing on disk.
  if (std::optional<Failure> refusal = refused()) {
    discard();
    return *std::move(refusal);
  }
  std::vector<Placed> placed;
  const auto put_back = [&](const fs::path& path, int error_number) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) take_back(*it);
    discard();
    return Failure{path, WriteFailure{error_number, false}};
  };
  for (FileReplacement& file : files) {
    take_mode_and_owner(file.temporary_, file.target_);
    Expected<Placed, int> moved = place_node(file.temporary_, file.target_, &file.pending_);
    if (!moved.ok()) return put_back(file.target_, moved.error());
    placed.push_back(std::move(moved).value());
  }
  for (FolderReplacement& folder : folders) {
    take_mode_and_owner(folder.temporary_, folder.target_);
    Expected<Placed, int> moved = place_node(folder.temporary_, folder.target_, &folder.pending_);
    if (!moved.ok()) return put_back(folder.target_, moved.error());
    placed.push_back(std::move(moved).value());
  }
  for (const fs::path& path : removed) {
    Expected<Placed, int> aside = set_aside(path);
    if (!aside.ok()) return put_back(path, aside.error());
    placed.push_back(std::move(aside).value());
  }
  // Every member has its name: the earlier set goes.
  for (const Placed& member : placed) {
    if (!member.earlier.empty()) remove_node(member.earlier);
  }
  for (FileReplacement& file : files) file.settled();
  for (FolderReplacement& folder : folders) folder.settled();
  return Ok{};
}

Expected<Ok, WriteFailure> write_whole_file(const fs::path& path, std::string_view bytes) {
  // A stream is written as it is: it has no earlier content to keep whole.
  if (const std::optional<StreamLink> link = stream_link(path); link && link->fd >= 0) {
    int error_number = 0;
    if (!write_all(link->fd, bytes, error_number)) return WriteFailure{error_number, false};
    return Ok{};
  }
  FileReplacement file = TRY(FileReplacement::begin(path));
  TRY(file.write(bytes));
  return file.commit();
}

// [SECTION] One folder

Expected<FolderReplacement, WriteFailure> FolderReplacement::begin(const fs::path& target,
                                                                   bool (*written_here)(std::string_view)) {
  const NodeKind kind = node_kind(target);
  if (kind == NodeKind::Regular || kind == NodeKind::Other) return WriteFailure{0, true};
  if (std::optional<StreamLink> link = kind == NodeKind::Link ? stream_link(target) : std::nullopt)
    return WriteFailure::stream(link->target);
  if (kind == NodeKind::Folder) {
    if (std::optional<std::string> unfit = folder_not_safe(target)) return WriteFailure::unfit_folder(*std::move(unfit));
    if (std::optional<std::string> stranger = entry_not_written_here(target, written_here))
      return WriteFailure{0, false, *std::move(stranger)};
  }
  remove_stale_temporaries(target);
  FolderReplacement folder;
  folder.target_ = target;
  folder.written_here_ = written_here;
  const mode_t mode = new_mode_for(target, 0777);
  int error_number = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error_number == EEXIST; ++attempt) {
    folder.temporary_ = temporary_name(target);
    error_number = ::mkdir(folder.temporary_.c_str(), mode) == 0 ? 0 : errno;
  }
  if (error_number != 0) return WriteFailure{error_number, false};
  folder.pending_ = true;
  folder.lock_ = hold_lock(folder.temporary_);
  folder.ticket_ = remember_temporary(folder.temporary_, true);
  return folder;
}

FolderReplacement::FolderReplacement(FolderReplacement&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      pending_(std::exchange(other.pending_, false)),
      ticket_(std::exchange(other.ticket_, -1)),
      lock_(std::exchange(other.lock_, -1)),
      written_here_(other.written_here_) {}

FolderReplacement& FolderReplacement::operator=(FolderReplacement&& other) noexcept {
  if (this != &other) {
    discard();
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    pending_ = std::exchange(other.pending_, false);
    ticket_ = std::exchange(other.ticket_, -1);
    lock_ = std::exchange(other.lock_, -1);
    written_here_ = other.written_here_;
  }
  return *this;
}

FolderReplacement::~FolderReplacement() { discard(); }

Expected<Ok, WriteFailure> FolderReplacement::commit() {
  if (!pending_) return WriteFailure{ENOENT, false};
  const auto fail = [this](WriteFailure failure) {
    discard();
    return failure;
  };
  switch (node_kind(target_)) {
    case NodeKind::Regular:
    case NodeKind::Other: return fail(WriteFailure{0, true});
    case NodeKind::Link:
      if (std::optional<StreamLink> link = stream_link(target_)) return fail(WriteFailure::stream(link->target));
      // rename does not put a folder over a link; the link alone goes.
      if (::unlink(target_.c_str()) != 0 && errno != ENOENT) return fail(WriteFailure{errno, false});
      [[fallthrough]];
    case NodeKind::Missing:
    case NodeKind::Unknown:
      if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(WriteFailure{errno, false});
      pending_ = false;
      release_lock(lock_);
      forget_temporary(std::exchange(ticket_, -1));
      return Ok{};
    case NodeKind::Folder: break;
  }
  // Another user may have taken the folder, or opened it to others, since
  // the recording began; a name the user put in it would go with it.
  if (std::optional<std::string> unfit = folder_not_safe(target_)) return fail(WriteFailure::unfit_folder(*std::move(unfit)));
  if (std::optional<std::string> stranger = entry_not_written_here(target_, written_here_))
    return fail(WriteFailure{0, false, *std::move(stranger)});
  // The earlier folder is swapped out in one step, so the name never lacks
  // a folder, then removed from its temporary name.
  take_mode_and_owner(temporary_, target_);
  if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
    remove_folder(temporary_);
    pending_ = false;
    release_lock(lock_);
    forget_temporary(std::exchange(ticket_, -1));
    return Ok{};
  }
  // A file system without the exchange: the earlier folder steps aside first.
  const fs::path aside = temporary_name(target_);
  if (::rename(target_.c_str(), aside.c_str()) != 0) return fail(WriteFailure{errno, false});
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error_number = errno;
    (void)::rename(aside.c_str(), target_.c_str());
    return fail(WriteFailure{error_number, false});
  }
  remove_folder(aside);
  pending_ = false;
  release_lock(lock_);
  forget_temporary(std::exchange(ticket_, -1));
  return Ok{};
}

void FolderReplacement::discard() {
  if (std::exchange(pending_, false)) remove_folder(temporary_);
  release_lock(lock_);
  forget_temporary(std::exchange(ticket_, -1));
}

// [SECTION] Opening without blocking

Expected<int, WriteFailure> open_regular_for_reading(const fs::path& path, FinalLink link) {
  struct stat info {};
  const int looked = link == FinalLink::Follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (looked != 0) return WriteFailure{errno, false};
  if (!S_ISREG(info.st_mode)) return WriteFailure{S_ISLNK(info.st_mode) ? ELOOP : 0, !S_ISLNK(info.st_mode)};
  // O_NONBLOCK: a FIFO put at the name after the look must not hold open().
  const int fd = ::open(path.c_str(),
                        O_RDONLY | O_CLOEXEC | O_NONBLOCK | (link == FinalLink::Refuse ? O_NOFOLLOW : 0));
  if (fd < 0) return WriteFailure{errno, false};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return WriteFailure{0, true};
  }
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

Expected<int, WriteFailure> open_regular_for_append(const fs::path& path) {
  const NodeKind kind = node_kind(path);
  if (kind == NodeKind::Folder || kind == NodeKind::Other) return WriteFailure{0, true};
  if (std::optional<StreamLink> link = kind == NodeKind::Link ? stream_link(path) : std::nullopt) {
    if (link->fd < 0) return WriteFailure::stream(link->target);
    const int fd = ::fcntl(link->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return WriteFailure{errno, false};
    return fd;
  }
  if (std::optional<InputFile> input = input_at(path)) return WriteFailure::input_file(input->name);
  if (kind == NodeKind::Link && ::unlink(path.c_str()) != 0 && errno != ENOENT) return WriteFailure{errno, false};
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return WriteFailure{errno == ENXIO ? 0 : errno, errno == ENXIO};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return WriteFailure{0, true};
  }
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// [SECTION] Links to streams

namespace {

// A descriptor the system names as a file: /proc/{pid}/fd/1 and its kind,
// /dev/fd/1.
bool names_a_descriptor(const fs::path& path) {
  std::error_code ec;
  fs::path folder = fs::weakly_canonical(path.parent_path(), ec);
  if (ec) folder = path.parent_path().lexically_normal();
  const fs::path named = folder / path.filename();
  const fs::path proc("/proc"), dev_fd("/dev/fd");
  for (const fs::path& root : {proc, dev_fd}) {
    auto n = named.begin();
    bool under = true;
    for (auto r = root.begin(); r != root.end() && under; ++r, ++n) under = n != named.end() && *n == *r;
    if (under) return true;
  }
  return false;
}

} // namespace

std::optional<StreamLink> stream_link(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
  std::error_code ec;
  const fs::path first = fs::read_symlink(path, ec);
  if (ec) return std::nullopt;
  // Along the chain: a hop through /proc is a descriptor, whatever it
  // reaches (a file this run writes as its standard output included).
  bool descriptor = false;
  fs::path at = path;
  for (int hop = 0; hop < 40 && !descriptor; ++hop) {
    if (names_a_descriptor(at)) {
      descriptor = true;
      break;
    }
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    fs::path next = fs::read_symlink(at, ec);
    if (ec) break;
    at = (next.is_relative() ? at.parent_path() / next : next).lexically_normal();
  }
  struct stat reached {};
  const bool reaches = ::stat(path.c_str(), &reached) == 0;
  if (!descriptor && (!reaches || S_ISREG(reached.st_mode) || S_ISDIR(reached.st_mode))) return std::nullopt;
  StreamLink link{first, -1};
  for (const int fd : {1, 2}) {
    struct stat stream {};
    if (reaches && ::fstat(fd, &stream) == 0 && stream.st_dev == reached.st_dev && stream.st_ino == reached.st_ino) {
      link.fd = fd;
      break;
    }
  }
  return link;
}

// [SECTION] Full disks

bool file_system_full(const fs::path& path) {
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0 && ::statvfs(folder_of(path).c_str(), &info) != 0) return false;
  // Root may write into the blocks kept back from other users.
  const unsigned long long blocks = ::geteuid() == 0 ? info.f_bfree : info.f_bavail;
  const unsigned long long block_size = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  return blocks * block_size < kFullDiskBytes;
}

// [SECTION] Words

namespace {

// The longest name the file system holding `folder` takes: asked of the
// nearest folder that exists.
std::size_t longest_name_in(fs::path folder) {
  for (int up = 0; up < 4096; ++up) {
    const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (longest > 0) return static_cast<std::size_t>(longest);
    if (errno != ENOENT && errno != ENOTDIR) break;
    if (!folder.has_relative_path() || folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  return NAME_MAX;
}

} // namespace

std::optional<std::string> name_not_writable(const fs::path& path) {
  if (std::optional<InputFile> input = input_at(path)) return input_clash_text(path, input->name);
  const std::size_t longest = longest_name_in(folder_of(path));
  bool too_long = path.native().size() >= PATH_MAX || temporary_name(path).native().size() >= PATH_MAX;
  for (const fs::path& part : path) too_long = too_long || part.native().size() > longest;
  if (too_long) return write_error_text(path, ENAMETOOLONG);
  return std::nullopt;
}

std::optional<std::string> not_a_regular_file(const fs::path& path, OwnStreams own) {
  if (names_a_non_regular_file(path)) return path_text(path) + " is not a regular file";
  const std::optional<StreamLink> link = stream_link(path);
  if (!link || (own == OwnStreams::WrittenThrough && link->fd >= 0)) return std::nullopt;
  return write_error_text(path, WriteFailure::stream(link->target));
}

std::string write_error_text(const fs::path& path, std::string_view error) {
  return "could not write " + path_text(path) + ": " + std::string(error);
}

std::string write_error_text(const fs::path& path, int error_number) {
  return write_error_text(path, os_error_text(error_number));
}

std::string write_error_text(const fs::path& path, const WriteFailure& failure) {
  if (failure.not_regular) return path_text(path) + " is not a regular file";
  if (!failure.link_target.empty())
    return path_text(path) + " is a link to " + path_text(failure.link_target) + ", which is not a regular file";
  if (!failure.input.empty()) return input_clash_text(path, failure.input);
  if (!failure.stranger.empty() || !failure.unfit.empty()) return write_error_text(path, write_failure_reason(failure));
  return write_error_text(path, failure.error_number);
}

std::string write_failure_reason(const WriteFailure& failure) {
  if (failure.not_regular) return "not a regular file";
  if (!failure.link_target.empty())
    return "it is a link to " + path_text(failure.link_target) + ", which is not a regular file";
  if (!failure.input.empty()) return "it is " + path_text(failure.input) + ", which this run reads";
  if (!failure.unfit.empty()) return failure.unfit;
  if (!failure.stranger.empty())
    return "it holds " + path_text(failure.stranger) + ", which this program did not write there";
  return os_error_text(failure.error_number);
}

// [SECTION] Folders the program works in

std::optional<std::string> folder_not_own(const fs::path& folder, mode_t* mode) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return os_error_text(errno);
  if (S_ISLNK(info.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(info.st_mode)) return os_error_text(ENOTDIR);
  if (info.st_uid != ::geteuid()) return "it belongs to another user";
  if (mode != nullptr) *mode = info.st_mode;
  return std::nullopt;
}

std::optional<std::string> folder_not_safe(const fs::path& folder) {
  mode_t mode = 0;
  if (std::optional<std::string> unfit = folder_not_own(folder, &mode)) return unfit;
  if ((mode & S_IWOTH) != 0) return "other users can write to it";
  return std::nullopt;
}

namespace {

// Another writer or holder of `target` (its temporaries and holds locked,
// `own` aside): the first one's process id. A run that shares the name
// passes over the shared holds of others.
std::optional<pid_t> other_writer(const fs::path& target, RunHold::Share share, const fs::path& own = {}) {
  const fs::path folder = folder_of(target);
  const std::string prefix = temporary_prefix(target);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<pid_t> live;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    const std::optional<pid_t> pid = writer_of(name, prefix);
    if (!pid || (!own.empty() && own.filename() == name)) continue;
    if (share == RunHold::Share::WithOthers && name.ends_with(kSharedHoldExtension)) continue;
    if (lock_state(folder / name) == LockState::Held) {
      live = *pid;
      break;
    }
  }
  ::closedir(dir);
  return live;
}

std::string written_elsewhere_text(const fs::path& target, pid_t pid) {
  return path_text(target) + " is being written by another run of the program (process " + std::to_string(pid) + ")";
}

} // namespace

std::optional<std::string> being_written_elsewhere(const fs::path& target) {
  if (const std::optional<pid_t> pid = other_writer(target, RunHold::Share::Alone))
    return written_elsewhere_text(target, *pid);
  return std::nullopt;
}

Expected<RunHold, std::string> RunHold::take(const fs::path& target, Share share) {
  if (const std::optional<pid_t> pid = other_writer(target, share)) return written_elsewhere_text(target, *pid);
  remove_stale_temporaries(target);
  const fs::path folder = folder_of(target);
  const std::string extension(share == Share::WithOthers ? kSharedHoldExtension : kHoldExtension);
  RunHold hold;
  int fd = -1;
  int error_number = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error_number == EEXIST; ++attempt) {
    hold.file_ = folder / (temporary_prefix(target) + std::to_string(::getpid()) + "-" + random_digits() + extension);
    // Readable to all: another user's run must be able to try its lock.
    fd = ::open(hold.file_.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    error_number = fd < 0 ? errno : 0;
  }
  if (fd < 0) {
    hold.file_.clear();
    return write_error_text(target, error_number);
  }
  hold.ticket_ = remember_temporary(hold.file_, false);
  hold.lock_ = hold_lock_on(fd);
  // Two runs that took the name at once both see the other now: neither
  // keeps it.
  if (const std::optional<pid_t> pid = other_writer(target, share, hold.file_))
    return written_elsewhere_text(target, *pid);
  return hold;
}

RunHold::RunHold(RunHold&& other) noexcept
    : file_(std::exchange(other.file_, {})),
      ticket_(std::exchange(other.ticket_, -1)),
      lock_(std::exchange(other.lock_, -1)) {}

RunHold& RunHold::operator=(RunHold&& other) noexcept {
  if (this != &other) {
    release();
    file_ = std::exchange(other.file_, {});
    ticket_ = std::exchange(other.ticket_, -1);
    lock_ = std::exchange(other.lock_, -1);
  }
  return *this;
}

RunHold::~RunHold() { release(); }

void RunHold::release() {
  // Removed while still locked: nobody takes a hold that is going for a
  // live one, nor a live one for stale.
  if (!file_.empty()) (void)::unlink(file_.c_str());
  file_.clear();
  release_lock(lock_);
  forget_temporary(std::exchange(ticket_, -1));
}

} // namespace zu::desktop::process
