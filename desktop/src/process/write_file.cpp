#include "process/write_file.h"

#include "process/os_text.h"
#include "process/program_end.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

namespace zu::desktop::process {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryMark = ".zutmp-";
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

fs::path folder_of(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// ".{name}.zutmp-" for a target "{folder}/{name}".
std::string temporary_prefix(const fs::path& target) {
  return "." + target.filename().native() + std::string(kTemporaryMark);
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
                              target.extension().native());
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

bool writer_is_gone(pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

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
    if (!pid || !writer_is_gone(*pid)) continue;
    stale.emplace_back(name);
  }
  ::closedir(dir);
  remove_own_temporaries(folder, stale);
}

Expected<WorkFolder, int> WorkFolder::make(const fs::path& parent, std::string_view stem) {
  remove_stale_temporaries(parent / stem);
  std::string pattern =
      (parent / ("." + std::string(stem) + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-XXXXXX"))
          .native();
  if (::mkdtemp(pattern.data()) == nullptr) return errno;
  WorkFolder made;
  made.path_ = pattern;
  made.ticket_ = remember_temporary(made.path_, true);
  return made;
}

WorkFolder::WorkFolder(WorkFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})), ticket_(std::exchange(other.ticket_, -1)) {}

WorkFolder::~WorkFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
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
    if (!pid || !writer_is_gone(*pid)) continue;
    stale.emplace_back(name);
  }
  ::closedir(dir);
  remove_own_temporaries(folder, stale);
}

// [SECTION] One file

Expected<FileReplacement, WriteFailure> FileReplacement::begin(const fs::path& target) {
  if (names_a_non_regular_file(target)) return WriteFailure{0, true};
  remove_stale_temporaries(target);
  FileReplacement file;
  file.target_ = target;
  int error_number = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error_number == EEXIST; ++attempt) {
    file.temporary_ = temporary_name(target);
    // O_EXCL fails on any name that exists, a dangling link included.
    file.fd_ = ::open(file.temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    error_number = file.fd_ < 0 ? errno : 0;
  }
  if (file.fd_ < 0) return WriteFailure{error_number, false};
  file.pending_ = true;
  file.ticket_ = remember_temporary(file.temporary_, false);
  return file;
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      pending_(std::exchange(other.pending_, false)),
      ticket_(std::exchange(other.ticket_, -1)) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this != &other) {
    discard();
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    fd_ = std::exchange(other.fd_, -1);
    pending_ = std::exchange(other.pending_, false);
    ticket_ = std::exchange(other.ticket_, -1);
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
  // The name may have become a FIFO or a folder while the work ran.
  if (names_a_non_regular_file(target_)) {
    discard();
    return WriteFailure{0, true};
  }
  take_mode_and_owner(temporary_, target_);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error_number = errno;
    discard();
    return WriteFailure{error_number, false};
  }
  pending_ = false;
  forget_temporary(std::exchange(ticket_, -1));
  return Ok{};
}

void FileReplacement::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (std::exchange(pending_, false)) (void)::unlink(temporary_.c_str());
  forget_temporary(std::exchange(ticket_, -1));
}

// [SECTION] Files together

std::optional<ReplacementSet::Failure> ReplacementSet::refused() const {
  for (const FileReplacement& file : files) {
    if (names_a_non_regular_file(file.target())) return Failure{file.target(), WriteFailure{0, true}};
  }
  for (const fs::path& path : removed) {
    if (names_a_non_regular_file(path)) return Failure{path, WriteFailure{0, true}};
  }
  for (const FolderReplacement& folder : folders) {
    const NodeKind kind = node_kind(folder.target());
    if (kind == NodeKind::Regular || kind == NodeKind::Other) return Failure{folder.target(), WriteFailure{0, true}};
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
  for (FileReplacement& file : files) {
    if (const Expected<Ok, WriteFailure> renamed = file.commit(); !renamed.ok()) {
      const fs::path path = file.target();
      discard();
      return Failure{path, renamed.error()};
    }
  }
  for (FolderReplacement& folder : folders) {
    if (const Expected<Ok, WriteFailure> renamed = folder.commit(); !renamed.ok()) {
      const fs::path path = folder.target();
      discard();
      return Failure{path, renamed.error()};
    }
  }
  for (const fs::path& path : removed) {
    const NodeKind kind = node_kind(path);
    if (kind == NodeKind::Regular || kind == NodeKind::Link) (void)::unlink(path.c_str());
  }
  return Ok{};
}

Expected<Ok, WriteFailure> write_whole_file(const fs::path& path, std::string_view bytes) {
  FileReplacement file = TRY(FileReplacement::begin(path));
  TRY(file.write(bytes));
  return file.commit();
}

// [SECTION] One folder

Expected<FolderReplacement, WriteFailure> FolderReplacement::begin(const fs::path& target) {
  const NodeKind kind = node_kind(target);
  if (kind == NodeKind::Regular || kind == NodeKind::Other) return WriteFailure{0, true};
  remove_stale_temporaries(target);
  FolderReplacement folder;
  folder.target_ = target;
  int error_number = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error_number == EEXIST; ++attempt) {
    folder.temporary_ = temporary_name(target);
    error_number = ::mkdir(folder.temporary_.c_str(), 0777) == 0 ? 0 : errno;
  }
  if (error_number != 0) return WriteFailure{error_number, false};
  folder.pending_ = true;
  folder.ticket_ = remember_temporary(folder.temporary_, true);
  return folder;
}

FolderReplacement::FolderReplacement(FolderReplacement&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      pending_(std::exchange(other.pending_, false)),
      ticket_(std::exchange(other.ticket_, -1)) {}

FolderReplacement& FolderReplacement::operator=(FolderReplacement&& other) noexcept {
  if (this != &other) {
    discard();
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    pending_ = std::exchange(other.pending_, false);
    ticket_ = std::exchange(other.ticket_, -1);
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
      // rename does not put a folder over a link; the link alone goes.
      if (::unlink(target_.c_str()) != 0 && errno != ENOENT) return fail(WriteFailure{errno, false});
      [[fallthrough]];
    case NodeKind::Missing:
    case NodeKind::Unknown:
      if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(WriteFailure{errno, false});
      pending_ = false;
      forget_temporary(std::exchange(ticket_, -1));
      return Ok{};
    case NodeKind::Folder: break;
  }
  // The earlier folder is swapped out in one step, so the name never lacks
  // a folder, then removed from its temporary name.
  take_mode_and_owner(temporary_, target_);
  if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
    remove_folder(temporary_);
    pending_ = false;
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
  forget_temporary(std::exchange(ticket_, -1));
  return Ok{};
}

void FolderReplacement::discard() {
  if (std::exchange(pending_, false)) remove_folder(temporary_);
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

std::optional<std::string> not_a_regular_file(const fs::path& path) {
  if (!names_a_non_regular_file(path)) return std::nullopt;
  return path_text(path) + " is not a regular file";
}

std::string write_error_text(const fs::path& path, std::string_view error) {
  return "could not write " + path_text(path) + ": " + std::string(error);
}

std::string write_error_text(const fs::path& path, int error_number) {
  return write_error_text(path, os_error_text(error_number));
}

std::string write_error_text(const fs::path& path, const WriteFailure& failure) {
  if (failure.not_regular) return path_text(path) + " is not a regular file";
  return write_error_text(path, failure.error_number);
}

std::string write_failure_reason(const WriteFailure& failure) {
  return failure.not_regular ? "not a regular file" : os_error_text(failure.error_number);
}

} // namespace zu::desktop::process
