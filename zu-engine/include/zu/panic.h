//===- panic.h - Internal invariant failures ----------------------------------===//
//
// A panic is reserved for broken built-in data and internal invariants that
// procedure code cannot cause. It runs the installed hook chain (the crash
// report), then unwinds to a guard: a worker's guard turns it into the
// worker's failure, the main thread's guard ends the process with status 101.
// Ordinary failures are values, never panics.
//
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zu {

// Thrown by panic() after the hooks ran; only guards catch it.
struct PanicUnwind {
  std::string message;
};

// A hook sees the panic's message. Hooks run newest first: a hook installed
// later is "in front of" the earlier ones.
using PanicHook = std::function<void(std::string_view message)>;

void install_panic_hook(PanicHook hook);

[[noreturn]] void panic(std::string_view message);

// Runs fn; a panic inside it becomes the returned message (empty: no panic).
std::string run_guarded(const std::function<void()>& fn);

} // namespace zu
