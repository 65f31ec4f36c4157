//===- intent_civil_pages.h - The civil pages' state reports the sentence tests read --===//
//
// The civil pages that the sentence tables read against: the state report
// of the program with each page open on its worked example (and of the home
// page), cut to the keys the sentence reader reads.
#pragma once

#include <string_view>

#include "zu/base/json.h"

namespace zu::desktop::intent::testing {

// Holds canned state reports as JSON text in a compile-time table and hands one out, parsed, when
// a test asks for it by its short name. The text stays unparsed in the table until `civil_page`
// finds the entry, and each call parses it again, so no parsed state is kept between calls. The
// table and the function are both inline, so several test sources can include the header and share
// one definition. Nothing here computes an answer: inputs and results are stored side by side and
// must be edited together. For example, `weir_b3` raises b from 2 to 3, and its Q goes from
// 0.758197 to 1.1373, the same factor of 1.5.
struct CivilPage {
  // The lookup key, matched whole and case-sensitively, and not the capability path inside the
  // report: "theis" stands for civil_engineering/theis_drawdown. Keys need to be unique, because
  // the scan stops at the first match and a second entry of the same name would never be reached.
  // Several entries may open the same path with different values, as `critical` (b = 3) and
  // `critical_b4` (b = 4) do. A suffix names one edit and not the whole state: `froude_y15` has y
  // = 1.5 but also b = 4, where `froude_b3` has b = 3 and y = 0.5. The view points at a string
  // literal, so it stays valid for the whole run.
  std::string_view name;
  // The report as raw JSON text, viewing a literal that lives for the whole run. The `json`
  // delimiter is needed because meanings such as "discharge (m^3/s)" contain a parenthesis
  // followed by a quote, which would end a plain raw string early. Numbers are stored as strings,
  // and an input's value is in its `unit`, not its `unit_default`: the time in `theis` is "24"
  // with unit h and default s. An empty value is an input left blank, as `contractions` is in
  // `weir`. Sections vary by entry: `home` has no capability, inputs or answer, and only `horton`
  // and `circle` carry figures.
  std::string_view report;
};

// clang-format off
inline constexpr CivilPage kCivilPages[] = {
    {"home", R"json({"view": "model", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"}})json"},
    {"weir", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/rectangular_weir_discharge", "name": "Sharp-crested rectangular weir discharge", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "Cd", "meaning": "discharge coefficient (stated, e.g. 0.62)", "value": "0.62", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "b", "meaning": "crest length", "value": "2", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "H", "meaning": "head over the crest", "value": "0.35", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "contractions", "meaning": "number of end contractions (0, 1 or 2; default 0)", "value": "", "unit": "", "unit_default": "", "type": "integer", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "Q", "meaning": "discharge (m^3/s)", "value": "0.758197", "unit": "m^3/s"},
   {"symbol": "L_eff", "meaning": "effective crest length (m)", "value": "2", "unit": "m"}]}})json"},
    {"theis", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/theis_drawdown", "name": "Theis drawdown around a pumped well", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "Q", "meaning": "pumping rate", "value": "2500", "unit": "m^3/d", "unit_default": "m^3/s", "type": "number", "choices": []},
   {"symbol": "T", "meaning": "transmissivity", "value": "500", "unit": "m^2/d", "unit_default": "m^2/s", "type": "number", "choices": []},
   {"symbol": "S", "meaning": "storativity (storage coefficient)", "value": "0.0002", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "r", "meaning": "distance from the pumped well", "value": "100", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "t", "meaning": "time since pumping began", "value": "24", "unit": "h", "unit_default": "s", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "s", "meaning": "drawdown (m)", "value": "2.51924", "unit": "m"},
   {"symbol": "u", "meaning": "u = r^2 S/(4 T t)", "value": "0.001", "unit": ""},
   {"symbol": "W", "meaning": "well function W(u)", "value": "6.33154", "unit": ""}]}})json"},
    {"orifice", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/orifice_discharge", "name": "Discharge through a small orifice under a head", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "Cd", "meaning": "discharge coefficient (stated, e.g. 0.61)", "value": "0.61", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "d", "meaning": "orifice diameter", "value": "50", "unit": "mm", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "h", "meaning": "head above the orifice centre", "value": "3", "unit": "m", "unit_default": "m", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "Q", "meaning": "discharge (m^3/s)", "value": "0.00918903", "unit": "m^3/s"},
   {"symbol": "V_ideal", "meaning": "ideal jet velocity sqrt(2 g h) (m/s)", "value": "7.67203", "unit": "m/s"},
   {"symbol": "area", "meaning": "orifice area (m^2)", "value": "0.0019635", "unit": "m^2"}]}})json"},
    {"rankine", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/rankine_active_thrust", "name": "Rankine active earth pressure and thrust on a wall", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "phi", "meaning": "friction angle of the backfill (degrees)", "value": "30", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "gam", "meaning": "unit weight of the backfill", "value": "18", "unit": "kN/m^3", "unit_default": "N/m^3", "type": "number", "choices": []},
   {"symbol": "H", "meaning": "wall height", "value": "6", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "c", "meaning": "cohesion (default 0)", "value": "", "unit": "Pa", "unit_default": "Pa", "type": "number", "choices": []},
   {"symbol": "q", "meaning": "uniform surcharge (default 0)", "value": "", "unit": "Pa", "unit_default": "Pa", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "Ka", "meaning": "active earth pressure coefficient", "value": "0.333333", "unit": ""},
   {"symbol": "sigma_base", "meaning": "active pressure at the base (Pa)", "value": "36000", "unit": "Pa"},
   {"symbol": "Pa", "meaning": "active thrust per metre of wall (N/m)", "value": "108000", "unit": "N/m"},
   {"symbol": "z_crack", "meaning": "tension-crack depth (m)", "value": "0", "unit": "m"},
   {"symbol": "ybar", "meaning": "height of the resultant above the base (m)", "value": "2", "unit": "m"}]}})json"},
    {"slope", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/infinite_slope_factor_of_safety", "name": "Factor of safety of an infinite slope", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "c", "meaning": "effective cohesion", "value": "5", "unit": "kPa", "unit_default": "Pa", "type": "number", "choices": []},
   {"symbol": "phi", "meaning": "effective friction angle (degrees)", "value": "30", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "gam", "meaning": "unit weight of the soil (saturated below the water table)", "value": "18", "unit": "kN/m^3", "unit_default": "N/m^3", "type": "number", "choices": []},
   {"symbol": "z", "meaning": "depth of the slip plane (vertical)", "value": "3", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "beta", "meaning": "slope angle (degrees)", "value": "25", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "m", "meaning": "water-table height above the slip plane as a fraction of z (default 0, dry)", "value": "", "unit": "", "unit_default": "", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "FS", "meaning": "factor of safety", "value": "1.47987", "unit": ""},
   {"symbol": "tau", "meaning": "driving shear stress on the slip plane (Pa)", "value": "20683.2", "unit": "Pa"},
   {"symbol": "sigma_eff", "meaning": "effective normal stress on the slip plane (Pa)", "value": "44355.3", "unit": "Pa"}]}})json"},
    {"rational", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/rational_method_peak_runoff", "name": "Peak runoff by the rational method", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "C", "meaning": "runoff coefficient (0 to 1)", "value": "0.6", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "i", "meaning": "rainfall intensity", "value": "50", "unit": "mm/h", "unit_default": "m/s", "type": "number", "choices": []},
   {"symbol": "A", "meaning": "catchment area", "value": "20", "unit": "ha", "unit_default": "m^2", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "Q", "meaning": "peak runoff (m^3/s)", "value": "1.66667", "unit": "m^3/s"},
   {"symbol": "Q_Ls", "meaning": "peak runoff (L/s)", "value": "1666.67", "unit": ""}]}})json"},
    {"manning", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/manning_rectangular_discharge", "name": "Manning discharge in a rectangular channel", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "b", "meaning": "bottom width", "value": "3", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "y", "meaning": "flow depth", "value": "1.2", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "S", "meaning": "bed slope, m/m", "value": "0.001", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "n", "meaning": "Manning roughness coefficient", "value": "0.013", "unit": "", "unit_default": "", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "Q", "meaning": "discharge (m^3/s)", "value": "6.6829", "unit": "m^3/s"},
   {"symbol": "V", "meaning": "mean velocity (m/s)", "value": "1.85636", "unit": "m/s"},
   {"symbol": "A", "meaning": "flow area (m^2)", "value": "3.6", "unit": "m^2"},
   {"symbol": "R", "meaning": "hydraulic radius (m)", "value": "0.666667", "unit": "m"}]}})json"},
    {"horton", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/horton_infiltration", "name": "Horton infiltration rate and cumulative infiltration", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "f0", "meaning": "initial infiltration capacity", "value": "75", "unit": "mm/h", "unit_default": "m/s", "type": "number", "choices": []},
   {"symbol": "fc", "meaning": "final (constant) infiltration capacity", "value": "10", "unit": "mm/h", "unit_default": "m/s", "type": "number", "choices": []},
   {"symbol": "k", "meaning": "Horton decay constant", "value": "0.00111111", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "t", "meaning": "time since ponding began", "value": "1", "unit": "h", "unit_default": "s", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "f", "meaning": "infiltration capacity at t (m/s)", "value": "3.10848e-06", "unit": "m/s"},
   {"symbol": "F", "meaning": "cumulative infiltration (m)", "value": "0.0259524", "unit": "m"}]},
 "figures": {"shown": "all", "current": null, "items": [
   {"title": "Infiltration capacity at t as final (constant) infiltration capacity varies"},
   {"title": "Infiltration capacity at t as horton decay constant (1/s) varies"}]}})json"},
    {"circle", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/stress_below_circular_load", "name": "Vertical stress below the centre of a uniformly loaded circle", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "q", "meaning": "uniform applied pressure", "value": "150", "unit": "kPa", "unit_default": "Pa", "type": "number", "choices": []},
   {"symbol": "a", "meaning": "radius of the loaded area", "value": "2", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "z", "meaning": "depth below the surface", "value": "3", "unit": "m", "unit_default": "m", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "dsigma", "meaning": "vertical stress increase (Pa)", "value": "63594.8", "unit": "Pa"},
   {"symbol": "I", "meaning": "influence factor dsigma/q", "value": "0.423965", "unit": ""}]},
 "figures": {"shown": "all", "current": null, "items": [
   {"title": "Vertical stress increase as radius of the loaded area varies"},
   {"title": "Vertical stress increase as uniform applied pressure varies"}]}})json"},
    // Pages with the user's edits (named after them), as the program reports them.
    {"weir_b3", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/rectangular_weir_discharge", "name": "Sharp-crested rectangular weir discharge", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "Cd", "meaning": "discharge coefficient (stated, e.g. 0.62)", "value": "0.62", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "b", "meaning": "crest length", "value": "3", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "H", "meaning": "head over the crest", "value": "0.35", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "contractions", "meaning": "number of end contractions (0, 1 or 2; default 0)", "value": "", "unit": "", "unit_default": "", "type": "integer", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "Q", "meaning": "discharge (m^3/s)", "value": "1.1373", "unit": "m^3/s"},
   {"symbol": "L_eff", "meaning": "effective crest length (m)", "value": "3", "unit": "m"}]}})json"},
    {"manning_velocity", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/manning_velocity", "name": "Manning velocity from hydraulic radius", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "R", "meaning": "hydraulic radius", "value": "0.8", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "S", "meaning": "channel (energy) slope, m/m", "value": "0.0005", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "n", "meaning": "Manning roughness coefficient", "value": "0.015", "unit": "", "unit_default": "", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "V", "meaning": "mean velocity (m/s)", "value": "1.28466", "unit": "m/s"}]}})json"},
    {"parabolic", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/vertical_parabolic_curve", "name": "Elevations on a vertical parabolic curve", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "g1", "meaning": "entering grade (fraction, or %)", "value": "0.03", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "g2", "meaning": "leaving grade (fraction, or %)", "value": "-0.02", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "L", "meaning": "curve length (horizontal)", "value": "200", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "PVI", "meaning": "station of the intersection point", "value": "1500", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "elev_PVI", "meaning": "elevation of the intersection point", "value": "120", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "x", "meaning": "station where the elevation is wanted", "value": "1450", "unit": "m", "unit_default": "m", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "elev", "meaning": "elevation at the station (m)", "value": "118.188", "unit": "m"},
   {"symbol": "x_turn", "meaning": "station of the highest/lowest point on the curve (m)", "value": "1520", "unit": "m"},
   {"symbol": "elev_turn", "meaning": "elevation of that point (m)", "value": "118.8", "unit": "m"},
   {"symbol": "r", "meaning": "rate of change of grade (% per m)", "value": "-0.025", "unit": ""},
   {"symbol": "BVC", "meaning": "station of the beginning of the curve (m)", "value": "1400", "unit": "m"},
   {"symbol": "elev_BVC", "meaning": "elevation of the BVC (m)", "value": "117", "unit": "m"}]}})json"},
    {"critical", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/critical_depth_rectangular", "name": "Critical depth in a rectangular channel", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "Q", "meaning": "discharge", "value": "8", "unit": "m^3/s", "unit_default": "m^3/s", "type": "number", "choices": []},
   {"symbol": "b", "meaning": "channel width", "value": "3", "unit": "m", "unit_default": "m", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "yc", "meaning": "critical depth (m)", "value": "0.898303", "unit": "m"},
   {"symbol": "Vc", "meaning": "critical velocity (m/s)", "value": "2.96856", "unit": "m/s"},
   {"symbol": "Emin", "meaning": "minimum specific energy 1.5 yc (m)", "value": "1.34745", "unit": "m"},
   {"symbol": "q", "meaning": "discharge per unit width (m^2/s)", "value": "2.66667", "unit": "m^2/s"}]}})json"},
    {"critical_b4", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/critical_depth_rectangular", "name": "Critical depth in a rectangular channel", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "Q", "meaning": "discharge", "value": "8", "unit": "m^3/s", "unit_default": "m^3/s", "type": "number", "choices": []},
   {"symbol": "b", "meaning": "channel width", "value": "4", "unit": "m", "unit_default": "m", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "yc", "meaning": "critical depth (m)", "value": "0.741533", "unit": "m"},
   {"symbol": "Vc", "meaning": "critical velocity (m/s)", "value": "2.69712", "unit": "m/s"},
   {"symbol": "Emin", "meaning": "minimum specific energy 1.5 yc (m)", "value": "1.1123", "unit": "m"},
   {"symbol": "q", "meaning": "discharge per unit width (m^2/s)", "value": "2", "unit": "m^2/s"}]}})json"},
    {"froude_b3", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/channel_froude_number", "name": "Froude number of flow in a rectangular channel", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "Q", "meaning": "discharge", "value": "12", "unit": "m^3/s", "unit_default": "m^3/s", "type": "number", "choices": []},
   {"symbol": "b", "meaning": "channel width", "value": "3", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "y", "meaning": "flow depth", "value": "0.5", "unit": "m", "unit_default": "m", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "Fr", "meaning": "Froude number", "value": "3.61219", "unit": ""},
   {"symbol": "V", "meaning": "mean velocity (m/s)", "value": "8", "unit": "m/s"},
   {"symbol": "regime", "meaning": "flow regime: subcritical, critical or supercritical", "value": "supercritical", "unit": ""}]}})json"},
    {"froude_y15", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/channel_froude_number", "name": "Froude number of flow in a rectangular channel", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "Q", "meaning": "discharge", "value": "12", "unit": "m^3/s", "unit_default": "m^3/s", "type": "number", "choices": []},
   {"symbol": "b", "meaning": "channel width", "value": "4", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "y", "meaning": "flow depth", "value": "1.5", "unit": "m", "unit_default": "m", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "Fr", "meaning": "Froude number", "value": "0.521375", "unit": ""},
   {"symbol": "V", "meaning": "mean velocity (m/s)", "value": "2", "unit": "m/s"},
   {"symbol": "regime", "meaning": "flow regime: subcritical, critical or supercritical", "value": "subcritical", "unit": ""}]}})json"},
    {"section_b5", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/rectangular_channel_section", "name": "Rectangular channel: area, wetted perimeter, hydraulic radius", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "b", "meaning": "bottom width", "value": "5", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "y", "meaning": "flow depth", "value": "1.2", "unit": "m", "unit_default": "m", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "A", "meaning": "flow area (m^2)", "value": "6", "unit": "m^2"},
   {"symbol": "P", "meaning": "wetted perimeter (m)", "value": "7.4", "unit": "m"},
   {"symbol": "R", "meaning": "hydraulic radius A/P (m)", "value": "0.810811", "unit": "m"},
   {"symbol": "T", "meaning": "top width (m)", "value": "5", "unit": "m"},
   {"symbol": "Dh", "meaning": "hydraulic depth A/T (m)", "value": "1.2", "unit": "m"}]}})json"},
    {"curve_R400", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/horizontal_circular_curve", "name": "Elements of a simple horizontal circular curve", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "R", "meaning": "curve radius", "value": "400", "unit": "m", "unit_default": "m", "type": "number", "choices": []},
   {"symbol": "Delta", "meaning": "deflection (intersection) angle (degrees)", "value": "40", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "PI", "meaning": "chainage of the intersection point (default 0)", "value": "1250", "unit": "m", "unit_default": "m", "type": "number", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "T", "meaning": "tangent length (m)", "value": "145.588", "unit": "m"},
   {"symbol": "L", "meaning": "curve length (m)", "value": "279.253", "unit": "m"},
   {"symbol": "LC", "meaning": "long chord (m)", "value": "273.616", "unit": "m"},
   {"symbol": "E", "meaning": "external distance (m)", "value": "25.6711", "unit": "m"},
   {"symbol": "M", "meaning": "middle ordinate (m)", "value": "24.123", "unit": "m"},
   {"symbol": "PC", "meaning": "chainage of the start of the curve (m)", "value": "1104.41", "unit": "m"},
   {"symbol": "PT", "meaning": "chainage of the end of the curve (m)", "value": "1383.66", "unit": "m"}]}})json"},
    {"risk", R"json({"view": "capability", "window": {"theme": "dark"}, "app": {"version": "1.5.0"}, "model": {"id": "civil_engineering"},
 "capability": {"open": "civil_engineering/flood_exceedance_risk", "name": "Risk of exceedance over a design life", "tab": "inputs"},
 "inputs": {"find": null, "fields": [
   {"symbol": "T", "meaning": "return period (years)", "value": "100", "unit": "", "unit_default": "", "type": "number", "choices": []},
   {"symbol": "n", "meaning": "design life or period (whole years)", "value": "50", "unit": "", "unit_default": "", "type": "integer", "choices": []}]},
 "answer": {"state": "answer", "values": [
   {"symbol": "risk", "meaning": "probability of at least one exceedance in n years", "value": "0.394994", "unit": ""},
   {"symbol": "p_annual", "meaning": "annual exceedance probability 1/T", "value": "0.01", "unit": ""},
   {"symbol": "p_none", "meaning": "probability of no exceedance", "value": "0.605006", "unit": ""}]}})json"},
};
// clang-format on

// The report of the page of that name; null for another name.
inline JsonValue civil_page(std::string_view name) {
  // Scans in table order and compares whole strings, so "weir" does not pick up "weir_b3",
  // whichever of them comes first. Only the matching report is parsed, so a mistake in the JSON of
  // one entry shows up when that entry is asked for, not at compile time and not when another page
  // is read. `value()` takes the parsed result directly, which makes well-formed JSON a
  // precondition of each entry in the table. The caller gets a value built for this call, so a
  // test can change its copy without altering what the next lookup of the same name returns.
  for (const CivilPage& p : kCivilPages)
    if (p.name == name) return json_parse(p.report).value();
  // Reached when no entry has exactly this name, for example "Weir" with a capital or an empty
  // name. The lookup itself reports no error, so a misspelled page name in a test table comes back
  // as a value with no keys to read. This differs from asking for "home", which gives an object
  // with a view, a window, an app and a model but no open capability. A new page therefore needs
  // its entry in the table before a test can name it.
  return JsonValue();
}

} // namespace zu::desktop::intent::testing
