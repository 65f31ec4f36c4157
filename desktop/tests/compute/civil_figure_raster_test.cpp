//===- civil_figure_raster_test.cpp - Tests that every civil figure rasterizes to something --===//
//
// The figures the civil model draws for its documented answers become
// pictures through the rasteriser: the SVG reads, and the image has at least
// one pixel unlike the first (a figure that reads but draws nothing is as
// broken for the window as one that does not read).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "compute/rasterize.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve_json.h"
#include "zu/figures/figure_request.h"

namespace zu::desktop {
namespace {

struct Figure {
  std::string label;  // key, question number and slug
  std::string svg;
};

const JsonValue* solved_key(const JsonValue& form) {
  const JsonValue* key = form.find("key");
  const JsonValue* outcome = form.find("outcome");
  if (!key || !key->is_string() || !outcome || !outcome->is_string() || outcome->as_string() != "SOLVED" ||
      !form.find("inputs"))
    return nullptr;
  return key;
}

// The first and the last solved documented question of every key (a fixed
// sample that covers every key and keeps the sanitizer run short), each
// solved on this thread and then asked for its figures, as the compute
// worker does.
std::vector<Figure> civil_figures(std::set<std::string>& keys_solved) {
  std::vector<Figure> out;
  const Model& model = civil::civil_model();
  std::map<std::string, int> total;
  for (const JsonValue& form : model.forms)
    if (const JsonValue* key = solved_key(form)) ++total[key->as_string()];
  std::map<std::string, int> seen;
  for (const JsonValue& form : model.forms) {
    const JsonValue* key = solved_key(form);
    if (!key) continue;
    const JsonValue* inputs = form.find("inputs");
    const int number = ++seen[key->as_string()];
    if (number != 1 && number != total[key->as_string()]) continue;
    JsonValue request = JsonValue::object();
    request.set("key", *key);
    request.set("inputs", *inputs);
    request.set("target", JsonValue::null());
    const std::string text = json_write(request);
    (void)solve_json(model, text);
    // The same answer, without the clock: a busy machine must not change
    // which figures are drawn.
    request.set("clock", JsonValue::boolean(false));
    const JsonRead list = json_parse(figures::figure_request(model, json_write(request)));
    if (!list.ok() || !list.value().is_array()) continue;
    keys_solved.insert(key->as_string());
    for (const JsonValue& f : list.value().items()) {
      const JsonValue* svg = f.find("svg");
      const JsonValue* slug = f.find("slug");
      if (!svg || !svg->is_string()) continue;
      out.push_back({key->as_string() + "#" + std::to_string(number) + "/" +
                         (slug && slug->is_string() ? slug->as_string() : std::string("?")),
                     svg->as_string()});
    }
  }
  return out;
}

bool blank(const RasterImage& image) {
  const std::vector<std::uint8_t>& p = image.pixels;
  for (std::size_t i = 4; i + 3 < p.size(); i += 4)
    if (p[i] != p[0] || p[i + 1] != p[1] || p[i + 2] != p[2] || p[i + 3] != p[3]) return false;
  return true;
}

TEST(CivilFigureRasters, EveryFigureDrawsSomething) {
  std::set<std::string> keys;
  const std::vector<Figure> figures = civil_figures(keys);
  ASSERT_FALSE(figures.empty());
  std::set<std::string> keys_with_figures;
  for (const Figure& f : figures) {
    const std::optional<RasterImage> image = rasterize_figure(f.svg, false, 1.0f);
    ASSERT_TRUE(image.has_value()) << f.label;
    EXPECT_EQ(image->pixels.size(), std::size_t{4} * image->width * image->height) << f.label;
    EXPECT_FALSE(blank(*image)) << f.label;
    keys_with_figures.insert(f.label.substr(0, f.label.find('#')));
  }
  // Every key with a solved documented answer is drawn at least once.
  EXPECT_EQ(keys_with_figures, keys);
}

} // namespace
} // namespace zu::desktop
