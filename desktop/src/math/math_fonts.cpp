//===- math_fonts.cpp - The window's font families in the GUI toolkit's atlas --===//

#include "math/math_fonts.h"

#include <imgui.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data/fonts.h"

namespace zu::desktop::math {

namespace {

// The characters the window and its formulas draw: Latin, Greek, general
// punctuation (primes, double bar), super- and subscript digits, letterlike
// symbols (script l), arrows, mathematical operators, technical symbols
// (ceilings and floors), the sun, moon and trigram signs of the theme switch
// and the navigation toggle, the angle brackets and the replacement character.
// The toolkit keeps these 16-bit ranges for as long as the fonts live.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x024F, 0x0370, 0x03FF, 0x1E00, 0x1EFF, 0x2000, 0x206F, 0x2070, 0x209F, 0x20A0, 0x20CF,
    0x2100, 0x214F, 0x2150, 0x218F, 0x2190, 0x21FF, 0x2200, 0x22FF, 0x2300, 0x23FF, 0x25A0, 0x25FF, 0x2600, 0x263F,
    0x27C0, 0x27EF, 0xFFFD, 0xFFFD, 0,
};

// The short names of the fonts and the embedded files they are.
struct NamedFont {
  std::string_view name;
  std::string_view embedded;
};
constexpr NamedFont kFonts[] = {
    {"ui", "Liberation Sans Regular"},     {"ui-bold", "Liberation Sans Bold"},
    {"ui-mono", "Noto Sans Mono Regular"}, {"sans", "DejaVu Sans Book"},
    {"bold", "DejaVu Sans Bold"},          {"mono", "DejaVu Sans Mono Book"},
    {"serif", "DejaVu Serif Book"},        {"serif-it", "DejaVu Serif Italic"},
    {"serif-bf", "DejaVu Serif Bold"},
};

std::string_view font_bytes(std::string_view short_name) {
  for (const NamedFont& f : kFonts)
    if (f.name == short_name) return embedded_font(f.embedded).bytes;
  return {};
}

std::optional<std::uint32_t> read_be(std::string_view b, std::size_t at, std::size_t n) {
  if (at > b.size() || n > b.size() - at) return std::nullopt;
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The byte offset of a TrueType table, from the table directory.
std::optional<std::size_t> table_offset(std::string_view b, std::string_view tag) {
  const auto count = read_be(b, 4, 2);
  if (!count) return std::nullopt;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::size_t rec = 12 + 16 * static_cast<std::size_t>(i);
    if (rec + 16 > b.size()) return std::nullopt;
    if (b.substr(rec, 4) == tag) {
      const auto off = read_be(b, rec + 8, 4);
      if (!off) return std::nullopt;
      return *off;
    }
  }
  return std::nullopt;
}

// The toolkit's rasteriser scales a font so that its hhea ascent minus
// descent spans the requested pixel size; this is the pixel size that makes
// the em `em` pixels instead. 0 when the tables cannot be read.
float pixel_size_for_em(std::string_view bytes, float em) {
  const auto head = table_offset(bytes, "head");
  const auto hhea = table_offset(bytes, "hhea");
  if (!head || !hhea) return 0;
  const auto upem = read_be(bytes, *head + 18, 2);
  const auto asc = read_be(bytes, *hhea + 4, 2);
  const auto desc = read_be(bytes, *hhea + 6, 2);
  if (!upem || !asc || !desc || *upem == 0) return 0;
  const int span = static_cast<std::int16_t>(*asc) - static_cast<std::int16_t>(*desc);
  if (span <= 0) return 0;
  return em * static_cast<float>(span) / static_cast<float>(*upem);
}

struct Family {
  std::string_view name;
  std::vector<std::string_view> fonts;  // fallback order
};

// The families with their fallback order; the toolkit's own default font
// covers only ASCII and Latin-1, which every list's first font has already,
// so it is left out.
std::vector<Family> families() {
  const std::vector<std::string_view> proportional{"ui", "sans"};
  auto then_proportional = [&](std::vector<std::string_view> first) {
    for (std::string_view f : proportional) first.push_back(f);
    return first;
  };
  return {
      {kProportionalFamily, proportional},
      {kMonospaceFamily, {"ui-mono", "mono", "sans"}},
      {kBoldFamily, then_proportional({"ui-bold", "bold", "sans"})},
      {kMathFamily, then_proportional({"serif"})},
      {kMathItalicFamily, then_proportional({"serif-it", "serif"})},
      {kMathBoldFamily, then_proportional({"serif-bf", "serif"})},
  };
}

void add_family(ImFontAtlas& atlas, const Family& family, float raster_em) {
  std::vector<std::string_view> added;
  for (std::string_view font : family.fonts) {
    // A font already in the list has nothing left to give.
    bool seen = false;
    for (std::string_view a : added) seen = seen || a == font;
    if (seen) continue;
    const std::string_view bytes = font_bytes(font);
    const float px = pixel_size_for_em(bytes, raster_em);
    if (bytes.empty() || px <= 0) continue;
    ImFontConfig cfg;
    cfg.FontData = const_cast<char*>(bytes.data());  // read only; the bytes are the program's
    cfg.FontDataSize = static_cast<int>(bytes.size());
    cfg.FontDataOwnedByAtlas = false;
    cfg.SizePixels = px;
    cfg.GlyphRanges = kGlyphRanges;
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    cfg.MergeMode = !added.empty();
    std::snprintf(cfg.Name, sizeof cfg.Name, "%.*s", static_cast<int>(family.name.size()), family.name.data());
    atlas.AddFont(&cfg);
    added.push_back(font);
  }
}

} // namespace

void install_math_fonts(ImFontAtlas& atlas, float raster_em) {
  if (atlas.Locked || find_font_family(atlas, kMathFamily)) return;
  if (!(raster_em >= 4.0f && raster_em <= 256.0f)) raster_em = 32.0f;
  atlas.Clear();
  for (const Family& f : families()) add_family(atlas, f, raster_em);
  atlas.Build();
}

const ImFont* find_font_family(const ImFontAtlas& atlas, std::string_view family) {
  for (const ImFont* font : atlas.Fonts) {
    if (!font || !font->ConfigData) continue;
    const char* name = font->ConfigData->Name;
    if (std::string_view(name, strnlen(name, sizeof font->ConfigData->Name)) == family) return font;
  }
  return nullptr;
}

float toolkit_text_size(const ImFont* font, float em) {
  if (!font || !font->ConfigData || !font->ConfigData->FontData || font->ConfigData->FontDataSize <= 0) return em;
  const std::string_view bytes(static_cast<const char*>(font->ConfigData->FontData),
                               static_cast<std::size_t>(font->ConfigData->FontDataSize));
  const float ratio = pixel_size_for_em(bytes, 1.0f);
  return ratio > 0 ? em * ratio : em;
}

MathFonts math_fonts(const ImFontAtlas& atlas) {
  return MathFonts{find_font_family(atlas, kMathFamily), find_font_family(atlas, kMathItalicFamily),
                   find_font_family(atlas, kMathBoldFamily), find_font_family(atlas, kProportionalFamily)};
}

HeadlessMathFonts::HeadlessMathFonts(float raster_em) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing is saved
  io.LogFilename = nullptr;
  install_math_fonts(*io.Fonts, raster_em);
  ImGui::SetCurrentContext(previous);
}

HeadlessMathFonts::~HeadlessMathFonts() { ImGui::DestroyContext(context_); }

ImFontAtlas& HeadlessMathFonts::atlas() const {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  ImGui::SetCurrentContext(previous);
  return atlas;
}

MathFonts HeadlessMathFonts::fonts() const { return math_fonts(atlas()); }

} // namespace zu::desktop::math
