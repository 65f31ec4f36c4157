//===- program_end.h - What goes with the program when it ends -------------===//
//
// The temporaries this program makes (a video being encoded, a frames
// folder being filled, a clip being spoken, a hold, a journal's draft, a
// work folder) and the children it starts in process groups of their own
// (ffmpeg, the text-to-speech program, a lesson's run) do not outlive it:
// they are ended when it ends, by its own exit, by SIGTERM, SIGINT, SIGHUP
// or SIGQUIT, by any other signal whose default action ends a process
// (SIGUSR1, SIGALRM, ...) and, through the crash reports' handler, by a
// fatal one. Only SIGKILL leaves them; a temporary left so is removed at
// the next write to the same name, and a lesson's run killed so is cleaned
// up by its course from the run's own record (run_records.h).
//
// A temporary is on the record before it exists, and a child's group from
// before the child can make anything: a signal at any instant finds each on
// the record. While a thread makes one, the signals that end the program
// wait (in that thread) and the end waits for it (in any other); once the
// end has begun no thread makes another.
//
// A child's group gets SIGTERM first and its grace for its own clean-up,
// then SIGKILL; then what the records of the runs the program started name
// goes, then the program's own temporaries.
//
// The lists are read by a signal handler without a lock: they grow in
// blocks that are linked in whole and never freed, so that however many
// temporaries, holds and children a run has at once (a course holds every
// lesson's folder), each goes with the program.
//
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace zu::desktop::process {

// While one lives, the thread that made it takes none of the signals that
// end the program, and the program's end, begun in another thread, waits
// for it to go (within a bound): what the thread makes meanwhile is on the
// record before the end looks. Once the end has begun, making one waits for
// the end instead: nothing new is made. Safe in a signal handler.
class EndWaits {
 public:
  EndWaits();
  ~EndWaits();
  EndWaits(const EndWaits&) = delete;
  EndWaits& operator=(const EndWaits&) = delete;

 private:
  sigset_t saved_;
};

// A temporary made by make_temporary: what `make` returned (a descriptor,
// or 0 for a node made without one) and the ticket that forgets it; -1 and
// no ticket when it was not made (errno says why).
struct MadeTemporary {
  int made = -1;
  int ticket = -1;
};

// The one way the program makes a temporary file or folder, a hold or a
// journal's draft: `path` goes on the record (this program's, and a lesson
// run's course's), then `make` makes it (returning its descriptor, 0, or -1
// with errno set); a node that was not made leaves the record again. The
// name is one of this process's own (its id and random digits, made_name_for),
// so what the record names is nobody else's.
MadeTemporary make_temporary(const std::filesystem::path& path, bool folder, const std::function<int()>& make);
// Off the record: the temporary was put in its place, kept on purpose, or
// removed.
void forget_temporary(int ticket);

// How long a child's group has after SIGTERM to end on its own when the
// program ends, before SIGKILL.
inline constexpr std::chrono::milliseconds kGroupGrace{5000};

// A child leading a process group of its own, to be ended with the program
// (within `grace`); forgotten once it has been waited for. The child is
// started under EndWaits, so that it is remembered before a signal can end
// the program.
void remember_group(pid_t leader, std::chrono::milliseconds grace = kGroupGrace);
void forget_group(pid_t leader);

// Waits, within a bound, until no process of the group is left (its leader
// reaped when it is this process's child): a process killed takes a moment
// to go, and one caught inside a system call (making a file) finishes it
// first. Safe in a signal handler.
void wait_until_group_is_gone(pid_t group);

// The record of a run this one started (run_records.h): what it names goes
// once the groups are ended. The descriptor stays open until it is forgotten.
int remember_run_records(int fd);
void forget_run_records(int ticket);

// Ends every remembered group, then what the remembered records name, then
// removes every remembered temporary (a folder with the files directly in
// it). Safe in a signal handler.
void end_what_the_program_started();
// The same, only in the process that installed the handlers (a child
// between its fork and its exec shares the tables, not their contents).
void end_what_this_process_started();
// Whether the end has begun (for tests: a thread that makes a temporary
// then waits for the end).
bool program_is_ending();

// Removes the entries directly in the folder at `path`, then the folder.
// Safe in a signal handler.
void remove_flat_folder(const char* path);

// Puts back the signal's default action and raises it again, so the process
// ends with the status it would have had without a handler of ours. Safe in
// a signal handler.
void raise_with_default_action(int signal);

// Installs the handlers of the terminating signals once: each ends what the
// program started, then takes the signal's default action, so the program
// still ends at once. SIGXFSZ is ignored: a write past the file-size limit
// then fails (EFBIG) and is reported like any failed write.
void end_it_all_with_the_program();

} // namespace zu::desktop::process
