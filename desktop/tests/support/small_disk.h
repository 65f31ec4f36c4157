//===- small_disk.h - A small filesystem to run out of room on -----------------===//
//
// A tmpfs mounted by the test on a folder of its own, for the writes that
// meet a full disk. Mounting needs root; without it (or where the system
// refuses the mount) the test is skipped with the reason. The filesystem is
// unmounted when the object goes, whatever the test did.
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
  // `size` as tmpfs reads it ("256k").
  SmallDisk(const std::filesystem::path& at, const std::string& size) : at_(at) {
    if (::geteuid() != 0) {
      why_not_ = "a small filesystem needs root to mount it";
      return;
    }
    std::filesystem::create_directories(at);
    if (::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + size + ",mode=0755").c_str()) != 0) {
      why_not_ = std::string("the tmpfs could not be mounted: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) (void)::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }

  // Fills the filesystem with page-sized files until one no longer fits,
  // then removes `pages` of the files it made: that many pages are left
  // free.
  void fill_leaving(std::size_t pages) {
    const std::string page(4096, 'f');
    for (;;) {
      const std::filesystem::path name = at_ / (".filler-" + std::to_string(next_filler_++));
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
  std::filesystem::path at_;
  bool mounted_ = false;
  std::string why_not_;
  std::vector<std::filesystem::path> fillers_;
  std::size_t next_filler_ = 0;
};

} // namespace zu::desktop::testing
