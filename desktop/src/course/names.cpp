//===- names.cpp - Lesson names and the settings a course shares ----------===//

#include "course/names.h"

#include <utility>
#include <vector>

#include "process/os_text.h"


namespace zu::desktop::course {

std::string lesson_slug(std::string_view id) {
  // Mapping and collapsing in one pass: a kept character after one or more
  // separators gets a single "-" only when something was kept before it, so
  // the name neither starts nor ends with "-". Bytes of a non-ASCII character
  // are all separators, which is what mapping the character would give.
  std::string name;
  name.reserve(id.size());
  bool pending_separator = false;
  for (const char c : id) {
    char kept = 0;
    if (c >= 'A' && c <= 'Z') kept = static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') kept = c;
    if (kept == 0) {
      pending_separator = true;
      continue;
    }
    if (pending_separator && !name.empty()) name.push_back('-');
    pending_separator = false;
    name.push_back(kept);
  }
  if (name.empty()) return "lesson";
  return name;
}

JsonValue merge_settings(const JsonValue& base, const JsonValue& overrides) {
  std::vector<JsonMember> members;
  JsonMemberIndex index;
  // A base object already has distinct keys; the index keeps a long list of
  // overrides linear instead of a scan per member.
  if (base.is_object())
    for (const JsonMember& m : base.members()) index.add(members, m.key, m.value);
  if (overrides.is_object()) {
    for (const JsonMember& m : overrides.members()) {
      const std::size_t at = index.find(members, m.key);
      if (at < members.size()) members[at].value = m.value;
      else index.add(members, m.key, m.value);
    }
  }
  return JsonValue::object(std::move(members));
}

std::string resolve_course_path(const std::filesystem::path& folder, std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  // The folder's own bytes: the file read is the one in that folder.
  std::string joined = folder.native();
  if (!joined.empty() && joined.back() != '/') joined.push_back('/');
  joined.append(path);
  return joined;
}

JsonValue resolve_narration_paths(const JsonValue& narration, const std::filesystem::path& folder) {
  JsonValue resolved = narration;
  if (!resolved.is_object()) return resolved;
  // A JSON text holds UTF-8 only: a folder whose name is not has U+FFFD for
  // its bad sequences here.
  const std::filesystem::path text_folder(process::lossy_utf8(folder.native()));
  for (const std::string_view key : kNarrationPathKeys) {
    for (JsonMember& m : resolved.members()) {
      if (m.key != key || !m.value.is_string()) continue;
      m.value = JsonValue::string(resolve_course_path(text_folder, m.value.as_string()));
    }
  }
  return resolved;
}

} // namespace zu::desktop::course
