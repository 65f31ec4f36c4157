//===- replacement_set.h - Files replaced together, through a journal -----===//
//
// Files and folders that describe one thing (a video or a frames folder
// with its side files, a lesson's recording with its pictures and
// metadata) are replaced together: a kill at any point leaves one whole
// set, the earlier or the new, never a mix.
//
// The new members are made beside the earlier ones under their temporary
// names and synced; then a journal, ".{first name}.zutmp-{pid}-{random}
// .draft", names every member (its name, its new node's temporary name and
// identity, where the earlier node is set aside and its identity) and is
// synced. Renaming the journal to ".journal" is the switch: before it the
// earlier set is the set and nothing of it has moved; after it the new set
// is, and every member is put in its place (one exchange, or a step aside
// and a rename), the earlier nodes removed and the journal last.
//
// The next run that writes in the folder, before it removes anything as a
// killed run's, finishes a switched set whose writer has gone, or undoes it
// where its new members cannot all be found as they were made (then the
// earlier set comes back, each earlier node found wherever the commit left
// it: at its name, set aside, or at the new node's temporary after an
// exchange), and drops an unswitched draft. Nodes are known by their device,
// inode, size and times, so a name that holds neither set's node (one the
// user put there or changed since) is never moved or removed, and a node set
// aside is removed only once no journal names it.
//
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "process/folder_handle.h"
#include "process/write_file.h"
#include "zu/base/result.h"

namespace zu::desktop::process {

// Nothing is renamed until every target has been checked, and a name of the
// set that the new members do not fill is removed, so no stale file of an
// earlier run stays beside the new ones. Every member and removed name lies
// in one folder.
struct ReplacementSet {
  std::vector<Replacement> members;  // put in place in this order
  std::vector<std::filesystem::path> removed;  // links or regular files only

  // The first target that is refused, with its failure; then nothing was
  // renamed and nothing removed. A rename that fails later (a name too long
  // for its file system, a vanished folder) reports that member, with the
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
  // The journal's switch, then every member in its place; every temporary
  // goes on failure. A name another run holds now is refused before the
  // switch.
  Expected<Ok, Failure> commit();
  // Every temporary goes; no name is touched.
  void discard();
};

// Finishes or undoes the sets killed runs were switching in the folder and
// drops their drafts; what a live run writes is left alone. A set that
// cannot be put back whole (an earlier file set aside whose name holds
// another file now, or that is gone) keeps every node and its journal: the
// words naming each earlier file that did not come back. The clean-ups
// below say them on standard error, once a run.
std::vector<std::string> settle_interrupted_sets(const FolderHandle& folder);

// Removes what killed runs left for `target` (every name of that shape
// beside it, after settle_interrupted_sets): temporaries (files and folders
// of this user), holds (empty files), drafts and work folders whose maker
// has gone and whose lock nobody holds. A node of another shape or kind,
// another user's, or one a journal still names is left alone.
void remove_stale_temporaries(const std::filesystem::path& target);
void remove_stale_temporaries(const FolderHandle& folder, std::string_view name);
// The same for every name in `folder`: what a killed run left beside any
// name (a side file, a narration track, a clip) goes at the next start of
// the work there, not only at the next write to that name.
void remove_stale_temporaries_in(const std::filesystem::path& folder);
void remove_stale_temporaries_in(const FolderHandle& folder);

} // namespace zu::desktop::process
