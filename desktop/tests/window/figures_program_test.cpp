//===- figures_program_test.cpp - Tests of figures drawn and enlarged in the real program --===//
//
// The real program under the virtual display: the critical-depth question
// asked from the command line shows its figures drawn (not blank) in both
// themes, and a click on the first figure opens it enlarged, dimming the
// window behind it; Escape closes it. Both the OpenGL and the Vulkan
// renderer (the first one tried) draw them, Vulkan with the same pixels as
// OpenGL. Screens are read back with Xlib.
#include <cstdlib>
#include <map>

#include "program_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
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

// The share of pixels of two equal areas whose colours differ by more than
// rounding: two renderers drawing one texture differ only at a few edges,
// while another texture in its place (the font atlas, say) differs wholly.
double differing_share(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  if (a.size() != b.size() || a.empty()) return 1.0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const int ca = static_cast<int>((a[i] >> shift) & 0xff), cb = static_cast<int>((b[i] >> shift) & 0xff);
      if (std::abs(ca - cb) > 24) {
        ++differing;
        break;
      }
    }
  }
  return static_cast<double>(differing) / static_cast<double>(a.size());
}

// The first figure of the wide page's figures card (right of the answer and
// inputs cards), well inside its panel.
constexpr int kFigureX = 820, kFigureY = 330, kFigureWidth = 230, kFigureHeight = 140;

// The enlarged figure is compared with `reference` when given (as another
// renderer drew it).
void figures_drawn_and_enlarged(const char* theme, const char* renderer,
                                const std::vector<unsigned long>* reference = nullptr) {
  // The pointer goes back to the middle of the screen afterwards, where the
  // next program's window will be.
  struct PointerBack {
    ~PointerBack() { (void)run_tool({"xdotool", "mousemove", "960", "540"}); }
  } pointer_back;
  ProgramOnDisplay program;
  ASSERT_TRUE(program.start(std::string("zu-figures-") + renderer + "-" + theme,
                            {"--size", "1400x900", "--theme", theme, "--renderer", renderer, "--ask", kQuestion}));
  Display* d = program.display();
  const Window w = program.window();
  // The window is drawn by the renderer asked for, not one tried after it.
  const std::string opened = std::string("window open (renderer ") + renderer + ")";
  std::string log;
  EXPECT_TRUE(poll_until(60s, [&] {
    log = testing::read_text(program.data() / "zumira" / "zumira.log");
    return log.find(opened) != std::string::npos;
  })) << log;

  // The first figure.
  const int x = kFigureX, y = kFigureY, width = kFigureWidth, height = kFigureHeight;
  double share = 0.0;
  const bool drawn = poll_until(60s, [&] {
    share = ink_share(area(d, w, x, y, width, height));
    return share > 0.08;
  });
  EXPECT_TRUE(drawn) << theme << ": the first figure looks blank (" << share << " of its pixels inked)";
  // The second figure, beside it.
  EXPECT_TRUE(poll_until(90s, [&] { return ink_share(area(d, w, x + 295, y, width, height)) > 0.08; })) << theme;

  // A click on the figure opens it enlarged: the backdrop darkens the top bar.
  const std::optional<unsigned long> bar = pixel(d, w, 600, 45);
  ASSERT_TRUE(bar.has_value());
  const std::string& id = program.id();
  // The pointer comes in from outside the window, so that the window takes
  // the focus. A slow build may miss a click that comes before the pointer
  // is seen over the figure: a few tries, each given time to show.
  bool dimmed = false;
  for (int attempt = 0; attempt < 3 && !dimmed; ++attempt) {
    ASSERT_EQ(run_tool({"xdotool", "mousemove", "1700", "1050"}), 0);
    ASSERT_EQ(run_tool({"xdotool", "mousemove", "--window", id, std::to_string(x + width / 2), std::to_string(y + height / 2)}), 0);
    ASSERT_EQ(run_tool({"xdotool", "mousedown", "1"}), 0);
    ASSERT_EQ(run_tool({"xdotool", "mouseup", "1"}), 0);
    dimmed = poll_until(20s, [&] {
      const std::optional<unsigned long> now = pixel(d, w, 600, 45);
      return now && brightness(*now) + 6 < brightness(*bar);
    });
  }
  EXPECT_TRUE(dimmed) << theme << ": no enlarged window (top bar " << std::hex << *bar << ", now "
                      << pixel(d, w, 600, 45).value_or(0) << ")";
  // The enlarged figure fills the middle of the screen with a drawing.
  const auto enlarged_area = [&] { return area(d, w, 500, 300, 400, 300); };
  EXPECT_TRUE(poll_until(60s, [&] { return ink_share(enlarged_area()) > 0.08; })) << theme;
  if (reference != nullptr) {
    double differing = 1.0;
    EXPECT_TRUE(poll_until(90s, [&] {
      differing = differing_share(enlarged_area(), *reference);
      return differing < 0.08;
    })) << theme << ": the enlarged figure differs from the reference in " << differing << " of its pixels";
  }

  // Escape closes it. The key stays down until the window is gone: a press
  // and release inside one slow frame would not be seen.
  ASSERT_EQ(run_tool({"xdotool", "keydown", "--window", id, "Escape"}), 0);
  EXPECT_TRUE(poll_until(60s, [&] { return pixel(d, w, 600, 45) == bar; })) << theme << ": still enlarged";
  ASSERT_EQ(run_tool({"xdotool", "keyup", "--window", id, "Escape"}), 0);
}

TEST(ProgramFigures, DrawnAndEnlargedInTheDarkTheme) { figures_drawn_and_enlarged("dark", "gl"); }
TEST(ProgramFigures, DrawnAndEnlargedInTheLightTheme) { figures_drawn_and_enlarged("light", "gl"); }

// Vulkan draws the figure's own pixels: the enlarged figure matches the
// OpenGL one but for a few edges (another image, such as the font atlas
// bound in its place, would differ wholly).
TEST(ProgramFigures, DrawnAndEnlargedUnderVulkanInTheDarkTheme) {
  // Held open between the two programs: the virtual display resets when its
  // last client leaves.
  Display* d = open_display();
  ASSERT_NE(d, nullptr) << "no display";
  // The OpenGL picture from control mode, which takes it once the raster at
  // the enlarged width has replaced the card's scaled up (a window read
  // while that raster is still being made would hold the card's).
  const std::vector<RegionPicture> shot = control_mode_regions(
      {"--size", "1400x900", "--theme", "dark", "--renderer", "gl", "--ask", kQuestion}, {"wait idle", "enlarge 1"},
      {{1, "enlarged"}});
  ASSERT_EQ(shot.size(), 1u);
  const RegionPicture gl = crop(shot[0], 500 - shot[0].x, 300 - shot[0].y, 400, 300);
  EXPECT_FALSE(gl.pixels.empty()) << "the OpenGL renderer drew no enlarged figure to compare with";
  if (!gl.pixels.empty()) figures_drawn_and_enlarged("dark", "vulkan", &gl.pixels);
  XCloseDisplay(d);
}
TEST(ProgramFigures, DrawnAndEnlargedUnderVulkanInTheLightTheme) { figures_drawn_and_enlarged("light", "vulkan"); }

} // namespace
} // namespace zu::desktop
