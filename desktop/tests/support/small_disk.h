//===- small_disk.h - A file system of a few pages, for full-disk tests ---===//
//
// A tmpfs of the given size mounted on a folder of the test's own when the
// tests run as root (anyone else cannot mount: the test skips with a
// message), unmounted when the test ends however it ends. Only the test's
// own folder is ever mounted on.
//
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace zu::desktop::testing {

class SmallDisk {
 public:
  // Mounts a tmpfs of `bytes` (whole pages) on `folder`, made when missing.
  SmallDisk(const std::filesystem::path& folder, std::size_t bytes) : folder_(folder) {
    if (::geteuid() != 0) {
      why_not_ = "mounting a small file system needs root";
      return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      why_not_ = std::string("tmpfs could not be mounted: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  // Why it is not mounted, for the skip message.
  const std::string& why_not() const { return why_not_; }
  const std::filesystem::path& folder() const { return folder_; }

  // Fills the file system with page-sized files until one no longer fits,
  // then removes `pages` of them: that many pages are left free.
  void fill_leaving(std::size_t pages) {
    const std::string page(4096, 'f');
    for (;;) {
      const std::filesystem::path name = folder_ / (".filler-" + std::to_string(next_filler_++));
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) break;
      const bool whole = ::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size());
      ::close(fd);
      if (!whole) {
        ::unlink(name.c_str());
        break;
      }
      fillers_.push_back(name);
    }
    for (std::size_t i = 0; i < pages && !fillers_.empty(); ++i) {
      ::unlink(fillers_.back().c_str());
      fillers_.pop_back();
    }
  }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string why_not_;
  std::vector<std::filesystem::path> fillers_;
  std::size_t next_filler_ = 0;
};

} // namespace zu::desktop::testing
