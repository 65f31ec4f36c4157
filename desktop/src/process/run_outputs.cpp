//===- run_outputs.cpp - What a run writes, never written twice as two things ---===//

#include "process/run_outputs.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>

#include "process/handed_text.h"
#include "process/os_text.h"
#include "process/run_inputs.h"
#include "process/write_file.h"

namespace zu::desktop::process {

namespace fs = std::filesystem;

namespace {

// A name as the file system will take it: absolute, the folder's links
// resolved, the name itself kept (a link at the name is the name).
fs::path entry_name(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path.empty() ? fs::path(".") : path, ec).lexically_normal();
  if (ec) absolute = path.lexically_normal();
  if (absolute.filename().empty() && absolute.has_parent_path()) absolute = absolute.parent_path();
  const fs::path folder = absolute.parent_path();
  fs::path resolved = fs::weakly_canonical(folder, ec);
  if (ec) resolved = folder;
  return resolved / absolute.filename();
}

struct Noted {
  OutputClaim claim;
  fs::path entry;     // entry_name
  fs::path resolved;  // every link resolved, the last one too
};

// The window's thread and the workers may write files at once.
std::mutex g_outputs_mutex;

// The run's outputs, made at their first use: nothing of this file runs
// before main.
std::vector<Noted>& run_outputs() {
  static std::vector<Noted> outputs;
  return outputs;
}

Noted noted(const fs::path& path, std::string_view what, bool folder) {
  return Noted{OutputClaim{path, std::string(what), folder}, entry_name(path), resolved_path(path)};
}

// The device and inode of what a name reaches, links followed.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identity_of(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return Identity{info.st_dev, info.st_ino};
}

// Strictly below `folder`, component by component.
bool lies_in(const fs::path& name, const fs::path& folder) {
  auto n = name.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++n) {
    if (n == name.end() || *n != *f) return false;
  }
  return n != name.end();
}

bool same_name(const Noted& a, const Noted& b) {
  if (a.entry == b.entry || a.resolved == b.resolved) return true;
  // One folder reached by two paths (a bind mount): the same folder and
  // the same name in it.
  if (a.entry.filename() != b.entry.filename()) return false;
  const std::optional<Identity> one = identity_of(a.entry.parent_path()), other = identity_of(b.entry.parent_path());
  return one && other && *one == *other;
}

bool inside(const Noted& name, const Noted& folder) {
  if (lies_in(name.entry, folder.entry) || lies_in(name.resolved, folder.resolved) ||
      lies_in(name.resolved, folder.entry) || lies_in(name.entry, folder.resolved))
    return true;
  const std::optional<Identity> own = identity_of(folder.entry);
  if (!own) return false;
  for (fs::path up = name.entry.parent_path(); !up.empty(); up = up.parent_path()) {
    if (identity_of(up) == own) return true;
    if (up == up.root_path()) break;
  }
  return false;
}

std::optional<std::string> clash_with(const Noted& target, const std::vector<Noted>& outputs) {
  const std::string written = "could not write " + path_text(target.claim.name) + ": ";
  for (const Noted& output : outputs) {
    if (output.claim.what == target.claim.what) continue;
    const std::string of_run = output.claim.what + " of this run";
    if (same_name(target, output)) return written + "it is " + of_run;
    if (output.claim.folder && inside(target, output))
      return written + "it is in " + path_text(output.claim.name) + ", " + of_run;
    if (target.claim.folder && inside(output, target))
      return written + "it holds " + path_text(output.claim.name) + ", " + of_run;
  }
  return std::nullopt;
}

std::optional<OutputClaim> handed_claim(std::string_view entry) {
  const std::vector<std::string_view> fields = split_at(entry, ':');
  if (fields.size() != 3 || (fields[2] != "0" && fields[2] != "1")) return std::nullopt;
  const std::optional<std::string> name = bytes_of(fields[0]), what = bytes_of(fields[1]);
  if (!name || !what || name->empty()) return std::nullopt;
  return OutputClaim{*name, *what, fields[2] == "1"};
}

// A link to the run's own standard output or error is written through: it
// names a stream, which takes every write after the one before, and no
// file of the run.
bool own_stream(const fs::path& target) {
  const std::optional<StreamLink> link = stream_link(target);
  return link && link->fd >= 0;
}

} // namespace

std::optional<std::string> output_clash(const fs::path& target, std::string_view what, bool folder) {
  if (own_stream(target)) return std::nullopt;
  const Noted wanted = noted(target, what, folder);
  const std::lock_guard<std::mutex> lock(g_outputs_mutex);
  return clash_with(wanted, run_outputs());
}

std::optional<std::string> claim_output(const fs::path& target, std::string_view what, bool folder) {
  if (own_stream(target)) return std::nullopt;
  Noted wanted = noted(target, what, folder);
  const std::lock_guard<std::mutex> lock(g_outputs_mutex);
  if (std::optional<std::string> clash = clash_with(wanted, run_outputs())) return clash;
  for (const Noted& have : run_outputs()) {
    if (have.entry == wanted.entry && have.claim.what == wanted.claim.what && have.claim.folder == folder)
      return std::nullopt;
  }
  run_outputs().push_back(std::move(wanted));
  return std::nullopt;
}

std::vector<OutputClaim> output_claims() {
  const std::lock_guard<std::mutex> lock(g_outputs_mutex);
  std::vector<OutputClaim> claims;
  claims.reserve(run_outputs().size());
  for (const Noted& output : run_outputs()) claims.push_back(output.claim);
  return claims;
}

std::string handed_outputs_entry(const std::vector<OutputClaim>& claims) {
  std::string value;
  for (const OutputClaim& claim : claims) {
    if (!value.empty()) value += ',';
    // Absolute: the child may resolve a relative name elsewhere.
    value += hex_of(entry_name(claim.name).native()) + ':' + hex_of(claim.what) + ':' + (claim.folder ? "1" : "0");
  }
  return std::string(kRunOutputsVariable) + "=" + value;
}

void hand_outputs_to_children() {
  const std::vector<OutputClaim> claims = output_claims();
  if (claims.empty()) {
    ::unsetenv(kRunOutputsVariable);
    return;
  }
  const std::string entry = handed_outputs_entry(claims);
  ::setenv(kRunOutputsVariable, entry.c_str() + entry.find('=') + 1, 1);
}

void take_outputs_from_parent() {
  const char* value = std::getenv(kRunOutputsVariable);
  if (value == nullptr) return;
  const std::string text = value;
  ::unsetenv(kRunOutputsVariable);
  for (const std::string_view entry : split_at(text, ',')) {
    if (std::optional<OutputClaim> claim = handed_claim(entry)) (void)claim_output(claim->name, claim->what, claim->folder);
  }
}

void forget_output_claims() {
  const std::lock_guard<std::mutex> lock(g_outputs_mutex);
  run_outputs().clear();
}

// [SECTION] A lesson's run

namespace {

std::optional<fs::path>& handed_recording_folder() {
  static std::optional<fs::path> folder;
  return folder;
}

std::optional<fs::path>& confined_folder() {
  static std::optional<fs::path> folder;
  return folder;
}

// A name with its existing part resolved (links followed, as a write
// follows them) and the rest taken by its words.
fs::path settled_name(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path.empty() ? fs::path(".") : path, ec);
  if (ec) absolute = path;
  fs::path settled = fs::weakly_canonical(absolute, ec);
  if (ec) settled = absolute.lexically_normal();
  return settled;
}

} // namespace

std::string lesson_recording_entry(const fs::path& folder) {
  return std::string(kLessonRecordingVariable) + "=" + folder.native();
}

void take_lesson_recording_from_parent() {
  const char* value = std::getenv(kLessonRecordingVariable);
  if (value == nullptr) return;
  if (*value != '\0') handed_recording_folder() = fs::path(value);
  ::unsetenv(kLessonRecordingVariable);
}

void hand_lesson_recording_to_children() {
  if (handed_recording_folder()) ::setenv(kLessonRecordingVariable, handed_recording_folder()->c_str(), 1);
}

std::optional<fs::path> lesson_recording_folder() { return handed_recording_folder(); }

void confine_step_files(const fs::path& folder) { confined_folder() = folder; }

std::string outside_folder_words(const fs::path& folder) {
  return "it is outside " + path_text(folder) + ", the folder of this lesson, where all it writes lies";
}

std::optional<std::string> outside_confinement(const fs::path& target) {
  const std::optional<fs::path>& folder = confined_folder();
  if (!folder) return std::nullopt;
  // Both where they are now: a folder moved while the run writes is still
  // the one it was given.
  const fs::path home = settled_name(*folder), name = settled_name(target);
  if (lies_in(name, home)) return std::nullopt;
  return outside_folder_words(*folder);
}

bool leads_out_of_folder(const fs::path& name, const fs::path& folder) {
  if (name.empty()) return false;
  const fs::path normal = (folder / name).lexically_normal();
  return !lies_in(normal, folder.lexically_normal());
}

} // namespace zu::desktop::process
