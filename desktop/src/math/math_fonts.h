//===- math_fonts.h - The window's font families in the GUI toolkit's atlas -===//
//
// The nine embedded fonts become six families of the toolkit: the
// proportional family (the toolkit's default font), monospace, bold, and the
// three serif families that formulas are set in. The toolkit draws a
// character with the first font of a family that has it, so each family is
// one atlas font into which its fallback fonts are merged in order.
//
// The toolkit rasterises each family once at a fixed pixel size and scales it
// for every other size; a family is rasterised so that its em (the font
// size) is exactly `raster_em` pixels, which makes a run at size s exactly s
// pixels to the em, as the typesetter's lengths assume.
//
#pragma once

#include <string_view>

#include "math/math_box.h"

struct ImFont;
struct ImFontAtlas;
struct ImGuiContext;

namespace zu::desktop::math {

// The family names, as the atlas fonts carry them.
inline constexpr std::string_view kProportionalFamily = "proportional";
inline constexpr std::string_view kMonospaceFamily = "monospace";
inline constexpr std::string_view kBoldFamily = "bold";
inline constexpr std::string_view kMathFamily = "math";
inline constexpr std::string_view kMathItalicFamily = "math-it";
inline constexpr std::string_view kMathBoldFamily = "math-bf";

// Fills the atlas with the six families, the proportional one first (the
// toolkit's default font), and builds it, so text measures at once with no
// window. An atlas that already holds the families is left as it is; so is
// one the toolkit has locked for a frame in progress. Call it before the
// window's back end makes its font texture.
void install_math_fonts(ImFontAtlas& atlas, float raster_em = 32.0f);

// The atlas font of a family; null when the atlas does not have it.
const ImFont* find_font_family(const ImFontAtlas& atlas, std::string_view family);

// The toolkit's size argument for text whose em is `em` pixels in this
// family (the toolkit's sizes span a font's ascent to its descent, not its
// em); `em` itself when the font's tables cannot be read.
float toolkit_text_size(const ImFont* font, float em);

// The typesetter's fonts in an atlas that install_math_fonts filled; null
// members when it did not.
MathFonts math_fonts(const ImFontAtlas& atlas);

// A GUI toolkit context with no window and no back end, holding the
// installed fonts: enough to lay out every formula (the self-test and the
// tests use one). It is current only inside its own constructor, destructor
// and atlas(); the toolkit's current context is process-wide, so make and
// drop one while no other thread is using the toolkit.
class HeadlessMathFonts {
 public:
  explicit HeadlessMathFonts(float raster_em = 32.0f);
  ~HeadlessMathFonts();
  HeadlessMathFonts(const HeadlessMathFonts&) = delete;
  HeadlessMathFonts& operator=(const HeadlessMathFonts&) = delete;

  ImGuiContext* context() const { return context_; }
  ImFontAtlas& atlas() const;
  MathFonts fonts() const;

 private:
  ImGuiContext* context_ = nullptr;
};

} // namespace zu::desktop::math
