// The real program, on every renderer that starts under the virtual display,
// walked through every capability as a user would click through it: each
// figure enlarged and paged forward and back round all of them, the figures
// tab and back, and the About window opened and closed. After every step
// the program must still be there to answer with its state report; a fault
// that ends it (an assertion of the GUI toolkit on one renderer) fails the
// sweep at the step that did it.
//
// One program run per renderer, in control mode, a line at a time: the
// figures of a page are counted from its own state report.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "data/model_card.h"
#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;

// The program in control mode with its standard input and output on pipes:
// each line sent waits for its reply line.
class ControlSession {
 public:
  ControlSession(const std::vector<std::string>& args, const fs::path& data) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> argv_text{ZU_PROGRAM_PATH};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = testing::environment_with(
        {{"XDG_DATA_HOME", data.string()}, {"ZUMIRA_CRASH_TEST", std::nullopt}, {"ZUMIRA_FIGURE_CLOCK", "off"}});
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, ZU_PROGRAM_PATH, &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ControlSession(const ControlSession&) = delete;
  ControlSession& operator=(const ControlSession&) = delete;
  ~ControlSession() {
    if (to_ >= 0) ::close(to_);
    if (from_ >= 0) ::close(from_);
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }

  bool started() const { return pid_ > 0; }

  // The reply to `line`; none when the program ended (or went silent for
  // ten minutes, a hang guard only) before answering.
  std::optional<JsonValue> send(const std::string& line) {
    const std::string text = line + "\n";
    std::string_view rest = text;
    while (!rest.empty()) {
      const ssize_t n = ::write(to_, rest.data(), rest.size());
      if (n <= 0) return std::nullopt;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    std::string reply;
    for (;;) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        reply = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        break;
      }
      struct pollfd p {from_, POLLIN, 0};
      if (::poll(&p, 1, 600000) <= 0) return std::nullopt;
      char chunk[65536];
      const ssize_t n = ::read(from_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    JsonRead value = json_parse(reply);
    if (!value.ok()) return std::nullopt;
    return std::move(value.value());
  }

  // How the program ended after its input closed: its exit status, or -1
  // when a signal ended it.
  int finish() {
    ::close(to_);
    to_ = -1;
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
  bool ended_ = false;
  std::string buffer_;
};

const JsonValue* member(const JsonValue* v, std::string_view key) { return v != nullptr ? v->find(key) : nullptr; }

// The sweep on one renderer: "vulkan", "gl" or "glcore".
void sweep(const std::string& renderer) {
  std::vector<std::string> capabilities;
  for (const IndexModel& m : load_model_index())
    for (const IndexTopic& t : m.topics)
      for (const IndexEntry& e : t.caps) capabilities.push_back(m.id + "/" + e.id);
  ASSERT_EQ(capabilities.size(), 88u);
  // The trapezoid pages whose first figure once ended the Vulkan window on
  // Next: named so that a change of the model's list cannot drop them.
  for (const char* named : {"manning_trapezoidal_discharge", "normal_depth_trapezoidal", "critical_depth_trapezoidal",
                            "trapezoidal_channel_section", "channel_froude_number"}) {
    EXPECT_NE(std::find(capabilities.begin(), capabilities.end(), std::string("civil_engineering/") + named),
              capabilities.end())
        << named;
  }

  {
    const TestFolder data("zu-sweep-" + renderer);
    // The smallest window: every frame is painted in software here, and the
    // steps are the same at any size.
    ControlSession program({"--control", "--renderer", renderer, "--size", "640x480"}, data);
    ASSERT_TRUE(program.started());
    std::string failed_step;
    std::size_t steps = 0, figures = 0;
    // Sends one step; false (with the step kept) when the program did not
    // answer or the step failed.
    const auto step = [&](const std::string& line) -> std::optional<JsonValue> {
      ++steps;
      std::optional<JsonValue> reply = program.send(line);
      const JsonValue* ok = reply ? member(&*reply, "ok") : nullptr;
      const JsonValue* state = reply ? member(&*reply, "state") : nullptr;
      if (ok == nullptr || !ok->is_bool() || !ok->as_bool() || state == nullptr) {
        failed_step = line + (reply ? ": " + json_write(*reply).substr(0, 300) : std::string(": no reply"));
        return std::nullopt;
      }
      return reply;
    };
    const std::optional<JsonValue> first = step("wait idle");
    ASSERT_TRUE(first.has_value()) << failed_step;
    // The renderer asked for is the one that drew.
    const JsonValue* window = member(member(&*first, "state"), "window");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->string_member("renderer"), renderer == "gl"       ? "OpenGL ES"
                                                 : renderer == "glcore" ? "OpenGL"
                                                                        : "Vulkan");

    for (const std::string& cap : capabilities) {
      if (!step("open " + cap)) break;
      const std::optional<JsonValue> opened = step("wait idle");
      if (!opened) break;
      const JsonValue* count = member(member(member(&*opened, "state"), "figures"), "count");
      const std::size_t n = count != nullptr && count->is_number() ? std::stoul(count->number_text()) : 0;
      EXPECT_GT(n, 0u) << cap;
      figures += n;
      bool ok = true;
      if (n > 0) {
        ok = step("enlarge 1") && step("wait idle");
        // Forward round all of them back to the first, then backward round;
        // each step draws a frame of the figure it shows.
        for (std::size_t i = 0; ok && i < n; ++i) ok = static_cast<bool>(step("next figure"));
        for (std::size_t i = 0; ok && i < n; ++i) ok = static_cast<bool>(step("previous figure"));
        ok = ok && step("wait idle") && step("close");
      }
      ok = ok && step("tab figures") && step("wait idle") && step("tab inputs") && step("wait idle");
      if (!ok) break;
    }
    if (failed_step.empty()) (void)(step("about") && step("wait idle") && step("close") && step("wait idle"));
    EXPECT_EQ(failed_step, "") << "after " << steps << " steps";
    EXPECT_GT(figures, 200u);
    EXPECT_EQ(program.finish(), 0);
  }
}

// Each renderer is a test of its own, so that they run side by side.
TEST(ProgramSweep, Vulkan) { sweep("vulkan"); }
TEST(ProgramSweep, Gl) { sweep("gl"); }
TEST(ProgramSweep, GlCore) { sweep("glcore"); }

} // namespace
} // namespace zu::desktop
