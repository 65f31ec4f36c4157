//===- drawn_glyphs.h - Whether the embedded fonts draw every character of a text -===//
//
// What the window draws, it draws with the toolkit's atlas of the embedded
// fonts (the proportional and bold families, each falling back to DejaVu
// Sans); what a figure draws, with the figure font set (DejaVu Sans Book and
// Bold). A character neither has comes out as the replacement character. A
// combining mark (the bar of "Q̄") has glyphs in both, but the toolkit sets
// it beside its letter instead of over it, so no text the window draws may
// hold one. The figure fonts' characters are read by fontconfig from the
// embedded bytes themselves.
#pragma once

#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/fonts.h"
#include "math/math_fonts.h"
#include "zu/base/utf8.h"

namespace zu::desktop::testing {

// The characters of a UTF-8 text, in order.
inline std::vector<char32_t> characters(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) out.push_back(utf8_next(text, i));
  return out;
}

// A combining mark of the blocks the model's texts could take one from.
inline bool combining_mark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// "U+0304" for a character.
inline std::string code_point(char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  for (char32_t v = c; v != 0 || digits.size() < 4; v >>= 4) digits.insert(digits.begin(), kHex[v & 0xF]);
  return "U+" + digits;
}

// The window's fonts: a character is drawn when the atlas of each family
// it may be drawn in has a glyph of its own for it (not the fallback) and
// it is no combining mark.
class WindowGlyphs {
 public:
  WindowGlyphs() : fonts_(32.0f) {}

  // The characters of `text` the window would not draw, each once.
  std::vector<char32_t> undrawn(std::string_view text) const {
    std::vector<char32_t> out;
    for (const char32_t c : characters(text)) {
      if (c == '\n' || c == '\t') continue;
      bool drawn = !combining_mark(c) && c <= 0xFFFF && c != 0xFFFD;
      for (const std::string_view family : {math::kProportionalFamily, math::kBoldFamily})
        if (const ImFont* font = math::find_font_family(fonts_.atlas(), family); drawn && font != nullptr)
          drawn = font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
      if (!drawn && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
  }

 private:
  math::HeadlessMathFonts fonts_;
};

// The figure fonts: a character is drawn when DejaVu Sans Book and Bold
// both have it and it is no combining mark.
class FigureGlyphs {
 public:
  FigureGlyphs() {
    for (const char* name : {"DejaVu Sans Book", "DejaVu Sans Bold"}) {
      static std::atomic<int> serial{0};
      const EmbeddedFont& f = embedded_font(name);
      const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                         ("zu-glyphs-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".ttf");
      std::ofstream(file, std::ios::binary).write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
      int count = 0;
      FcPattern* p = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
      std::filesystem::remove(file);
      FcCharSet* set = nullptr;
      if (p != nullptr && FcPatternGetCharSet(p, FC_CHARSET, 0, &set) == FcResultMatch) sets_.push_back(FcCharSetCopy(set));
      if (p != nullptr) FcPatternDestroy(p);
    }
  }
  ~FigureGlyphs() {
    for (FcCharSet* s : sets_) FcCharSetDestroy(s);
  }
  FigureGlyphs(const FigureGlyphs&) = delete;
  FigureGlyphs& operator=(const FigureGlyphs&) = delete;

  bool loaded() const { return sets_.size() == 2; }

  // The characters of `text` a figure would not draw, each once.
  std::vector<char32_t> undrawn(std::string_view text) const {
    std::vector<char32_t> out;
    for (const char32_t c : characters(text)) {
      if (c == '\n' || c == '\t') continue;
      bool drawn = !combining_mark(c) && c != 0xFFFD;
      for (FcCharSet* s : sets_) drawn = drawn && FcCharSetHasChar(s, c);
      if (!drawn && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
  }

 private:
  std::vector<FcCharSet*> sets_;
};

} // namespace zu::desktop::testing
