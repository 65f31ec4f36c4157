//===- svg_document_test.cpp - Tests of the figure SVG document and its style sheet --===//

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "figures/svg_check.h"
#include "zu/figures/svg.h"

namespace zu::figures {
namespace {

using testing::parse_svg;

TEST(FigureSvg, StyleSheetIsByteExact) {
  const std::string_view sheet = figure_style_sheet();
  EXPECT_EQ(sheet.size(), 1741u);
  EXPECT_TRUE(sheet.starts_with(".zup-g{stroke:#8a879455;stroke-width:1}.zup-f{fill:none;stroke:#8a8794}"));
  EXPECT_NE(sheet.find(".zup-ht{fill:#4a4754;font-family:ui-monospace,Menlo,Consolas,monospace}"),
            std::string_view::npos);
  // The texts' colours and the text backing on the dark panel, under the
  // root's theme attribute.
  EXPECT_NE(sheet.find(".zup[data-theme-ink=\"#a19eac\"] .zup-mt,.zup[data-theme-ink=\"#a19eac\"] "
                       ".zup-vt{fill:#5ad8a6}"),
            std::string_view::npos);
  // The leader that joins a moved label to what it names: a thin line.
  EXPECT_NE(sheet.find(".zup-ld{fill:none;stroke:#8a8794;stroke-width:1}"), std::string_view::npos);
  EXPECT_TRUE(sheet.ends_with(".zup[data-theme-ink=\"#a19eac\"] .zup-lb{fill:#1c1c26d9}"));
  EXPECT_NE(sheet.find(".zup-c2,.zup-c3,.zup-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;"
                       "stroke-linecap:round}.zup-c2{stroke:#18a874}"),
            std::string_view::npos);
  // Blanks only as the descendant combinators of the theme rules.
  std::string plain(sheet);
  for (std::size_t at = plain.find("\"] "); at != std::string::npos; at = plain.find("\"] ", at)) plain.erase(at + 2, 1);
  EXPECT_EQ(plain.find(' '), std::string::npos);
  EXPECT_EQ(sheet.find('\n'), std::string_view::npos);
}

// The fill of a class rule of the sheet, after the window's dark-theme
// rewrite of the neutral greys when dark is set.
std::string sheet_colour(std::string_view cls, std::string_view property, bool dark) {
  std::string sheet(figure_style_sheet());
  if (dark)
    for (const auto& [from, to] : {std::pair{"#85828f", "#b4b1bf"}, {"#7f7c8a", "#b9b6c4"}, {"#8a8794", "#a19eac"}})
      for (std::size_t at = sheet.find(from); at != std::string::npos; at = sheet.find(from, at + 7))
        sheet.replace(at, 7, to);
  // The last rule naming the class that sets the property (".zup-c4" is
  // also in the shared rule of curves 2 to 4, which sets no colour).
  const std::string rule = "." + std::string(cls) + "{";
  const std::string key = std::string(property) + ":";
  std::string found;
  for (std::size_t at = sheet.find(rule); at != std::string::npos; at = sheet.find(rule, at + 1)) {
    const std::string decls = sheet.substr(at + rule.size(), sheet.find('}', at) - at - rule.size());
    const std::size_t p = decls.find(key);
    if (p != std::string::npos && (p == 0 || decls[p - 1] == ';')) found = decls.substr(p + key.size(), 7);
  }
  return found;
}

double channel(const std::string& hex, int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16); }

double luminance(const std::string& hex) {
  double l = 0;
  const double weight[] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; ++i) {
    const double v = channel(hex, i) / 255;
    l += weight[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
  }
  return l;
}

double contrast(const std::string& a, const std::string& b) {
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The marked point must not pass for a point of a series: its fill is far
// from every curve, dot and bar colour in both themes, and its fill or rim
// stands 3:1 against each panel (the window's figure panels: #f7f5f1 light,
// #1c1c26 dark).
TEST(FigureSvg, MarkerColourIsNoSeriesColour) {
  for (const bool dark : {false, true}) {
    const std::string fill = sheet_colour("zup-m", "fill", dark);
    const std::string rim = sheet_colour("zup-m", "stroke", dark);
    ASSERT_EQ(fill.size(), 7u);
    ASSERT_EQ(rim.size(), 7u);
    const std::pair<const char*, const char*> series[] = {
        {"zup-c", "stroke"}, {"zup-c2", "stroke"}, {"zup-c3", "stroke"}, {"zup-c4", "stroke"},
        {"zup-d", "fill"},   {"zup-d2", "fill"},   {"zup-d3", "fill"},   {"zup-d4", "fill"},
        {"zup-b", "fill"},   {"zup-b2", "fill"},   {"zup-b3", "fill"},   {"zup-b4", "fill"}};
    for (const auto& [cls, property] : series) {
      const std::string c = sheet_colour(cls, property, dark);
      ASSERT_EQ(c.size(), 7u) << cls;
      double d2 = 0;
      for (int i = 0; i < 3; ++i) d2 += (channel(fill, i) - channel(c, i)) * (channel(fill, i) - channel(c, i));
      EXPECT_GT(std::sqrt(d2), 100) << cls << (dark ? " dark" : " light");
    }
    const std::string panel = dark ? "#1c1c26" : "#f7f5f1";
    EXPECT_GE(std::max(contrast(fill, panel), contrast(rim, panel)), 3.0) << (dark ? "dark" : "light");
  }
}

TEST(FigureSvg, DocumentShell) {
  const std::string doc = svg_document("zur-a-1", 340, "T", "D", "<g/>");
  EXPECT_TRUE(doc.starts_with(
      "<svg class=\"zup\" viewBox=\"0 0 520 340\" role=\"img\" aria-labelledby=\"zur-a-1-t\" "
      "aria-describedby=\"zur-a-1-d\" data-theme-ink=\"#8a8794\" xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, "
      "sans-serif\" font-size=\"12\" width=\"520\" height=\"340\"><style>.zup-g{"));
  EXPECT_TRUE(doc.ends_with("</style><title id=\"zur-a-1-t\">T</title><desc id=\"zur-a-1-d\">D</desc><g/></svg>"));
  const auto facts = parse_svg(doc);
  ASSERT_TRUE(facts.well_formed);
  EXPECT_EQ(facts.root, "svg");
  EXPECT_EQ(facts.ids, (std::set<std::string>{"zur-a-1-t", "zur-a-1-d"}));
}

TEST(FigureSvg, HeightIsRoundedHalfAwayFromZero) {
  struct Case {
    double height;
    const char* text;
  } cases[] = {{340, "340"}, {412.5, "413"}, {412.49, "412"}, {99.5, "100"}, {600.2, "600"}};
  for (const Case& c : cases) {
    const std::string doc = svg_document("zum-k-x", c.height, "", "", "");
    const std::string h = c.text;
    EXPECT_NE(doc.find("viewBox=\"0 0 520 " + h + "\""), std::string::npos) << c.height;
    EXPECT_NE(doc.find("height=\"" + h + "\">"), std::string::npos) << c.height;
    EXPECT_TRUE(parse_svg(doc).well_formed);
  }
}

TEST(FigureSvg, EmptyTitleAndDescKeepTheirIds) {
  const std::string doc = svg_document("zum-q-s", 200, "", "", "");
  EXPECT_NE(doc.find("<title id=\"zum-q-s-t\"></title><desc id=\"zum-q-s-d\"></desc></svg>"), std::string::npos);
}

TEST(FigureSvg, ClipIdBecomesTheFigureClipId) {
  const std::string body =
      "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath>"
      "<path class=\"zup-c\" clip-path=\"url(#CLIPID)\" d=\"M96.0,44.0 L504.0,278.0\"/>"
      "<path class=\"zup-c2\" clip-path=\"url(#CLIPID)\" d=\"M96.0,278.0 L504.0,44.0\"/>";
  const std::string doc = svg_document("zur-pipe-flow-2", 340, "", "", body);
  EXPECT_EQ(doc.find("CLIPID"), std::string::npos);
  std::size_t n = 0;
  for (std::size_t p = 0; (p = doc.find("zur-pipe-flow-2-k", p)) != std::string::npos; ++p) ++n;
  EXPECT_EQ(n, 3u);
  const auto facts = parse_svg(doc);
  ASSERT_TRUE(facts.well_formed);
  EXPECT_TRUE(facts.unknown_classes.empty());
  EXPECT_TRUE(facts.ids.count("zur-pipe-flow-2-k"));
  // A body without the placeholder passes unchanged.
  EXPECT_NE(svg_document("i", 340, "", "", "<g>CLIP</g>").find("<g>CLIP</g></svg>"), std::string::npos);
}

TEST(FigureSvg, EscapeTable) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a & b", "a &amp; b"},
      {"<tag>", "&lt;tag&gt;"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"&lt;", "&amp;lt;"},
      {"it's", "it's"},
      {"tab\there\nline\rend", "tab\there\nline\rend"},
      {"bell\x07 nul-free\x1f esc\x1b", "bell nul-free esc"},
      {"\xce\xa9 \xc2\xb5", "\xce\xa9 \xc2\xb5"},
  };
  for (const Case& c : cases) EXPECT_EQ(xml_escape(c.in), c.out) << c.in;
  EXPECT_EQ(xml_escape(std::string("a\0b", 3)), "ab");
}

TEST(FigureSvg, HostileTitleAndCaptionStayWellFormed) {
  const std::string title = std::string("Q < 3 & \"x\" \x01\x02") + "\x0b <![CDATA[ ]]> </svg>";
  const std::string doc = svg_document("zum-a-b", 300, title, "caption with \x1b[0m & <b>", "");
  const auto facts = parse_svg(doc);
  ASSERT_TRUE(facts.well_formed);
  EXPECT_EQ(facts.elements.count("b"), 0u);
  EXPECT_EQ(facts.elements.count("svg"), 1u);
}

TEST(FigureSvg, TruncateText) {
  struct Case {
    const char* in;
    std::size_t n;
    const char* out;
  } cases[] = {
      {"abcdefghij", 8, "abcde..."},
      {"ab cdefg", 6, "ab..."},
      {"abcdef", 6, "abcdef"},
      {"", 4, ""},
      {"\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9", 4, "\xce\xa9..."},
      {"\xce\xa9\xce\xa9\xce\xa9\xce\xa9", 4, "\xce\xa9\xce\xa9\xce\xa9\xce\xa9"},
      // Whole words only: never inside a word, a number or a bracket group,
      // never ending on a word that leads on to the cut.
      {"in n years", 8, "in n..."},
      {"C0 = 0.1234", 8, "C0 ..."},  // the mark apart from a closing digit
      {"[10, 10.95, 21.83]", 16, "[10, 10.95, ..."},
      {"risk of exceedance (fraction, or %)", 30, "risk of exceedance..."},
      {"flow in each pipe", 13, "flow..."},
  };
  for (const Case& c : cases) EXPECT_EQ(truncate_text(c.in, c.n), c.out) << c.in;
  EXPECT_EQ(truncate_text(std::string(80, 'x'), 62), std::string(59, 'x') + "...");
}

TEST(FigureSvg, ModelFigureSlugAndId) {
  EXPECT_EQ(model_figure_slug("manning_flow", "section"), "manning-flow-section");
  EXPECT_EQ(model_figure_id("manning_flow", "section"), "zum-manning-flow-section");
  EXPECT_EQ(hyphenated_key("a__b_"), "a--b-");
}

} // namespace
} // namespace zu::figures
