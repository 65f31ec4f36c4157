//===- folder_handle.cpp - A folder held open and written through its handle ===//

#include "process/folder_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "process/os_text.h"

namespace zu::desktop::process {

namespace fs = std::filesystem;

namespace {

// O_DIRECTORY makes opening anything but a folder fail with ENOTDIR. O_CLOEXEC closes the
// descriptor when another program is executed, unless the flag is cleared first.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

} // namespace

Expected<FolderHandle, int> FolderHandle::open(const fs::path& path, FinalLink last) {
  const fs::path named = path.empty() ? fs::path(".") : path;
  const int fd = ::open(named.c_str(), kFolderFlags | (last == FinalLink::Refuse ? O_NOFOLLOW : 0));
  if (fd < 0) return errno;
  return FolderHandle(fd, path.empty() ? fs::path(".") : path);
}

Expected<FolderHandle, int> FolderHandle::open_in(std::string_view name) const {
  const std::string text(name);
  // O_NOFOLLOW covers only the last step of a name, so the rule against links holds for a single
  // component, not for a name with slashes in it.
  const int fd = ::openat(fd_, text.c_str(), kFolderFlags | O_NOFOLLOW);
  if (fd < 0) return errno;
  return FolderHandle(fd, path_ / text);
}

Expected<FolderHandle, int> FolderHandle::make_in(std::string_view name, mode_t mode, bool* made) const {
  const std::string text(name);
  const bool new_folder = ::mkdirat(fd_, text.c_str(), mode) == 0;
  // EEXIST doesn't tell what stands at the name: it may be a folder, a file or a link. open_in
  // settles that, and its error is returned for the last two. By then `made` is already set, so it
  // is valid even when the opening fails.
  if (!new_folder && errno != EEXIST) return errno;
  if (made != nullptr) *made = new_folder;
  return open_in(name);
}

// The source is left with -1, so its destructor closes nothing and the descriptor keeps one owner.
FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its number, which the
  // system may hand out again for another file.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) ::close(fd_);
}

FolderHandle FolderHandle::copy() const {
  // The duplicate has its own number, so each handle closes its own. F_DUPFD_CLOEXEC sets
  // close-on-exec on it, which a plain dup would leave off.
  const int fd = fd_ >= 0 ? ::fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1;
  if (fd < 0) return FolderHandle();
  return FolderHandle(fd, path_);
}

namespace {

// The system's name of the handle, when that name reaches the folder
// itself: a folder on a detached file system reads as a path inside it,
// which names another folder (or nothing) from here.
std::optional<fs::path> reaching_name(int fd) {
  std::error_code ec;
  const fs::path named = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  if (ec || !named.is_absolute()) return std::nullopt;
  struct stat held {}, there {};
  if (::fstat(fd, &held) != 0) return std::nullopt;
  // A folder above that this run may not look through says nothing
  // against the name.
  if (::stat(named.c_str(), &there) != 0) return errno == EACCES ? std::optional<fs::path>(named) : std::nullopt;
  // Device and inode number together identify a folder, so a different one now standing at that
  // path is told apart from the held one.
  if (held.st_dev != there.st_dev || held.st_ino != there.st_ino) return std::nullopt;
  return named;
}

} // namespace

fs::path FolderHandle::now() const {
  // A removed folder is answered first, because Linux adds " (deleted)" to the link text of its
  // descriptor, which is no usable name.
  if (fd_ < 0 || gone()) return path_;
  return reaching_name(fd_).value_or(path_);
}

fs::path FolderHandle::through() const { return "/proc/self/fd/" + std::to_string(fd_); }

bool FolderHandle::gone() const {
  struct stat info {};
  // A folder that is removed while held open has a link count of zero. If fstat fails, the folder
  // isn't reported as gone.
  return fd_ >= 0 && ::fstat(fd_, &info) == 0 && info.st_nlink == 0;
}

// A removed folder has no reaching name either, so it is excluded here and the two conditions
// never hold at once.
bool FolderHandle::unreachable() const { return fd_ >= 0 && !gone() && !reaching_name(fd_); }

std::string gone_text(const fs::path& folder) {
  return path_text(folder) + " is gone: it was removed while this run wrote into it";
}

std::string unreachable_text(const fs::path& folder) {
  return path_text(folder) + " is no longer reachable: it was unmounted or moved out of this run's reach while this "
                             "run wrote into it";
}

std::optional<int> descriptor_named(const fs::path& path) {
  for (const std::string_view root : {std::string_view("/proc/self/fd/"), std::string_view("/dev/fd/")}) {
    const std::string_view text = path.native();
    if (!text.starts_with(root)) continue;
    const std::string_view digits = text.substr(root.size());
    // Nine digits give at most 999,999,999, which fits an int, so the sum below can't overflow.
    // "/dev/fd/12" runs 1, then 1 * 10 + 2 = 12; a path that goes on, as in "/dev/fd/12/a", meets
    // a non-digit and gives none.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    int fd = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      fd = fd * 10 + (c - '0');
    }
    return fd;
  }
  return std::nullopt;
}

} // namespace zu::desktop::process
