//===- lesson_folders.h - The folders a lesson's run writes into -------------===//
//
// A lesson writes into its own folder in the course's output folder and
// speaks into a clip cache there. Each is made through the output folder
// held open, folder by folder and never through a link, and held open
// from then on: a folder moved away and replaced meanwhile changes nothing.
// What a lesson made and left empty goes with it.
//
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "course/lesson_runner.h"
#include "process/folder_handle.h"
#include "process/run_holds.h"
#include "zu/base/text_result.h"

namespace zu::desktop::course {

// `path` by its words inside `folder` (both absolute): the part below it,
// or nothing when it is the folder itself or outside.
std::optional<std::filesystem::path> part_inside(const std::filesystem::path& path,
                                                 const std::filesystem::path& folder);

// The lesson's own folder, made when missing (and then removed again when
// the lesson fails with nothing in it), and held open: its files are
// written, and earlier ones removed, in it, never through a link, where
// they would land in (and be removed from) another folder, perhaps another
// project's.
class LessonFolder {
 public:
  static TextResult<LessonFolder> make(const process::FolderHandle& out, const std::string& slug);
  LessonFolder(LessonFolder&& other) noexcept;
  LessonFolder& operator=(LessonFolder&&) = delete;
  // A folder this lesson made and left empty goes: a failed lesson leaves no
  // trace of its own.
  ~LessonFolder();
  const process::FolderHandle& handle() const { return handle_; }
  const std::filesystem::path& path() const { return handle_.path(); }
  void keep() { kept_ = true; }

 private:
  LessonFolder() = default;
  process::FolderHandle out_, handle_;
  std::string slug_;
  bool made_ = false;
  bool kept_ = false;
};

// The clip cache of a lesson's run, held open by the course from before
// the run starts: the run speaks into the folder that was checked, through
// its descriptor, whatever is put at its name meanwhile. It lies in the
// output folder (lesson_refusal refuses any other).
class LessonCache {
 public:
  // None when the lesson names no cache.
  static TextResult<std::optional<LessonCache>> open(const PreparedLesson& prepared, const process::FolderHandle& out,
                                                     const std::filesystem::path& out_named);
  LessonCache(LessonCache&&) noexcept = default;
  LessonCache& operator=(LessonCache&&) noexcept = default;
  ~LessonCache();
  const process::FolderHandle& handle() const { return handle_; }
  std::string handed_hold() const { return hold_.handed(); }

 private:
  LessonCache() = default;
  process::FolderHandle parent_, handle_;
  std::string name_;
  // The folders made above it, each in the folder it was made in.
  std::vector<std::pair<process::FolderHandle, std::string>> made_above_;
  process::RunHold hold_;
  bool made_ = false;
};

} // namespace zu::desktop::course
