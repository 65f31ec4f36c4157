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

// [SECTION] A lesson's run

// A course's lesson is a run of its own whose output folder is the lesson's
// folder: everything its steps write lies in that folder, and its own video
// is recorded into a hidden folder of the course's in it, which the course
// hands it (by a path through its descriptor) in this variable. The
// lesson's pictures and metadata are made with the video and replace the
// earlier ones together with it once the whole lesson has succeeded.
inline constexpr const char* kLessonRecordingVariable = "ZUMIRA_LESSON_RECORDING";

// "ZUMIRA_LESSON_RECORDING={folder}": the variable's entry for a lesson's
// environment.
std::string lesson_recording_entry(const std::filesystem::path& folder);
// Takes the folder a starting run was handed and removes the variable; puts
// it back for a run started again under a display.
void take_lesson_recording_from_parent();
void hand_lesson_recording_to_children();
// The folder a lesson's run records its video into; none for any other run.
std::optional<std::filesystem::path> lesson_recording_folder();

// A run confined to a folder (a lesson's run, to its lesson's folder)
// writes a step's file only inside it: a name that leads out of it, by
// being absolute, by "..", or through a link, is refused before anything
// is made. Nothing is confined until this is called.
void confine_step_files(const std::filesystem::path& folder);
// Why `target` may not be written by a step: "it is outside {folder}, the
// folder of this lesson, where all it writes lies"; nothing when it is
// inside the folder, or the run is not confined.
std::optional<std::string> outside_confinement(const std::filesystem::path& target);
// The same for a file name as a lesson's step gives it, before the run:
// whether the name, taken from the lesson's folder (absolute), leads out of
// it by its words alone (an absolute name elsewhere, or climbing out with
// "..").
bool leads_out_of_folder(const std::filesystem::path& name, const std::filesystem::path& folder);
// The words of that refusal for `target` and the folder.
std::string outside_folder_words(const std::filesystem::path& folder);

} // namespace zu::desktop::process
