//===- page_walk.h - One capability page held to what no real case breaks --===//
//
// The walks compute a page as the window computes it (the form's texts, the
// card, the explanation) and draw its figures as the window draws them, and
// hold each page to what no real channel, footing, layer or card breaks:
//   - no SOLVED flow beyond the 100 m/s the Froude-number page refuses, its
//     velocities worked out here from the inputs and outputs, and no
//     allowable pressure above the ultimate one;
//   - no layer, compaction test or load the site physics (site_physics.h)
//     finds beyond what a site has shown as SOLVED, and none it finds real
//     refused for a value "where no real value lies";
//   - no two values of one card side by side that differ written as one
//     text, and no sum shown as a value smaller than its terms' rounding;
//   - every number a figure states of a dimensioned input or output
//     followed by a unit;
//   - the figures' texts as typed only where a typed value is itself
//     written (the inputs' echo, "name = value" of that input): no unit's
//     exponent written "^3.0", no number of another kind in a typed form
//     ("5.0" beside ticks "4, 3"), the ticks of every axis in one form, no
//     "-0", and no traverse closing "1:0";
//   - no character the window or the figure fonts do not draw.
//
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "compute/capability_form.h"
#include "compute/compute_bridge.h"
#include "support/drawn_glyphs.h"
#include "zu/base/json.h"
#include "zu/engine/model.h"

namespace zu::desktop::testing {

struct WalkRequest {
  std::string key;
  JsonValue inputs;  // SI values, as the documented questions state them
  bool real = false;  // a site the documentation gives: never refused for its bounds
};

// A value (a number or a list of numbers) times `by`; nothing for another value.
std::optional<JsonValue> scaled(const JsonValue& v, double by);

// The page's form with the request's values typed in: a number in SI with
// its unit box set to the SI unit, a list's items joined by ", ".
std::optional<CapabilityForm> typed_form(const WalkRequest& r);

struct WalkCounts {
  std::size_t requests = 0, solved = 0, refused = 0, beyond = 0, flows = 0, pressures = 0, card_values = 0, sums = 0,
              figures = 0, texts = 0, stated = 0, characters = 0;
  // Sites judged by their physics, refusals of a site that can be (each a
  // fault), typed texts and ticks judged.
  std::size_t sites = 0, false_refusals = 0, typed_numbers = 0, axes = 0;
};

class PageWalk {
 public:
  void page(const WalkRequest& w);

  WalkCounts counts;
  std::vector<std::string> faults;

 private:
  void physics(const std::string& where, const std::string& key, const std::map<std::string, std::vector<double>>& n);
  void site(const std::string& where, const WalkRequest& w, const ComputeResult& r);
  void card(const std::string& where, const ComputeResult& r, const std::map<std::string, double>& roundings);
  void rounding(const std::string& where, const std::map<std::string, std::vector<double>>& n, const ComputeResult& r,
                const std::map<std::string, double>& roundings);
  void figures(const std::string& where, const ComputeResult& r, const Capability& cap);
  void stated_units(const std::string& where, const std::string& text, const std::set<std::string>& dimensioned);
  void tiny_numbers(const std::string& slug, const std::string& text, const std::string& where);
  void typed_forms(const std::string& slug, const std::string& text, const Capability& cap);
  void ticks(const std::string& slug, const std::string& svg);
  void drawn(const std::string& where, const std::string& text);
  void fault(const std::string& where, const std::string& what);

  WindowGlyphs window_glyphs_;
  FigureGlyphs figure_glyphs_;
  std::map<std::string, double> smallest_;  // a page's largest rounding of a sum's terms
  std::map<std::string, std::vector<double>> own_values_;  // a page's outputs no sum forms
};

// The line the walks print: their counts.
std::string walk_summary(const WalkCounts& c, std::size_t of, std::size_t faults);

} // namespace zu::desktop::testing
