//===- write_file.h - Files written whole or not at all ---------------------===//
//
// Everything the program writes for the user (screenshots, state reports,
// recordings and their side files, frames folders, course outputs and logs,
// the data folder's files) is made under a new temporary name in the target's
// own folder and renamed over the name only once the whole work succeeded: a
// failure leaves the user's earlier file as it was.
//
// The temporary is created exclusively under an unpredictable name that
// carries a recognisable prefix and the writer's process id
// (".{name}.zutmp-{pid}-{random}{extension}"), without following a link: a
// link or a FIFO planted at a guessed name can neither be written through nor
// block the writer. The next write to the same name removes what a killed
// writer left. A name so long that the temporary's would pass the file
// system's limit has its part in the temporary's name cut. The temporary
// has the mode of the file it replaces (or the file mask's) from its first
// byte, so a private file is never readable by others while it is written.
//
// One rule for the name itself: a symbolic link to a file (or to nothing)
// is replaced by the new file, never written through; a FIFO, a device, a
// socket or a folder is refused and left as it was, seen with lstat, never
// opened. A link to a stream (a device, a FIFO, a socket, a descriptor
// under /proc such as /dev/stdout) is never replaced: a whole file is
// written through it when it reaches this run's own standard output or
// error, and refused otherwise, naming where it points. A replaced file
// keeps the earlier one's mode and, where this program may set it, its
// owner. Every temporary is removed when the program ends (program_end.h),
// but for those of a set past its switch, which the next run finishes.
//
// Every write looks first for another run that holds the name, or a folder
// it is in (run_holds.h): such a write is refused, naming the holder. Files
// replaced together commit through a journal (replacement_set.h).
//
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <sys/types.h>

#include "process/folder_handle.h"
#include "zu/base/result.h"

namespace zu::desktop::process {

// Why a whole-file write failed: the system's error, or a name that is
// taken by something other than a regular file.
struct WriteFailure {
  WriteFailure() = default;
  WriteFailure(int error, bool not_a_regular_file, std::string stranger_name = {})
      : error_number(error), not_regular(not_a_regular_file), stranger(std::move(stranger_name)) {}

  int error_number = 0;
  bool not_regular = false;
  // A folder to be replaced holds this name, which its writer did not put
  // there: replacing the folder would remove the user's file.
  std::string stranger;
  // The name is a file this run reads (run_inputs.h), named as the user gave
  // it.
  std::filesystem::path input{};
  // A folder to be reused is not fit (folder_not_safe): why.
  std::string unfit{};
  // The name is a link to a stream (stream_link), which points here.
  std::filesystem::path link_target{};
  // Another run holds or writes the name, or a folder it is in: the words
  // of the refusal after the name ("is being written by another run of the
  // program (process {pid})", "is in {folder}, which is being written
  // ...").
  std::string held{};
  // The folder the name is in was removed while this run wrote there.
  std::filesystem::path gone{};
  // ... or no name reaches it any more (unmounted, moved out of reach).
  std::filesystem::path unreachable{};

  static WriteFailure input_file(std::filesystem::path name) { return with(&WriteFailure::input, std::move(name)); }
  static WriteFailure unfit_folder(std::string why) { return with(&WriteFailure::unfit, std::move(why)); }
  static WriteFailure stream(std::filesystem::path target) {
    return with(&WriteFailure::link_target, std::move(target));
  }
  static WriteFailure held_elsewhere(std::string words) { return with(&WriteFailure::held, std::move(words)); }
  static WriteFailure folder_gone(std::filesystem::path folder) { return with(&WriteFailure::gone, std::move(folder)); }
  static WriteFailure folder_unreachable(std::filesystem::path folder) {
    return with(&WriteFailure::unreachable, std::move(folder));
  }
  // Why the folder held open takes no write now (removed, unreachable), or
  // nothing.
  static std::optional<WriteFailure> of_folder(const FolderHandle& folder);

 private:
  // A failure of one kind: one field set, the others empty.
  template <typename Field>
  static WriteFailure with(Field WriteFailure::*field, Field value) {
    WriteFailure failure;
    failure.*field = std::move(value);
    return failure;
  }
};

// A symbolic link at a name whose end is no file: a device, a FIFO, a
// socket, or a descriptor under /proc (/dev/stdout, /proc/self/fd/1)
// anywhere along its chain. A link to a regular file, a folder or nothing
// is no stream link.
struct StreamLink {
  std::filesystem::path target;  // where the link points, as it says
  int fd = -1;                   // 1 or 2: it reaches this run's own standard output or error
};
std::optional<StreamLink> stream_link(const std::filesystem::path& path);

// The first name in an earlier folder (open at `folder`) that the folder's
// writer would not have put there: what it holds is judged whole (a frames
// folder's list names its frames), never name by name alone. Nothing when
// every name is the writer's.
using StrangerCheck = std::optional<std::string> (*)(int folder);

// A file or a folder being made for a name: the temporary (open for
// writing, for a file) goes away with this object unless it was committed.
// It is made in the target's folder, held open from the start, so that the
// temporary, the checks and the rename all happen in the one folder that
// was looked at. A folder replaces the earlier folder of its name whole, and
// is made with that folder's mode (else the file mask's); it never replaces
// a folder holding a name its writer would not put there.
class Replacement {
 public:
  enum class Kind : bool { File, Folder };
  // An empty replacement: nothing to write, commit or remove.
  Replacement() = default;
  // Refuses a name taken by what the kind cannot replace (a file: a FIFO, a
  // device, a socket, a folder or a link to a stream; a folder: anything but
  // a folder or a link; an earlier folder another user owns, others can
  // write to, or holding a name `written_here` finds, as `stranger`), a
  // file this run reads, and a name another run holds or writes (or one of
  // the folders it is in); then removes what killed writers of the name left
  // and makes the temporary. `written_here` (null: any name) is for folders:
  // a name only a regular file of its writer's may have (a link or a folder
  // is the user's whatever its name) is first looked at here.
  static Expected<Replacement, WriteFailure> begin(const std::filesystem::path& target, Kind kind = Kind::File,
                                                   StrangerCheck written_here = nullptr);
  // The same for `name` in a folder held open.
  static Expected<Replacement, WriteFailure> begin_in(const FolderHandle& folder, std::string_view name,
                                                      Kind kind = Kind::File,
                                                      StrangerCheck written_here = nullptr);

  Replacement(Replacement&& other) noexcept;
  Replacement& operator=(Replacement&& other) noexcept;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement();

  Kind kind() const { return kind_; }
  // The name as the user knows it: the folder's name and the name in it.
  const std::filesystem::path& target() const { return target_; }
  // The name another program (an encoder, a voice) may write into.
  const std::filesystem::path& temporary() const { return temporary_; }
  const std::string& name() const { return name_; }
  const std::string& temporary_name() const { return temporary_name_; }
  const FolderHandle& folder() const { return folder_; }
  StrangerCheck written_here() const { return written_here_; }
  // -1 once closed, and for a folder.
  int fd() const { return fd_; }

  Expected<Ok, WriteFailure> write(std::string_view bytes);
  // Closes the temporary; what it holds stays until commit or discard.
  Expected<Ok, WriteFailure> close();
  // Closes (a failed close fails it), syncs, checks the target again (what
  // it is, and that no other run holds it now), gives the temporary the
  // earlier node's mode (and owner, where this program may) and renames it
  // over the target; on failure the temporary is removed and the target
  // left alone.
  Expected<Ok, WriteFailure> commit();
  // Removes the temporary; the target is left alone.
  void discard();

 private:
  friend struct ReplacementSet;
  // The temporary has taken the target's name: nothing is left to remove.
  void settled();
  // Syncs the temporary and gives it the earlier node's mode (and owner):
  // the system's error number, 0 when done.
  int ready_to_switch();
  // What goes with the program is no longer this temporary: once a set's
  // switch is written, a killed run's set is finished by the next run.
  void keep_past_the_program();

  Kind kind_ = Kind::File;
  FolderHandle folder_;
  std::string name_, temporary_name_;
  std::filesystem::path target_, temporary_;
  int fd_ = -1;
  bool pending_ = false;  // the temporary exists and is ours to remove
  int ticket_ = -1;       // its entry among what goes with the program
  int lock_ = -1;         // held while the temporary is ours
  StrangerCheck written_here_ = nullptr;
};

// Writes the bytes under a temporary name and renames it over the path; a
// link to this run's own standard output or error takes them as they are.
Expected<Ok, WriteFailure> write_whole_file(const std::filesystem::path& path, std::string_view bytes);
// The same for `name` in a folder held open.
Expected<Ok, WriteFailure> write_whole_file(const FolderHandle& folder, std::string_view name, std::string_view bytes);

// A private folder for work whose files no user names: ".{stem}.zutmp-
// {pid}-XXXXXX" made exclusively (mode 0700) in `parent`, after what killed
// runs left under the same stem there is gone. Removed with everything in
// it when the object goes, and by end_what_the_program_started if the
// program ends first. Fails with the system's error number.
class WorkFolder {
 public:
  static Expected<WorkFolder, int> make(const std::filesystem::path& parent, std::string_view stem);
  static Expected<WorkFolder, int> make_in(const FolderHandle& parent, std::string_view stem);
  WorkFolder(WorkFolder&& other) noexcept;
  WorkFolder& operator=(WorkFolder&&) = delete;
  ~WorkFolder();
  const std::filesystem::path& path() const { return path_; }
  // The folder held open (and its name in its parent).
  const FolderHandle& handle() const { return handle_; }
  const std::string& name() const { return name_; }

 private:
  WorkFolder() = default;
  std::filesystem::path path_;
  std::string name_;
  FolderHandle parent_, handle_;
  int ticket_ = -1;
  int lock_ = -1;
};

// Less room than this left on a file system counts as a full disk: an
// outside program that writes in blocks of up to 32 KiB (ffmpeg, a voice
// program through stdio) and ignores a failed write stops with less free.
inline constexpr unsigned long long kFullDiskBytes = 64 * 1024;

// Whether the file system holding `path` (or the folder it is to be made in)
// has less than kFullDiskBytes left for this user. A file an outside program
// wrote there may be cut short even when the program said it succeeded, so
// it is taken as failed with "No space left on device".
bool file_system_full(const std::filesystem::path& path);

// Why nothing can be written under `path`, found before any work: a name
// longer than its file system takes, a path (or its temporary's) longer
// than the system takes, or a file this run reads (run_inputs.h). The
// words of a failed write: "could not write {path}: File name too long (os
// error 36)", or the input's. Nothing when the name can take a file.
std::optional<std::string> name_not_writable(const std::filesystem::path& path);

// "{path} is not a regular file" when the name exists as a FIFO, a device, a
// socket or a folder, "{path} is a link to {target}, which is not a regular
// file" for a link to a stream; nothing for a regular file, a symbolic link
// to one or a free name. For the steps that refuse before their work (a
// screenshot, a recording). A whole file (a screenshot) goes through a link
// to the run's own standard output or error; a recording never does.
enum class OwnStreams : bool { Refused, WrittenThrough };
std::optional<std::string> not_a_regular_file(const std::filesystem::path& path,
                                              OwnStreams own = OwnStreams::Refused);

// Opens a file the user or the data folder names for reading without
// blocking on a FIFO: anything but a regular file (after the link at the
// last step, when it is followed) is refused as `not_regular`. The
// descriptor blocks again once open.
Expected<int, WriteFailure> open_regular_for_reading(const std::filesystem::path& path, FinalLink link);

// Opens a regular file (or creates it) for appending without blocking on a
// FIFO. A link at the name is replaced by a new file, never written
// through, unless it is a link to a stream: this run's own standard output
// or error is appended to (a duplicate of its descriptor), any other is
// refused; any other node is refused (not_regular) and left as it was.
Expected<int, WriteFailure> open_regular_for_append(const std::filesystem::path& path);

// Why a folder the program makes and then writes into (a lesson's folder,
// a clip cache) must not be used: a symbolic link (the files would land
// wherever it points, and be removed there), not a folder, another user's,
// or one other users can write to (they could swap its files). Nothing when
// it is fit.
std::optional<std::string> folder_not_safe(const std::filesystem::path& folder);
// The same for a folder held open.
std::optional<std::string> folder_not_safe(const FolderHandle& folder);

// The same for `name` in a folder held open, a link at the name not
// followed: why it is no folder of this user's fit to write into.
std::optional<std::string> folder_not_own_in(const FolderHandle& folder, std::string_view name);

// The part of that check a folder the program makes private itself needs:
// why `folder` is no folder of this user's (a link, not a folder, another
// user's), else nothing, with its mode in `mode` when asked.
std::optional<std::string> folder_not_own(const std::filesystem::path& folder, mode_t* mode = nullptr);

// "could not write {path}: {error}", the words of every failed write.
std::string write_error_text(const std::filesystem::path& path, std::string_view error);
std::string write_error_text(const std::filesystem::path& path, int error_number);
// The same for a failed whole-file write; a refused name gives
// "{path} is not a regular file".
std::string write_error_text(const std::filesystem::path& path, const WriteFailure& failure);
// The failure's reason alone: "not a regular file" or the system's error.
std::string write_failure_reason(const WriteFailure& failure);

// What a write of `name` in the folder would refuse now, before the holds:
// a node of the wrong kind for `kind` there, a file this run reads, the
// folder removed.
std::optional<WriteFailure> refused_now(const FolderHandle& folder, std::string_view name, Replacement::Kind kind,
                                        StrangerCheck written_here = nullptr);

// Opens the folder of `target` as the user named it (links along it
// followed) for a write there; the name in it is the target's last part.
Expected<FolderHandle, WriteFailure> folder_of_target(const std::filesystem::path& target);

} // namespace zu::desktop::process
