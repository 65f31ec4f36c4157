//===- run_records.h - What a lesson's run makes, on a record its course reads -===//
//
// A course ends its lesson's run by SIGTERM and waits for the run's own
// clean-up; a run that does not end within its grace is killed, and then
// nothing of it removes what it made. So every process of a lesson's run
// (the launcher under the virtual display, and the run itself) writes, as
// it goes, each temporary it makes and each process group it starts, and
// the end of each, to a record the course made and holds, one write a
// line. Once the run has ended, however it ended, the course ends every
// group and removes every temporary the record names as still there: only a
// node whose name has the exact shape of one the program makes (made_name),
// so a record that names anything else removes nothing.
//
// Lines, each ended by a NUL (a path may hold any other byte): "+t {path}"
// and "+f {path}" (a temporary file, a temporary folder), "+g {group}";
// "-" in place of "+" for each one's end. Paths are absolute, or through a
// descriptor the course handed the run ("/proc/self/fd/{n}/...", the same
// folder in the course). The record lives in memory: nothing of it is left
// on any disk.
//
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "zu/base/result.h"

namespace zu::desktop::process {

// The variable that hands a run its record: "/proc/self/fd/{n}".
inline constexpr const char* kRunRecordsVariable = "ZUMIRA_RUN_RECORDS";

// The course's side: the record of one lesson's run, remembered for the
// program's end (program_end.h) for as long as it lives.
class RunRecords {
 public:
  RunRecords() = default;
  // A new, empty record; the error number when none can be made.
  static Expected<RunRecords, int> make();
  RunRecords(RunRecords&& other) noexcept;
  RunRecords& operator=(RunRecords&& other) noexcept;
  RunRecords(const RunRecords&) = delete;
  RunRecords& operator=(const RunRecords&) = delete;
  ~RunRecords();
  bool is_open() const { return fd_ >= 0; }
  // "ZUMIRA_RUN_RECORDS=/proc/self/fd/{n}" for the run's environment (the
  // descriptor reaches it at the same number); empty without a record.
  std::string entry() const;
  // Ends every group the record names as still running and removes every
  // temporary it names as still there: once the run has ended.
  void end_what_it_names() const;

 private:
  void release();
  int fd_ = -1;
  int ticket_ = -1;
};

// The run's side: takes the record its starter handed it, and removes the
// variable. From then on every temporary and group of this process is
// written to it.
void take_run_records_from_parent();
// Hands the record on to the programs this one starts that write it too
// (the run under the virtual display).
void hand_run_records_to_children();

// A line of this process's record, when it has one: `sign` '+' or '-',
// `kind` 't', 'f' or 'g'. Safe in a signal handler.
void write_run_record(char sign, char kind, std::string_view text);
void write_group_record(char sign, pid_t group);

// What end_what_it_names does, for the record at `fd`. Safe in a signal
// handler.
void end_what_a_record_names(int fd);

} // namespace zu::desktop::process
