// The real program under the virtual display: the critical-depth question
// asked from the command line shows its figures drawn (not blank) in both
// themes, and a click on the first figure opens it enlarged, dimming the
// window behind it; Escape closes it. Figure textures take the OpenGL
// renderer. Screens are read back with Xlib.
#include <map>

#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kQuestion = "Critical depth in a rectangular channel with discharge = 8 m^3/s and width = 3 m.";

// The share of pixels other than the area's most common colour: a panel
// with a drawn figure is covered with lines and labels, one that says it
// could not be drawn holds one short line of text.
double ink_share(const std::vector<unsigned long>& pixels) {
  if (pixels.empty()) return 0.0;
  std::map<unsigned long, std::size_t> counts;
  for (unsigned long p : pixels) ++counts[p];
  std::size_t most = 0;
  for (const auto& [colour, n] : counts) most = std::max(most, n);
  return static_cast<double>(pixels.size() - most) / static_cast<double>(pixels.size());
}

unsigned brightness(unsigned long p) { return ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff); }

void figures_drawn_and_enlarged(const char* theme) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr) << "no display";
  XSetErrorHandler(XErrorsIgnored);
  const fs::path data = testing::fresh_folder(std::string("zu-figures-") + theme);
  RunningProgram program({"--size", "1400x900", "--theme", theme, "--renderer", "gl", "--ask", kQuestion}, data);
  ASSERT_TRUE(program.started());
  // The pointer goes back to the middle of the screen afterwards, where the
  // next program's window will be.
  struct PointerBack {
    ~PointerBack() { (void)run_tool({"xdotool", "mousemove", "960", "540"}); }
  } pointer_back;
  Window w = 0;
  ASSERT_TRUE(poll_until(30s, [&] {
    w = find_window(d, DefaultRootWindow(d), "ZUMIRA Civil Engineering");
    return w != 0;
  })) << "no window";

  // 1. The first figure of the wide page's figures card (right of the
  //    answer and inputs cards), well inside its panel.
  const int x = 820, y = 330, width = 230, height = 140;
  double share = 0.0;
  const bool drawn = poll_until(60s, [&] {
    share = ink_share(area(d, w, x, y, width, height));
    return share > 0.08;
  });
  EXPECT_TRUE(drawn) << theme << ": the first figure looks blank (" << share << " of its pixels inked)";
  // The second figure, beside it.
  EXPECT_TRUE(poll_until(30s, [&] { return ink_share(area(d, w, x + 295, y, width, height)) > 0.08; })) << theme;

  // 2. A click on the figure opens it enlarged: the backdrop darkens the top bar.
  const std::optional<unsigned long> bar = pixel(d, w, 600, 45);
  ASSERT_TRUE(bar.has_value());
  const std::string id = std::to_string(w);
  // The pointer comes in from outside the window, so that the window takes
  // the focus. A slow build may miss a click that comes before the pointer
  // is seen over the figure: a few tries, each given time to show.
  bool dimmed = false;
  for (int attempt = 0; attempt < 3 && !dimmed; ++attempt) {
    ASSERT_EQ(run_tool({"xdotool", "mousemove", "1700", "1050"}), 0);
    ASSERT_EQ(run_tool({"xdotool", "mousemove", "--window", id, std::to_string(x + width / 2), std::to_string(y + height / 2)}), 0);
    ASSERT_EQ(run_tool({"xdotool", "mousedown", "1"}), 0);
    ASSERT_EQ(run_tool({"xdotool", "mouseup", "1"}), 0);
    dimmed = poll_until(10s, [&] {
      const std::optional<unsigned long> now = pixel(d, w, 600, 45);
      return now && brightness(*now) + 6 < brightness(*bar);
    });
  }
  EXPECT_TRUE(dimmed) << theme << ": no enlarged window (top bar " << std::hex << *bar << ", now "
                      << pixel(d, w, 600, 45).value_or(0) << ")";
  // The enlarged figure fills the middle of the screen with a drawing.
  EXPECT_TRUE(poll_until(20s, [&] { return ink_share(area(d, w, 500, 300, 400, 300)) > 0.08; })) << theme;

  // 3. Escape closes it.
  //    The key stays down until the window is gone: a press and release
  //    inside one slow frame would not be seen.
  ASSERT_EQ(run_tool({"xdotool", "keydown", "--window", id, "Escape"}), 0);
  EXPECT_TRUE(poll_until(20s, [&] { return pixel(d, w, 600, 45) == bar; })) << theme << ": still enlarged";
  ASSERT_EQ(run_tool({"xdotool", "keyup", "--window", id, "Escape"}), 0);
  XCloseDisplay(d);
  fs::remove_all(data);
}

TEST(ProgramFigures, DrawnAndEnlargedInTheDarkTheme) { figures_drawn_and_enlarged("dark"); }
TEST(ProgramFigures, DrawnAndEnlargedInTheLightTheme) { figures_drawn_and_enlarged("light"); }

} // namespace
} // namespace zu::desktop
