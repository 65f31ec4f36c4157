//===- write_file.cpp - Files written whole or not at all -----------------===//

#include "process/write_file.h"

#include "process/file_calls.h"
#include "process/os_text.h"
#include "process/program_end.h"
#include "process/replacement_set.h"
#include "process/run_holds.h"
#include "process/run_inputs.h"
#include "process/temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <utility>

namespace zu::desktop::process {

namespace fs = std::filesystem;

namespace {

// Names already taken are tried again with new random digits; past this many
// something else is wrong and the last error is reported.
constexpr int kNameAttempts = 64;

enum class NodeKind : std::uint8_t { Missing, Regular, Link, Folder, Other, Unknown };

NodeKind kind_of(int looked, const struct stat& info) {
  if (looked != 0) return errno == ENOENT ? NodeKind::Missing : NodeKind::Unknown;
  if (S_ISREG(info.st_mode)) return NodeKind::Regular;
  if (S_ISLNK(info.st_mode)) return NodeKind::Link;
  if (S_ISDIR(info.st_mode)) return NodeKind::Folder;
  return NodeKind::Other;
}

// lstat, not stat: a link is the user's name for another file, and renaming
// over it replaces the link alone.
NodeKind node_kind(const fs::path& path) {
  struct stat info {};
  const int looked = ::lstat(path.c_str(), &info);
  return kind_of(looked, info);
}

NodeKind node_kind_at(int folder, const std::string& name) {
  struct stat info {};
  const int looked = ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
  return kind_of(looked, info);
}

bool names_a_non_regular_file(const fs::path& path) {
  const NodeKind kind = node_kind(path);
  return kind == NodeKind::Folder || kind == NodeKind::Other;
}

// Why a file cannot be put at `name`: a node that is no regular file, or a
// link to a stream, which is never replaced.
std::optional<WriteFailure> refused_file_name(const FolderHandle& folder, const std::string& name) {
  const NodeKind kind = node_kind_at(folder.fd(), name);
  if (kind == NodeKind::Folder || kind == NodeKind::Other) return WriteFailure{0, true};
  if (kind != NodeKind::Link) return std::nullopt;
  if (std::optional<StreamLink> link = stream_link(folder / name)) return WriteFailure::stream(link->target);
  return std::nullopt;
}

// The first name in an earlier folder that its writer would not have put
// there.
std::optional<std::string> entry_not_written_here(int folder, const std::string& name,
                                                  StrangerCheck written_here) {
  if (written_here == nullptr) return std::nullopt;
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return std::nullopt;
  }
  std::optional<std::string> stranger;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    // Only a regular file can be one the program wrote: a folder or a link
    // under a frame's name is the user's.
    struct stat info {};
    const bool regular = ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
    if (!regular) {
      stranger = std::string(entry_name);
      break;
    }
  }
  if (!stranger) stranger = written_here(::dirfd(dir));
  ::closedir(dir);
  return stranger;
}

// Why a folder cannot be put at `name`: a file or another node there, a link
// to a stream, or an earlier folder that is not fit to be replaced.
std::optional<WriteFailure> refused_folder_name(const FolderHandle& folder, const std::string& name,
                                                StrangerCheck written_here) {
  switch (node_kind_at(folder.fd(), name)) {
    case NodeKind::Regular:
    case NodeKind::Other: return WriteFailure{0, true};
    case NodeKind::Link:
      if (std::optional<StreamLink> link = stream_link(folder / name)) return WriteFailure::stream(link->target);
      return std::nullopt;
    case NodeKind::Folder: break;
    case NodeKind::Missing:
    case NodeKind::Unknown: return std::nullopt;
  }
  // Another user may have taken the folder, or opened it to others; a name
  // the user put in it would go with it.
  const Expected<FolderHandle, int> earlier = folder.open_in(name);
  if (!earlier.ok()) return WriteFailure{earlier.error(), false};
  if (std::optional<std::string> unfit = folder_not_safe(earlier.value())) return WriteFailure::unfit_folder(*std::move(unfit));
  if (std::optional<std::string> stranger = entry_not_written_here(folder.fd(), name, written_here))
    return WriteFailure{0, false, *std::move(stranger)};
  return std::nullopt;
}

// Everything that stops a write of `name` before its work: what
// refused_now finds, and another run's hold.
std::optional<WriteFailure> refused_write(const FolderHandle& folder, const std::string& name, Replacement::Kind kind,
                                          StrangerCheck written_here) {
  if (std::optional<WriteFailure> refused = refused_now(folder, name, kind, written_here)) return refused;
  if (std::optional<std::string> held = held_elsewhere(folder, name)) return WriteFailure::held_elsewhere(*std::move(held));
  return std::nullopt;
}

bool write_all(int fd, std::string_view bytes, int& error_number) {
  while (!bytes.empty()) {
    const ssize_t n = file_calls().write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error_number = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A node the program made, its bytes (or a folder's names) on the disk
// before a rename may show it under the user's name.
int sync_node_at(int folder, const std::string& name) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error_number = file_calls().fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error_number;
}

// The lock on a file being written outlives the descriptor the writer
// closes before an outside program opens the name: it belongs to the open
// file, which a duplicate keeps.
int lock_duplicate(int fd) { return locked(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

void release_lock(int& fd) {
  if (fd < 0) return;
  forget_own(fd);
  ::close(std::exchange(fd, -1));
}

// A file (or folder) that takes the place of another keeps what the user
// set on it: a private file stays private, and one of another owner stays
// theirs where this program may give it (as root). Set-id bits are not
// carried over to contents they were never meant for.
void take_mode_and_owner(int folder, const std::string& temporary, const std::string& target) {
  struct stat earlier {};
  if (::fstatat(folder, target.c_str(), &earlier, AT_SYMLINK_NOFOLLOW) != 0 ||
      !(S_ISREG(earlier.st_mode) || S_ISDIR(earlier.st_mode)))
    return;
  const int fd = ::openat(folder, temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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

// The mode a temporary is made with: the replaced node's own (a private
// file's temporary is private from its first byte), else `fresh` before the
// file mask.
mode_t new_mode_for(int folder, const std::string& target, mode_t fresh) {
  struct stat earlier {};
  if (::fstatat(folder, target.c_str(), &earlier, AT_SYMLINK_NOFOLLOW) != 0) return fresh;
  // The owner may always read and write it (and enter a folder): an encoder
  // opens the temporary by name, and the earlier mode is set at the rename.
  if (S_ISREG(earlier.st_mode)) return (earlier.st_mode & 0777) | S_IRUSR | S_IWUSR;
  if (S_ISDIR(earlier.st_mode)) return (earlier.st_mode & 0777) | S_IRWXU;
  return fresh;
}

// A folder this run made for itself (a frames folder being filled, a work
// folder): nothing of another run is in it, and nothing it holds is stale.
bool own_private_folder(const FolderHandle& folder) {
  const std::optional<NodeIdentity> node = identity_of(folder.fd());
  const std::optional<OwnKind> own = node ? own_kind(*node) : std::nullopt;
  return own == OwnKind::Folder;
}

} // namespace

std::optional<WriteFailure> WriteFailure::of_folder(const FolderHandle& folder) {
  if (folder.gone()) return folder_gone(folder.path());
  if (folder.unreachable()) return folder_unreachable(folder.path());
  return std::nullopt;
}

std::optional<WriteFailure> refused_now(const FolderHandle& folder, std::string_view name_view, Replacement::Kind kind,
                                        StrangerCheck written_here) {
  const std::string name(name_view);
  if (std::optional<WriteFailure> unfit = WriteFailure::of_folder(folder)) return unfit;
  std::optional<WriteFailure> refused = kind == Replacement::Kind::File ? refused_file_name(folder, name)
                                                                         : refused_folder_name(folder, name, written_here);
  if (refused) return refused;
  if (std::optional<InputFile> input = input_at(folder / name)) return WriteFailure::input_file(input->name);
  return std::nullopt;
}

Expected<FolderHandle, WriteFailure> folder_of_target(const fs::path& target) {
  Expected<FolderHandle, int> folder = FolderHandle::open(target.has_parent_path() ? target.parent_path() : fs::path("."));
  if (!folder.ok()) return WriteFailure{folder.error(), false};
  return std::move(folder).value();
}

// [SECTION] One file or folder

Expected<Replacement, WriteFailure> Replacement::begin(const fs::path& target, Kind kind,
                                                       StrangerCheck written_here) {
  // The name itself is looked at first: a FIFO or a folder at it is refused
  // for what it is, even where its folder cannot be opened.
  if (kind == Kind::File && names_a_non_regular_file(target)) return WriteFailure{0, true};
  FolderHandle folder = TRY(folder_of_target(target));
  Replacement made = TRY(begin_in(folder, target.filename().native(), kind, written_here));
  // Messages name the target as the user did.
  made.target_ = target;
  made.temporary_ = (target.has_parent_path() ? target.parent_path() : fs::path(".")) / made.temporary_name_;
  return made;
}

Expected<Replacement, WriteFailure> Replacement::begin_in(const FolderHandle& folder, std::string_view name_view,
                                                          Kind kind, StrangerCheck written_here) {
  const std::string name(name_view);
  const bool private_folder = own_private_folder(folder);
  if (!private_folder) {
    if (std::optional<WriteFailure> refused = refused_write(folder, name, kind, written_here)) return *refused;
    remove_stale_temporaries(folder, name);
  } else if (std::optional<WriteFailure> refused = kind == Kind::File ? refused_file_name(folder, name)
                                                                      : refused_folder_name(folder, name, written_here)) {
    return *refused;
  }
  Replacement made;
  made.kind_ = kind;
  made.folder_ = folder.copy();
  if (!made.folder_.is_open()) return WriteFailure{errno, false};
  made.name_ = name;
  made.written_here_ = written_here;
  const mode_t mode = new_mode_for(folder.fd(), name, kind == Kind::File ? 0666 : 0777);
  int error_number = EEXIST;
  MadeTemporary node;
  for (int attempt = 0; attempt < kNameAttempts && error_number == EEXIST; ++attempt) {
    made.temporary_name_ = made_name_for(name, MadeKind::Temporary);
    const char* temporary = made.temporary_name_.c_str();
    // O_EXCL fails on any name that exists, a dangling link included.
    node = make_temporary(folder / made.temporary_name_, kind == Kind::Folder, [&] {
      if (kind == Kind::File)
        return file_calls().open(folder.fd(), temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (file_calls().mkdir(folder.fd(), temporary, mode) != 0) return -1;
      const int opened = ::openat(folder.fd(), temporary, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (opened < 0) {
        const int error = errno;
        (void)file_calls().unlink(folder.fd(), temporary, AT_REMOVEDIR);
        errno = error;
      }
      return opened;
    });
    error_number = node.made < 0 ? errno : 0;
  }
  if (node.made < 0) return WriteFailure{error_number, false};
  made.ticket_ = node.ticket;
  made.pending_ = true;
  made.target_ = folder / name;
  made.temporary_ = folder / made.temporary_name_;
  if (kind == Kind::File) {
    made.fd_ = node.made;
    made.lock_ = lock_duplicate(node.made);
  } else {
    made.lock_ = locked(node.made);
  }
  if (made.lock_ >= 0) note_own(made.lock_, kind == Kind::File ? OwnKind::Temporary : OwnKind::Folder);
  return made;
}

Replacement::Replacement(Replacement&& other) noexcept
    : kind_(other.kind_),
      folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      temporary_name_(std::move(other.temporary_name_)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      pending_(std::exchange(other.pending_, false)),
      ticket_(std::exchange(other.ticket_, -1)),
      lock_(std::exchange(other.lock_, -1)),
      written_here_(other.written_here_) {}

Replacement& Replacement::operator=(Replacement&& other) noexcept {
  if (this != &other) {
    discard();
    kind_ = other.kind_;
    folder_ = std::move(other.folder_);
    name_ = std::move(other.name_);
    temporary_name_ = std::move(other.temporary_name_);
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    fd_ = std::exchange(other.fd_, -1);
    pending_ = std::exchange(other.pending_, false);
    ticket_ = std::exchange(other.ticket_, -1);
    lock_ = std::exchange(other.lock_, -1);
    written_here_ = other.written_here_;
  }
  return *this;
}

Replacement::~Replacement() { discard(); }

Expected<Ok, WriteFailure> Replacement::write(std::string_view bytes) {
  if (fd_ < 0) return WriteFailure{EBADF, false};
  int error_number = 0;
  if (!write_all(fd_, bytes, error_number)) return WriteFailure{error_number, false};
  return Ok{};
}

Expected<Ok, WriteFailure> Replacement::close() {
  if (fd_ < 0) return Ok{};
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) return WriteFailure{errno, false};
  return Ok{};
}

Expected<Ok, WriteFailure> Replacement::commit() {
  if (!pending_) return WriteFailure{ENOENT, false};
  // A folder goes as a set of one: it may step aside from an earlier
  // folder in two renames, which only a journal makes one switch.
  if (kind_ == Kind::Folder) {
    ReplacementSet set;
    set.members.push_back(std::move(*this));
    Expected<Ok, ReplacementSet::Failure> committed = set.commit();
    if (!committed.ok()) return committed.error().failure;
    return Ok{};
  }
  const auto fail = [this](WriteFailure failure) {
    discard();
    return failure;
  };
  if (const Expected<Ok, WriteFailure> closed = close(); !closed.ok()) return fail(closed.error());
  if (const int error_number = sync_node_at(folder_.fd(), temporary_name_); error_number != 0)
    return fail(WriteFailure{error_number, false});
  // The name may have become a FIFO, a folder or a link to a stream while
  // the work ran, and another run may have come to hold it.
  if (std::optional<WriteFailure> unfit = WriteFailure::of_folder(folder_)) return fail(*unfit);
  if (std::optional<WriteFailure> refused = refused_file_name(folder_, name_)) return fail(*refused);
  if (std::optional<std::string> held = held_elsewhere(folder_, name_))
    return fail(WriteFailure::held_elsewhere(*std::move(held)));
  take_mode_and_owner(folder_.fd(), temporary_name_, name_);
  if (file_calls().rename(folder_.fd(), temporary_name_.c_str(), folder_.fd(), name_.c_str(), 0) != 0)
    return fail(WriteFailure{errno, false});
  settled();
  // The new name itself on the disk; a folder that cannot be synced (some
  // file systems refuse) still holds the file.
  (void)file_calls().fsync(folder_.fd());
  return Ok{};
}

void Replacement::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (std::exchange(pending_, false)) remove_node_at(folder_.fd(), temporary_name_.c_str());
  release_lock(lock_);
  forget_temporary(std::exchange(ticket_, -1));
}

void Replacement::settled() {
  pending_ = false;
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  release_lock(lock_);
  forget_temporary(std::exchange(ticket_, -1));
}

int Replacement::ready_to_switch() {
  if (const int error_number = sync_node_at(folder_.fd(), temporary_name_); error_number != 0) return error_number;
  take_mode_and_owner(folder_.fd(), temporary_name_, name_);
  return 0;
}

void Replacement::keep_past_the_program() { forget_temporary(std::exchange(ticket_, -1)); }

Expected<Ok, WriteFailure> write_whole_file(const fs::path& path, std::string_view bytes) {
  // A stream is written as it is: it has no earlier content to keep whole.
  if (const std::optional<StreamLink> link = stream_link(path); link && link->fd >= 0) {
    int error_number = 0;
    if (!write_all(link->fd, bytes, error_number)) return WriteFailure{error_number, false};
    return Ok{};
  }
  Replacement file = TRY(Replacement::begin(path));
  TRY(file.write(bytes));
  return file.commit();
}

Expected<Ok, WriteFailure> write_whole_file(const FolderHandle& folder, std::string_view name, std::string_view bytes) {
  if (const std::optional<StreamLink> link = stream_link(folder / name); link && link->fd >= 0) {
    int error_number = 0;
    if (!write_all(link->fd, bytes, error_number)) return WriteFailure{error_number, false};
    return Ok{};
  }
  Replacement file = TRY(Replacement::begin_in(folder, name));
  TRY(file.write(bytes));
  return file.commit();
}

// [SECTION] Work folders

Expected<WorkFolder, int> WorkFolder::make(const fs::path& parent, std::string_view stem) {
  Expected<FolderHandle, int> folder = FolderHandle::open(parent);
  if (!folder.ok()) return folder.error();
  return make_in(folder.value(), stem);
}

Expected<WorkFolder, int> WorkFolder::make_in(const FolderHandle& parent, std::string_view stem) {
  remove_stale_temporaries(parent, stem);
  WorkFolder made;
  made.parent_ = parent.copy();
  if (!made.parent_.is_open()) return errno;
  int error_number = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error_number == EEXIST; ++attempt) {
    made.name_ = made_name_for(stem, MadeKind::WorkFolder);
    const MadeTemporary folder = make_temporary(parent / made.name_, true, [&] {
      return file_calls().mkdir(parent.fd(), made.name_.c_str(), 0700);
    });
    error_number = folder.made < 0 ? errno : 0;
    made.ticket_ = folder.ticket;
  }
  if (error_number != 0) return error_number;
  made.path_ = parent / made.name_;
  Expected<FolderHandle, int> handle = parent.open_in(made.name_);
  // From here the folder goes with the object.
  if (!handle.ok()) return handle.error();
  made.handle_ = std::move(handle).value();
  made.lock_ = locked(::fcntl(made.handle_.fd(), F_DUPFD_CLOEXEC, 0));
  if (made.lock_ >= 0) note_own(made.lock_, OwnKind::Folder);
  return made;
}

WorkFolder::WorkFolder(WorkFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})),
      name_(std::move(other.name_)),
      parent_(std::move(other.parent_)),
      handle_(std::move(other.handle_)),
      ticket_(std::exchange(other.ticket_, -1)),
      lock_(std::exchange(other.lock_, -1)) {}

WorkFolder::~WorkFolder() {
  if (path_.empty()) return;
  remove_node_at(parent_.fd(), name_.c_str());
  release_lock(lock_);
  forget_temporary(std::exchange(ticket_, -1));
}

// [SECTION] Opening without blocking

namespace {

// Another run's hold on the name (or a folder it is in): its words.
std::optional<std::string> being_held(const fs::path& path) {
  const Expected<FolderHandle, WriteFailure> folder = folder_of_target(path);
  if (!folder.ok()) return std::nullopt;
  return held_elsewhere(folder.value(), path.filename().native());
}

} // namespace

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
  if (std::optional<std::string> held = being_held(path)) return WriteFailure::held_elsewhere(*std::move(held));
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
  if (::statvfs(path.c_str(), &info) != 0 &&
      ::statvfs(path.has_parent_path() ? path.parent_path().c_str() : ".", &info) != 0)
    return false;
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
  const std::size_t longest = longest_name_in(path.has_parent_path() ? path.parent_path() : fs::path("."));
  const std::size_t temporary = path.native().size() - path.filename().native().size() +
                                temporary_prefix(path.filename().native()).size() + 11 + 16 +
                                temporary_extension(path.filename().native()).size();
  bool too_long = path.native().size() >= PATH_MAX || temporary >= PATH_MAX;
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
  if (!failure.held.empty()) return path_text(path) + " " + failure.held;
  if (!failure.gone.empty()) return write_error_text(path, gone_text(failure.gone));
  if (!failure.unreachable.empty()) return write_error_text(path, unreachable_text(failure.unreachable));
  if (!failure.link_target.empty())
    return path_text(path) + " is a link to " + path_text(failure.link_target) + ", which is not a regular file";
  if (!failure.input.empty()) return input_clash_text(path, failure.input);
  if (!failure.stranger.empty() || !failure.unfit.empty()) return write_error_text(path, write_failure_reason(failure));
  return write_error_text(path, failure.error_number);
}

std::string write_failure_reason(const WriteFailure& failure) {
  if (failure.not_regular) return "not a regular file";
  if (!failure.held.empty()) return "it " + failure.held;
  if (!failure.gone.empty()) return gone_text(failure.gone);
  if (!failure.unreachable.empty()) return unreachable_text(failure.unreachable);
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
  // A folder handed by its descriptor is the folder held, not a link.
  const std::optional<int> handed = descriptor_named(folder);
  if ((handed ? ::fstat(*handed, &info) : ::lstat(folder.c_str(), &info)) != 0) return os_error_text(errno);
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

std::optional<std::string> folder_not_own_in(const FolderHandle& folder, std::string_view name) {
  struct stat info {};
  if (::fstatat(folder.fd(), std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return os_error_text(errno);
  if (S_ISLNK(info.st_mode)) return "it is a symbolic link";
  if (!S_ISDIR(info.st_mode)) return os_error_text(ENOTDIR);
  if (info.st_uid != ::geteuid()) return "it belongs to another user";
  if ((info.st_mode & S_IWOTH) != 0) return "other users can write to it";
  return std::nullopt;
}

std::optional<std::string> folder_not_safe(const FolderHandle& folder) {
  struct stat info {};
  if (::fstat(folder.fd(), &info) != 0) return os_error_text(errno);
  if (!S_ISDIR(info.st_mode)) return os_error_text(ENOTDIR);
  if (info.st_uid != ::geteuid()) return "it belongs to another user";
  if ((info.st_mode & S_IWOTH) != 0) return "other users can write to it";
  return std::nullopt;
}


} // namespace zu::desktop::process
