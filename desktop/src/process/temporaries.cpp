//===- temporaries.cpp - What a run makes beside a name, by its exact shape -===//

#include "process/temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "process/file_calls.h"
#include "process/read_file.h"

namespace zu::desktop::process {

namespace {

constexpr std::string_view kHoldEnding = ".hold";
constexpr std::string_view kSharedHoldEnding = ".share";
constexpr std::string_view kDraftEnding = ".draft";
constexpr std::string_view kJournalEnding = ".journal";
constexpr std::string_view kWorkEnding = ".work";

// Past this length an extension is left off a temporary's name: it would
// leave no room for the rest.
constexpr std::size_t kLongestKeptExtension = 64;

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

struct Own {
  NodeIdentity node;
  OwnKind kind;
};

// What this run locks, made at its first use: nothing of this file runs
// before main. The window's thread and the workers write files at once.
std::mutex& own_mutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<Own>& own_nodes() {
  static std::vector<Own> nodes;
  return nodes;
}

} // namespace

namespace {

// The check of a made name: FNV-1a 64 over what the name is made for, its
// prefix, its maker and its random digits, folded to 32 bits. A draft and
// the journal it is switched to share theirs.
char kind_tag(MadeKind kind) {
  switch (kind) {
    case MadeKind::Temporary: return 'T';
    case MadeKind::Hold: return 'H';
    case MadeKind::SharedHold: return 'S';
    case MadeKind::JournalDraft:
    case MadeKind::Journal: return 'J';
    case MadeKind::WorkFolder: return 'W';
  }
  return '?';
}

// Without allocating: the clean-up after a killed lesson's run checks names
// in a signal handler.
struct NameCheck {
  char digits[8];
  std::string_view text() const { return {digits, sizeof digits}; }
};

NameCheck name_check(MadeKind kind, std::string_view prefix, std::string_view pid, std::string_view random) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  const auto mix = [&hash](std::string_view bytes) {
    for (const char c : bytes) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001b3ull;
    }
  };
  mix("zumira made name");
  const char tag = kind_tag(kind);
  mix(std::string_view(&tag, 1));
  mix(prefix);
  mix("/");
  mix(pid);
  mix("/");
  mix(random);
  const auto folded = static_cast<std::uint32_t>((hash >> 32) ^ (hash & 0xffffffffull));
  NameCheck check{};
  for (int i = 0; i < 8; ++i) check.digits[i] = "0123456789abcdef"[(folded >> (28 - 4 * i)) & 0xf];
  return check;
}

std::string_view kind_ending(MadeKind kind) {
  switch (kind) {
    case MadeKind::Hold: return kHoldEnding;
    case MadeKind::SharedHold: return kSharedHoldEnding;
    case MadeKind::JournalDraft: return kDraftEnding;
    case MadeKind::Journal: return kJournalEnding;
    case MadeKind::WorkFolder: return kWorkEnding;
    case MadeKind::Temporary: break;
  }
  return {};
}

} // namespace

std::optional<MadeName> made_name(std::string_view name) {
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (!name.starts_with('.') || mark == std::string_view::npos || mark == 0) return std::nullopt;
  MadeName made;
  made.prefix = name.substr(0, mark + kTemporaryMark.size());
  std::string_view rest = name.substr(mark + kTemporaryMark.size());
  long long pid = 0;
  std::size_t digits = 0;
  while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9')
    pid = pid * 10 + (rest[digits++] - '0');
  if (digits == 0 || digits >= rest.size() || rest[digits] != '-' || pid <= 0 || pid > INT_MAX) return std::nullopt;
  made.pid = static_cast<pid_t>(pid);
  const std::string_view pid_text = rest.substr(0, digits);
  rest.remove_prefix(digits + 1);
  if (rest.size() < 16 || !std::all_of(rest.begin(), rest.begin() + 16, hex_digit)) return std::nullopt;
  const std::string_view random = rest.substr(0, 8), check = rest.substr(8, 8);
  const std::string_view ending = rest.substr(16);
  if (!ending.empty() && !ending.starts_with('.')) return std::nullopt;
  // What the ending says, else a temporary (whose ending is its name's
  // extension, which may read as any of the others): the check tells.
  for (const MadeKind kind : {MadeKind::Hold, MadeKind::SharedHold, MadeKind::JournalDraft, MadeKind::Journal,
                              MadeKind::WorkFolder, MadeKind::Temporary}) {
    if (kind != MadeKind::Temporary && ending != kind_ending(kind)) continue;
    if (name_check(kind, made.prefix, pid_text, random).text() != check) continue;
    made.kind = kind;
    return made;
  }
  return std::nullopt;
}

std::string temporary_extension(std::string_view name) {
  std::string extension = std::filesystem::path(name).extension().native();
  return extension.size() <= kLongestKeptExtension ? extension : std::string();
}

// The dot, the mark, a process id of up to ten digits, its dash and 16
// random digits (a work folder's six fit among them), and the extension, or
// the longest other ending when that is longer (every maker of one name
// shares its cut).
std::size_t temporary_name_overhead(std::string_view name) {
  return 1 + kTemporaryMark.size() + 10 + 1 + 16 + std::max(temporary_extension(name).size(), kJournalEnding.size());
}

std::string temporary_prefix(std::string_view name) {
  std::string kept(name);
  const std::size_t overhead = temporary_name_overhead(name);
  if (kept.size() + overhead > NAME_MAX) kept.resize(NAME_MAX - overhead);
  return "." + kept + std::string(kTemporaryMark);
}

// getrandom does not block once the kernel's pool is ready; a counter with
// the clock stands in before that.
std::string random_digits() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    static std::atomic<std::uint64_t> counter{0};
    value = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) * 0x9e3779b97f4a7c15ull +
            counter.fetch_add(1);
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string made_name_for(std::string_view name, MadeKind kind, pid_t pid) {
  const std::string prefix = temporary_prefix(name);
  const std::string maker = std::to_string(pid > 0 ? pid : ::getpid());
  const std::string random = random_digits().substr(0, 8);
  const std::string ending = kind == MadeKind::Temporary ? temporary_extension(name) : std::string(kind_ending(kind));
  return prefix + maker + "-" + random + std::string(name_check(kind, prefix, maker, random).text()) + ending;
}

std::string switched_name(std::string_view draft) {
  std::string_view stem = draft;
  if (stem.ends_with(kDraftEnding)) stem.remove_suffix(kDraftEnding.size());
  return std::string(stem) + std::string(kJournalEnding);
}

std::optional<NodeIdentity> identity_of(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return NodeIdentity{info.st_dev, info.st_ino};
}

std::optional<NodeIdentity> identity_at(int folder, const char* name) {
  struct stat info {};
  if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return NodeIdentity{info.st_dev, info.st_ino};
}

// A file system without locks (flock fails otherwise) holds none: there the
// process id alone decides, as it must.
LockState lock_state_at(int folder, const char* name) {
  const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return LockState::Unknown;
  const LockState state = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? LockState::Held : LockState::Free;
  ::close(fd);
  return state;
}

int locked(int fd) {
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Each line: "{n}: FLOCK  ADVISORY  WRITE {pid} {major}:{minor}:{inode} {start} {end}", the
// device's numbers in hex; a waiter's line has "->" after the number.
std::optional<pid_t> lock_holder_in(std::string_view locks, NodeIdentity node) {
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", ::major(node.device), ::minor(node.device),
                static_cast<unsigned long long>(node.inode));
  while (!locks.empty()) {
    const std::size_t end = std::min(locks.find('\n'), locks.size());
    std::string_view line = locks.substr(0, end);
    locks.remove_prefix(std::min(end + 1, locks.size()));
    std::vector<std::string_view> fields;
    while (!line.empty()) {
      const std::size_t start = line.find_first_not_of(' ');
      if (start == std::string_view::npos) break;
      line.remove_prefix(start);
      const std::size_t stop = std::min(line.find(' '), line.size());
      fields.push_back(line.substr(0, stop));
      line.remove_prefix(stop);
    }
    if (fields.size() < 6 || fields[1] == "->" || fields[1] != "FLOCK" || fields[5] != wanted) continue;
    long long pid = 0;
    for (const char c : fields[4]) {
      if (c < '0' || c > '9' || pid > INT_MAX) return std::nullopt;
      pid = pid * 10 + (c - '0');
    }
    // 0: a holder this process-id space cannot see.
    if (pid <= 0 || pid > INT_MAX) return std::nullopt;
    return static_cast<pid_t>(pid);
  }
  return std::nullopt;
}

std::optional<pid_t> lock_holder(NodeIdentity node) {
  // The table grows with every lock on the machine; a few MiB is far more
  // than a busy one holds.
  constexpr std::size_t kLocksBytes = std::size_t{8} << 20;
  const Expected<std::string, int> locks = read_file_prefix("/proc/locks", kLocksBytes);
  if (!locks.ok()) return std::nullopt;
  return lock_holder_in(locks.value(), node);
}

void note_own(NodeIdentity node, OwnKind kind) {
  const std::lock_guard<std::mutex> lock(own_mutex());
  own_nodes().push_back(Own{node, kind});
}

void note_own(int fd, OwnKind kind) {
  if (const std::optional<NodeIdentity> node = identity_of(fd)) note_own(*node, kind);
}

void forget_own(int fd) {
  const std::optional<NodeIdentity> node = identity_of(fd);
  if (!node) return;
  const std::lock_guard<std::mutex> lock(own_mutex());
  std::vector<Own>& nodes = own_nodes();
  const auto found = std::find_if(nodes.begin(), nodes.end(), [&](const Own& own) {
    return own.node == *node && own.kind != OwnKind::Handed;
  });
  if (found != nodes.end()) nodes.erase(found);
}

std::optional<OwnKind> own_kind(NodeIdentity node) {
  const std::lock_guard<std::mutex> lock(own_mutex());
  for (const Own& own : own_nodes())
    if (own.node == node) return own.kind;
  return std::nullopt;
}

std::string own_holds_text() {
  const std::lock_guard<std::mutex> lock(own_mutex());
  std::string text;
  for (const Own& own : own_nodes()) {
    if (own.kind != OwnKind::Hold && own.kind != OwnKind::SharedHold && own.kind != OwnKind::Handed) continue;
    if (!text.empty()) text += ',';
    text += std::to_string(own.node.device) + ':' + std::to_string(own.node.inode);
  }
  return text;
}

DIR* open_listing(int folder) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int error_number = errno;
    ::close(fd);
    errno = error_number;
  }
  return dir;
}

void remove_node_at(int folder, const char* name) {
  if (file_calls().unlink(folder, name, 0) == 0 || (errno != EISDIR && errno != EPERM)) return;
  const int fd = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") names.emplace_back(entry_name);
  }
  for (const std::string& entry_name : names) remove_node_at(::dirfd(dir), entry_name.c_str());
  ::closedir(dir);
  (void)file_calls().unlink(folder, name, AT_REMOVEDIR);
}

void remove_from_own_folder(int folder, const char* name) {
  if (file_calls().unlink(folder, name, 0) == 0 || errno != EACCES) return;
  struct stat info {};
  if (::fstat(folder, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return;
  const mode_t mode = info.st_mode & 07777;
  if (::fchmod(folder, mode | S_IRWXU) != 0) return;
  (void)::unlinkat(folder, name, 0);
  (void)::fchmod(folder, mode);
}

bool writer_is_gone(pid_t pid, int folder, const char* name) {
  if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) return false;
  return lock_state_at(folder, name) == LockState::Free;
}

} // namespace zu::desktop::process
