//===- folder_handle.h - A folder held open and written through its handle -===//
//
// A folder the program checked before writing into it (a course's output
// folder, a lesson's folder) is held open, and everything written there is
// written relative to that handle (openat and friends): moving the folder
// and putting a link or another folder at its old name changes nothing,
// the files go on landing in the folder that was checked. A folder removed
// while it is held says so (gone), instead of taking every later write for
// a missing file.
//
// A path the user gave is opened as the user named it, links along it
// followed; a folder made in a held one is never reached through a link.
// A program this one starts (a lesson's run, ffmpeg) is given a held
// folder by a path through its descriptor, which stays bound to it.
//
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "zu/base/result.h"

namespace zu::desktop::process {

// Whether a link at the last step of a name is followed.
enum class FinalLink : bool { Refuse, Follow };

class FolderHandle {
 public:
  FolderHandle() = default;
  // The folder at `path` (the current folder for an empty one); the error
  // number when it cannot be opened as one (ENOTDIR, ELOOP for a refused
  // link).
  static Expected<FolderHandle, int> open(const std::filesystem::path& path, FinalLink last = FinalLink::Follow);
  // The folder `name` in this one, never through a link; with `mode` it is
  // made first when missing (`made` says whether it was).
  Expected<FolderHandle, int> open_in(std::string_view name) const;
  Expected<FolderHandle, int> make_in(std::string_view name, mode_t mode, bool* made = nullptr) const;

  FolderHandle(FolderHandle&& other) noexcept;
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  ~FolderHandle();
  // A second handle of the same folder; an empty one when none can be had.
  FolderHandle copy() const;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The name it was opened by: what messages show.
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
  // Where it is now, for messages: the system's name of the handle when
  // that name reaches this very folder, else the name it was opened by (a
  // folder on a file system unmounted since has no name that reaches it).
  std::filesystem::path now() const;
  // The folder by its descriptor, "/proc/self/fd/{fd}": a path that reaches
  // this folder wherever it has been moved, never what has been put at its
  // name since, in this process and in a program this one starts with the
  // path among its arguments or environment (run_program.h hands it the
  // descriptor).
  std::filesystem::path through() const;
  // It was removed after it was opened.
  bool gone() const;
  // No name reaches it any more: its file system was unmounted, or it was
  // moved where this run cannot look, while it was held. A moved folder
  // that can still be named is reachable (now() names it).
  bool unreachable() const;

 private:
  FolderHandle(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::filesystem::path path_;
};

// "{folder} is gone: it was removed while this run wrote into it".
std::string gone_text(const std::filesystem::path& folder);
// "{folder} is no longer reachable: it was unmounted or moved out of this
// run's reach while this run wrote into it".
std::string unreachable_text(const std::filesystem::path& folder);

// The descriptor a path names when it is "/proc/self/fd/{n}" or
// "/dev/fd/{n}" itself (a folder handed to this run), else none.
std::optional<int> descriptor_named(const std::filesystem::path& path);

} // namespace zu::desktop::process
