//===- file_calls.h - The calls that make a file whole, as one table -------===//
//
// Every write, sync and rename the program makes to put a file or a set of
// files in place goes through this table, and so does every call that makes
// or removes one of its temporaries, holds, journals and work folders, so
// that a test can stop the program at any one of them, as a kill or a
// signal would, and show what is left; the program itself only ever uses
// the system's calls.
//
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace zu::desktop::process {

// openat with its mode always given (the system's is variadic).
int system_open_at(int folder, const char* name, int flags, mode_t mode);

struct FileCalls {
  ssize_t (*write)(int fd, const void* bytes, std::size_t size);
  int (*fsync)(int fd);
  // renameat2: `flags` 0, RENAME_NOREPLACE or RENAME_EXCHANGE.
  int (*rename)(int from_folder, const char* from, int to_folder, const char* to, unsigned flags);
  // What makes a node of the program's beside a name (openat with O_CREAT,
  // mkdirat) and what removes one (unlinkat): the system's unless a table
  // gives its own.
  int (*open)(int folder, const char* name, int flags, mode_t mode) = system_open_at;
  int (*mkdir)(int folder, const char* name, mode_t mode) = ::mkdirat;
  int (*unlink)(int folder, const char* name, int flags) = ::unlinkat;
};

// The calls in use: the system's unless a test put others in.
const FileCalls& file_calls();

// For tests: `calls` from now on (they must outlive their use); null puts
// the system's back.
void use_file_calls(const FileCalls* calls);

} // namespace zu::desktop::process
