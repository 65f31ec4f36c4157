//===- names.h - Lesson names and the settings a course shares ------------===//
//
// A course file names its lessons in words and keeps settings that every
// lesson shares in its "defaults". These pure functions turn a lesson id into
// a name that is safe as a folder and file name everywhere, lay a lesson's
// own settings over the defaults, and make the file paths of narration
// settings absolute against the course's folder. None touches the disk.
//
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "zu/base/json.h"

namespace zu::desktop::course {

// The lesson name of an id or a selection value: ASCII letters lowered,
// digits and "_" kept, every other character (non-ASCII included) a
// separator; runs of separators become one "-", none at either end.
// "Open Channel Flow" -> "open-channel-flow"; a text with no letter, digit
// or "_" -> "lesson".
std::string lesson_slug(std::string_view id);

// A new object: the members of `base` (none unless it is an object), then
// each member of `overrides` (when it is an object) replacing a value in its
// place or appended at the end. A null override keeps its key, with null.
JsonValue merge_settings(const JsonValue& base, const JsonValue& overrides);

// `path` as seen from `folder`: unchanged when it starts with "/", else the
// folder, a "/" unless the folder is empty or ends with one, and the path.
// The folder's own bytes: the file read is the one the user named, also in
// a folder whose name is not UTF-8.
std::string resolve_course_path(const std::filesystem::path& folder, std::string_view path);

// The narration members that name files or folders, in the order they are
// resolved.
inline constexpr std::string_view kNarrationPathKeys[] = {"piper", "voice", "pronunciations", "cache"};

// A copy of `narration` whose string members named in kNarrationPathKeys
// are resolved against `folder` (written with U+FFFD for its bad sequences
// when it is not UTF-8: a JSON text holds UTF-8 only); every other member,
// and a value that is not an object, is copied as it is.
JsonValue resolve_narration_paths(const JsonValue& narration, const std::filesystem::path& folder);

} // namespace zu::desktop::course
