//===- process_util.cpp - Running the program from tests ------------------===//

#include "process_util.h"

#include <chrono>
#include <thread>

namespace zu::desktop::testing {

// Runs a child program with its standard streams tied to files in a fresh folder, waits for it,
// then reads the files back before deleting the folder. Output goes to files, not pipes, so a
// child that writes a lot cannot block on a full pipe. The same file reader serves the process
// checks, which poll /proc.
std::string read_text(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::filesystem::path fresh_folder(const std::string& stem) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

bool process_ended(pid_t pid) {
  const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
  // The name in parentheses may itself hold ")", so the last one counts: in "12 (a) b) Z 1" the
  // state is the Z two characters after it.
  const std::size_t paren = stat.rfind(')');
  return stat.empty() || (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z');
}

bool process_ends(pid_t pid) {
  for (int i = 0; i < 6000 && !process_ended(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Asked again, so an end during the last sleep still counts.
  return process_ended(pid);
}

std::vector<std::string> environment_with(const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    // Changed names are dropped here and appended below, so an override never sits beside its old
    // value.
    if (changes.count(name) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : changes) {
    if (value) env.push_back(name + "=" + *value);
  }
  return env;
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env, const std::optional<std::string>& input) {
  const auto dir = fresh_folder("zu-run");
  const auto out_path = dir / "out", err_path = dir / "err", in_path = dir / "in";
  // The temporary stream closes at the end of this statement, so the input is on disk before the
  // child opens it.
  if (input) std::ofstream(in_path, std::ios::binary) << *input;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input ? in_path.c_str() : "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  // These pointers reach into argv_text, which must not change until the spawn.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_copy = env;
  for (auto& e : env_copy) envp.push_back(e.data());
  envp.push_back(nullptr);
  RunResult result;
  pid_t pid = 0;
  // No PATH search is made. A failed spawn leaves status -1 with signal 0.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // Exit code 3 gives status 3, signal 0; a kill by signal 9 gives -1 and 9.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = read_text(out_path);
  result.err = read_text(err_path);
  std::filesystem::remove_all(dir);
  return result;
}

} // namespace zu::desktop::testing
