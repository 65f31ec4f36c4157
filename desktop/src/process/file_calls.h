//===- file_calls.h - The calls that make a file whole, as one table -------===//
//
// Every write, sync and rename the program makes to put a file or a set of
// files in place goes through this table, so that a test can stop the
// program at any one of them, as a kill would, and show what is left; the
// program itself only ever uses the system's calls.
//
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace zu::desktop::process {

struct FileCalls {
  ssize_t (*write)(int fd, const void* bytes, std::size_t size);
  int (*fsync)(int fd);
  // renameat2: `flags` 0, RENAME_NOREPLACE or RENAME_EXCHANGE.
  int (*rename)(int from_folder, const char* from, int to_folder, const char* to, unsigned flags);
};

// The calls in use: the system's unless a test put others in.
const FileCalls& file_calls();

// For tests: `calls` from now on (they must outlive their use); null puts
// the system's back.
void use_file_calls(const FileCalls* calls);

} // namespace zu::desktop::process
