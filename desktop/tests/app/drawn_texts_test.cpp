//===- drawn_texts_test.cpp - Every text the program draws is drawn, none as the replacement character -===//
//
// Every character of the texts the window shows from the model (the model
// data, the model card with its formulas' runs and explanations, the About
// window) has a glyph of its own in the fonts the window draws it in and is
// no combining mark, which the window would set beside its letter; every
// character of a figure (its SVG's texts with the fonts figures are drawn
// in, its caption and title with the window's) too, over the worked example
// of every capability; and the Gumbel explanation writes the mean as the
// fonts draw it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/panels.h"
#include "compute/capability_form.h"
#include "compute/compute_bridge.h"
#include "data/model_card.h"
#include "support/drawn_glyphs.h"
#include "support/svg_texts.h"
#include "window/renderer.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/civil/model_data.h"
#include "zu/figures/figure_request.h"

namespace zu::desktop {
namespace {

using testing::code_point;
using testing::svg_texts;
using testing::FigureGlyphs;
using testing::WindowGlyphs;

// Every string of a JSON document, keys aside.
void strings_of(const JsonValue& v, std::set<std::string>& out) {
  if (v.is_string()) out.insert(v.as_string());
  if (v.is_array())
    for (const JsonValue& item : v.items()) strings_of(item, out);
  if (v.is_object())
    for (const JsonMember& m : v.members()) strings_of(m.value, out);
}

std::string listed(const std::vector<char32_t>& cs) {
  std::string out;
  for (const char32_t c : cs) out += (out.empty() ? "" : ", ") + code_point(c);
  return out;
}

TEST(DrawnTexts, EveryModelTextTheWindowShows) {
  const WindowGlyphs window;
  std::set<std::string> texts;
  strings_of(json_parse(civil::civil_model_json()).value(), texts);
  strings_of(json_parse(built_in_models().front().card_text).value(), texts);
  const AboutTexts& about = about_texts();
  for (const std::string_view t : {about.offline, about.keyboard_label, about.keyboard, about.computer_label,
                                   about.fonts, about.close})
    texts.insert(std::string(t));
  texts.insert(app_title());
  texts.insert(about_count_line(load_model_index()));
  EXPECT_GT(texts.size(), 3000u);
  for (const std::string& t : texts)
    if (const std::vector<char32_t> missing = window.undrawn(t); !missing.empty())
      ADD_FAILURE() << listed(missing) << " in \"" << t << "\"";
}

// Every capability's worked example: its card's values, its explanation,
// its figures' captions and titles as the window draws them, its figures'
// SVG texts as the figure fonts draw them.
TEST(DrawnTexts, EveryWorkedExampleAndItsFigures) {
  const WindowGlyphs window;
  const FigureGlyphs figure;
  ASSERT_TRUE(figure.loaded());
  const ModelEntry& entry = built_in_models().front();
  std::size_t pages = 0, figures = 0, texts = 0;
  for (const Capability& cap : civil::civil_model().procedures) {
    const std::optional<CapabilityForm> form = capability_info(cap.key);
    ASSERT_TRUE(form) << cap.key;
    const ComputeResult r = compute_request(entry, *form);
    if (!r.solved) continue;
    ++pages;
    std::vector<std::string> shown = {r.equation};
    if (r.explanation) shown.push_back(*r.explanation);
    for (const ComputeValue& v : r.values) shown.insert(shown.end(), {v.text, v.unit, v.meaning});
    for (const std::string& t : shown)
      if (const std::vector<char32_t> missing = window.undrawn(t); !missing.empty())
        ADD_FAILURE() << cap.key << ": " << listed(missing) << " in \"" << t << "\"";
    // Without the figures' time window, so that every figure is drawn.
    JsonValue request = json_parse(r.request).value();
    request.set("clock", JsonValue::boolean(false));
    const JsonRead list = json_parse(figures::figure_request(civil::civil_model(), json_write(request)));
    ASSERT_TRUE(list.ok() && list.value().is_array()) << cap.key;
    for (const JsonValue& f : list.value().items()) {
      ++figures;
      for (const char* member : {"caption", "title"})
        if (const std::vector<char32_t> missing = window.undrawn(f.string_member(member)); !missing.empty())
          ADD_FAILURE() << f.string_member("slug") << " " << member << ": " << listed(missing);
      for (const std::string& t : svg_texts(f.string_member("svg"))) {
        ++texts;
        if (const std::vector<char32_t> missing = figure.undrawn(t); !missing.empty())
          ADD_FAILURE() << f.string_member("slug") << ": " << listed(missing) << " in \"" << t << "\"";
      }
    }
  }
  EXPECT_GE(pages, 80u);
  EXPECT_GE(figures, 200u);
  EXPECT_GE(texts, 4000u);
}

// The Gumbel explanation writes the mean of the annual maxima in letters the
// fonts draw, where a combining bar over Q came out as the replacement
// character.
TEST(DrawnTexts, TheGumbelExplanation) {
  const ComputeResult r = compute_request(built_in_models().front(), *capability_info("gumbel_design_flood"));
  ASSERT_TRUE(r.solved && r.explanation) << r.message;
  EXPECT_NE(r.explanation->find("the design flood Q_T = Q_mean + K_T s is "), std::string::npos) << *r.explanation;
  EXPECT_TRUE(WindowGlyphs().undrawn(*r.explanation).empty()) << *r.explanation;
  // The combining bar itself the window would not draw over its letter.
  EXPECT_EQ(WindowGlyphs().undrawn("Q\u0304"), std::vector<char32_t>{0x0304});
}

} // namespace
} // namespace zu::desktop
