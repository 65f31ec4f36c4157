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
// owner. Every temporary is removed when the program ends (program_end.h).
//
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>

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

  static WriteFailure input_file(std::filesystem::path name) {
    WriteFailure failure;
    failure.input = std::move(name);
    return failure;
  }
  static WriteFailure unfit_folder(std::string why) {
    WriteFailure failure;
    failure.unfit = std::move(why);
    return failure;
  }
  static WriteFailure stream(std::filesystem::path target) {
    WriteFailure failure;
    failure.link_target = std::move(target);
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

// A file being written for a name: the temporary is open for writing and goes
// away with this object unless it was committed.
class FileReplacement {
 public:
  // An empty replacement: nothing to write, commit or remove.
  FileReplacement() = default;
  // Creates the temporary beside `target` after removing the stale
  // temporaries of killed writers of the same name. A target that is
  // neither a regular file, a link nor a free name is refused first.
  static Expected<FileReplacement, WriteFailure> begin(const std::filesystem::path& target);

  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  const std::filesystem::path& target() const { return target_; }
  // The name another program (an encoder, a voice) may write into.
  const std::filesystem::path& temporary() const { return temporary_; }
  // -1 once closed.
  int fd() const { return fd_; }

  Expected<Ok, WriteFailure> write(std::string_view bytes);
  // Closes the temporary; what it holds stays until commit or discard.
  Expected<Ok, WriteFailure> close();
  // Closes (a failed close fails it), checks the target again, gives the
  // temporary the earlier file's mode (and owner, where this program may)
  // and renames it over the target; on failure the temporary is removed and
  // the target left alone.
  Expected<Ok, WriteFailure> commit();
  // Removes the temporary; the target is left alone.
  void discard();

 private:
  friend struct ReplacementSet;
  // The temporary has taken the target's name: nothing is left to remove.
  void settled();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  bool pending_ = false;  // the temporary exists and is ours to remove
  int ticket_ = -1;       // its entry among what goes with the program
  int lock_ = -1;         // held while the temporary is ours (see below)
};

// A new empty folder beside `target` that replaces it whole on commit (the
// earlier folder of that name is then removed); removed with everything in
// it when not committed. Like a file's temporary, it is made with the
// earlier folder's mode (else the file mask's) and locked while it is ours.
class FolderReplacement {
 public:
  FolderReplacement() = default;
  // `written_here` tells the names this writer puts in such a folder (null:
  // any). An earlier folder holding any other name, or anything but a
  // regular file, is never replaced: it fails with that name as
  // `stranger`, here and again at the commit.
  static Expected<FolderReplacement, WriteFailure> begin(const std::filesystem::path& target,
                                                         bool (*written_here)(std::string_view) = nullptr);

  FolderReplacement(FolderReplacement&& other) noexcept;
  FolderReplacement& operator=(FolderReplacement&& other) noexcept;
  FolderReplacement(const FolderReplacement&) = delete;
  FolderReplacement& operator=(const FolderReplacement&) = delete;
  ~FolderReplacement();

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return temporary_; }
  bool (*written_here() const)(std::string_view) { return written_here_; }
  // A target that is a regular file, a FIFO, a device or a socket is refused
  // (not_regular) and left as it was; a link is replaced.
  Expected<Ok, WriteFailure> commit();
  void discard();

 private:
  friend struct ReplacementSet;
  void settled();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  bool pending_ = false;
  int ticket_ = -1;
  int lock_ = -1;
  bool (*written_here_)(std::string_view) = nullptr;
};

// Files and folders that are replaced together (a video or a frames folder
// with its side files): nothing is renamed until every target has been
// checked, and a name of the set that the new files do not fill is removed,
// so no stale file of an earlier run stays beside the new ones. The earlier
// files wait under temporary names until every member has its name; a
// member that cannot take its name puts every earlier one back, byte for
// byte, and no temporary is left.
struct ReplacementSet {
  std::vector<FileReplacement> files;
  std::vector<FolderReplacement> folders;
  std::vector<std::filesystem::path> removed;  // links or regular files only

  // The first target that is refused, with its failure; then nothing was
  // renamed and nothing removed. A rename that fails later (a name too long
  // for its file system, a vanished folder) reports that file, with the
  // earlier set back in its place.
  struct Failure {
    std::filesystem::path path;
    WriteFailure failure;
  };
  // The first name that a commit would refuse, without changing anything: a
  // file's or a removed name taken by a FIFO, a device, a socket or a
  // folder, or a folder's name taken by anything but a folder or a link.
  std::optional<Failure> refused() const;
  // Some name of the set is taken (by anything): an earlier recording is
  // there.
  bool any_name_taken() const;
  // Files first, then folders, then the removals; every temporary goes on
  // failure.
  Expected<Ok, Failure> commit();
  // Every temporary goes; no name is touched.
  void discard();
};

// Writes the bytes under a temporary name and renames it over the path; a
// link to this run's own standard output or error takes them as they are.
Expected<Ok, WriteFailure> write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// A private folder for work whose files no user names: ".{stem}.zutmp-
// {pid}-XXXXXX" made exclusively (mode 0700) in `parent`, after what killed
// runs left under the same stem there is gone. Removed with everything in
// it when the object goes, and by end_what_the_program_started if the
// program ends first. Fails with the system's error number.
class WorkFolder {
 public:
  static Expected<WorkFolder, int> make(const std::filesystem::path& parent, std::string_view stem);
  WorkFolder(WorkFolder&& other) noexcept;
  WorkFolder& operator=(WorkFolder&&) = delete;
  ~WorkFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  WorkFolder() = default;
  std::filesystem::path path_;
  int ticket_ = -1;
  int lock_ = -1;
};

// Removes the temporaries that killed writers left for `target`: regular
// files and folders of this user under the temporary prefix whose process id
// is no longer running here and whose lock nobody holds. Every temporary is
// locked (flock) by its writer for as long as it is the writer's, so one of
// a run in another process-id space (a container, another host sharing the
// folder) is left alone. Links and other nodes at such names are left alone.
void remove_stale_temporaries(const std::filesystem::path& target);

// Less room than this left on a file system counts as a full disk: an
// outside program that writes in blocks of up to 32 KiB (ffmpeg, a voice
// program through stdio) and ignores a failed write stops with less free.
inline constexpr unsigned long long kFullDiskBytes = 64 * 1024;

// Whether the file system holding `path` (or the folder it is to be made in)
// has less than kFullDiskBytes left for this user. A file an outside program
// wrote there may be cut short even when the program said it succeeded, so
// it is taken as failed with "No space left on device".
bool file_system_full(const std::filesystem::path& path);

// The same for every name in `folder`: what a killed run left beside any
// name (a side file, a narration track, a clip) goes at the next start of
// the work there, not only at the next write to that name.
void remove_stale_temporaries_in(const std::filesystem::path& folder);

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
enum class FinalLink : bool { Refuse, Follow };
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

// The part of that check a folder the program makes private itself needs:
// why `folder` is no folder of this user's (a link, not a folder, another
// user's), else nothing, with its mode in `mode` when asked.
std::optional<std::string> folder_not_own(const std::filesystem::path& folder, mode_t* mode = nullptr);

// "{target} is being written by another run of the program (process
// {pid})" while another run (or another writer of this one) holds the lock
// of a temporary or a hold of `target`: two runs writing one set of names
// would leave the files of one beside those of the other.
std::optional<std::string> being_written_elsewhere(const std::filesystem::path& target);

// A name this run holds for as long as it writes there (a lesson's folder,
// a clip cache, the names of a recording): a file beside it,
// ".{name}.zutmp-{pid}-{random}.hold", locked while the hold lives and
// removed with it, and with the program. A name another run holds or
// writes is refused in the words of being_written_elsewhere. A clip cache,
// which runs share, is held "WithOthers" (".share"): only a run that would
// hold it alone is refused for it, and refuses it.
class RunHold {
 public:
  enum class Share : bool { Alone, WithOthers };
  RunHold() = default;
  static Expected<RunHold, std::string> take(const std::filesystem::path& target, Share share);
  RunHold(RunHold&& other) noexcept;
  RunHold& operator=(RunHold&& other) noexcept;
  RunHold(const RunHold&) = delete;
  RunHold& operator=(const RunHold&) = delete;
  ~RunHold();
  bool held() const { return !file_.empty(); }

 private:
  void release();
  std::filesystem::path file_;
  int ticket_ = -1;
  int lock_ = -1;
};

// "could not write {path}: {error}", the words of every failed write.
std::string write_error_text(const std::filesystem::path& path, std::string_view error);
std::string write_error_text(const std::filesystem::path& path, int error_number);
// The same for a failed whole-file write; a refused name gives
// "{path} is not a regular file".
std::string write_error_text(const std::filesystem::path& path, const WriteFailure& failure);
// The failure's reason alone: "not a regular file" or the system's error.
std::string write_failure_reason(const WriteFailure& failure);

} // namespace zu::desktop::process
