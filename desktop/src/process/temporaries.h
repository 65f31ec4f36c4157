//===- temporaries.h - What a run makes beside a name, by its exact shape ---===//
//
// Everything the program makes beside a name it writes carries the name, a
// mark, its maker's process id, 16 hex digits and an ending that says what
// it is:
//
//   .{name}.zutmp-{pid}-{16 hex digits}{extension}  a temporary (a file or a
//                                                    folder) the new content
//                                                    is made in
//   .{name}.zutmp-{pid}-{16 hex digits}.hold        a run's hold of the name
//   .{name}.zutmp-{pid}-{16 hex digits}.share       ... held with other runs
//   .{name}.zutmp-{pid}-{16 hex digits}.draft       a set's journal being written
//   .{name}.zutmp-{pid}-{16 hex digits}.journal     a set's journal, switched
//   .{name}.zutmp-{pid}-{16 hex digits}.work        a work folder
//
// The first 8 digits are random, the last 8 a check of the rest of the name
// and of what the name is made for: a name the program made shows it, and
// one typed by hand or made by another program (a user's notes named like
// a journal) does not, whatever its shape. Only a name that passes its
// check, of the right kind of node (a hold is an empty regular file, a
// journal reads as one) and this user's, is the program's: the clean-up of
// what killed runs left removes nothing else.
//
// Each is locked (flock) by its maker for as long as it is the maker's: a
// process id alone means nothing to a run in another process-id space (a
// container, another host sharing the folder). The run remembers what it
// locks itself, so that its own holds and temporaries never stop its own
// writes, and a lock's holder is named from the system's table of locks,
// never from a file's name.
//
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zu::desktop::process {

inline constexpr std::string_view kTemporaryMark = ".zutmp-";

enum class MadeKind : std::uint8_t { Temporary, Hold, SharedHold, JournalDraft, Journal, WorkFolder };

// A name the program made: ".{name}.zutmp-" (its prefix), the maker's
// process id and what the ending makes it; nothing for a name of another
// shape or whose check fails. Allocates nothing: safe in a signal handler.
struct MadeName {
  std::string_view prefix;
  pid_t pid = 0;
  MadeKind kind = MadeKind::Temporary;
};
std::optional<MadeName> made_name(std::string_view name);

// ".{name}.zutmp-" for a name in a folder. A long name is cut, the same way
// for every writer, so that a name the file system takes never fails for
// its temporary's length and what a killed writer left is still found.
std::string temporary_prefix(std::string_view name);
// The extension a temporary of the name keeps last (an encoder picks its
// format from it); none past 64 bytes.
std::string temporary_extension(std::string_view name);
// A new name of the shape of `kind` for `name`, made by this process (or,
// for what a killed run leaves, by `pid`): its prefix, the process id, 8
// random hex digits and their check, and the kind's ending (a temporary's
// is the name's extension).
std::string made_name_for(std::string_view name, MadeKind kind, pid_t pid = 0);
// The journal's name once its draft has been switched: the same digits.
std::string switched_name(std::string_view draft);
// 16 hex digits nobody can guess.
std::string random_digits();
// The room a temporary's name takes besides the name's own.
std::size_t temporary_name_overhead(std::string_view name);

// A node by its device and inode.
struct NodeIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const NodeIdentity&) const = default;
};
std::optional<NodeIdentity> identity_of(int fd);
// `name` in the folder, a link at the name itself not followed.
std::optional<NodeIdentity> identity_at(int folder, const char* name);

// Whether somebody holds the lock of `name` in the folder; Unknown where it
// cannot be opened or the file system has no locks.
enum class LockState : std::uint8_t { Held, Free, Unknown };
LockState lock_state_at(int folder, const char* name);
// Takes the exclusive lock of the open node: `fd` back, or -1 (and `fd`
// closed) where it cannot be taken.
int locked(int fd);

// The process that holds the lock of the node, from the system's table of
// locks (/proc/locks); none when it cannot be told (no such table, a holder
// in another process-id space). `locks` is the table's text.
std::optional<pid_t> lock_holder(NodeIdentity node);
std::optional<pid_t> lock_holder_in(std::string_view locks, NodeIdentity node);

// What this run locks itself, or was handed by the run that started it (a
// course's hold of a lesson's folder, for the lesson's run).
enum class OwnKind : std::uint8_t { Temporary, Folder, Hold, SharedHold, Journal, Handed };
void note_own(int fd, OwnKind kind);
void note_own(NodeIdentity node, OwnKind kind);
// Forgets the node of the open `fd`; call before it is closed.
void forget_own(int fd);
std::optional<OwnKind> own_kind(NodeIdentity node);
// Every node noted with one of the kinds, for a child's environment.
std::string own_holds_text();

// A listing of the folder's names from its start, on a description of its
// own (a duplicate of the handle would share, and move, its place); null
// with errno set when it cannot be read. closedir ends it.
DIR* open_listing(int folder);

// Removes `name` in the folder: a file or link, or a folder with
// everything in it; a link is never followed.
void remove_node_at(int folder, const char* name);

// Removes the file or link `name` the program made in the folder; a folder
// of this user's that its owner has closed to themselves since (chmod 0)
// is opened for the removal alone and closed again, its mode as it was.
void remove_from_own_folder(int folder, const char* name);

// Whether the writer of a name of the shape has gone: no process here has
// its id and nobody holds its lock. One whose lock cannot be tried is not
// taken for gone.
bool writer_is_gone(pid_t pid, int folder, const char* name);

} // namespace zu::desktop::process
