//===- run_holds.h - Names a run holds, and the one check of every write ---===//
//
// A run holds what it writes for as long as it writes there (a course its
// lessons' folders and course.json, a recording every name of its set, a
// clip cache with the other runs that use it): a file beside the name,
// ".{name}.zutmp-{pid}-{random}.hold" (".share" for a name held with
// others), empty, locked while the hold lives and removed with it and with
// the program.
//
// Every write the program makes (recordings and their side files,
// screenshots, state reports, frames folders, a course's outputs, the log)
// first looks for a live hold of another run on the name, on its folder and
// on every folder above it up to one the run holds or made itself, and for
// another run's live temporary of the name: such a write is refused,
// "{target} is being written by another run of the program (process
// {pid})" or "{target} is in {folder}, which is being written by another
// run of the program (process {pid})". The holder is named from the lock
// ("process unknown" where the system cannot tell), never from a file's
// name. A run's own holds and temporaries, and those the run that started
// it handed it, never stop its own writes.
//
// A hold is refused while another run holds or writes the name, holds a
// folder it is in, or (for a folder) writes anything inside it; two runs
// that take one name at once both see the other and neither keeps it.
//
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "process/folder_handle.h"
#include "zu/base/result.h"

namespace zu::desktop::process {

// The words after the target's name when another run holds or writes
// `name` in `folder`, or a folder it is in; nothing when it may be written.
std::optional<std::string> held_elsewhere(const FolderHandle& folder, std::string_view name);

// The same for a path, whose folders may be still to make (they would be
// made in a folder held by another run): the words after its name.
std::optional<std::string> held_words(const std::filesystem::path& target);

// The whole refusal for a path: "{target} is being written by another run
// of the program (process {pid})", ...; nothing when it may be written.
std::optional<std::string> being_written_elsewhere(const std::filesystem::path& target);

// Whether another run holds `name` in the folder now (alone or with
// others).
bool held_by_another_run(const FolderHandle& folder, std::string_view name);

class RunHold {
 public:
  enum class Share : bool { Alone, WithOthers };
  RunHold() = default;
  // The refusal, or for a hold whose file cannot be made "could not write
  // {target}: {error}" (naming the user's name, not the hidden hold), with
  // the error number in `made_error` when asked.
  static Expected<RunHold, std::string> take(const std::filesystem::path& target, Share share,
                                             int* made_error = nullptr);
  static Expected<RunHold, std::string> take_in(const FolderHandle& folder, std::string_view name, Share share,
                                                int* made_error = nullptr);
  RunHold(RunHold&& other) noexcept;
  RunHold& operator=(RunHold&& other) noexcept;
  RunHold(const RunHold&) = delete;
  RunHold& operator=(const RunHold&) = delete;
  ~RunHold();
  bool held() const { return !file_.empty(); }
  // The hold as it is handed to a run this one starts ("{device}:{inode}"
  // of its file), which then writes there as its own.
  std::string handed() const;

 private:
  void release();
  FolderHandle folder_;
  std::string file_;
  int ticket_ = -1;
  int lock_ = -1;
};

// The variable that hands a run's holds to the runs it starts (a course's
// lessons): they write where it holds as their own.
inline constexpr const char* kRunHoldsVariable = "ZUMIRA_RUN_HOLDS";

// "ZUMIRA_RUN_HOLDS={holds}": the variable's entry for a child's
// environment, with every hold this run has (or was handed).
std::string handed_holds_entry();

// Puts them into this process's environment (a run started again under a
// display keeps them).
void hand_holds_to_children();

// Takes the holds a starting run was handed and removes the variable.
void take_holds_from_parent();

} // namespace zu::desktop::process
