//===- course_support.h - Stand-in lesson programs and ffmpeg for courses --===//
//
// A course is tested against small shell programs written by the tests: a
// lesson child that prints scripted reply lines (and notes its arguments),
// and an ffmpeg that answers a frame grab by copying a picture of the asked
// size, so that a lesson's pictures cost no video decoding.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "course/pictures.h"
#include "support/process_util.h"
#include "support/record_support.h"
#include "zu/base/json.h"

namespace zu::desktop::testing {

namespace fs = std::filesystem;

inline void write_text(const fs::path& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// A single quoted shell word.
inline std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A child that notes its arguments (one a line) in `args_file` and prints
// `out` exactly, then ends with `status`.
inline fs::path fake_child(const fs::path& dir, const std::string& out, int status = 0,
                           const std::string& name = "child.sh") {
  write_text(dir / (name + ".out"), out);
  return write_program(dir / name, "printf '%s\\n' \"$@\" >> " + shell_quote((dir / (name + ".args")).string()) +
                                       "\ncat " + shell_quote((dir / (name + ".out")).string()) + "\nexit " +
                                       std::to_string(status) + "\n");
}

// The reply line of a finished recording, as a record-stop step prints it.
inline std::string recording_line(const std::string& seconds = "2.0", const std::string& more = "") {
  return R"({"ok":true,"step":3,"action":"record stop","recording":{"frames":60,"fps":30,"seconds":)" + seconds +
         R"(,"width":1280,"height":720,"distinct_frames":12,"digest":"00000000000000ab")" + more + "}}\n";
}

inline course::Picture flat_picture(std::uint32_t w, std::uint32_t h, std::uint8_t shade) {
  course::Picture p;
  p.width = w;
  p.height = h;
  p.rgba.assign(std::size_t{w} * h * 4, shade);
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 0xff;
  return p;
}

// An ffmpeg that answers a grab with a picture of the asked scale, written
// to the last argument.
inline fs::path fake_picture_ffmpeg(const fs::path& dir) {
  const fs::path big = dir / "frame-big.png", small = dir / "frame-small.png";
  (void)course::write_png(flat_picture(1280, 720, 0x40), big);
  (void)course::write_png(flat_picture(384, 216, 0x80), small);
  return write_program(dir / "ffmpeg.sh", "for a; do last=$a; done\ncase \"$*\" in\n  *scale=1280:720*) cp " +
                                              shell_quote(big.string()) + " \"$last\";;\n  *) cp " +
                                              shell_quote(small.string()) + " \"$last\";;\nesac\n");
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// What was written to a temporary stream, which is closed.
inline std::string stream_text(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return text;
}

inline JsonValue parse_or_null(const std::string& text);

// The "lesson" and "ok" (or "error") of each lesson line a course printed.
inline std::vector<std::string> lesson_verdicts(const std::string& printed) {
  std::vector<std::string> v;
  for (const std::string& line : lines_of(printed)) {
    const JsonValue j = parse_or_null(line);
    if (j.find("lesson") == nullptr || j.find("done") != nullptr) continue;
    v.push_back(j.string_member("lesson") + (j.find("ok")->as_bool() ? " ok" : " " + j.string_member("error")));
  }
  return v;
}

inline JsonValue parse_or_null(const std::string& text) {
  JsonRead r = json_parse(text);
  return r.ok() ? std::move(r.value()) : JsonValue::null();
}

inline JsonValue json_of(const std::string& text) {
  JsonRead r = json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? std::move(r.value()) : JsonValue::null();
}

} // namespace zu::desktop::testing
