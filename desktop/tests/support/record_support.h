//===- record_support.h - Pictures, fake encoders and the environment -----===//
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "process/run_program.h"
#include "process_util.h"

namespace zu::desktop::testing {

// Whether an outside program (ffmpeg, ffprobe, espeak-ng) is installed and
// answers its version flag; tests that need one skip without it.
inline bool installed(const char* program, const char* flag = "-version") {
  process::RunOptions o;
  o.argv = {program, flag};
  o.limit = std::chrono::seconds(10);
  const process::RunResult r = process::run_program(o);
  return r.ok() && r.value().status.success();
}

inline std::vector<std::uint8_t> solid_pixels(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) out.insert(out.end(), rgba.begin(), rgba.end());
  return out;
}

inline WindowPicture solid_picture(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
  return WindowPicture{width, height, solid_pixels(width, height, rgba)};
}

// An environment variable set (or removed) for one test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
    else ::unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// The working folder changed for one test.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& to) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(to);
  }
  ~ScopedCwd() { std::filesystem::current_path(old_); }
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;

 private:
  std::filesystem::path old_;
};

// A shell script of the given body, executable.
inline std::string write_program(const std::filesystem::path& path, const std::string& body) {
  {
    std::ofstream f(path, std::ios::binary);
    f << "#!/bin/sh\n" << body << "\n";
  }
  ::chmod(path.c_str(), 0755);
  return path.string();
}

// A stand-in for ffmpeg in `folder`: "-version" notes the probe in
// probes.txt and succeeds; anything else writes its arguments one a line to
// args.txt, the count of bytes it read to bytes.txt, "partial" to its last
// argument, and exits with `status`.
inline std::string fake_ffmpeg(const std::filesystem::path& folder, int status = 0) {
  const std::string dir = folder.string();
  return write_program(folder / "ffmpeg",
                       "PATH=/usr/bin:/bin\n"
                       "if [ \"$1\" = -version ]; then echo probed >> '" + dir + "/probes.txt'; exit 0; fi\n"
                       "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir + "/args.txt'\n"
                       "wc -c > '" + dir + "/bytes.txt'\n"
                       "for a in \"$@\"; do last=$a; done\n"
                       "case $last in /*) echo partial > \"$last\";; esac\n"
                       "exit " + std::to_string(status));
}

inline std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream f(path);
  for (std::string line; std::getline(f, line);) lines.push_back(line);
  return lines;
}

} // namespace zu::desktop::testing
