//===- fonts.cpp - The embedded fonts and the font sets of figures and cards --===//

#include "data/fonts.h"

#include <optional>

#include "zu/base/panic.h"

namespace zu::embedded {
// Turns font files compiled into the program into two ready-made font sets and a fontconfig
// description of either. The accessors declared here supply raw file bytes, which one table pairs
// with each font's names, style and weight. A set is built by looking faces up in that table by
// full name and copying their bytes, then naming the families that the generic ones stand for. The
// table and both sets are function-local statics, built on first use and handed out as const
// references that stay valid until static destruction.
std::string_view font_liberation_sans_regular();
std::string_view font_liberation_sans_bold();
std::string_view font_dejavu_sans();
std::string_view font_dejavu_sans_bold();
std::string_view font_dejavu_sans_mono();
std::string_view font_dejavu_serif();
std::string_view font_dejavu_serif_italic();
std::string_view font_dejavu_serif_bold();
std::string_view font_noto_sans_mono();
} // namespace zu::embedded

namespace zu::desktop {

const std::vector<EmbeddedFont>& embedded_fonts() {
  using F = FontStyle;
  static const std::vector<EmbeddedFont> fonts{
      {"Liberation Sans Regular", "LiberationSans-Regular.ttf", "Liberation Sans", F::Normal, 400,
       embedded::font_liberation_sans_regular()},
      {"Liberation Sans Bold", "LiberationSans-Bold.ttf", "Liberation Sans", F::Normal, 700,
       embedded::font_liberation_sans_bold()},
      {"DejaVu Sans Book", "DejaVuSans.ttf", "DejaVu Sans", F::Normal, 400, embedded::font_dejavu_sans()},
      {"DejaVu Sans Bold", "DejaVuSans-Bold.ttf", "DejaVu Sans", F::Normal, 700, embedded::font_dejavu_sans_bold()},
      {"DejaVu Sans Mono Book", "DejaVuSansMono.ttf", "DejaVu Sans Mono", F::Normal, 400,
       embedded::font_dejavu_sans_mono()},
      {"DejaVu Serif Book", "DejaVuSerif.ttf", "DejaVu Serif", F::Normal, 400, embedded::font_dejavu_serif()},
      {"DejaVu Serif Italic", "DejaVuSerif-Italic.ttf", "DejaVu Serif", F::Italic, 400,
       embedded::font_dejavu_serif_italic()},
      {"DejaVu Serif Bold", "DejaVuSerif-Bold.ttf", "DejaVu Serif", F::Normal, 700, embedded::font_dejavu_serif_bold()},
      {"Noto Sans Mono Regular", "NotoSansMono-Regular.ttf", "Noto Sans Mono", F::Normal, 400,
       embedded::font_noto_sans_mono()},
  };
  return fonts;
}

// Compares the full name exactly, not the family or file: "DejaVu Sans Book" is found, while
// "DejaVu Sans", a family shared by two entries, ends in the panic. The result refers into the
// static table, so callers may keep it.
const EmbeddedFont& embedded_font(std::string_view name) {
  for (const EmbeddedFont& f : embedded_fonts())
    if (f.name == name) return f;
  panic("an embedded font is named " + std::string(name));
}

namespace {

// A font set built from embedded faces: an empty database, each face from its
// own copy of the bytes, the generic families, the default family.
FontSet build_set(std::initializer_list<std::string_view> faces, std::string_view sans_serif,
                  std::optional<std::string_view> serif, std::optional<std::string_view> monospace,
                  std::string_view default_family) {
  FontSet set;
  // Faces are appended in the order given, which becomes the set's load order.
  for (std::string_view name : faces) {
    const EmbeddedFont& f = embedded_font(name);
    // The table holds only views, so names and bytes are copied here and the set owns all its
    // data.
    set.faces.push_back(FontFace{std::string(f.family), f.style, f.weight, std::string(f.file),
                                 std::vector<unsigned char>(f.bytes.begin(), f.bytes.end())});
  }
  set.sans_serif = sans_serif;
  // A missing value leaves the FontSet default in place, so the card set's serif stays "Times New
  // Roman" and its monospace "Courier New".
  if (serif) set.serif = *serif;
  if (monospace) set.monospace = *monospace;
  set.default_family = default_family;
  return set;
}

} // namespace

std::string fontconfig_aliases(const FontSet& set) {
  std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
  // Pairs each generic name with a pointer to the set's own string, which avoids copies and is
  // sound because the set outlives this call. For the figure set, "monospace" yields an alias
  // preferring "DejaVu Sans Mono".
  const std::pair<std::string_view, const std::string*> generic[] = {
      {"serif", &set.serif},     {"sans-serif", &set.sans_serif}, {"cursive", &set.cursive},
      {"fantasy", &set.fantasy}, {"monospace", &set.monospace},   {"zu-default", &set.default_family}};
  // Binding "same" keeps the alias as strong as the name it replaces, so a
  // list like "system-ui, sans-serif" falls through to the set's family.
  for (const auto& [name, family] : generic)
    xml += "  <alias binding=\"same\"><family>" + std::string(name) + "</family><prefer><family>" + *family +
           "</family></prefer></alias>\n";
  xml += "</fontconfig>\n";
  return xml;
}

const FontSet& load_figure_fonts() {
  // A function-local static: the first caller builds, the others wait.
  static const FontSet set = build_set({"DejaVu Sans Book", "DejaVu Sans Bold", "DejaVu Sans Mono Book"},
                                       "DejaVu Sans", "DejaVu Sans", "DejaVu Sans Mono", "DejaVu Sans");
  return set;
}

const FontSet& load_card_fonts() {
  static const FontSet set = build_set(
      {"Liberation Sans Regular", "Liberation Sans Bold", "DejaVu Sans Book", "DejaVu Sans Bold"}, "Liberation Sans",
      std::nullopt, std::nullopt, "Liberation Sans");
  return set;
}

} // namespace zu::desktop
