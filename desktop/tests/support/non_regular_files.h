//===- non_regular_files.h - FIFOs, sockets, folders and devices to write onto -===//
//
// The nodes a named output must never replace, made in a test's own scratch
// folder: a FIFO, a Unix socket, a folder and, when the test runs as root, a
// character device with the numbers of /dev/null (made by mknod here; the
// machine's own /dev is never touched).
//
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace zu::desktop::testing {

struct NonRegularFile {
  std::string kind;
  std::filesystem::path path;
};

// The nodes, each named `stem` plus its kind and `extension`, in `folder`.
// A node that cannot be made is left out (the FIFO always can).
inline std::vector<NonRegularFile> make_non_regular_files(const std::filesystem::path& folder, const std::string& stem,
                                                   const std::string& extension) {
  std::vector<NonRegularFile> nodes;
  const auto name = [&](const std::string& kind) { return folder / (stem + "-" + kind + extension); };
  if (::mkfifo(name("fifo").c_str(), 0600) == 0) nodes.push_back({"fifo", name("fifo")});
  const std::filesystem::path socket_path = name("socket");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_path.native().size() < sizeof address.sun_path) {
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.native().size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0) {
      if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        nodes.push_back({"socket", socket_path});
      ::close(fd);
    }
  }
  std::error_code ignored;
  if (std::filesystem::create_directory(name("folder"), ignored)) nodes.push_back({"folder", name("folder")});
  if (::geteuid() == 0 && ::mknod(name("device").c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0)
    nodes.push_back({"device", name("device")});
  return nodes;
}

// What must not change: the node's inode, type and device numbers.
struct NodeIdentity {
  ino_t inode = 0;
  mode_t mode = 0;
  dev_t device = 0;
  friend bool operator==(const NodeIdentity&, const NodeIdentity&) = default;
};

inline NodeIdentity node_identity(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  return {info.st_ino, info.st_mode, info.st_rdev};
}

} // namespace zu::desktop::testing
