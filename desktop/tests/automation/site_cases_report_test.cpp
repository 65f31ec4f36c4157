//===- site_cases_report_test.cpp - The slips once solved and the texts once written two ways, as the window shows them -===//
//
// The pages an engineer's slips once solved (a void ratio below zero, a
// layer settling by more than its thickness, a compaction peak above the
// zero-air-voids density, a submerged unit weight below the water table)
// and the pages whose typed numbers once leaked into other texts, each
// typed into its form as the user typed it and read back from the card
// (the computed result), the state report and every figure. Refusals word
// for word from data/site_cases_expected.py (in ../compute).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "automation/state_report.h"
#include "compute/compute_bridge.h"
#include "support/svg_texts.h"
#include "support/window_frame_support.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/figures/figure_request.h"

namespace zu::desktop {
namespace {

struct Field {
  const char* symbol;
  const char* value;
  const char* unit;  // the unit box; empty for none
};

// What the window shows of one page.
struct Shown {
  ComputeResult result;
  JsonValue report;
  std::vector<JsonValue> figures;  // slug, kind, title, svg, caption
};

class SiteCases : public testing::FrameTest {
 protected:
  Shown show(const char* key, const std::vector<Field>& fields) {
    Shown s;
    make();
    open_capability(*app_, kCivilModelId, key, false);
    CapabilityPage* page = app_->page();
    EXPECT_NE(page, nullptr) << key;
    if (page == nullptr) return s;
    for (const Field& f : fields) {
      bool found = false;
      for (FormField& field : page->form.fields)
        if (field.symbol == f.symbol) {
          field.value = f.value;
          field.unit = f.unit;
          found = true;
        }
      EXPECT_TRUE(found) << key << "." << f.symbol;
    }
    page->edited = true;
    s.result = compute_request(built_in_models().front(), page->form);
    page->result = s.result;
    page->computing = false;
    // The figures as the window asks for them once an answer is in.
    if (s.result.solved) {
      JsonValue request = json_parse(s.result.request).value();
      request.set("clock", JsonValue::boolean(false));
      const JsonRead list = json_parse(figures::figure_request(civil::civil_model(), json_write(request)));
      EXPECT_TRUE(list.ok() && list.value().is_array()) << key;
      if (list.ok())
        for (const JsonValue& f : list.value().items()) {
          s.figures.push_back(f);
          PageFigure pf;
          pf.slug = f.string_member("slug");
          pf.title = f.string_member("title");
          pf.kind = f.string_member("kind");
          pf.caption = f.string_member("caption");
          pf.svg = f.string_member("svg");
          page->figures.push_back(std::move(pf));
        }
    }
    WindowContext w;
    w.content = Rect{0, 0, 1320.0f, 860.0f};
    s.report = state_report(*app_, w);
    return s;
  }
};

const JsonValue& member(const JsonValue& v, std::string_view key) {
  static const JsonValue null;
  const JsonValue* found = v.find(key);
  return found != nullptr ? *found : null;
}

// Every text a figure shows: its caption, title and the SVG's character data.
std::vector<std::string> figure_texts(const JsonValue& f) {
  std::vector<std::string> out = {f.string_member("caption"), f.string_member("title")};
  for (std::string& t : testing::svg_texts(f.string_member("svg"))) out.push_back(std::move(t));
  return out;
}

// The tick texts of the axis whose ticks include `tick`, in drawing order.
std::vector<std::string> axis_with(const JsonValue& f, const std::string& tick) {
  const std::string svg = f.string_member("svg");
  std::vector<std::pair<std::string, std::string>> ticks;  // axis, text
  const std::string open = "<text class=\"zup-t\"";
  for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
    const std::size_t close = svg.find('>', at), end = svg.find("</text>", at);
    const std::string tag = svg.substr(at, close - at);
    const bool y_axis = tag.find("text-anchor=\"end\"") != std::string::npos;
    const std::size_t place = tag.find(y_axis ? " x=\"" : " y=\"");
    ticks.push_back({tag.substr(place, tag.find('"', place + 4) - place), svg.substr(close + 1, end - close - 1)});
  }
  for (const auto& [axis, text] : ticks)
    if (text == tick) {
      std::vector<std::string> out;
      for (const auto& [other, t] : ticks)
        if (other == axis) out.push_back(t);
      return out;
    }
  return {};
}

// The slips refused in the bounds' words, on the card and in the state
// report, with no figure drawn of a result no site has.
TEST_F(SiteCases, SlipsRefusedByTheirSites) {
  const struct {
    const char* name;
    const char* key;
    std::vector<Field> fields;
    const char* message;
  } cases[] = {
      {"an over-consolidated clay under 1500 kPa", "consolidation_settlement_oc",
       {{"Cc", "0.9", ""}, {"Cs", "0.08", ""}, {"e0", "0.8", ""}, {"H", "4", "m"}, {"s0", "50", "kPa"}, {"ds", "1500", "kPa"}, {"sp", "80", "kPa"}},
       "Primary consolidation settlement of an overconsolidated clay: de (change in void ratio) comes out at 1.17485, a final void ratio of -0.374847, at or below 0, where no real value lies (a soil keeps some voids: no load closes them all); it follows from Cc, Cs, e0, H, s0, ds and sp: check them."},
      // With H = 7 m its figure once plotted more than 4.5 m: the same void ratio, no figure.
      {"the same clay 7 m thick", "consolidation_settlement_oc",
       {{"Cc", "0.9", ""}, {"Cs", "0.08", ""}, {"e0", "0.8", ""}, {"H", "7", "m"}, {"s0", "50", "kPa"}, {"ds", "1500", "kPa"}, {"sp", "80", "kPa"}},
       "Primary consolidation settlement of an overconsolidated clay: de (change in void ratio) comes out at 1.17485, a final void ratio of -0.374847, at or below 0, where no real value lies (a soil keeps some voids: no load closes them all); it follows from Cc, Cs, e0, H, s0, ds and sp: check them."},
      {"a normally consolidated clay under 1500 kPa", "consolidation_settlement_nc",
       {{"Cc", "0.9", ""}, {"e0", "0.8", ""}, {"H", "4", "m"}, {"s0", "50", "kPa"}, {"ds", "1500", "kPa"}},
       "Primary consolidation settlement of a normally consolidated clay: e_final (final void ratio) comes out at -0.542226, at or below 0, where no real value lies (a soil keeps some voids: no load closes them all); it follows from Cc, e0, H, s0 and ds: check them."},
      {"a thick layer under 100 MPa", "thick_clay_layer_settlement",
       {{"H", "10", "m"}, {"s_top", "40", "kPa"}, {"gsub", "8", "kN/m^3"}, {"ds", "100", "MPa"}, {"Cc", "0.45", ""}, {"e0", "1.2", ""}},
       "Consolidation settlement of a thick clay layer integrated over depth: S (settlement integrated over depth) comes out at 6.37548 m, a mean final void ratio of -0.202605, at or below 0, where no real value lies (a soil keeps some voids: no load closes them all); it follows from H, s_top, gsub, ds, Cc and e0: check them."},
      {"secondary compression from one second", "secondary_compression_settlement",
       {{"Ca", "0.2", ""}, {"H", "5", "m"}, {"ep", "0.5", ""}, {"t1", "1", "s"}, {"t2", "50", "yr"}},
       "Secondary compression (creep) settlement of a clay layer: Ss (secondary compression settlement) comes out at 6.13205 m, at or above H at 5 m, where no real value lies (a loaded layer neither rises nor settles by its whole thickness); it follows from Ca, H, ep, t1 and t2: check them."},
      {"dry densities in kN/m^3", "proctor_compaction_optimum",
       {{"w", "8, 10, 12, 14, 16", ""}, {"rho_d", "17.2, 18.0, 18.4, 18.2, 17.6", ""}, {"Gs", "2.68", ""}},
       "Optimum water content and maximum dry density from a compaction test: rho_dmax (maximum dry density) comes out at 18.376, above rho_zav at 2.01105, where no real value lies (no compacted soil is denser than with water filling all its voids); it follows from w, rho_d and Gs: check them."},
      {"a peak wetter than it can be", "proctor_compaction_optimum",
       {{"w", "18, 20, 22, 24, 26", ""}, {"rho_d", "1.72, 1.8, 1.84, 1.82, 1.76", ""}, {"Gs", "2.68", ""}},
       "Optimum water content and maximum dry density from a compaction test: rho_dmax (maximum dry density) comes out at 1.8376, above rho_zav at 1.67434, where no real value lies (no compacted soil is denser than with water filling all its voids); it follows from w, rho_d and Gs: check them."},
      {"a submerged weight below the water table", "effective_stress_at_depth",
       {{"H", "3, 5", ""}, {"gam", "17.5, 8", ""}, {"zw", "3", "m"}, {"z", "8", "m"}},
       "Total, pore-water and effective vertical stress at a depth: sigma_eff (effective vertical stress) comes out at 43450 Pa, the unit weight of a layer below the water table (item 2 of gam) of 8 kN/m^3, below 9.81 kN/m^3, where no real value lies (soil below the water table weighs more than water: give its saturated unit weight); it follows from gam, H and zw: check them."},
  };
  for (const auto& c : cases) {
    const Shown s = show(c.key, c.fields);
    EXPECT_FALSE(s.result.solved) << c.name;
    EXPECT_EQ(s.result.outcome, Outcome::InvalidInput) << c.name;
    EXPECT_EQ(s.result.message, c.message) << c.name;
    const JsonValue& answer = member(s.report, "answer");
    EXPECT_EQ(member(answer, "state").as_string(), "refused") << c.name;
    EXPECT_EQ(member(answer, "message").as_string(), c.message) << c.name;
    EXPECT_EQ(json_write(member(member(s.report, "figures"), "count")), "0") << c.name;
  }
}

// A sweep draws only what a site can have: the thick layer under 10 MPa
// settles 4.33639 m at Cc = 0.45, and its mean void ratio reaches 0 at Cc
// = 0.566035, so the sweep of Cc keeps 27 of its 41 samples, from 0.1125 to
// 0.5512, and none beyond.
TEST_F(SiteCases, SweepsLeaveOutWhatNoSiteHas) {
  const Shown s = show("thick_clay_layer_settlement", {{"H", "10", "m"}, {"s_top", "40", "kPa"}, {"gsub", "8", "kN/m^3"},
                                                      {"ds", "10", "MPa"}, {"Cc", "0.45", ""}, {"e0", "1.2", ""}});
  ASSERT_TRUE(s.result.solved) << s.result.message;
  bool swept = false;
  for (const JsonValue& f : s.figures)
    if (f.string_member("caption").starts_with("Settlement integrated over depth as Cc runs")) {
      swept = true;
      EXPECT_TRUE(f.string_member("caption").starts_with(
          "Settlement integrated over depth as Cc runs from 0.1125 to 0.5512, every other input as you entered it (27 "
          "solutions). Marked: your Cc = 0.45 gives S = 4.33639 m."))
          << f.string_member("caption");
    }
  EXPECT_TRUE(swept);
}

// A stress below a strip load 1000 m off it, 0.01 m deep, is zero within
// the rounding of its edge terms (1.3e-18 at 50 digits, -7.07e-17 in
// doubles): SOLVED as 0 on the card and in the report, not refused.
TEST_F(SiteCases, AStressFarOffAStripIsZero) {
  const Shown s =
      show("stress_below_strip_load", {{"q", "100", "kPa"}, {"B", "2", "m"}, {"z", "0.01", "m"}, {"x", "1000", "m"}});
  ASSERT_TRUE(s.result.solved) << s.result.message;
  for (const ComputeValue& v : s.result.values) EXPECT_EQ(v.text, "0") << v.name;
  for (const JsonValue& v : member(member(s.report, "answer"), "values").items())
    EXPECT_EQ(member(v, "value").as_string(), "0") << json_write(v);
}

// A number typed as typed only where it stands: the echo of every figure
// writes each unit as the unit ("Q = 20 m^3/s", never "m^3.0/s" beside y2
// typed "3.0"); a typed value's point keeps its form; a tick, another
// quantity of the same size and a unit keep their own text.
TEST_F(SiteCases, TypedNumbersOnlyWhereTheyStand) {
  auto every_figure = [](const Shown& s, const std::string& name, const std::string& present, const std::string& absent) {
    ASSERT_FALSE(s.figures.empty()) << name;
    for (const JsonValue& f : s.figures) {
      EXPECT_NE(f.string_member("caption").find(present), std::string::npos) << name << ": " << f.string_member("caption");
      for (const std::string& t : figure_texts(f)) EXPECT_EQ(t.find(absent), std::string::npos) << name << ": " << t;
    }
    for (const JsonValue& f : member(member(s.report, "figures"), "items").items())
      EXPECT_NE(f.string_member("caption").find(present), std::string::npos) << name;
  };
  const Shown gvf = show("gradually_varied_flow_length", {{"Q", "20", "m^3/s"}, {"b", "5", "m"}, {"S0", "0.0004", ""},
                                                          {"n", "0.015", ""}, {"y1", "4", "m"}, {"y2", "3.0", "m"}});
  every_figure(gvf, "y2 typed 3.0", "Q = 20 m^3/s", "m^3.0");
  // y2's own point as typed.
  bool point = false;
  for (const JsonValue& f : gvf.figures)
    for (const std::string& t : figure_texts(f)) point = point || t.find("at y2 = 3.0 m") != std::string::npos;
  EXPECT_TRUE(point);
  const Shown critical = show("critical_depth_rectangular", {{"Q", "8", "m^3/s"}, {"b", "3.0", "m"}});
  every_figure(critical, "b typed 3.0", "Q = 8 m^3/s", "m^3.0");

  // Parallel pipes: Q typed 0.3 m^3/s (300 L/s) and D typed 300.0 mm.
  const Shown pipes = show("parallel_pipes_hazen_williams",
                           {{"Q", "0.3", "m^3/s"}, {"L", "800, 1200", ""}, {"D", "300.0, 400", ""}, {"C", "120, 110", ""}});
  bool flow = false, ticks = false;
  for (const JsonValue& f : pipes.figures) {
    for (const std::string& t : figure_texts(f)) {
      flow = flow || t.find("sharing a total flow Q = 300 L/s") != std::string::npos;
      EXPECT_EQ(t.find("300.0 L/s"), std::string::npos) << t;
    }
    if (const std::vector<std::string> axis = axis_with(f, "100"); axis.size() == 7) {
      ticks = true;
      EXPECT_EQ(axis, (std::vector<std::string>{"100", "200", "300", "400", "500", "600", "700"})) << f.string_member("slug");
    }
  }
  EXPECT_TRUE(flow);
  EXPECT_TRUE(ticks);

  // A settlement page with H typed "4.0" and a compaction test with a water
  // content typed "14.0": the axes through those values read in one form.
  const Shown settlement = show("consolidation_settlement_nc", {{"Cc", "0.32", ""}, {"e0", "0.92", ""}, {"H", "4.0", "m"},
                                                                 {"s0", "80", "kPa"}, {"ds", "60", "kPa"}});
  const Shown proctor = show("proctor_compaction_optimum", {{"w", "8, 10, 12, 14.0, 16", ""},
                                                           {"rho_d", "1.72, 1.8, 1.84, 1.82, 1.76", ""}, {"Gs", "2.68", ""}});
  for (const auto& [page, tick] : {std::pair{&settlement, std::string("4")}, std::pair{&proctor, std::string("14")}}) {
    std::size_t axes = 0;
    for (const JsonValue& f : page->figures)
      if (const std::vector<std::string> axis = axis_with(f, tick); !axis.empty()) {
        ++axes;
        for (const std::string& t : axis) EXPECT_EQ(t.find(".0"), std::string::npos) << f.string_member("slug") << ": " << t;
      }
    EXPECT_GE(axes, 1u) << tick;
    // Past the inputs' echo no list writes the typed form either.
    for (const JsonValue& f : page->figures)
      for (const std::string& t : figure_texts(f))
        EXPECT_EQ(t.substr(0, t.find(" Your inputs: ")).find(tick + ".0,"), std::string::npos) << t;
  }
}

// Every figure number with its unit: the well field's parts and its key;
// an exact closure as exact, beside the card's 0; a negative zero as 0.
TEST_F(SiteCases, UnitsClosuresAndZeros) {
  const Shown wells = show("well_field_drawdown", {{"wx", "0, 200", ""}, {"wy", "0, 0", ""}, {"Qs", "2000, 1500", ""},
                                                   {"T", "400", "m^2/d"}, {"S", "0.0003", ""}, {"t", "5", "d"},
                                                   {"x0", "100", "m"}, {"y0", "50", "m"}});
  const JsonValue* map = nullptr;
  for (const JsonValue& f : wells.figures)
    if (f.string_member("slug") == "well-field-drawdown-map") map = &f;
  ASSERT_NE(map, nullptr);
  EXPECT_NE(map->string_member("caption").find("the sum of the wells' parts [2.8205, 2.11538] m."), std::string::npos)
      << map->string_member("caption");
  // The key: the faintest and the strongest cell, each with its unit, as the caption names them.
  const std::string svg = map->string_member("svg");
  const std::string caption = map->string_member("caption");
  const std::size_t faint = caption.find("(faint "), strong = caption.find(" to strong ", faint);
  ASSERT_NE(faint, std::string::npos);
  const std::string low = caption.substr(faint + 7, strong - faint - 7);
  const std::string high = caption.substr(strong + 11, caption.find_first_of(");", strong + 11) - strong - 11);
  for (const std::string& end : {low, high}) {
    EXPECT_TRUE(end.ends_with(" m") || end.ends_with(" mm")) << end;
    EXPECT_NE(svg.find(">" + end + "</text>"), std::string::npos) << end;
  }

  const Shown traverse = show("traverse_bowditch_adjustment", {{"az", "0, 90, 180, 270", ""}, {"d", "100, 100, 100, 100", ""},
                                                               {"E0", "0.0", "m"}, {"N0", "0.0", "m"}});
  for (const ComputeValue& v : traverse.result.values)
    if (v.name == "precision") EXPECT_EQ(v.text, "0");
  bool exact = false;
  for (const JsonValue& f : traverse.figures)
    for (const std::string& t : figure_texts(f)) {
      exact = exact || t.find("relative precision 0 (it closes exactly)") != std::string::npos;
      EXPECT_EQ(t.find("1:0"), std::string::npos) << t;
    }
  EXPECT_TRUE(exact);

  const Shown wall = show("coulomb_active_thrust", {{"phi", "30", ""}, {"delta", "20", ""}, {"beta", "-0.0", ""},
                                                    {"gam", "18", "kN/m^3"}, {"H", "6", "m"}});
  bool beta = false;
  for (const JsonValue& f : wall.figures)
    for (const std::string& t : figure_texts(f)) {
      const std::string own = t.substr(0, t.find(" Your inputs: "));
      beta = beta || own.find("\u03B2 = 0\u00B0") != std::string::npos;
      EXPECT_EQ(own.find("-0\u00B0"), std::string::npos) << t;
    }
  EXPECT_TRUE(beta);
}

} // namespace
} // namespace zu::desktop
