//===- text_metrics_test.cpp - Tests of figure text widths, fitting and wrapping --===//

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "zu/figures/text_metrics.h"

namespace zu::figures {
namespace {

struct LaidOut {
  TextFace face;
  double size;
  const char* text;
  double width;  // px, as Pango lays it out with the DejaVu fonts
};

// The widths Pango gives the same texts (data/measure_text_widths.c): the
// table's advances leave kerning out, which narrows a DejaVu text (by 1.2 px
// in 248 here) and never widens it by more than rounding, so a measured width
// is never short and at most a little long.
TEST(TextMetrics, WidthsAgreeWithThoseThePainterLaysOut) {
  static constexpr LaidOut kCases[] = {
#include "figures/data/text_widths_expected.inc"
  };
  for (const LaidOut& c : kCases) {
    const double w = measured_width(c.text, TextStyle{c.face, c.size});
    EXPECT_GE(w, c.width - 0.05) << c.text;
    EXPECT_LE(w, c.width * 1.01 + 0.5) << c.text;
  }
}

TEST(TextMetrics, ClassesTakeTheStyleSheetFonts) {
  struct Row {
    const char* cls;
    TextFace face;
    double size;
  };
  for (const Row& r : {Row{"zup-t", TextFace::Mono, 14}, Row{"zup-l", TextFace::SansBold, 15},
                       Row{"zup-mt", TextFace::MonoBold, 15}, Row{"zup-bt", TextFace::SansBold, 13},
                       Row{"zup-lt", TextFace::Sans, 13}, Row{"zup-vt", TextFace::Mono, 13},
                       Row{"zup-ht", TextFace::Mono, 12}, Row{"zup-k", TextFace::Sans, 12}}) {
    const TextStyle s = text_style_of_class(r.cls);
    EXPECT_EQ(s.face, r.face) << r.cls;
    EXPECT_EQ(s.size, r.size) << r.cls;
  }
  // A character outside the table counts at least as wide as the face's em.
  EXPECT_GE(measured_width("\u4e2d", TextStyle{TextFace::Sans, 10}), 10);
  EXPECT_EQ(measured_width("", "zup-l"), 0);
}

// A cut title keeps its bracketed unit whole after the "…"; a text with no
// unit, or whose unit leaves no room for its start, is cut as fit_to_width
// cuts it. Mono 14 px: every character one cell.
TEST(TextMetrics, FitKeepingUnitKeepsTheUnit) {
  const TextStyle mono{TextFace::Mono, 14};
  const double cell = 1233.0 / 2048 * 14;
  EXPECT_EQ(fit_keeping_unit("Flow in each pipe (m)", mono, 21 * cell), "Flow in each pipe (m)");
  // Room for 12 cells: " (m)" takes 4, and of "Flow in" the word that
  // leads on to the cut goes.
  EXPECT_EQ(fit_keeping_unit("Flow in each pipe (m)", mono, 12 * cell + 0.01), "Flow\u2026 (m)");
  EXPECT_EQ(fit_keeping_unit("Flow in each pipe", mono, 12 * cell + 0.01), "Flow\u2026");
  EXPECT_EQ(fit_keeping_unit("Flow rate of each pipe (m)", mono, 14 * cell + 0.01), "Flow rate\u2026 (m)");
  // Only "…" would be left before the unit: cut plainly instead (the blank
  // before "…" dropped).
  EXPECT_EQ(fit_keeping_unit("Flowing (m^3/s)", mono, 9 * cell + 0.01), "Flowing\u2026");
}

// Two lines only when one does not fit, broken at the blank that leaves the
// longer line shortest; none when a word alone is too long.
TEST(TextMetrics, WrapInTwoBalancesTheLines) {
  const TextStyle mono{TextFace::Mono, 14};
  const double cell = 1233.0 / 2048 * 14;
  EXPECT_EQ(wrap_in_two("aa bb cc", mono, 8 * cell), (std::vector<std::string>{"aa bb cc"}));
  // Both breaks leave five cells on the longer line: the earlier one.
  EXPECT_EQ(wrap_in_two("aa bb cc", mono, 6 * cell), (std::vector<std::string>{"aa", "bb cc"}));
  EXPECT_EQ(wrap_in_two("aaaa b cc dddd", mono, 9 * cell), (std::vector<std::string>{"aaaa b", "cc dddd"}));
  EXPECT_TRUE(wrap_in_two("aaaaaaaa b", mono, 5 * cell).empty());
}

// Every k-th label from the first, for the least k at which each keeps the
// gap from the next one drawn.
TEST(TextMetrics, LabelStrideThinsCrowdedRows) {
  using Row = std::vector<std::pair<double, double>>;
  EXPECT_EQ(label_stride(Row{{100, 40}, {150, 40}, {200, 40}}, 8), 1u);  // 10 px apart
  EXPECT_EQ(label_stride(Row{{100, 40}, {145, 40}, {190, 40}, {235, 40}}, 8), 2u);  // 5 px, then 50
  EXPECT_EQ(label_stride(Row{{100, 60}, {130, 60}, {160, 60}, {190, 60}}, 8), 3u);
  EXPECT_EQ(label_stride(Row{{100, 60}, {110, 60}}, 8), 2u);  // only the first
  EXPECT_EQ(label_stride(Row{}, 8), 1u);
}

TEST(TextMetrics, FitToWidthCutsAtWholeWords) {
  const TextStyle mono{TextFace::Mono, 14};  // every character 1233/2048 of 14 px
  const double cell = 1233.0 / 2048 * 14;
  EXPECT_EQ(fit_to_width("abcdef", mono, 6 * cell), "abcdef");
  // Room for four cells: three characters and the ellipsis.
  EXPECT_EQ(fit_to_width("abcdef", mono, 4 * cell + 0.01), "abc\u2026");
  EXPECT_EQ(fit_to_width("ab  cdef", mono, 5 * cell + 0.01), "ab\u2026");  // no blank before "…"
  EXPECT_EQ(fit_to_width("x\u00b3yz", mono, 3 * cell + 0.01), "x\u00b3\u2026");
  EXPECT_EQ(fit_to_width("abc", mono, cell / 2), "");
  // A number, a unit or a bracket group is never cut: the mark after a
  // number or a comma stands apart from it.
  EXPECT_EQ(fit_to_width("uh = [-0.5028, 11.05, 25.3]", mono, 22 * cell + 0.01), "uh = [-0.5028, \u2026");
  EXPECT_EQ(fit_to_width("C0 = 0.1234 and C1", mono, 8 * cell + 0.01), "C0 \u2026");
  EXPECT_EQ(fit_to_width("Q = 2 m^3/s;  C0 = 0.1234", mono, 21 * cell + 0.01), "Q = 2 m^3/s; \u2026");
  EXPECT_EQ(fit_to_width("n = 2;  q = [0.5, 0.25, 0.125]", mono, 25 * cell + 0.01), "n = 2;  q = [0.5, 0.25, \u2026");
  EXPECT_EQ(fit_to_width("depth 12.5 m over", mono, 12 * cell + 0.01), "depth 12.5 \u2026");
  EXPECT_EQ(fit_to_width("risk (fraction, or % in a question)", mono, 20 * cell + 0.01), "risk\u2026");
  EXPECT_EQ(fit_to_width("flow (m^3/s per cm) of each", mono, 18 * cell + 0.01), "flow\u2026");
}

TEST(TextMetrics, SvgUnescape) {
  EXPECT_EQ(svg_unescape("a&lt;b &amp; &quot;c&quot; &#179;&#x2212;"), "a<b & \"c\" \u00b3\u2212");
  EXPECT_EQ(svg_unescape("&bogus; & &#;"), "&bogus; & &#;");
}

// The last pass over a figure: texts moved or cut to stay 4 px inside.
// Positions: "zup-vt" is mono 13 px, 1233/2048 of the size a character
// (7.826 px): 516 - 4 x 7.826 = 484.7; 4 + 7.826 = 11.8 for a centred pair,
// the same for the turned pair held below the top edge.
TEST(TextMetrics, FitTextsInside) {
  const double cell13 = 1233.0 / 2048 * 13;
  struct Row {
    std::string in;
    std::string out;
  };
  const Row rows[] = {
      // Inside already: unchanged.
      {R"(<text class="zup-vt" x="100.0" y="50.0">abc</text>)", R"(<text class="zup-vt" x="100.0" y="50.0">abc</text>)"},
      // Past the right edge: moved left so that it ends at 516.
      {R"(<text class="zup-vt" x="510.0" y="50.0">abcd</text>)",
       R"(<text class="zup-vt" x="484.7" y="50.0">abcd</text>)"},
      // Centred past the left edge.
      {R"(<text class="zup-vt" x="0.0" y="50.0" text-anchor="middle">ab</text>)",
       R"(<text class="zup-vt" x="11.8" y="50.0" text-anchor="middle">ab</text>)"},
      // Baseline above the top: brought down to 0.76 of the size plus 1.
      {R"(<text class="zup-vt" x="100.0" y="2.0">a</text>)", R"(<text class="zup-vt" x="100.0" y="10.9">a</text>)"},
      // A quarter turn: held along the height (340) instead.
      {R"~(<text class="zup-vt" transform="translate(16,4.0) rotate(-90)" text-anchor="middle">ab</text>)~",
       R"~(<text class="zup-vt" transform="translate(16,11.8) rotate(-90)" text-anchor="middle">ab</text>)~"},
      // Escaped content is measured as drawn and written back escaped.
      {R"(<text class="zup-vt" x="100.0" y="50.0">a&amp;b</text>)", R"(<text class="zup-vt" x="100.0" y="50.0">a&amp;b</text>)"},
  };
  for (const Row& r : rows) EXPECT_EQ(fit_texts_inside(r.in, 520, 340), r.out) << r.in;
  // Wider than the figure: cut to the room and set at the left edge.
  const std::string wide(100, 'w');
  const std::string cut = fit_texts_inside(R"(<text class="zup-vt" x="300" y="50" text-anchor="middle">)" + wide +
                                               "</text>",
                                           520, 340);
  EXPECT_NE(cut.find(R"(x="4.0")"), std::string::npos) << cut;
  EXPECT_NE(cut.find(R"(text-anchor="start")"), std::string::npos) << cut;
  const std::size_t gt = cut.find('>'), lt = cut.find("</text>");
  const std::string content = cut.substr(gt + 1, lt - gt - 1);
  EXPECT_TRUE(content.ends_with("\u2026")) << content;
  EXPECT_LE(measured_width(content, "zup-vt"), 512);
  EXPECT_GT(measured_width(content, "zup-vt"), 512 - 2 * cell13);
  // Other elements and texts holding markup pass untouched.
  const std::string other = R"(<rect x="600" y="0" width="10" height="10"/><text x="600">a<tspan>b</tspan></text>)";
  EXPECT_EQ(fit_texts_inside(other, 520, 340), other);
}

} // namespace
} // namespace zu::figures
