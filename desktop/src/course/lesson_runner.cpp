//===- lesson_runner.cpp - One lesson of a course, recorded by a child run --===//

#include "course/lesson_runner.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

#include <fmt/format.h>

#include "action/action.h"
#include "action/steps.h"
#include "course/lesson_folders.h"
#include "course/lesson_lines.h"
#include "course/lesson_outputs.h"
#include "course/names.h"
#include "narrate/narration_settings.h"
#include "process/os_text.h"
#include "process/program_run.h"
#include "process/read_file.h"
#include "process/run_inputs.h"
#include "process/run_outputs.h"
#include "process/run_holds.h"
#include "process/run_program.h"
#include "process/run_records.h"
#include "process/replacement_set.h"
#include "process/write_file.h"
#include "record/speak.h"
#include "record/video_tool.h"
#include "zu/base/utf8.h"

namespace zu::desktop::course {

namespace fs = std::filesystem;
using process::path_text;
using namespace std::string_view_literals;

namespace {

// Script files are read as far as the JSON reader would take them, and one
// byte more, so that a larger file is refused by the reader's own message.
constexpr std::size_t kScriptReadBytes = JsonReadOptions{}.max_bytes + 1;

// A reply line is a small JSON object; one longer than this is no reply, and
// reading stops there rather than holding an endless line in memory.
constexpr std::size_t kMaxLineBytes = std::size_t{16} << 20;

constexpr std::string_view kLayoutKeys[] = {"size", "theme", "renderer", "scale"};

const JsonValue& empty_object() {
  static const JsonValue empty = JsonValue::object();
  return empty;
}

const JsonValue& member_or_null(const JsonValue& v, std::string_view key) {
  static const JsonValue null;
  const JsonValue* found = v.find(key);
  return found != nullptr ? *found : null;
}

// A folder as an absolute path: the current folder for an empty one. The
// lexical form is enough; a folder that cannot be made absolute stays as it
// is.
fs::path absolute_folder(const fs::path& folder) {
  std::error_code ec;
  fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, ec);
  if (ec) return folder;
  return absolute.lexically_normal();
}

// The program a lesson's child run starts.
Expected<fs::path, std::string> lesson_program(const LessonTools& tools) {
  if (!tools.program.empty()) return tools.program;
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return process::os_error_text(ec.value());
  return self;
}

// The folder a lesson's child records into, inside the lesson folder: the
// new video and its side files replace the earlier ones only once the whole
// lesson succeeded. Made exclusively under a hidden name with this process's
// id; one left by a killed run is removed by the next run of the lesson, and
// this one goes with whatever the lesson did not keep.
TextResult<process::WorkFolder> recording_folder(const process::FolderHandle& folder, const std::string& slug) {
  Expected<process::WorkFolder, int> made = process::WorkFolder::make_in(folder, slug);
  if (!made.ok()) return error_text(process::write_error_text(folder / (slug + ".mp4"), made.error()));
  return std::move(made).value();
}

} // namespace

TextResult<PreparedLesson> prepare_lesson(const JsonValue& course, const JsonValue& lesson,
                                          const fs::path& course_folder, const fs::path& output_folder) {
  const fs::path default_cache = output_folder / "tts-cache";
  const JsonValue* id = lesson.find("id");
  if (id == nullptr || !id->is_string()) return error_text("a lesson has no \"id\"");
  PreparedLesson prepared;
  prepared.slug = lesson_slug(id->as_string());
  const std::string& slug = prepared.slug;

  const JsonValue* course_defaults = course.find("defaults");
  const JsonValue& defaults = course_defaults != nullptr && course_defaults->is_object() ? *course_defaults
                                                                                          : empty_object();

  JsonValue script;
  fs::path script_folder;
  if (const JsonValue* file = lesson.find("script"); file != nullptr && file->is_string()) {
    const fs::path path = resolve_course_path(course_folder, file->as_string());
    // A regular file only: /dev/stdin (the course's own input), a FIFO or a
    // device would hold the course until someone wrote to it.
    process::note_input_file(path);
    Expected<std::string, process::ReadFailure> text = process::read_regular_file(path, kScriptReadBytes);
    if (!text.ok())
      return error_text(fmt::format("lesson {}: could not read {}: {}", slug, path_text(path),
                                    process::read_failure_reason(text.error())));
    JsonRead parsed = json_parse(text.value());
    if (!parsed.ok())
      return error_text(fmt::format("lesson {}: {}: {}", slug, path_text(path), json_error_text(parsed.error())));
    script = std::move(parsed.value());
    if (script.is_array()) script = JsonValue::object({JsonMember{"steps", std::move(script)}});
    script_folder = path.parent_path();
    prepared.inputs.push_back(path);
  } else {
    const JsonValue* steps = lesson.find("steps");
    if (steps == nullptr || !steps->is_array())
      return error_text(fmt::format("lesson {}: give \"script\" (a file) or \"steps\" (a list)", slug));
    script = JsonValue::object({JsonMember{"steps", *steps}});
    script_folder = course_folder;
  }

  JsonValue assembled = JsonValue::object();
  for (const std::string_view key : kLayoutKeys) {
    if (const JsonValue* own = script.find(key)) {
      assembled.set(std::string(key), *own);
    } else if (const JsonValue* shared = defaults.find(key)) {
      assembled.set(std::string(key), *shared);
    }
  }

  const JsonValue* own_record = script.find("record");
  JsonValue record = merge_settings(member_or_null(defaults, "record"),
                                    own_record != nullptr && own_record->is_object() ? *own_record : empty_object());
  record.set("file", JsonValue::string(slug + ".mp4"));
  assembled.set("record", std::move(record));

  JsonValue narration =
      merge_settings(resolve_narration_paths(member_or_null(defaults, "narration"), course_folder),
                     resolve_narration_paths(member_or_null(script, "narration"), script_folder));
  if (narration.find("cache") == nullptr) narration.set("cache", JsonValue::string(path_text(default_cache)));
  for (const std::string_view read : {"pronunciations", "voice"}) {
    if (const JsonValue* named = narration.find(read); named != nullptr && named->is_string())
      prepared.inputs.emplace_back(named->as_string());
  }
  assembled.set("narration", std::move(narration));

  const JsonValue* steps = script.find("steps");
  if (steps == nullptr) return error_text(fmt::format("lesson {}: the script has no \"steps\"", slug));
  assembled.set("steps", *steps);
  prepared.script = std::move(assembled);
  return prepared;
}

std::string lesson_folder_output(std::string_view slug) { return fmt::format("the folder of lesson {}", slug); }

namespace {

// The file a step writes, when it names one.
std::optional<std::pair<std::string, std::string_view>> step_file(const action::Action& action) {
  if (const auto* shot = std::get_if<action::Screenshot>(&action)) return std::pair{shot->file, "could not save "sv};
  if (const auto* state = std::get_if<action::State>(&action); state != nullptr && state->file)
    return std::pair{*state->file, "could not write "sv};
  if (const auto* start = std::get_if<action::RecordStart>(&action)) return std::pair{start->file, "could not write "sv};
  return std::nullopt;
}

} // namespace

std::optional<std::string> lesson_refusal(const PreparedLesson& prepared, const fs::path& output_folder) {
  const std::string& slug = prepared.slug;
  const JsonValue* record = prepared.script.find("record");
  if (const JsonValue* frames = record != nullptr ? record->find("frames") : nullptr;
      frames != nullptr && frames->is_bool() && frames->as_bool())
    return fmt::format("lesson {}: \"record\" asks for frames, and a course makes a video of each lesson, its "
                       "thumbnail and contact sheet taken from the video",
                       slug);
  const JsonValue* narration = prepared.script.find("narration");
  if (const JsonValue* cache = narration != nullptr ? narration->find("cache") : nullptr;
      cache != nullptr && cache->is_string() && !part_inside(fs::path(cache->as_string()), output_folder))
    return fmt::format("lesson {}: narration \"cache\" {}: it is outside {}, the output folder of this course, "
                       "where all it writes lies",
                       slug, path_text(fs::path(cache->as_string()).lexically_normal()), path_text(output_folder));
  const fs::path folder = output_folder / slug;
  const JsonValue* steps = prepared.script.find("steps");
  if (steps == nullptr || !steps->is_array()) return std::nullopt;
  for (std::size_t i = 0; i < steps->items().size(); ++i) {
    // What does not read as a step is the run's to refuse, in its words.
    TextResult<action::Step> step = action::parse_action_json(steps->items()[i]);
    if (!step.ok()) continue;
    const std::optional<std::pair<std::string, std::string_view>> file = step_file(step.value().action);
    if (!file || !process::leads_out_of_folder(file->first, folder)) continue;
    const fs::path named = fs::path(file->first).is_absolute() ? fs::path(file->first) : folder / file->first;
    return fmt::format("lesson {}: step {}: {} ({}{}: {})", slug, i + 1, action::describe_action(step.value().action),
                       file->second, path_text(named), process::outside_folder_words(folder));
  }
  return std::nullopt;
}

std::string lesson_file_output(const LessonFile& file, std::string_view slug) {
  return fmt::format("the {} of lesson {}", file.what, slug);
}

namespace {

TextResult<Ok> write_lesson_script(const process::FolderHandle& folder, const std::string& slug,
                                   const JsonValue& script) {
  const std::string name = slug + ".script.json";
  if (const Expected<Ok, process::WriteFailure> written =
          process::write_whole_file(folder, name, json_write(script, JsonLayout::Indented) + "\n");
      !written.ok())
    return error_text(process::write_error_text(folder / name, written.error()));
  return Ok{};
}

// What the lesson's run must not write: every output of the course but
// its own folder (the other lessons' folders, the clip cache, course.json),
// and in its own folder the files the course writes and every file of the
// lesson by its final name, which its run records elsewhere; in the folder
// it records into, the names of the files the course writes, which would
// otherwise be moved over them. The lesson's folders by the paths its run
// is given.
std::vector<process::OutputClaim> outputs_for_the_lesson(const std::string& slug, const fs::path& folder,
                                                         const fs::path& recording) {
  std::vector<process::OutputClaim> claims;
  const std::string own = lesson_folder_output(slug);
  for (process::OutputClaim& claim : process::output_claims())
    if (claim.what != own) claims.push_back(std::move(claim));
  for (const LessonFile& file : kLessonFiles) {
    const std::string name = slug + std::string(file.ending), what = lesson_file_output(file, slug);
    claims.push_back({folder / name, what});
    if (file.by_the_course) claims.push_back({recording / name, what});
  }
  return claims;
}

// This program's environment with the outputs the lesson's run must keep,
// the holds it writes under as its own (its folder's, its clip cache's),
// the folder it records its video into and its clip cache, both by paths
// through the course's descriptors.
std::vector<std::string> lesson_environment(const std::vector<process::OutputClaim>& outputs,
                                            const std::string& handed_holds, const fs::path& recording,
                                            const std::optional<fs::path>& cache, const process::RunRecords& records) {
  const std::string outputs_prefix = std::string(process::kRunOutputsVariable) + "=";
  const std::string holds_prefix = std::string(process::kRunHoldsVariable) + "=";
  const std::string recording_prefix = std::string(process::kLessonRecordingVariable) + "=";
  const std::string cache_prefix = std::string(narrate::kHandedCacheVariable) + "=";
  const std::string records_prefix = std::string(process::kRunRecordsVariable) + "=";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    if (!text.starts_with(outputs_prefix) && !text.starts_with(holds_prefix) && !text.starts_with(cache_prefix) &&
        !text.starts_with(recording_prefix) && !text.starts_with(records_prefix))
      environment.emplace_back(text);
  }
  environment.push_back(process::handed_outputs_entry(outputs));
  if (!handed_holds.empty()) environment.push_back(holds_prefix + handed_holds);
  environment.push_back(process::lesson_recording_entry(recording));
  if (cache) environment.push_back(cache_prefix + cache->native());
  if (const std::string entry = records.entry(); !entry.empty()) environment.push_back(entry);
  return environment;
}

// Where a lesson's folders are now, for its words. Its run is given them
// by paths through the course's descriptors, and the course's own messages
// name them as they were checked: both are put as the user knows them,
// where each folder is now (the folder the run records into is named as
// the lesson's folder, where its files end up). A path a step names is the
// user's own and stays as written.
class FolderNames {
 public:
  enum class Kind : bool { Given, Checked };
  void add(Kind kind, const fs::path& name, const process::FolderHandle& folder) {
    names_.push_back({kind, name.native(), &folder});
  }
  // A reply line of the run (JSON) or one of its messages: the given paths.
  std::string run_words(std::string text, bool json) const { return put_right(std::move(text), json, true); }
  // A message of the course's, which may quote the run's words: both.
  std::string course_words(std::string text) const { return put_right(std::move(text), false, false); }

 private:
  struct Name {
    Kind kind;
    std::string name;
    const process::FolderHandle* folder;
  };
  std::string put_right(std::string text, bool json, bool given_only) const {
    // The longest name first: a lesson's folder before the output folder
    // it was checked in.
    std::vector<const Name*> order;
    for (const Name& entry : names_) order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(),
                     [](const Name* a, const Name* b) { return a->name.size() > b->name.size(); });
    for (const Name* named : order) {
      const Name& entry = *named;
      if (given_only && entry.kind != Kind::Given) continue;
      std::string shown = path_text(entry.folder->now());
      if (json) {
        shown = json_write(JsonValue::string(shown));
        shown = shown.substr(1, shown.size() - 2);
      }
      // Whole names only: "/proc/self/fd/7" is not the start of
      // "/proc/self/fd/70", nor "/x/built" of "/x/built-2".
      for (std::size_t at = text.find(entry.name); at != std::string::npos; at = text.find(entry.name, at)) {
        const std::size_t end = at + entry.name.size();
        if (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) != 0 || text[end] == '.' ||
                                  text[end] == '-' || text[end] == '_')) {
          at = end;
          continue;
        }
        text.replace(at, entry.name.size(), shown);
        at += shown.size();
      }
    }
    return text;
  }
  std::vector<Name> names_;
};

// The lesson's run of the program, in a process group of its own, its
// reply lines on a pipe. Its script and the folder it records into are
// given through the course's descriptors (run_program.h hands them on);
// the lines of its standard error name them as the user knows them.
TextResult<process::Child> start_lesson_child(const fs::path& program, const fs::path& script_path,
                                              const fs::path& folder, bool headless,
                                              std::vector<std::string> environment, const FolderNames& given,
                                              std::chrono::milliseconds grace) {
  process::SpawnOptions spawn;
  spawn.argv = {program.string(), "--script", script_path.string(), "--out", folder.string()};
  if (headless) spawn.argv.emplace_back("--headless");
  spawn.environment = std::move(environment);
  spawn.input = process::SpawnOptions::Input::Null;
  spawn.out = process::SpawnOptions::Output::Pipe;
  // Still the user's to read as the lesson runs; its first line also says
  // why a run that did not finish ended.
  spawn.err = process::SpawnOptions::Output::Echo;
  spawn.echo_line = [&given](std::string_view line) { return given.run_words(std::string(line), false); };
  spawn.group = process::SpawnOptions::Group::Own;
  spawn.grace = grace;
  auto spawned = process::Child::spawn(spawn);
  if (!spawned.ok()) return error_text("could not run the lesson's script: " + spawned.error().system_text);
  return std::move(spawned).value();
}

// What reading the child's lines found.
struct StreamedLines {
  LessonLines watch{0};
  bool timed_out = false;
  // A line the log could not take ends the reading: a log with a line
  // missing or cut would pass for the run's whole record.
  std::optional<process::WriteFailure> log_failure;
};

// Every reply line of the child into the log, "\n" after each, until the
// output ends, the deadline passes, or a line is not UTF-8 or too long.
// The paths the child was given are logged (and watched) as the user knows
// them.
StreamedLines stream_into_log(process::Child& child, process::Replacement& log, const FolderNames& given,
                              process::Clock::time_point deadline, std::size_t listed) {
  StreamedLines streamed;
  streamed.watch = LessonLines(listed);
  std::string pending;
  std::size_t scanned = 0;  // no "\n" before this offset of `pending`
  // false: reading stops here.
  const auto take_line = [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!is_well_formed_utf8(line)) return false;
    const std::string shown = given.run_words(std::string(line), true);
    if (const Expected<Ok, process::WriteFailure> written = log.write(shown + "\n"); !written.ok()) {
      streamed.log_failure = written.error();
      return false;
    }
    streamed.watch.take(shown);
    return true;
  };
  for (bool reading = true; reading;) {
    const process::ReadOutcome outcome = child.read_output(pending, deadline);
    if (outcome.kind == process::ReadOutcome::Kind::TimedOut) {
      streamed.timed_out = true;
      break;
    }
    if (outcome.kind == process::ReadOutcome::Kind::Error) break;
    std::size_t start = 0;
    for (std::size_t end; reading && (end = pending.find('\n', std::max(start, scanned))) != std::string::npos;
         start = end + 1)
      reading = take_line(std::string_view(pending).substr(start, end - start));
    pending.erase(0, start);
    scanned = pending.size();
    if (!reading) break;
    if (outcome.kind == process::ReadOutcome::Kind::End) {
      if (!pending.empty()) (void)take_line(pending);
      break;
    }
    if (pending.size() > kMaxLineBytes) break;
  }
  return streamed;
}

// A lesson that fails before its child is waited for takes the child with
// it: a zero limit ends its process group, SIGTERM first, and reaps it.
void abandon(process::Child& child, std::chrono::milliseconds grace) {
  child.close_output();
  (void)child.wait(std::chrono::milliseconds{0}, grace);
}

// The child's lines into the log, which replaces the earlier log once the
// output has ended. A log that cannot take them all fails the lesson: the
// earlier log stays, and the child, which may still be writing, goes.
TextResult<StreamedLines> log_the_run(process::Child& child, process::Replacement& log, const FolderNames& given,
                                      process::Clock::time_point deadline, std::chrono::milliseconds grace,
                                      std::size_t listed) {
  StreamedLines streamed = stream_into_log(child, log, given, deadline, listed);
  if (streamed.log_failure) {
    log.discard();
    abandon(child, grace);
    return error_text(process::write_error_text(log.target(), *streamed.log_failure));
  }
  const fs::path log_path = log.target();
  const Expected<Ok, process::WriteFailure> logged = log.commit();
  child.close_output();
  if (!logged.ok()) {
    (void)child.wait(std::chrono::milliseconds{0}, grace);
    return error_text(process::write_error_text(log_path, logged.error()));
  }
  return streamed;
}

// Why a run ended, in its own words: the first line it wrote on standard
// error that is no note of a silent narration (which is no failure), with
// the paths it was given put as the user knows them. A line longer than
// what was kept of it ends in "…". None when it said nothing.
std::optional<std::string> run_reason(std::string_view said, const FolderNames& given) {
  for (std::size_t start = 0; start < said.size();) {
    const std::size_t end = said.find('\n', start);
    std::string_view line = said.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const bool cut = end == std::string_view::npos && said.size() >= process::Child::kErrorStartBytes;
    start = end == std::string_view::npos ? said.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    line.remove_prefix(first);
    if (line.starts_with("narration: ") && line.ends_with(record::kSilentNarrationNoteEnd)) continue;
    if (cut) {
      // The bytes kept may end inside a character: it goes whole.
      std::size_t lead = line.size();
      while (lead > 0 && line.size() - lead < 4 && (static_cast<unsigned char>(line[lead - 1]) & 0xC0) == 0x80) --lead;
      if (lead > 0) {
        const auto byte = static_cast<unsigned char>(line[lead - 1]);
        const std::size_t width = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (line.size() - (lead - 1) < width) line = line.substr(0, lead - 1);
      }
    }
    std::string reason = process::lossy_utf8(line);
    if (cut) reason += "\u2026";
    return given.run_words(std::move(reason), false);
  }
  return std::nullopt;
}

// What judging a lesson's run needs to know besides the child.
struct JudgedRun {
  const std::string& slug;
  const process::FolderHandle& folder;
  const std::string& log_name;
  process::Clock::time_point started;
  process::Clock::time_point deadline;
  std::chrono::milliseconds limit, grace;
  // Why the run ended, in its words (run_reason).
  std::optional<std::string> reason;
};

// Waits for the child within the lesson's limit and judges its run by its
// status and its lines: the seconds it ran, or why the lesson failed. The
// log is named where it is now.
TextResult<double> judge_the_run(process::Child& child, const StreamedLines& streamed, const JudgedRun& run) {
  const auto log_text = [&] { return path_text(run.folder.now() / run.log_name); };
  const auto limit_message = [&] {
    return fmt::format("lesson {}: {}; the log is {}", run.slug, process::timeout_message("the script", run.limit),
                       log_text());
  };
  if (streamed.timed_out) {
    (void)child.wait(std::chrono::milliseconds{0}, run.grace);
    return error_text(limit_message());
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(run.deadline - process::Clock::now());
  auto status = child.wait(std::max(left, std::chrono::milliseconds{0}), run.grace);
  const double run_seconds = std::chrono::duration<double>(process::Clock::now() - run.started).count();
  if (!status.ok()) {
    if (status.error().kind == process::RunError::Kind::TimedOut) return error_text(limit_message());
    return error_text("the lesson's script: " + status.error().system_text);
  }
  const LessonLines& watch = streamed.watch;
  if (watch.failure())
    return error_text(fmt::format("lesson {}: {}; the log is {}", run.slug, *watch.failure(), log_text()));
  if (!status.value().success() || !watch.recording())
    return error_text(fmt::format("lesson {}: the script did not finish ({}){}; the log is {}", run.slug,
                                  process::describe(status.value()), run.reason ? ": " + *run.reason : "",
                                  log_text()));
  return run_seconds;
}

} // namespace

namespace {

// What one lesson's run is given.
struct LessonRun {
  const JsonValue& course;
  const JsonValue& lesson;
  std::uint64_t position, total;
  const PreparedLesson& prepared;
  const LessonPlace& place;
  const fs::path& out_named;  // the output folder's name the script was prepared with
  bool headless;
  const LessonTools& tools;
};

// The lesson's script, its child run with its log, and its outputs, in its
// folder held open. The run is given its folders through their
// descriptors: a folder moved while it records takes every file still, and
// one whose file system is unmounted under it fails the lesson, saying so.
// A failure of the run's own (a failed step, a run that did not finish) is
// said in the user's names already, `worded`.
TextResult<JsonValue> record_lesson(const LessonRun& run, LessonFolder& lesson_folder, FolderNames& given,
                                    std::optional<LessonCache>& cache, bool& worded) {
  const std::string& slug = run.prepared.slug;
  const process::FolderHandle& held = lesson_folder.handle();
  given.add(FolderNames::Kind::Checked, held.path(), held);
  TRY(write_lesson_script(held, slug, run.prepared.script));
  // From here on the folder holds the lesson's script.
  lesson_folder.keep();

  Expected<fs::path, std::string> program = lesson_program(run.tools);
  if (!program.ok()) return error_text("where is this program? " + program.error());

  // The log replaces an earlier one only once the run has ended; a FIFO or
  // a folder at its name refuses the lesson before the child starts.
  const std::string log_name = slug + ".log.jsonl";
  Expected<process::Replacement, process::WriteFailure> log = process::Replacement::begin_in(held, log_name);
  if (!log.ok()) return error_text(process::write_error_text(held / log_name, log.error()));

  cache = TRY(LessonCache::open(run.prepared, run.place.out, run.out_named));
  const process::WorkFolder recording = TRY(recording_folder(held, slug));
  const fs::path folder_given = held.through(), recording_given = recording.handle().through();
  given.add(FolderNames::Kind::Given, recording_given, held);
  given.add(FolderNames::Kind::Given, folder_given, held);
  std::string handed_holds = run.place.handed_holds;
  if (cache) {
    given.add(FolderNames::Kind::Given, cache->handle().through(), cache->handle());
    if (const std::string hold = cache->handed_hold(); !hold.empty())
      handed_holds += (handed_holds.empty() ? "" : ",") + hold;
  }
  // A lesson that fails keeps what its child recorded only where the lesson
  // had no video yet: an earlier complete one stays with its side files.
  // What the run wrote besides (screenshots, state reports) is in the
  // lesson's folder already, and stays.
  const auto failed = [&](std::string message) -> TextResult<JsonValue> {
    const std::string video = slug + ".mp4";
    struct stat info {};
    const bool first_video = ::fstatat(held.fd(), video.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT &&
                             ::fstatat(recording.handle().fd(), video.c_str(), &info, 0) == 0;
    process::ReplacementSet set;
    if (add_recording(recording.handle(), held, slug, set, first_video ? Take::All : Take::OthersOnly).ok())
      (void)set.commit();
    return error_text(std::move(message));
  };

  // What the run makes is on a record of the course's too: once the run has
  // ended, however it ended (killed past its grace, its own clean-up never
  // run), what the record names as still there goes.
  Expected<process::RunRecords, int> made_records = process::RunRecords::make();
  if (!made_records.ok())
    return error_text("could not run the lesson's script: " + process::os_error_text(made_records.error()));
  const process::RunRecords& records = made_records.value();

  const process::Clock::time_point started = process::Clock::now();
  const process::Clock::time_point deadline = started + run.tools.limit;
  // The run's output folder is the lesson's folder: what its steps write
  // is kept there, where its replies say, whether the lesson succeeds or
  // not. Its own video goes into the folder it records into.
  TextResult<process::Child> started_child = start_lesson_child(
      program.value(), folder_given / (slug + ".script.json"), folder_given, run.headless,
      lesson_environment(outputs_for_the_lesson(slug, folder_given, recording_given), handed_holds, recording_given,
                         cache ? std::optional<fs::path>(cache->handle().through()) : std::nullopt, records),
      given, run.tools.grace);
  if (!started_child.ok()) return error_text(started_child.message());
  process::Child& child = started_child.value();
  // Every way out from here has waited for the run, or ended it.
  const struct AfterTheRun {
    const process::RunRecords& records;
    ~AfterTheRun() { records.end_what_it_names(); }
  } after_the_run{records};
  if (!child.output_open()) {
    abandon(child, run.tools.grace);
    return error_text("no output");
  }

  const JsonValue* steps = run.prepared.script.find("steps");
  const std::size_t listed = steps != nullptr && steps->is_array() ? steps->items().size() : 0;
  TextResult<StreamedLines> logged = log_the_run(child, log.value(), given, deadline, run.tools.grace, listed);
  if (!logged.ok()) return error_text(logged.message());
  StreamedLines& streamed = logged.value();

  const TextResult<double> run_seconds =
      judge_the_run(child, streamed,
                    JudgedRun{slug, held, log_name, started, deadline, run.tools.limit, run.tools.grace,
                              run_reason(child.error_start(), given)});
  records.end_what_it_names();
  if (!run_seconds.ok()) {
    worded = true;
    return failed(run_seconds.message());
  }
  // A folder whose file system went while the lesson ran holds a video no
  // one can reach: the lesson fails, and nothing is put in its place.
  if (std::optional<process::WriteFailure> unfit = process::WriteFailure::of_folder(held))
    return error_text(fmt::format("lesson {}: {}", slug, process::write_failure_reason(*unfit)));
  RecordedLesson recorded;
  recorded.course = &run.course;
  recorded.lesson = &run.lesson;
  recorded.position = run.position;
  recorded.total = run.total;
  recorded.slug = slug;
  recorded.folder = held.now();
  recorded.recorded = recording.path();
  recorded.folder_handle = &held;
  recorded.recorded_handle = &recording.handle();
  recorded.reply = std::move(*streamed.watch.recording());
  recorded.run_seconds = run_seconds.value();
  TextResult<JsonValue> finished =
      finish_lesson(recorded, run.tools.find_ffmpeg ? run.tools.find_ffmpeg() : record::ffmpeg_available());
  if (!finished.ok()) return failed(finished.message());
  return finished;
}

// The same, every message in the user's names: the paths the run was given
// through the course's descriptors, and the folders' names as checked,
// put as where the folders are now (`given` starts with the latter).
TextResult<JsonValue> run_in_folder(const LessonRun& run, LessonFolder& lesson_folder, FolderNames given) {
  std::optional<LessonCache> cache;
  bool worded = false;
  TextResult<JsonValue> result = record_lesson(run, lesson_folder, given, cache, worded);
  if (result.ok() || worded) return result;
  return error_text(given.course_words(result.message()));
}

} // namespace

TextResult<JsonValue> run_lesson(const JsonValue& course, const JsonValue& lesson, std::uint64_t position,
                                 std::uint64_t total, const fs::path& course_folder, const LessonPlace& place,
                                 bool headless, const LessonTools& tools) {
  // Every path a lesson's script names is where the output folder is now:
  // one moved away since the course began is still the folder the course
  // checked.
  const fs::path out_named = place.out.now();
  const PreparedLesson prepared = TRY(prepare_lesson(course, lesson, absolute_folder(course_folder), out_named));
  // Refused before its folder is made: a refused lesson leaves nothing.
  if (std::optional<std::string> refused = lesson_refusal(prepared, out_named)) return error_text(*refused);
  // Without ffmpeg the run would keep only frames, which no thumbnail is
  // taken from: the lesson is refused before it records them.
  if (!(tools.find_ffmpeg ? tools.find_ffmpeg() : record::ffmpeg_available()))
    return error_text(std::string(kNoFfmpeg));
  // The words of the lesson name its files where they are now: the output
  // folder's name as checked is put right for a folder moved since.
  FolderNames given;
  given.add(FolderNames::Kind::Checked, place.out.path(), place.out);
  TextResult<LessonFolder> made = LessonFolder::make(place.out, prepared.slug);
  if (!made.ok()) return error_text(given.course_words(made.message()));
  LessonFolder& lesson_folder = made.value();
  TextResult<JsonValue> result = run_in_folder(
      LessonRun{course, lesson, position, total, prepared, place, out_named, headless, tools}, lesson_folder, given);
  // A folder removed, or unmounted, under the lesson is what failed it,
  // whatever write found it first.
  if (!result.ok()) {
    if (std::optional<process::WriteFailure> unfit = process::WriteFailure::of_folder(lesson_folder.handle()))
      return error_text(fmt::format("lesson {}: {}", prepared.slug,
                                    given.course_words(process::write_failure_reason(*unfit))));
  }
  return result;
}

TextResult<JsonValue> run_lesson(const JsonValue& course, const JsonValue& lesson, std::uint64_t position,
                                 std::uint64_t total, const fs::path& course_folder, const fs::path& output_folder,
                                 bool headless, const LessonTools& tools) {
  const fs::path absolute = absolute_folder(output_folder);
  Expected<process::FolderHandle, int> out = process::FolderHandle::open(absolute);
  if (!out.ok()) return error_text(fmt::format("could not make {}: {}", path_text(absolute), process::os_error_text(out.error())));
  return run_lesson(course, lesson, position, total, course_folder, LessonPlace{out.value(), {}}, headless, tools);
}

} // namespace zu::desktop::course
