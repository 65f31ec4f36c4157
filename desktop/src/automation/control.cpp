//===- control.cpp - Control lines in, reply lines out --------------------===//

#include "automation/control.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "process/os_text.h"
#include "process/output_lines.h"
#include "zu/base/utf8.h"

namespace zu::desktop::automation {

// [SECTION] The channel

ControlChannel::Received ControlChannel::try_receive() {
  std::lock_guard lock(mutex_);
  // The queue is looked at before the closed flag, so lines sent before the sender closed are
  // still handed out one by one. Closed comes back only when nothing is left to take.
  if (!queue_.empty()) {
    ControlMessage m = std::move(queue_.front());
    queue_.pop_front();
    return m;
  }
  if (sender_closed_) return Closed{};
  return Empty{};
}

bool ControlChannel::send(ControlMessage message) {
  std::lock_guard lock(mutex_);
  // This false travels back through LineReader::send and take, and ends the read loop.
  if (receiver_gone_) return false;
  queue_.push_back(std::move(message));
  return true;
}

void ControlChannel::close_sender() {
  std::lock_guard lock(mutex_);
  sender_closed_ = true;
}

void ControlChannel::drop_receiver() {
  std::lock_guard lock(mutex_);
  receiver_gone_ = true;
  // Nobody will take these lines any more. The flag is set under the same lock, so no later send
  // can refill the queue.
  queue_.clear();
}

// [SECTION] The reader thread

namespace {

// The first characters of a text for a reply, ill-formed bytes shown as
// U+FFFD.
std::string first_characters(std::string_view bytes, std::size_t count) {
  // Made well-formed first, because a line cut at the byte limit may end inside a character. The
  // loop then steps over whole characters, not bytes, and the cut never splits one.
  const std::string text = process::lossy_utf8(bytes);
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < text.size(); ++n) (void)utf8_next(text, at);
  return text.substr(0, at);
}

// Carries an unfinished line from one read to the next, since a block may end anywhere in a line.
// It keeps references only, so the channel, wake and note must outlive it.
class LineReader {
 public:
  LineReader(ControlChannel& channel, const std::function<void()>& wake, const ControlNote& note)
      : channel_(channel), wake_(wake), note_(note) {}

  // False when reading must stop.
  bool take(const char* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      const char c = data[i];
      if (c == '\n') {
        if (!end_line()) return false;
      } else if (line_.size() < kControlLineLimit) {
        line_.push_back(c);
      } else {
        // The rest of the line is dropped but still scanned for its "\n", so the next line starts
        // clean. A "\r" counts too: 1048576 bytes pass, and the same line with "\r" behind it is
        // too long.
        too_long_ = true;
      }
    }
    return true;
  }

  // The input ended: a last line without its "\n" still counts.
  void end_of_input() {
    if (!line_.empty() || too_long_) (void)end_line();
  }

  void read_error(int error_number) {
    if (note_) note_("could not read standard input: " + process::os_error_text(error_number) + "; control mode ends");
  }

 private:
  bool end_line() {
    // Both fields are reset before any return, so nothing of this line leaks into the next.
    std::string line = std::exchange(line_, {});
    const bool too_long = std::exchange(too_long_, false);
    // Comes before the UTF-8 check, as the cut may have split a character. The line goes out with
    // its error and reading carries on, unlike the UTF-8 case below.
    if (too_long) {
      return send(ControlMessage{first_characters(line, 80),
                                 "the line is longer than " + std::to_string(kControlLineLimit) + " bytes"});
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!is_well_formed_utf8(line)) {
      if (note_) note_("standard input is not valid UTF-8; control mode ends");
      return false;
    }
    return send(ControlMessage{std::move(line), std::nullopt});
  }

  bool send(ControlMessage m) {
    if (!channel_.send(std::move(m))) return false;
    // The message is already queued and the channel's lock released, so a woken window finds the
    // line and can take it at once.
    if (wake_) wake_();
    return true;
  }

  ControlChannel& channel_;
  const std::function<void()>& wake_;
  const ControlNote& note_;
  std::string line_;
  bool too_long_ = false;
};

} // namespace

void control_input_reader(int fd, std::shared_ptr<ControlChannel> channel, const std::function<void()>& wake,
                          const ControlNote& note) {
  LineReader reader(*channel, wake, note);
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the read before any data came; this is not an end of input.
      if (errno == EINTR) continue;
      reader.read_error(errno);
      break;
    }
    if (n == 0) {
      reader.end_of_input();
      break;
    }
    if (!reader.take(buffer, static_cast<std::size_t>(n))) break;
  }
  // Each way out of the loop leads here, after the last line was queued. The extra wake lets the
  // window notice Closed even when no line came with it.
  channel->close_sender();
  if (wake) wake();
}

TextResult<action::Step> read_control_line(std::string_view line) {
  if (line.starts_with('{') || line.starts_with('"')) {
    const JsonRead read = json_parse(line);
    if (!read.ok()) return error_text("not valid JSON: " + json_error_text(read.error()));
    return action::parse_action_json(read.value());
  }
  return action::Step{TRY(action::parse_action_text(line)), std::nullopt, true};
}

// [SECTION] Replies

JsonValue file_reply(std::string_view path) {
  return JsonValue::object({JsonMember{"file", JsonValue::string(std::string(path))}});
}

JsonValue recording_reply(JsonValue value) { return JsonValue::object({JsonMember{"recording", std::move(value)}}); }

double video_seconds(std::uint64_t frames, std::uint32_t fps) {
  // For example, 100 frames at 30 a second give 3.3333…, returned as 3.333.
  const double seconds = static_cast<double>(frames) / static_cast<double>(fps == 0 ? 1 : fps);
  return std::round(seconds * 1000.0) / 1000.0;
}

ReplyWriter standard_output_writer() {
  return [](std::string_view line) {
    // The stream's own lock keeps a reply whole beside any other writer.
    const std::optional<int> lost = process::write_output_line(stdout, line);
    if (lost) process::report_lost_output("a reply", *lost);
    return !lost;
  };
}

} // namespace zu::desktop::automation
