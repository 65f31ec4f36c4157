//===- run_outputs.h - What a run writes, never written twice as two things -===//
//
// A run remembers its outputs as it remembers its inputs (run_inputs.h):
// every name it has written or will write, each with what it is there for
// ("a state report", "the subtitles of talk.mp4", "the folder of lesson
// b", "the clip cache"). A name is looked up by its own resolved name
// (the folder's links resolved, the name kept), by the name with its last
// link resolved too, and by the folder's device and inode, so that every
// spelling of one place is one output. A folder output holds every name
// inside it.
//
// Writing a name that is already an output of the run for something else
// is refused, naming both: "could not write {target}: it is {what} of this
// run", or "... it is in {folder}, {what} of this run" for a name inside a
// folder output. The same output written again (a state report replaced by
// the next one, a video recorded again) is no clash.
//
// A link to the run's own standard output or error (/dev/stdout) names a
// stream the run writes through, no file: it is never an output.
//
// A course hands its outputs to the runs of its lessons through the
// environment, so that a lesson can write neither over another lesson's
// folder nor over the course's own files.
//
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zu::desktop::process {

struct OutputClaim {
  std::filesystem::path name;  // as the run names it, for messages
  std::string what;            // what it is there for
  bool folder = false;         // every name inside it is the output's too
};

// Whether writing `target` for `what` (a folder output when `folder`) would
// write over another output of this run; its message, or nothing.
std::optional<std::string> output_clash(const std::filesystem::path& target, std::string_view what,
                                        bool folder = false);

// The same check, and when it passes `target` is noted as an output of the
// run for `what`.
std::optional<std::string> claim_output(const std::filesystem::path& target, std::string_view what,
                                        bool folder = false);

// Every output noted so far, in the order noted.
std::vector<OutputClaim> output_claims();

// The variable that hands a course's outputs to its lessons' runs.
inline constexpr const char* kRunOutputsVariable = "ZUMIRA_RUN_OUTPUTS";

// "ZUMIRA_RUN_OUTPUTS={claims}": the variable's entry for a child's
// environment.
std::string handed_outputs_entry(const std::vector<OutputClaim>& claims);

// Puts the outputs noted so far into this process's environment (a run
// started again under a display keeps them).
void hand_outputs_to_children();

// Notes the outputs a starting run was handed and removes the variable, so
// that the programs this run starts do not see it.
void take_outputs_from_parent();

// For tests: forgets every output.
void forget_output_claims();

} // namespace zu::desktop::process
