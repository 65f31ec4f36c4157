//===- run_inputs.cpp - The files a run reads, never among what it writes -===//

#include "process/run_inputs.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>

#include "process/handed_text.h"
#include "process/os_text.h"
#include "process/read_file.h"

namespace zu::desktop::process {

namespace fs = std::filesystem;

namespace {

// The window's thread and the workers may write files at once.
std::mutex g_inputs_mutex;

// The run's inputs, made at their first use: nothing of this file runs
// before main.
std::vector<InputFile>& run_inputs() {
  static std::vector<InputFile> inputs;
  return inputs;
}

// An input is held open (a path handle, no read access needed) while it is
// noted: a file deleted after it was read keeps its inode until the handle
// goes, so the next file made on that device cannot take the same number
// and be refused as the input.
std::vector<int>& held_inputs() {
  static std::vector<int> held;
  return held;
}

InputFile looked_up(const fs::path& path, int& held) {
  InputFile input;
  input.name = path;
  input.resolved = resolved_path(path);
  held = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  struct stat info {};
  if (held >= 0 && ::fstat(held, &info) == 0) {
    input.device = info.st_dev;
    input.inode = info.st_ino;
    input.looked_at = true;
  }
  return input;
}

void add_input(InputFile input, int held) {
  const std::lock_guard<std::mutex> lock(g_inputs_mutex);
  for (const InputFile& have : run_inputs()) {
    if (have.resolved == input.resolved && have.looked_at == input.looked_at && have.device == input.device &&
        have.inode == input.inode) {
      if (held >= 0) ::close(held);
      return;
    }
  }
  run_inputs().push_back(std::move(input));
  if (held >= 0) held_inputs().push_back(held);
}

std::optional<InputFile> handed_input(std::string_view entry) {
  const std::vector<std::string_view> fields = split_at(entry, ':');
  if (fields.size() != 5) return std::nullopt;
  const std::optional<std::string> name = bytes_of(fields[0]), resolved = bytes_of(fields[1]);
  const std::optional<unsigned long long> device = whole_number(fields[2]), inode = whole_number(fields[3]);
  if (!name || !resolved || !device || !inode || (fields[4] != "0" && fields[4] != "1")) return std::nullopt;
  InputFile input;
  input.name = *name;
  input.resolved = *resolved;
  input.device = static_cast<dev_t>(*device);
  input.inode = static_cast<ino_t>(*inode);
  input.looked_at = fields[4] == "1";
  return input;
}

} // namespace

fs::path resolved_path(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path.empty() ? fs::path(".") : path, ec);
  if (ec) return path.lexically_normal();
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : resolved;
}

void note_input_file(const fs::path& path) {
  int held = -1;
  InputFile input = looked_up(path, held);
  add_input(std::move(input), held);
}

Expected<std::string, int> read_input_file(const fs::path& path, std::size_t limit) {
  note_input_file(path);
  return read_file_prefix(path, limit);
}

std::optional<InputFile> input_at(const fs::path& target) {
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  const fs::path resolved = resolved_path(target);
  const std::lock_guard<std::mutex> lock(g_inputs_mutex);
  for (const InputFile& input : run_inputs()) {
    if (exists && input.looked_at && input.device == info.st_dev && input.inode == info.st_ino) return input;
    if (input.resolved == resolved) return input;
  }
  return std::nullopt;
}

std::vector<InputFile> input_files() {
  const std::lock_guard<std::mutex> lock(g_inputs_mutex);
  return run_inputs();
}

std::string input_clash_text(const fs::path& target, const fs::path& input) {
  return "could not write " + path_text(target) + ": it is " + path_text(input) + ", which this run reads";
}

void hand_inputs_to_children() {
  std::string value;
  for (const InputFile& input : input_files()) {
    if (!value.empty()) value += ',';
    value += hex_of(input.name.native()) + ':' + hex_of(input.resolved.native()) + ':' +
             std::to_string(input.device) + ':' + std::to_string(input.inode) + ':' + (input.looked_at ? "1" : "0");
  }
  if (value.empty()) ::unsetenv(kRunInputsVariable);
  else ::setenv(kRunInputsVariable, value.c_str(), 1);
}

void take_inputs_from_parent() {
  const char* value = std::getenv(kRunInputsVariable);
  if (value == nullptr) return;
  const std::string text = value;
  ::unsetenv(kRunInputsVariable);
  for (const std::string_view entry : split_at(text, ',')) {
    if (std::optional<InputFile> input = handed_input(entry)) add_input(*std::move(input), -1);
  }
}

void forget_input_files() {
  const std::lock_guard<std::mutex> lock(g_inputs_mutex);
  run_inputs().clear();
  for (const int held : held_inputs()) ::close(held);
  held_inputs().clear();
}

} // namespace zu::desktop::process
