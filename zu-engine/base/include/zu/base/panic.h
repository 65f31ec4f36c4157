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
#include <source_location>
#include <string>
#include <string_view>

namespace zu {

// The place a panic was raised. One type in every compiler, so that panic()
// is one function and code compiled by g++ links with code compiled by clang
// (the tests' own code is built with clang). Its facts come from
// std::source_location where the standard library provides it; clang 14
// with libstdc++ 12 lacks the builtin that needs, and there they come from
// the compiler's own builtins.
struct SourceLocation {
#if defined(__cpp_lib_source_location)
  static constexpr SourceLocation current(std::source_location where = std::source_location::current()) noexcept {
    return SourceLocation{where.file_name(), where.function_name(), where.line(), where.column()};
  }
#else
  static constexpr SourceLocation current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                          unsigned line = __builtin_LINE(), unsigned column = __builtin_COLUMN()) noexcept {
    return SourceLocation{file, function, line, column};
  }
#endif
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr unsigned line() const noexcept { return line_; }
  constexpr unsigned column() const noexcept { return column_; }

  const char* file_ = "";
  const char* function_ = "";
  unsigned line_ = 0;
  unsigned column_ = 0;
};

// Thrown by panic() after the hooks ran; only guards catch it.
struct PanicUnwind {
  std::string message;
};

// What a hook learns of a panic: its message and the place that raised it.
struct PanicInfo {
  std::string_view message;
  SourceLocation where;
};

// A hook sees the panic's message. Hooks run newest first: a hook installed
// later is "in front of" the earlier ones.
using PanicHook = std::function<void(std::string_view message)>;
using PanicInfoHook = std::function<void(const PanicInfo& info)>;

void install_panic_hook(PanicHook hook);
// The same chain, for hooks that also need the place (the crash report).
void install_panic_info_hook(PanicInfoHook hook);

[[noreturn]] void panic(std::string_view message,
                        SourceLocation where = SourceLocation::current());

// Runs fn; a panic inside it becomes the returned message (empty: no panic).
std::string run_guarded(const std::function<void()>& fn);

} // namespace zu
