//===- small_disk.h - A file system of a few pages, for full-disk tests ---===//
//
// A tmpfs of the given size mounted on a folder of the test's own when the
// tests run as root (anyone else cannot mount: the test skips with a
// message), unmounted when the test ends however it ends. Only the test's
// own folder is ever mounted on.
//
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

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

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string why_not_;
};

} // namespace zu::desktop::testing
