//===- fonts.h - The embedded fonts and the font sets of figures and cards --===//
//
// SVG turned into pixels takes its fonts from the program, never from the
// machine: nine TrueType files are compiled in, and two font sets name which
// of them an SVG reader gets and which family each generic family means. The
// figure set serves the answer figures; the card set the recorder's title,
// caption and thumbnail cards and its text measuring. Each set is built once,
// on first use by any thread, and shared read-only afterwards.
//
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zu::desktop {

enum class FontStyle : std::uint8_t { Normal, Italic };

// One compiled-in font file, with the names its own tables carry.
struct EmbeddedFont {
  std::string_view name;     // "DejaVu Sans Bold"
  std::string_view file;     // "DejaVuSans-Bold.ttf", as installed
  std::string_view family;   // "DejaVu Sans"
  FontStyle style;
  std::uint16_t weight;      // 400 regular, 700 bold
  std::string_view bytes;
};

// The nine files: Liberation Sans Regular and Bold; DejaVu Sans Book and
// Bold; DejaVu Sans Mono Book; DejaVu Serif Book, Italic and Bold; Noto Sans
// Mono Regular. The window's fonts use all of them.
const std::vector<EmbeddedFont>& embedded_fonts();
// The font of that name; panics on a name that is not one of the nine.
const EmbeddedFont& embedded_font(std::string_view name);

// A face of a font set, loaded from its own copy of the file's bytes.
struct FontFace {
  std::string family;
  FontStyle style = FontStyle::Normal;
  std::uint16_t weight = 400;
  std::string file;  // the installed file name, for readers that load files
  std::vector<unsigned char> data;
};

// What an SVG reader is handed: its font database and the family names it
// answers to; everything else stays at the reader's defaults.
struct FontSet {
  std::vector<FontFace> faces;  // in load order
  // The generic families. One a set does not set keeps the database's own
  // default name, none of which is among the loaded faces.
  std::string serif = "Times New Roman";
  std::string sans_serif = "Arial";
  std::string cursive = "Comic Sans MS";
  std::string fantasy = "Impact";
  std::string monospace = "Courier New";
  // The family of text that names none.
  std::string default_family;
};

// A fontconfig configuration that makes the set's generic families (and its
// default family, under the name "zu-default") mean what the set says, for
// SVG readers that find their fonts through fontconfig; the faces themselves
// are added to that configuration as application fonts.
std::string fontconfig_aliases(const FontSet& set);

// The figure set: DejaVu Sans Book and Bold and DejaVu Sans Mono Book;
// "sans-serif" and "serif" mean "DejaVu Sans", "monospace" "DejaVu Sans
// Mono", and the default family is "DejaVu Sans".
const FontSet& load_figure_fonts();
// The card set: Liberation Sans Regular and Bold and DejaVu Sans Book and
// Bold; "sans-serif" and the default family are "Liberation Sans".
const FontSet& load_card_fonts();

} // namespace zu::desktop
