//===- program_end.h - What goes with the program when it ends -------------===//
//
// The temporaries this program makes (a video being encoded, a frames
// folder being filled, a clip being spoken) and the children it starts in
// process groups of their own (ffmpeg, the text-to-speech program, a
// lesson's run) do not outlive it: they are ended when it ends, by its own
// exit, by SIGTERM, SIGINT, SIGHUP or SIGQUIT, by any other signal whose
// default action ends a process (SIGUSR1, SIGALRM, ...) and, through the
// crash reports' handler, by a fatal one. Only SIGKILL leaves them; a
// temporary left so is removed at the next write to the same name. A
// child's group gets SIGTERM first and a short time for its own clean-up,
// then SIGKILL.
//
// The lists are read by a signal handler without a lock: they grow in
// blocks that are linked in whole and never freed, so that however many
// temporaries, holds and children a run has at once (a course holds every
// lesson's folder), each goes with the program.
//
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace zu::desktop::process {

// A temporary file or folder to remove if the program ends first; the
// returned ticket forgets it.
int remember_temporary(const std::filesystem::path& path, bool folder);
void forget_temporary(int ticket);

// A child leading a process group of its own, to be killed with the group;
// forgotten once it has been waited for.
void remember_group(pid_t leader);
void forget_group(pid_t leader);

// Ends every remembered group and removes every remembered temporary (a
// folder with the files directly in it). Safe in a signal handler.
void end_what_the_program_started();
// The same, only in the process that installed the handlers (a child
// between its fork and its exec shares the tables, not their contents).
void end_what_this_process_started();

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
