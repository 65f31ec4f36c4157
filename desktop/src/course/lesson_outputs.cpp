//===- lesson_outputs.cpp - What a recorded lesson is packaged into -------===//

#include "course/lesson_outputs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "course/lesson_runner.h"
#include "course/pictures.h"
#include "window/renderer.h"
#include "process/os_text.h"
#include "process/read_file.h"
#include "process/temporaries.h"
#include "process/write_file.h"
#include "zu/base/text.h"
#include "zu/civil/model_info.h"

namespace zu::desktop::course {

namespace fs = std::filesystem;
using process::path_text;

namespace {

// A chapter list has a line per chapter; anything beyond this is not one.
constexpr std::size_t kChapterListBytes = std::size_t{1} << 20;

// The member at `path` below `v`; null when a step is missing.
const JsonValue* find_path(const JsonValue& v, std::initializer_list<std::string_view> path) {
  // The result points into `v` and lives only as long as it does; an empty path gives `v` itself.
  const JsonValue* at = &v;
  for (const std::string_view key : path) {
    at = at->find(key);
    if (at == nullptr) return nullptr;
  }
  return at;
}

// The fallback is moved rather than copied, while a found value is copied, so the reply or course
// it came from stays whole.
JsonValue copy_or(const JsonValue* v, JsonValue otherwise) { return v != nullptr ? *v : std::move(otherwise); }

std::optional<std::string> text_at(const JsonValue& v, std::initializer_list<std::string_view> path) {
  const JsonValue* at = find_path(v, path);
  // A value of another type counts as missing, so the caller's default applies: a "title" of 5
  // gives the slug in lesson_title.
  if (at == nullptr || !at->is_string()) return std::nullopt;
  return at->as_string();
}

std::optional<double> number_at(const JsonValue& v, std::initializer_list<std::string_view> path) {
  const JsonValue* at = find_path(v, path);
  if (at == nullptr || !at->is_number()) return std::nullopt;
  return json_number_to_double(at->number_text());
}

// Seconds as the metadata writes them: the shortest text of the double,
// ".0" kept; null for a value JSON cannot hold.
JsonValue seconds_value(double seconds) {
  return std::isfinite(seconds) ? JsonValue::number(json_double_text(seconds)) : JsonValue::null();
}

// Written from the integer's own digits, never by way of a double, so a large count loses none of
// them.
JsonValue count_value(std::uint64_t n) { return JsonValue::number(std::to_string(n)); }

std::string lesson_title(const RecordedLesson& r) { return text_at(*r.lesson, {"title"}).value_or(r.slug); }

// A file of the lesson by the name messages show.
fs::path lesson_file(const RecordedLesson& r, std::string_view suffix) {
  // This path is for messages and for the bare file name; reading goes through recorded_file,
  // which prefers the open handles.
  return r.folder / (r.slug + std::string(suffix));
}

// A file of the recording (where the child run left it) or of the lesson
// folder: read, and handed to ffmpeg, through the folder held open, so the
// file read is the one in the folder that was checked wherever it is now.
fs::path recorded_file(const RecordedLesson& r, std::string_view suffix) {
  const std::string name = r.slug + std::string(suffix);
  // The suffix decides the folder: one of kRecordingSuffixes is looked for where the recording was
  // left, as long as `recorded` names such a folder. Any other file, and every file when
  // `recorded` is empty, is looked for in the lesson's folder.
  for (const std::string_view own : kRecordingSuffixes) {
    if (own == suffix && !r.recorded.empty())
      return (r.recorded_handle != nullptr ? r.recorded_handle->through() : r.recorded) / name;
  }
  return (r.folder_handle != nullptr ? r.folder_handle->through() : r.folder) / name;
}

bool chapters_allowed(const JsonValue& reply) {
  // A missing or non-boolean "youtube_ok" counts as no, so chapters are offered only on an
  // explicit true.
  const JsonValue* ok = find_path(reply, {"chapters", "youtube_ok"});
  return ok != nullptr && ok->is_bool() && ok->as_bool();
}

} // namespace

std::string lesson_description(std::string_view description, std::string_view chapters, bool chapters_allowed,
                               std::string_view footer) {
  // The parts are joined by blank lines: "Hi" with the chapters "0:00 Start" and a footer "Bye"
  // gives "Hi", then "Chapters" over "0:00 Start", then "Bye".
  std::string text(trim_white_space(description));
  // Both tests are needed: a list that is not allowed is left out, and a blank one would leave the
  // heading with nothing below it.
  if (chapters_allowed && !trim_white_space(chapters).empty()) {
    text += "\n\nChapters\n";
    text += trim_if(chapters, false, true, is_white_space);
  }
  if (const std::string_view trimmed = trim_white_space(footer); !trimmed.empty()) {
    text += "\n\n";
    text += trimmed;
  }
  return text;
}

// Halves go away from zero: 12.25 becomes 122.5, rounds to 123 and gives 12.3. An infinite or NaN
// value passes through, and seconds_value then writes it as null.
double round_to_tenths(double seconds) { return std::round(seconds * 10.0) / 10.0; }

double recorded_seconds(const JsonValue& reply) {
  // A negative or endless length is no video length: the pictures are taken
  // as from a video of none.
  const std::optional<double> seconds = number_at(reply, {"seconds"});
  // A missing length also ends as 0, so callers can count on a finite number that is not negative.
  return seconds && std::isfinite(*seconds) && *seconds > 0.0 ? *seconds : 0.0;
}

double thumbnail_time(const JsonValue& lesson, double length) {
  // Without a time of its own the picture is taken 40% into the video: at 24 seconds for a length
  // of 60.
  double at = number_at(lesson, {"thumbnail", "at"}).value_or(0.4 * length);
  // NaN has to go before the clamp, whose comparisons are all false for it and would hand it back
  // unchanged.
  if (std::isnan(at)) at = 0.0;
  // The time stays a tenth of a second short of the end: 75 asked of a 60 second video becomes
  // 59.9. The inner max keeps the upper bound from falling below 0 for a video shorter than that
  // tenth, since std::clamp needs its bounds in order.
  return std::clamp(at, 0.0, std::max(length - 0.1, 0.0));
}

std::string thumbnail_title(const JsonValue& lesson, std::string_view slug) {
  if (std::optional<std::string> title = text_at(lesson, {"thumbnail", "title"})) return *title;
  return text_at(lesson, {"title"}).value_or(std::string(slug));
}

std::string thumbnail_kicker(const JsonValue& lesson, std::uint64_t position, std::uint64_t total) {
  // Position 3 of 12 reads "Lesson 3 of 12" unless the lesson words its own kicker.
  return text_at(lesson, {"thumbnail", "kicker"}).value_or(fmt::format("Lesson {} of {}", position, total));
}

// With `new_thumbnail_bytes` set, the thumbnail and contact sheet are described as files about to
// be placed, whatever is on disk now; without it, both are looked up like the others. The
// recording's files are looked up where they lie at the time of the call, so this works before
// they are moved.
JsonValue lesson_metadata(const RecordedLesson& r, std::optional<std::uint64_t> new_thumbnail_bytes) {
  const JsonValue& course = *r.course;
  const JsonValue& lesson = *r.lesson;
  const JsonValue& reply = r.reply;
  const double length = recorded_seconds(reply);

  // A chapter list that cannot be read stays empty, which only drops the chapters from the
  // description. Its bytes are made valid UTF-8 first, since they end up in a JSON string.
  std::string chapter_list;
  if (Expected<std::string, int> text = process::read_file_prefix(recorded_file(r, ".chapters.txt"), kChapterListBytes);
      text.ok())
    chapter_list = process::lossy_utf8(text.value());
  const std::string description =
      lesson_description(text_at(lesson, {"description"}).value_or(""), chapter_list, chapters_allowed(reply),
                         text_at(course, {"footer"}).value_or(""));

  JsonValue files = JsonValue::object();
  constexpr std::pair<std::string_view, std::string_view> kFiles[] = {
      {"video", ".mp4"},
      {"subtitles_srt", ".srt"},
      {"subtitles_vtt", ".vtt"},
      {"chapters", ".chapters.txt"},
      {"narration_script", ".narration.txt"},
      {"thumbnail", ".thumbnail.png"},
      {"contact_sheet", ".contact.png"},
      {"script", ".script.json"},
      {"log", ".log.jsonl"},
  };
  // Each key is set either way, to a bare file name within the lesson's folder or to null, so a
  // reader can tell a missing file from an unknown key.
  for (const auto& [key, suffix] : kFiles) {
    std::error_code ec;
    // These two are not in place yet when finish_lesson asks, and a copy found on disk would be an
    // earlier run's.
    const bool written_along = new_thumbnail_bytes && (key == "thumbnail" || key == "contact_sheet");
    const bool there = written_along || fs::exists(recorded_file(r, suffix), ec);
    files.set(std::string(key), there ? JsonValue::string(r.slug + std::string(suffix)) : JsonValue::null());
  }
  // This `ec` is set only when the size is looked up and that fails. "thumbnail_bytes" is then
  // written as 0 instead of the huge value file_size returns on an error.
  std::error_code ec;
  const std::uintmax_t thumbnail_size =
      new_thumbnail_bytes ? *new_thumbnail_bytes : fs::file_size(recorded_file(r, ".thumbnail.png"), ec);

  JsonValue video = JsonValue::object();
  // Members the reply lacks become null, so "video" has the same five keys for every lesson.
  for (const std::string_view key : {"width", "height", "fps", "frames", "digest"})
    video.set(std::string(key), copy_or(reply.find(key), JsonValue::null()));

  const JsonValue* own_tags = lesson.find("tags");
  const JsonValue* course_tags = course.find("tags");
  JsonValue m = JsonValue::object();
  m.set("course", JsonValue::string(text_at(course, {"course"}).value_or("")));
  m.set("lesson", count_value(r.position));
  m.set("of", count_value(r.total));
  m.set("id", JsonValue::string(r.slug));
  m.set("title", JsonValue::string(lesson_title(r)));
  m.set("description", JsonValue::string(description));
  m.set("summary", JsonValue::string(text_at(lesson, {"description"}).value_or("")));
  // A lesson's tags replace the course's and are not merged with them: a lesson with an empty list
  // gets no tags at all.
  m.set("tags", own_tags != nullptr ? *own_tags : copy_or(course_tags, JsonValue::array()));
  m.set("language", JsonValue::string(text_at(course, {"language"}).value_or("en")));
  m.set("category_id", JsonValue::string(text_at(course, {"category_id"}).value_or("27")));
  // This and "made_for_kids" are fixed here; nothing in the course file changes them.
  m.set("privacy", JsonValue::string("private"));
  m.set("made_for_kids", JsonValue::boolean(false));
  m.set("duration_seconds", seconds_value(length));
  m.set("files", std::move(files));
  m.set("thumbnail_bytes", count_value(ec ? 0 : thumbnail_size));
  m.set("chapters", copy_or(find_path(reply, {"chapters", "list"}), JsonValue::array()));
  m.set("chapters_youtube_ok", JsonValue::boolean(chapters_allowed(reply)));
  m.set("chapter_problems", copy_or(find_path(reply, {"chapters", "problems"}), JsonValue::array()));
  m.set("narration", copy_or(reply.find("narration"), JsonValue::null()));
  m.set("audio", copy_or(reply.find("audio"), JsonValue::null()));
  m.set("video", std::move(video));
  m.set("render_seconds", seconds_value(round_to_tenths(r.run_seconds)));
  m.set("made_with", JsonValue::string(app_title() + " " + civil::kModelVersion));
  return m;
}

// The title comes from the finished metadata, so the two agree; the measured values come straight
// from the recorder's reply, null where it gave none.
JsonValue lesson_summary(const RecordedLesson& r, const JsonValue& metadata) {
  JsonValue s = JsonValue::object();
  s.set("id", JsonValue::string(r.slug));
  s.set("title", copy_or(metadata.find("title"), JsonValue::string(r.slug)));
  // The same figure as the metadata's "duration_seconds", and the one course_total_seconds adds
  // up.
  s.set("seconds", seconds_value(recorded_seconds(r.reply)));
  // Relative to the output folder, as "course.json" lies beside the lessons' folders:
  // "intro/intro.metadata.json" for the slug "intro".
  s.set("metadata", JsonValue::string(r.slug + "/" + r.slug + ".metadata.json"));
  s.set("chapters_youtube_ok", JsonValue::boolean(chapters_allowed(r.reply)));
  s.set("spoken", copy_or(find_path(r.reply, {"narration", "spoken"}), JsonValue::null()));
  s.set("loudness_lufs", copy_or(find_path(r.reply, {"audio", "loudness_lufs"}), JsonValue::null()));
  s.set("digest", copy_or(r.reply.find("digest"), JsonValue::null()));
  s.set("render_seconds", seconds_value(round_to_tenths(r.run_seconds)));
  return s;
}

// Moves the recording's files under temporary names in `folder` and adds them to `set`, without
// committing: the files take their final names only when the caller commits. Names are gathered
// and checked first, then temporaries are begun for all, and only then is anything moved.
TextResult<Ok> add_recording(const process::FolderHandle& recorded, const process::FolderHandle& folder,
                             std::string_view slug, process::ReplacementSet& set, Take take) {
  // The length test makes the name exactly slug plus suffix: for "intro", the name "intro-2.mp4"
  // starts and ends right but is 11 characters long, not 9.
  const auto of_the_recording = [&](std::string_view name) {
    for (const std::string_view suffix : kRecordingSuffixes)
      if (name.size() == slug.size() + suffix.size() && name.starts_with(slug) && name.ends_with(suffix)) return true;
    return false;
  };
  std::vector<std::string> names;
  {
    DIR* dir = process::open_listing(recorded.fd());
    if (dir == nullptr)
      return error_text(fmt::format("could not read {}: {}", path_text(recorded.path()), process::os_error_text(errno)));
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      // Only regular files are taken, judged without following links, so a link, a subfolder, "."
      // and ".." all stay behind.
      struct stat info {};
      // The recorder's own temporaries are what a killed or failed write
      // left.
      if (name.find(".zutmp-") == std::string::npos &&
          ::fstatat(recorded.fd(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
          (take == Take::All || !of_the_recording(name)))
        names.push_back(name);
    }
    ::closedir(dir);
  }
  // A directory listing comes in no fixed order; sorted, the same set of files is checked and
  // moved alike on each run, and the same name is reported first.
  std::sort(names.begin(), names.end());
  // The lesson's run writes none of the files the course writes for it: one
  // found would be moved over the course's own.
  for (const std::string& name : names) {
    for (const LessonFile& file : kLessonFiles) {
      if (file.by_the_course && name == std::string(slug) + std::string(file.ending))
        return error_text(fmt::format("could not write {}: it is {} of this run", path_text(folder / name),
                                      lesson_file_output(file, slug)));
    }
  }
  // Every name is checked before the first file leaves `recorded`: a name
  // that cannot take its file leaves the recording where it was.
  std::vector<process::Replacement> files;
  // `files` is filled in the order of `names`, and the renames below rely on it: files[i] is the
  // replacement for names[i].
  for (const std::string& name : names) {
    Expected<process::Replacement, process::WriteFailure> file = process::Replacement::begin_in(folder, name);
    if (!file.ok()) return error_text(process::write_error_text(folder / name, file.error()));
    files.push_back(std::move(file.value()));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The recorded file takes the place of the replacement's own empty
    // temporary: a rename within the lesson folder, so a long video is
    // never copied and needs no second room on the disk.
    if (::renameat(recorded.fd(), names[i].c_str(), folder.fd(), files[i].temporary_name().c_str()) != 0)
      return error_text(process::write_error_text(files[i].target(), errno));
  }
  // The set is touched only after every rename has succeeded, so an error return above leaves it
  // as the caller passed it.
  for (process::Replacement& file : files) set.members.push_back(std::move(file));
  // A file of an earlier recording that this one did not make is listed for removal: an old
  // "intro.srt" would otherwise sit beside a new video that has no subtitles.
  for (const std::string_view suffix : kRecordingSuffixes) {
    // With OthersOnly the recording's own files were left out of `names` on purpose, so their
    // absence says nothing; without this stop, the lesson's existing ones would be listed for
    // removal.
    if (take == Take::OthersOnly) break;
    const std::string name = std::string(slug) + std::string(suffix);
    struct stat info {};
    if (std::find(names.begin(), names.end(), name) == names.end() &&
        ::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
      set.removed.push_back(folder / name);
  }
  return Ok{};
}

namespace {

// The lesson's folders as the course holds them, or opened by their names.
struct LessonFolders {
  // These are filled only for folders the course did not hand over open. The pointers below may
  // then point at them, so the struct must not be copied or moved once filled.
  process::FolderHandle opened_folder, opened_recorded;
  const process::FolderHandle* folder = nullptr;
  const process::FolderHandle* recorded = nullptr;
};

TextResult<Ok> open_lesson_folders(const RecordedLesson& r, LessonFolders& folders) {
  const auto open = [](const process::FolderHandle* held, const fs::path& path, process::FolderHandle& opened,
                       const process::FolderHandle*& out) -> TextResult<Ok> {
    // A handle the course holds is borrowed, not copied, and has to outlive `folders`.
    if (held != nullptr) {
      out = held;
      return Ok{};
    }
    Expected<process::FolderHandle, int> folder = process::FolderHandle::open(path);
    if (!folder.ok())
      return error_text(fmt::format("could not read {}: {}", path_text(path), process::os_error_text(folder.error())));
    opened = std::move(folder).value();
    out = &opened;
    return Ok{};
  };
  TRY(open(r.folder_handle, r.folder, folders.opened_folder, folders.folder));
  // With no separate recording folder `recorded` stays null, and place_lesson_files then moves
  // nothing.
  if (!r.recorded.empty()) TRY(open(r.recorded_handle, r.recorded, folders.opened_recorded, folders.recorded));
  return Ok{};
}

} // namespace

// Everything is first written or moved under temporary names, and one commit at the end puts it
// all in place. An error before that leaves the earlier thumbnail, sheet and metadata as they
// were.
TextResult<Ok> place_lesson_files(const RecordedLesson& r, const LessonFiles& made) {
  const std::pair<std::string_view, const std::string*> contents[] = {
      {".thumbnail.png", &made.thumbnail_png},
      {".contact.png", &made.sheet_png},
      {".metadata.json", &made.metadata_json},
  };
  LessonFolders folders;
  TRY(open_lesson_folders(r, folders));
  process::ReplacementSet set;
  for (const auto& [suffix, bytes] : contents) {
    // The full path is what messages show; the file itself is begun by its bare name within the
    // open folder.
    const fs::path path = lesson_file(r, suffix);
    Expected<process::Replacement, process::WriteFailure> file =
        process::Replacement::begin_in(*folders.folder, path.filename().native());
    if (!file.ok()) return error_text(process::write_error_text(path, file.error()));
    if (const Expected<Ok, process::WriteFailure> written = file.value().write(*bytes); !written.ok())
      return error_text(process::write_error_text(path, written.error()));
    set.members.push_back(std::move(file.value()));
  }
  // The recording last: until the pictures and the metadata are written,
  // nothing has left the folder it was recorded in.
  if (folders.recorded != nullptr) TRY(add_recording(*folders.recorded, *folders.folder, r.slug, set));
  if (const Expected<Ok, process::ReplacementSet::Failure> committed = set.commit(); !committed.ok())
    return error_text(process::write_error_text(committed.error().path, committed.error().failure));
  return Ok{};
}

// The pictures are made and encoded in memory first, then described by the metadata, then placed
// together with the recording. A failure in ffmpeg or the encoder therefore comes before any of
// the lesson's files is touched.
TextResult<JsonValue> finish_lesson(const RecordedLesson& r, const std::optional<std::string>& ffmpeg) {
  const double length = recorded_seconds(r.reply);
  // The video has not been moved yet, so this leads to the folder it was recorded in when there is
  // one.
  const fs::path video = recorded_file(r, ".mp4");
  if (!ffmpeg) return error_text(std::string(kNoFfmpeg));
  const JsonValue& lesson = *r.lesson;
  const fs::path thumbnail_path = lesson_file(r, ".thumbnail.png"), sheet_path = lesson_file(r, ".contact.png");
  const Picture thumbnail = TRY(make_thumbnail(*ffmpeg, video, thumbnail_title(lesson, r.slug),
                                               thumbnail_time(lesson, length),
                                               thumbnail_kicker(lesson, r.position, r.total)));
  // The last slice of a short video has its middle after the last frame.
  double latest = std::numeric_limits<double>::infinity();
  const std::optional<double> frames = number_at(r.reply, {"frames"}), fps = number_at(r.reply, {"fps"});
  // The ranges keep both casts defined, as converting a double too large for the integer type is
  // not, and NaN fails each comparison. Fractions are cut off: an fps of 29.97 counts as 29.
  // Outside the ranges `latest` stays infinite and sets no limit.
  if (frames && fps && *frames >= 1.0 && *frames < 1e15 && *fps >= 1.0 && *fps <= 1000.0) {
    latest = last_frame_start(static_cast<std::uint64_t>(*frames), static_cast<std::uint32_t>(*fps)).value_or(latest);
  }
  const Picture sheet = TRY(make_contact_sheet(length, *ffmpeg, video, latest));
  const std::string thumbnail_png = TRY(encode_png(thumbnail, thumbnail_path));
  const std::string sheet_png = TRY(encode_png(sheet, sheet_path));

  // The thumbnail, the sheet and the metadata describe one recording: they
  // replace the earlier three together, or none of them does.
  JsonValue metadata = lesson_metadata(r, thumbnail_png.size());
  TRY(place_lesson_files(r, LessonFiles{thumbnail_png, sheet_png, json_write(metadata, JsonLayout::Indented) + "\n"}));
  // Reached only once the commit has succeeded, so a summary is returned only for a lesson whose
  // files are in place.
  return lesson_summary(r, metadata);
}

} // namespace zu::desktop::course
