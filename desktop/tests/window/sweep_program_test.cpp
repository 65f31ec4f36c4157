//===- sweep_program_test.cpp - Tests sweeping every capability on every renderer --===//
//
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

#include <string>
#include <vector>

#include "data/model_card.h"
#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;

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

    // A step that the next "wait idle" settles does not wait itself: the
    // state report comes from the one settled window either way, its frames
    // are drawn while the window settles, and each wait for the window to
    // settle is most of a step's time.
    const auto unwaited = [](std::string action, std::string member, JsonValue value) {
      JsonValue line = JsonValue::object({{"action", JsonValue::string(std::move(action))}});
      if (!member.empty()) line.members().push_back({std::move(member), std::move(value)});
      line.members().push_back({"wait", JsonValue::boolean(false)});
      return json_write(line);
    };
    for (const std::string& cap : capabilities) {
      if (!step(unwaited("open", "path", JsonValue::string(cap)))) break;
      const std::optional<JsonValue> opened = step("wait idle");
      if (!opened) break;
      const JsonValue* count = member(member(member(&*opened, "state"), "figures"), "count");
      const std::size_t n = count != nullptr && count->is_number() ? std::stoul(count->number_text()) : 0;
      EXPECT_GT(n, 0u) << cap;
      figures += n;
      bool ok = true;
      if (n > 0) {
        ok = step(unwaited("enlarge", "index", JsonValue::number("1"))) && step("wait idle");
        // Forward round all of them back to the first, then backward round;
        // each step draws a frame of the figure it shows.
        for (std::size_t i = 0; ok && i < n; ++i) ok = static_cast<bool>(step("next figure"));
        for (std::size_t i = 0; ok && i < n; ++i) {
          ok = static_cast<bool>(
              step(i + 1 < n ? std::string("previous figure") : unwaited("previous", "text", JsonValue::string("figure"))));
        }
        ok = ok && step("wait idle") && step(unwaited("close", "", JsonValue::null()));
      }
      ok = ok && step(unwaited("tab", "tab", JsonValue::string("figures"))) && step("wait idle") &&
           step(unwaited("tab", "tab", JsonValue::string("inputs"))) && step("wait idle");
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
