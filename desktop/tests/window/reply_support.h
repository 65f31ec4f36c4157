//===- reply_support.h - Reading the real program's replies and frames lists --===//
//
// Reading what the real program leaves behind: its reply lines, the answer
// in a state report, and the frames list of a recording's frames folder.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "../support/process_util.h"
#include "zu/base/json.h"
#include "zu/base/num.h"

namespace zu::desktop::program_testing {
namespace {

// Whether a program on the PATH runs with these arguments and succeeds
// ({"ffprobe", "-version"}); tests that need it skip without it.
[[maybe_unused]] bool answers(const std::vector<std::string>& args) {
  return testing::run_program("/usr/bin/env", args, testing::environment_with({})).status == 0;
}

// A reply of a control session (none when the program did not answer):
// whether it succeeded, its error, and its start for a failure's message.
[[maybe_unused]] bool reply_ok(const std::optional<JsonValue>& reply) {
  const JsonValue* value = reply ? reply->find("ok") : nullptr;
  return value != nullptr && value->is_bool() && value->as_bool();
}

[[maybe_unused]] std::string reply_error(const std::optional<JsonValue>& reply) {
  return reply ? reply->string_member("error") : "no reply";
}

[[maybe_unused]] std::string reply_shown(const std::optional<JsonValue>& reply) {
  return reply ? json_write(*reply).substr(0, 400) : std::string("no reply");
}

// Every line of standard output as JSON; a line that is not fails the test.
[[maybe_unused]] std::vector<JsonValue> reply_lines(const std::string& out) {
  std::vector<JsonValue> replies;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    JsonRead r = json_parse(line);
    EXPECT_TRUE(r.ok()) << line.substr(0, 200);
    if (r.ok()) replies.push_back(std::move(r.value()));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return replies;
}

// The digits of an answer value in a reply's "state"; empty when absent.
[[maybe_unused]] std::string answer_digits(const JsonValue& reply, std::string_view symbol) {
  const JsonValue* answer = reply.find("state") ? reply.find("state")->find("answer") : nullptr;
  const JsonValue* values = answer ? answer->find("values") : nullptr;
  if (values == nullptr || !values->is_array()) return "";
  for (const JsonValue& v : values->items())
    if (v.string_member("symbol") == symbol) return v.string_member("digits");
  return "";
}

// One PNG of the frames list and the video frames it stands for.
struct ListedFrame {
  std::string file;
  std::uint64_t first = 0, count = 0;
};

[[maybe_unused]] std::vector<ListedFrame> read_frames_list(const std::filesystem::path& list, std::uint32_t fps) {
  std::vector<ListedFrame> out;
  std::ifstream in(list);
  std::uint64_t at = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("file '")) {
      // The last PNG is named twice, the second time without a duration.
      out.push_back({line.substr(6, line.size() - 7), at, 0});
    } else if (line.starts_with("duration ") && !out.empty()) {
      out.back().count = static_cast<std::uint64_t>(std::llround(std::stod(line.substr(9)) * fps));
      at += out.back().count;
    }
  }
  if (!out.empty() && out.back().count == 0) out.pop_back();
  return out;
}

// The video frame a reply was given at, from its "video_seconds" at 30 fps.
[[maybe_unused]] std::uint64_t video_frame(const JsonValue& reply) {
  const JsonValue* s = reply.find("video_seconds");
  return s ? static_cast<std::uint64_t>(std::llround(json_number_to_double(s->number_text()).value_or(0) * 30)) : 0;
}

} // namespace
} // namespace zu::desktop::program_testing
