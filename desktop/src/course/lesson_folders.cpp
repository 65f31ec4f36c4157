//===- lesson_folders.cpp - The folders a lesson's run writes into -----------===//

#include "course/lesson_folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "process/os_text.h"
#include "process/run_outputs.h"
#include "process/write_file.h"

namespace zu::desktop::course {

namespace fs = std::filesystem;
using process::path_text;

std::optional<fs::path> part_inside(const fs::path& path, const fs::path& folder) {
  const fs::path inside = path.lexically_normal().lexically_relative(folder.lexically_normal());
  if (inside.empty() || inside == "." || *inside.begin() == "..") return std::nullopt;
  return inside;
}

// [SECTION] The lesson's folder

TextResult<LessonFolder> LessonFolder::make(const process::FolderHandle& out, const std::string& slug) {
  LessonFolder made;
  const fs::path path = out / slug;
  // A name its files cannot take is found before the folder is made.
  for (const LessonFile& file : kLessonFiles) {
    if (std::optional<std::string> refused = process::name_not_writable(path / (slug + std::string(file.ending))))
      return error_text(*refused);
  }
  const auto cannot_make = [&](std::string_view why) {
    return error_text(fmt::format("could not make {}: {}", path_text(path), why));
  };
  if (std::optional<process::WriteFailure> unfit = process::WriteFailure::of_folder(out))
    return cannot_make(process::write_failure_reason(*unfit));
  Expected<process::FolderHandle, int> handle = out.make_in(slug, 0777, &made.made_);
  if (!handle.ok()) {
    // A link or a file at the name is told for what it is.
    if (std::optional<std::string> unfit = process::folder_not_own_in(out, slug)) return cannot_make(*unfit);
    return cannot_make(process::os_error_text(handle.error()));
  }
  made.out_ = out.copy();
  made.slug_ = slug;
  made.handle_ = std::move(handle).value();
  if (std::optional<std::string> unfit = process::folder_not_safe(made.handle_)) return cannot_make(*unfit);
  return made;
}

LessonFolder::LessonFolder(LessonFolder&& other) noexcept
    : out_(std::move(other.out_)),
      handle_(std::move(other.handle_)),
      slug_(std::move(other.slug_)),
      made_(std::exchange(other.made_, false)),
      kept_(other.kept_) {}

LessonFolder::~LessonFolder() {
  if (made_ && !kept_) (void)::unlinkat(out_.fd(), slug_.c_str(), AT_REMOVEDIR);
}

// [SECTION] The clip cache

TextResult<std::optional<LessonCache>> LessonCache::open(const PreparedLesson& prepared,
                                                         const process::FolderHandle& out, const fs::path& out_named) {
  const JsonValue* narration = prepared.script.find("narration");
  const JsonValue* named = narration != nullptr ? narration->find("cache") : nullptr;
  if (named == nullptr || !named->is_string()) return std::optional<LessonCache>();
  const fs::path path(named->as_string());
  LessonCache cache;
  const auto cannot_make = [&](std::string_view why) {
    return error_text(fmt::format("could not make {}: {}", path_text(path), why));
  };
  const std::optional<fs::path> inside = part_inside(path, out_named);
  if (!inside) return cannot_make(process::outside_folder_words(out_named));
  if (std::optional<process::WriteFailure> unfit = process::WriteFailure::of_folder(out))
    return cannot_make(process::write_failure_reason(*unfit));
  // Made folder by folder through the output folder held open, never
  // through a link.
  cache.parent_ = out.copy();
  std::vector<std::string> parts;
  for (const fs::path& part : *inside) parts.push_back(part.native());
  cache.name_ = parts.back();
  parts.pop_back();
  for (const std::string& part : parts) {
    bool made = false;
    Expected<process::FolderHandle, int> next = cache.parent_.make_in(part, 0777, &made);
    if (!next.ok()) {
      if (std::optional<std::string> unfit = process::folder_not_own_in(cache.parent_, part)) return cannot_make(*unfit);
      return cannot_make(process::os_error_text(next.error()));
    }
    if (made) cache.made_above_.emplace_back(cache.parent_.copy(), part);
    if (std::optional<std::string> unfit = process::folder_not_safe(next.value())) return cannot_make(*unfit);
    cache.parent_ = std::move(next).value();
  }
  Expected<process::FolderHandle, int> handle = cache.parent_.make_in(cache.name_, 0777, &cache.made_);
  if (!handle.ok()) {
    if (std::optional<std::string> unfit = process::folder_not_own_in(cache.parent_, cache.name_))
      return cannot_make(*unfit);
    return cannot_make(process::os_error_text(handle.error()));
  }
  cache.handle_ = std::move(handle).value();
  // Clips are read from it and spoken: a folder another user owns or can
  // write to could hand the run any clip.
  if (std::optional<std::string> unfit = process::folder_not_safe(cache.handle_)) return cannot_make(*unfit);
  // Held with the other runs that speak into it, for as long as the
  // lesson runs (the course holds it already when it was there first).
  Expected<process::RunHold, std::string> hold =
      process::RunHold::take_in(cache.parent_, cache.name_, process::RunHold::Share::WithOthers);
  if (!hold.ok()) return error_text(hold.error());
  cache.hold_ = std::move(hold).value();
  return std::optional<LessonCache>(std::move(cache));
}

LessonCache::~LessonCache() {
  hold_ = process::RunHold();
  if (!made_ || !handle_.is_open()) return;
  // Empty, and no other run speaks into it: a lesson that spoke nothing
  // leaves no trace, nor the folders made for it.
  if (process::held_by_another_run(parent_, name_)) return;
  if (::unlinkat(parent_.fd(), name_.c_str(), AT_REMOVEDIR) != 0) return;
  for (auto it = made_above_.rbegin(); it != made_above_.rend(); ++it)
    if (::unlinkat(it->first.fd(), it->second.c_str(), AT_REMOVEDIR) != 0) break;
}

} // namespace zu::desktop::course
