//===- file_calls.cpp - The calls that make a file whole, as one table -----===//

#include "process/file_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>

namespace zu::desktop::process {

int system_open_at(int folder, const char* name, int flags, mode_t mode) { return ::openat(folder, name, flags, mode); }

namespace {

// Only the first three members are named; open, mkdir and unlink keep the defaults that FileCalls
// gives them.
constexpr FileCalls kSystemCalls{::write, ::fsync, ::renameat2};

std::atomic<const FileCalls*>& calls_in_use() {
  static std::atomic<const FileCalls*> calls{&kSystemCalls};
  return calls;
}

} // namespace

const FileCalls& file_calls() { return *calls_in_use().load(std::memory_order_acquire); }

// The release store pairs with the acquire load in file_calls, so a thread that sees the new
// pointer also sees the table as filled in before this call.
void use_file_calls(const FileCalls* calls) {
  calls_in_use().store(calls != nullptr ? calls : &kSystemCalls, std::memory_order_release);
}

} // namespace zu::desktop::process
