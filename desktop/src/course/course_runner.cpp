//===- course_runner.cpp - A course file turned into a folder of lessons --===//

#include "course/course_runner.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "course/names.h"
#include "process/os_text.h"
#include "process/output_lines.h"
#include "process/run_inputs.h"
#include "process/run_outputs.h"
#include "process/run_holds.h"
#include "process/temporaries.h"
#include "process/replacement_set.h"
#include "process/write_file.h"
#include "record/speak.h"
#include "zu/base/utf8.h"

namespace zu::desktop::course {

namespace fs = std::filesystem;

namespace {

// The course file is read as far as the JSON reader takes a text, and one
// byte more, so that a larger file is refused with the reader's message.
constexpr std::size_t kCourseReadBytes = JsonReadOptions{}.max_bytes + 1;

// A line the reader of standard output does not get ends the course: it
// would take the course's silence for its success. False then, said on the
// error stream.
bool print_line(const CourseStreams& streams, const JsonValue& line) {
  // Always JSON its reader can parse: a byte that is not UTF-8 in a message
  // is shown as U+FFFD.
  const std::optional<int> lost = process::write_output_line(streams.out, process::lossy_utf8(json_write(line)));
  if (lost) process::report_lost_output("a course line", *lost, streams.err);
  return !lost;
}

// Folders given relative are made absolute before anything is written, so
// that every path in a lesson script is absolute: its child would otherwise
// resolve them again against the lesson folder. Links are resolved where
// the folder exists; otherwise the lexical absolute form is taken.
fs::path settled_folder(const fs::path& folder) {
  const fs::path given = folder.empty() ? fs::path(".") : folder;
  std::error_code ec;
  fs::path settled = fs::canonical(given, ec);
  if (!ec) return settled;
  settled = fs::absolute(given, ec);
  return ec ? folder : settled.lexically_normal();
}

std::string lesson_name(const JsonValue& entry) {
  const JsonValue* id = entry.find("id");
  return lesson_slug(id != nullptr && id->is_string() ? std::string_view(id->as_string()) : std::string_view());
}

bool selected(const std::vector<std::string>& selection, const std::string& name) {
  return selection.empty() || std::find(selection.begin(), selection.end(), name) != selection.end();
}

// Every selected lesson that prepares, its script read and noted as an
// input of the run; one that does not prepare fails later on its own line.
std::vector<PreparedLesson> prepared_lessons(const JsonValue& course, const std::vector<JsonValue>& entries,
                                             const std::vector<std::string>& selection, const fs::path& course_folder,
                                             const fs::path& out) {
  std::vector<PreparedLesson> lessons;
  for (const JsonValue& entry : entries) {
    if (!selected(selection, lesson_name(entry))) continue;
    TextResult<PreparedLesson> prepared = prepare_lesson(course, entry, course_folder, out);
    // A lesson refused before it runs writes nothing: none of its outputs
    // is noted or held (a clip cache outside the output folder).
    if (!prepared.ok() || lesson_refusal(prepared.value(), out)) continue;
    for (const fs::path& input : prepared.value().inputs) process::note_input_file(input);
    lessons.push_back(std::move(prepared).value());
  }
  return lessons;
}

// The first file the course would write over one it reads, in the words of
// a refused write; nothing when its outputs and inputs are apart.
std::optional<std::string> output_replacing_an_input(const std::vector<PreparedLesson>& lessons, const fs::path& out) {
  std::vector<fs::path> outputs{out / "course.json"};
  for (const PreparedLesson& lesson : lessons) {
    for (const LessonFile& file : kLessonFiles)
      outputs.push_back(out / lesson.slug / (lesson.slug + std::string(file.ending)));
  }
  for (const fs::path& output : outputs) {
    if (std::optional<process::InputFile> input = process::input_at(output))
      return process::input_clash_text(output, input->name);
  }
  return std::nullopt;
}

// The clip cache a lesson's script names (made absolute when prepared).
std::optional<fs::path> lesson_cache(const PreparedLesson& lesson) {
  const JsonValue* narration = lesson.script.find("narration");
  const JsonValue* cache = narration != nullptr ? narration->find("cache") : nullptr;
  if (cache == nullptr || !cache->is_string()) return std::nullopt;
  return fs::path(cache->as_string());
}

// The course's outputs noted for the run, the clip caches first: a lesson
// whose folder would be a clip cache, or another output, is refused, naming
// both. Every lesson's folder is the course's, the lessons this run leaves
// out too: no other lesson writes into it.
std::optional<std::string> claim_course_outputs(const std::vector<PreparedLesson>& lessons,
                                                const std::vector<JsonValue>& entries, const fs::path& out) {
  for (const PreparedLesson& lesson : lessons) {
    if (const std::optional<fs::path> cache = lesson_cache(lesson))
      if (std::optional<std::string> clash = process::claim_output(*cache, record::kClipCacheOutput, true))
        return clash;
  }
  if (std::optional<std::string> clash = process::claim_output(out / "course.json", kCourseSummaryOutput))
    return clash;
  for (const JsonValue& entry : entries) {
    const JsonValue* id = entry.find("id");
    if (id == nullptr || !id->is_string()) continue;
    const std::string name = lesson_name(entry);
    if (std::optional<std::string> clash = process::claim_output(out / name, lesson_folder_output(name), true))
      return clash;
  }
  return std::nullopt;
}

// The lessons' folders, held by this run alone, and their clip caches,
// held with the other runs that use them: another course writing a lesson
// of the same name into the same folder is refused while this one runs,
// and so is any other run's write into them.
struct CourseHolds {
  std::vector<process::RunHold> holds;
  // Each lesson's folder's hold, handed to the lesson's run.
  std::map<std::string, std::string> lesson_holds;
};

Expected<CourseHolds, std::string> hold_course_outputs(const std::vector<PreparedLesson>& lessons,
                                                       const process::FolderHandle& out) {
  CourseHolds held;
  std::vector<fs::path> held_names;  // a lesson listed twice is held once
  const auto hold = [&](const fs::path& name, process::RunHold::Share share,
                        bool in_out) -> std::optional<std::string> {
    if (std::find(held_names.begin(), held_names.end(), name) != held_names.end()) return std::nullopt;
    held_names.push_back(name);
    Expected<process::RunHold, std::string> taken = in_out ? process::RunHold::take_in(out, name.native(), share)
                                                           : process::RunHold::take(name, share);
    if (!taken.ok()) return taken.error();
    held.holds.push_back(std::move(taken).value());
    return std::nullopt;
  };
  for (const PreparedLesson& lesson : lessons) {
    if (std::optional<std::string> refused = hold(lesson.slug, process::RunHold::Share::Alone, true)) return *refused;
    held.lesson_holds[lesson.slug] = held.holds.back().handed();
  }
  for (const PreparedLesson& lesson : lessons) {
    // A cache whose folder is not there yet is made by the lesson runner
    // before the first lesson's run, which holds it then.
    std::error_code ec;
    const std::optional<fs::path> cache = lesson_cache(lesson);
    if (!cache || !fs::is_directory(cache->parent_path(), ec)) continue;
    if (std::optional<std::string> refused = hold(*cache, process::RunHold::Share::WithOthers, false)) return *refused;
  }
  if (std::optional<std::string> refused = hold("course.json", process::RunHold::Share::Alone, true)) return *refused;
  return held;
}

// The output folder as the user named it, its last link not followed.
fs::path named_folder(const std::string& folder) {
  fs::path named = fs::path(folder.empty() ? "." : folder).lexically_normal();
  if (named.filename().empty() && named.has_parent_path() && named != named.root_path()) named = named.parent_path();
  return named;
}

// What the lessons' loop leaves for the course's end.
struct CourseOutcome {
  std::vector<JsonValue> summaries;
  bool failed = false;
  // The first failed lesson's error, naming the lesson: the closing line's.
  std::optional<std::string> failure;
  bool output_lost = false;  // a line did not reach the output stream
};

// A lesson's error as the closing line says it: naming its lesson.
std::string failure_of_lesson(const std::string& name, const std::string& message) {
  const std::string named = "lesson " + name;
  if (message.starts_with(named + ":") || message.starts_with(named + " ")) return message;
  return named + ": " + message;
}

// What every lesson of one course run shares.
struct CourseRun {
  const JsonValue& course;
  const std::vector<JsonValue>& entries;
  const std::vector<std::string>& selection;
  const fs::path& course_folder;
  const process::FolderHandle& out;
  const CourseHolds& holds;
  bool headless;
  const LessonTools& tools;
  const CourseStreams& streams;
};

std::string handed_hold(const CourseHolds& holds, const std::string& slug) {
  const auto found = holds.lesson_holds.find(slug);
  return found != holds.lesson_holds.end() ? found->second : std::string();
}

// Each selected lesson in course order, one line as it ends; a line that
// cannot be written ends the loop.
CourseOutcome run_lessons(const CourseRun& run) {
  // A lesson name is one folder: the first entry with an id takes it, and a
  // different entry of that name after it is refused instead of writing over
  // it. The same entry listed again runs again.
  std::map<std::string, const JsonValue*> named;
  CourseOutcome outcome;
  for (std::size_t i = 0; i < run.entries.size(); ++i) {
    const JsonValue& entry = run.entries[i];
    const std::string name = lesson_name(entry);
    if (!selected(run.selection, name)) continue;

    bool refused = false;
    if (const JsonValue* id = entry.find("id"); id != nullptr && id->is_string()) {
      const auto [claim, first] = named.try_emplace(name, &entry);
      refused = !first && !(*claim->second == entry);
    }
    TextResult<JsonValue> result =
        refused ? TextResult<JsonValue>(error_text(fmt::format("lesson {}: another lesson has the same name", name)))
                : run_lesson(run.course, entry, i + 1, run.entries.size(), run.course_folder,
                             LessonPlace{run.out, handed_hold(run.holds, name)}, run.headless, run.tools);

    JsonValue line = JsonValue::object();
    line.set("lesson", JsonValue::string(name));
    if (result.ok()) {
      line.set("ok", JsonValue::boolean(true));
      line.set("result", result.value());
      outcome.summaries.push_back(std::move(result.value()));
    } else {
      outcome.failed = true;
      if (!outcome.failure) outcome.failure = failure_of_lesson(name, result.message());
      line.set("ok", JsonValue::boolean(false));
      line.set("error", JsonValue::string(result.message()));
    }
    if (!print_line(run.streams, line)) {
      outcome.output_lost = true;
      break;
    }
  }
  return outcome;
}

// The words of every lesson folder of the course (of the lessons this run
// leaves out too) that a killed run left with a set that cannot be made
// whole: a journal kept with both its sets. Each journal a killed run left
// is settled first: the set it switched is finished, or the earlier one put
// back. A folder another run holds is that run's to settle.
std::vector<std::string> settle_lesson_folders(const std::vector<JsonValue>& entries, const process::FolderHandle& out,
                                               const CourseHolds& holds) {
  std::vector<std::string> not_whole;
  std::vector<std::string> seen;
  for (const JsonValue& entry : entries) {
    const JsonValue* id = entry.find("id");
    if (id == nullptr || !id->is_string()) continue;
    const std::string name = lesson_name(entry);
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    Expected<process::FolderHandle, int> folder = out.open_in(name);
    if (!folder.ok()) continue;
    process::RunHold settling;
    if (!holds.lesson_holds.contains(name)) {
      Expected<process::RunHold, std::string> taken =
          process::RunHold::take_in(out, name, process::RunHold::Share::Alone);
      if (!taken.ok()) continue;
      settling = std::move(taken).value();
    }
    const std::vector<std::string> losses = process::settle_interrupted_sets(folder.value());
    // What killed runs left besides goes; the losses are said once.
    process::remove_stale_temporaries_in(folder.value());
    not_whole.insert(not_whole.end(), losses.begin(), losses.end());
  }
  return not_whole;
}

// "course.json" and the closing line; the run's status. Neither says ok
// over a lesson folder left with a set that is not whole, nor over a
// notice standard error did not take (a lesson's silent narration, a file
// lost to a killed run).
int finish_course(const JsonValue& course, const process::FolderHandle& out, CourseOutcome outcome,
                  const std::vector<std::string>& not_whole, const CourseStreams& streams) {
  const JsonValue total = course_total_seconds(outcome.summaries);
  const std::size_t succeeded = outcome.summaries.size();
  const auto member_or_null = [&](std::string_view key) {
    const JsonValue* v = course.find(key);
    return v != nullptr ? *v : JsonValue::null();
  };
  const auto unsaid = [&] { return streams.err == stderr ? process::error_output_lost_text() : std::nullopt; };
  JsonValue summary = JsonValue::object();
  summary.set("course", member_or_null("course"));
  summary.set("description", member_or_null("description"));
  summary.set("lessons", JsonValue::array(std::move(outcome.summaries)));
  summary.set("total_seconds", total);
  summary.set("ok", JsonValue::boolean(!outcome.failed && !outcome.output_lost && not_whole.empty() && !unsaid()));
  // A course.json that could not be written is no finished course: a reader
  // of the folder would take the earlier one (or none) for this run's.
  // Named where the folder is now: it may have been moved since it was checked.
  const fs::path summary_path = out.now() / "course.json";
  std::optional<std::string> summary_error;
  if (const Expected<Ok, process::WriteFailure> written =
          process::write_whole_file(out, "course.json", json_write(summary, JsonLayout::Indented) + "\n");
      !written.ok()) {
    summary_error = process::write_error_text(summary_path, written.error());
    (void)process::write_error_output(streams.err, *summary_error + "\n");
  }
  // Every closing line that is not ok says why: the first lesson that
  // failed, else what failed after the lessons.
  std::optional<std::string> error = outcome.failure;
  if (!error) error = summary_error;
  if (!error && !not_whole.empty()) error = not_whole.front();
  if (!error) error = unsaid();

  JsonValue closing = JsonValue::object();
  closing.set("done", JsonValue::boolean(true));
  closing.set("lessons", JsonValue::number(std::to_string(succeeded)));
  closing.set("total_seconds", total);
  closing.set("ok", JsonValue::boolean(!error));
  if (error) closing.set("error", JsonValue::string(*error));
  if (!outcome.output_lost && !print_line(streams, closing)) outcome.output_lost = true;
  return error || outcome.output_lost ? 1 : 0;
}

} // namespace

JsonValue course_total_seconds(const std::vector<JsonValue>& summaries) {
  double sum = 0.0;
  for (const JsonValue& summary : summaries) {
    const JsonValue* seconds = summary.find("seconds");
    if (seconds == nullptr || !seconds->is_number()) continue;
    const std::optional<double> value = json_number_to_double(seconds->number_text());
    if (value && std::isfinite(*value)) sum += *value;
  }
  const double total = std::round(sum * 1000.0) / 1000.0;
  return std::isfinite(total) ? JsonValue::number(json_double_text(total)) : JsonValue::null();
}

int run_course(const std::string& course_path, const std::string& output_folder, bool headless,
               const std::vector<std::string>& only, const LessonTools& tools, const CourseStreams& streams) {
  // A refusal standard error does not take still refuses: the status says
  // it alone.
  const auto refuse = [&](const std::string& message) {
    (void)process::write_error_output(streams.err, message + "\n");
    return 2;
  };

  Expected<std::string, int> text = process::read_input_file(course_path, kCourseReadBytes);
  if (!text.ok())
    return refuse(fmt::format("could not read the course {}: {}", course_path, process::os_error_text(text.error())));
  if (!is_well_formed_utf8(text.value()))
    return refuse(fmt::format("could not read the course {}: stream did not contain valid UTF-8", course_path));
  JsonRead parsed = json_parse(text.value());
  if (!parsed.ok())
    return refuse(fmt::format("could not read the course {}: {}", course_path, json_error_text(parsed.error())));
  const JsonValue& course = parsed.value();

  const fs::path course_folder = settled_folder(fs::path(course_path).parent_path());
  const JsonValue* lessons = course.find("lessons");
  if (lessons == nullptr || !lessons->is_array())
    return refuse(fmt::format("{}: the course has no \"lessons\" list", course_path));

  std::vector<std::string> selection;
  selection.reserve(only.size());
  for (const std::string& value : only) selection.push_back(lesson_slug(value));

  // The user's files are inputs, never outputs: a course whose outputs
  // would replace its own file, a script or a pronunciation list is refused
  // before anything is made; so is one whose outputs would be one another.
  const std::vector<PreparedLesson> prepared =
      prepared_lessons(course, lessons->items(), selection, course_folder, settled_folder(output_folder));
  if (std::optional<std::string> clash = output_replacing_an_input(prepared, settled_folder(output_folder)))
    return refuse(*clash);
  if (std::optional<std::string> clash = claim_course_outputs(prepared, lessons->items(), settled_folder(output_folder)))
    return refuse(*clash);
  // The lessons' runs keep them too (a screenshot step naming the course).
  process::hand_inputs_to_children();

  // The output folder is checked as a lesson's is: through a link the course
  // would land in (and replace files of) another folder; one of another
  // user's, or open to others, could have its files swapped.
  const fs::path named = named_folder(output_folder);
  std::error_code ec;
  const bool made = fs::symlink_status(named, ec).type() == fs::file_type::not_found;
  fs::create_directories(named, ec);
  if (ec) return refuse(fmt::format("could not make {}: {}", output_folder, process::os_error_text(ec.value())));
  const auto refuse_made = [&](const std::string& message) {
    if (made) (void)::rmdir(named.c_str());
    return refuse(message);
  };
  if (std::optional<std::string> unfit = process::folder_not_safe(named))
    return refuse_made(fmt::format("could not make {}: {}", output_folder, *unfit));
  // Held open from here, and written through its handle: moving it away
  // and putting a link in its place changes nothing.
  Expected<process::FolderHandle, int> opened = process::FolderHandle::open(settled_folder(output_folder),
                                                                           process::FinalLink::Refuse);
  if (!opened.ok())
    return refuse_made(fmt::format("could not make {}: {}", output_folder, process::os_error_text(opened.error())));
  const process::FolderHandle& out = opened.value();
  struct stat checked {};
  if (::lstat(named.c_str(), &checked) != 0 ||
      process::identity_of(out.fd()) != process::NodeIdentity{checked.st_dev, checked.st_ino})
    return refuse_made(fmt::format("could not make {}: it was replaced while it was checked", output_folder));
  if (std::optional<std::string> unfit = process::folder_not_safe(out))
    return refuse_made(fmt::format("could not make {}: {}", output_folder, *unfit));
  Expected<CourseHolds, std::string> held = hold_course_outputs(prepared, out);
  if (!held.ok()) return refuse_made(held.error());

  // A lesson killed in the middle of its commit by an earlier run is made
  // whole before any lesson runs, whichever lessons this run selects.
  (void)settle_lesson_folders(lessons->items(), out, held.value());
  CourseOutcome outcome = run_lessons(CourseRun{course, lessons->items(), selection, course_folder, out, held.value(),
                                              headless, tools, streams});
  const std::vector<std::string> not_whole = settle_lesson_folders(lessons->items(), out, held.value());
  return finish_course(course, out, std::move(outcome), not_whole, streams);
}

} // namespace zu::desktop::course
