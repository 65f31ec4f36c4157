//===- panic.cpp - Internal invariant failures ----------------------------===//

#include "zu/base/panic.h"

#include <mutex>
#include <vector>

namespace zu {

namespace {
// Reports a broken invariant to the installed hooks, then throws PanicUnwind, which run_guarded
// turns into text. The hooks sit in one process-wide list guarded by g_hooks_mutex.
std::mutex g_hooks_mutex;
std::vector<PanicInfoHook>& hooks() {
  static std::vector<PanicInfoHook> h;
  return h;
}
}  // namespace

void install_panic_hook(PanicHook hook) {
  install_panic_info_hook([hook = std::move(hook)](const PanicInfo& info) { hook(info.message); });
}

void install_panic_info_hook(PanicInfoHook hook) {
  std::lock_guard<std::mutex> lock(g_hooks_mutex);
  hooks().push_back(std::move(hook));
}

void panic(std::string_view message, SourceLocation where) {
  std::vector<PanicInfoHook> chain;
  {
    // The lock covers only the copy, so a hook can install another hook without deadlocking on
    // this mutex.
    std::lock_guard<std::mutex> lock(g_hooks_mutex);
    chain = hooks();
  }
  // Newest first: a hook installed later stands in front of the older ones.
  const PanicInfo info{message, where};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)(info);
  throw PanicUnwind{std::string(message)};
}

std::string run_guarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const PanicUnwind& p) {
    return p.message.empty() ? std::string("(no message)") : p.message;
  }
  return {};
}

}  // namespace zu
