//===- dispatch.cpp - The native dispatcher: capability key to procedure --===//

#include "dispatch.h"

#include <string>

#include "procedures/hydraulics/channels.h"
#include "procedures/hydraulics/critical.h"
#include "procedures/core/finish.h"
#include "procedures/hydraulics/gradually_varied_flow.h"
#include "procedures/hydraulics/jump.h"
#include "procedures/hydraulics/manning.h"
#include "procedures/pipes/network.h"
#include "procedures/hydraulics/normal_depth.h"
#include "procedures/pipes/pipes.h"
#include "procedures/hydraulics/weirs.h"
#include "procedures/soils/consolidation.h"
#include "procedures/soils/index_tests.h"
#include "procedures/soils/phase_relations.h"
#include "procedures/soils/settlement.h"
#include "procedures/surveying/areas.h"
#include "procedures/surveying/curves.h"
#include "procedures/surveying/levelling.h"
#include "procedures/surveying/traverse.h"
#include "procedures/foundations/bearing_capacity.h"
#include "procedures/foundations/earth_pressure.h"
#include "procedures/foundations/stress_below_loads.h"
#include "procedures/soils/effective_stress.h"
#include "procedures/soils/infinite_slope.h"
#include "procedures/soils/shear_strength.h"
#include "procedures/hydrology/efficiency.h"
#include "procedures/hydrology/infiltration.h"
#include "procedures/hydrology/risk.h"
#include "procedures/hydrology/routing.h"
#include "procedures/hydrology/runoff.h"
#include "procedures/hydrology/convolution.h"
#include "procedures/hydrology/thiessen.h"
#include "procedures/hydrology/weibull.h"
#include "procedures/hydrology/flood_frequency.h"
#include "procedures/hydrology/unit_hydrograph_derivation.h"
#include "procedures/groundwater/cooper_jacob.h"
#include "procedures/groundwater/darcy.h"
#include "procedures/groundwater/dupuit.h"
#include "procedures/groundwater/theis.h"
#include "procedures/groundwater/thiem.h"
#include "zu/engine/boundary.h"

namespace zu::civil {

namespace {

// Builds the slot of an input the caller has to give. The five values are positional, in the field
// order of Param, so a reordering of that struct must be carried into all five helpers here. The
// three payload values are fillers: run_dispatch_row returns before a Required slot could reach
// default_value.
constexpr Param req(std::string_view symbol) { return {symbol, Default::Required, 0.0, 0, {}}; }
// The default is used only when the symbol is absent from the inputs. For example,
// scs_curve_number_runoff called without "lam" receives the float 0.2 as its third argument.
constexpr Param opt_float(std::string_view symbol, double x) { return {symbol, Default::Float, x, 0, {}}; }
// Kept apart from opt_float so that the procedure receives an integer value and not a float;
// "contractions" of rectangular_weir_discharge arrives as the integer 0 when it is not given.
constexpr Param opt_int(std::string_view symbol, std::int64_t i) { return {symbol, Default::Int, 0.0, i, {}}; }
// An absent input still takes up its argument position, as a None value. The argument count
// therefore stays fixed, and the procedure can tell "not given" from a number such as 0.
constexpr Param opt_none(std::string_view symbol) { return {symbol, Default::None, 0.0, 0, {}}; }
// Param keeps a view, not a copy, so the text must live as long as the table. The string literals
// in kRows do; a view of a temporary string would dangle.
constexpr Param opt_str(std::string_view symbol, std::string_view s) { return {symbol, Default::Str, 0.0, 0, s}; }

// The parameter order of each procedure is the order in which the model data
// declares the capability's inputs; every optional input comes last.
constexpr DispatchRow kRows[] = {
    // [SECTION] Open-channel hydraulics
    {"alternate_depth_rectangular", procedure_of<&alternate_depth_rectangular>, Finish::Plain, {req("Q"), req("b"), req("y")}},
    {"broad_crested_weir_discharge", procedure_of<&broad_crested_weir_discharge>, Finish::Plain, {req("Cd"), req("b"), req("H")}},
    {"channel_froude_number", procedure_of<&channel_froude_number>, Finish::Plain, {req("Q"), req("b"), req("y")}},
    {"chezy_from_manning", procedure_of<&chezy_from_manning>, Finish::Plain, {req("n"), req("R")}},
    {"chezy_velocity", procedure_of<&chezy_velocity>, Finish::Plain, {req("C"), req("R"), req("S")}},
    {"circular_channel_section", procedure_of<&circular_channel_section>, Finish::Plain, {req("D"), req("y")}},
    {"critical_depth_circular", procedure_of<&critical_depth_circular>, Finish::Plain, {req("Q"), req("D")}},
    {"critical_depth_rectangular", procedure_of<&critical_depth_rectangular>, Finish::Plain, {req("Q"), req("b")}},
    {"critical_depth_trapezoidal", procedure_of<&critical_depth_trapezoidal>, Finish::CheckedCriticalDepth, {req("Q"), req("b"), req("z")}},
    {"gradually_varied_flow_length", procedure_of<&gradually_varied_flow_length>, Finish::Plain, {req("Q"), req("b"), req("S0"), req("n"), req("y1"), req("y2")}},
    {"hydraulic_jump_rectangular", procedure_of<&hydraulic_jump_rectangular>, Finish::Plain, {req("Q"), req("b"), req("y1")}},
    {"manning_from_chezy", procedure_of<&manning_from_chezy>, Finish::Plain, {req("C"), req("R")}},
    {"manning_partially_full_pipe", procedure_of<&manning_partially_full_pipe>, Finish::Plain, {req("D"), req("y"), req("S"), req("n")}},
    {"manning_rectangular_discharge", procedure_of<&manning_rectangular_discharge>, Finish::Plain, {req("b"), req("y"), req("S"), req("n")}},
    {"manning_trapezoidal_discharge", procedure_of<&manning_trapezoidal_discharge>, Finish::Plain, {req("b"), req("y"), req("z"), req("S"), req("n")}},
    {"manning_velocity", procedure_of<&manning_velocity>, Finish::Plain, {req("R"), req("S"), req("n")}},
    {"normal_depth_rectangular", procedure_of<&normal_depth_rectangular>, Finish::CheckedNormalDepth, {req("Q"), req("b"), req("S"), req("n")}},
    {"normal_depth_trapezoidal", procedure_of<&normal_depth_trapezoidal>, Finish::Plain, {req("Q"), req("b"), req("z"), req("S"), req("n")}},
    {"orifice_discharge", procedure_of<&orifice_discharge>, Finish::Plain, {req("Cd"), req("d"), req("h")}},
    {"rectangular_channel_section", procedure_of<&rectangular_channel_section>, Finish::Plain, {req("b"), req("y")}},
    {"rectangular_weir_discharge", procedure_of<&rectangular_weir_discharge>, Finish::Plain, {req("Cd"), req("b"), req("H"), opt_int("contractions", 0)}},
    {"trapezoidal_channel_section", procedure_of<&trapezoidal_channel_section>, Finish::Plain, {req("b"), req("y"), req("z")}},
    {"v_notch_weir_discharge", procedure_of<&v_notch_weir_discharge>, Finish::Plain, {req("Cd"), req("theta"), req("H")}},
    // [SECTION] Pipe flow and water networks
    {"hardy_cross_network", procedure_of<&hardy_cross_network>, Finish::Plain, {req("pipes"), req("L"), req("D"), req("C"), req("demands")}, &pipe_list_range},
    {"hazen_williams_flow", procedure_of<&hazen_williams_flow>, Finish::Plain, {req("hf"), req("D"), req("L"), req("C")}, &hazen_williams_range},
    {"hazen_williams_head_loss", procedure_of<&hazen_williams_head_loss>, Finish::Plain, {req("Q"), req("D"), req("L"), req("C")}, &hazen_williams_range},
    {"parallel_pipes_hazen_williams", procedure_of<&parallel_pipes_hazen_williams>, Finish::Plain, {req("Q"), req("L"), req("D"), req("C")}, &pipe_list_range},
    {"three_reservoir_problem", procedure_of<&three_reservoir_problem>, Finish::Plain, {req("z"), req("L"), req("D"), req("C")}, &pipe_list_range},
    // [SECTION] Hydrology
    {"design_return_period_for_risk", procedure_of<&design_return_period_for_risk>, Finish::Plain, {req("R"), req("n")}},
    {"flood_exceedance_risk", procedure_of<&flood_exceedance_risk>, Finish::Plain, {req("T"), req("n")}},
    {"green_ampt_infiltration", procedure_of<&green_ampt_infiltration>, Finish::Plain, {req("K"), req("psi"), req("dtheta"), req("t")}},
    {"gumbel_design_flood", procedure_of<&gumbel_design_flood>, Finish::Plain, {req("peaks"), req("T")}},
    {"horton_infiltration", procedure_of<&horton_infiltration>, Finish::Plain, {req("f0"), req("fc"), req("k"), req("t")}},
    {"kirpich_time_of_concentration", procedure_of<&kirpich_time_of_concentration>, Finish::Plain, {req("L"), req("S")}},
    {"kling_gupta_efficiency", procedure_of<&kling_gupta_efficiency>, Finish::Plain, {req("obs"), req("sim")}},
    {"log_pearson_iii_design_flood", procedure_of<&log_pearson_iii_design_flood>, Finish::Plain, {req("peaks"), req("T")}},
    {"muskingum_routing", procedure_of<&muskingum_routing>, Finish::Plain, {req("inflow"), req("K"), req("X"), req("dt"), opt_none("O1")}},
    {"nash_sutcliffe_efficiency", procedure_of<&nash_sutcliffe_efficiency>, Finish::Plain, {req("obs"), req("sim")}},
    {"phi_index", procedure_of<&phi_index>, Finish::Plain, {req("rain"), req("dt"), req("R")}},
    {"rational_method_peak_runoff", procedure_of<&rational_method_peak_runoff>, Finish::Plain, {req("C"), req("i"), req("A")}},
    {"scs_curve_number_runoff", procedure_of<&scs_curve_number_runoff>, Finish::Plain, {req("P"), req("CN"), opt_float("lam", 0.2)}},
    {"thiessen_polygon_rainfall", procedure_of<&thiessen_polygon_rainfall>, Finish::Plain, {req("gx"), req("gy"), req("rain"), req("bx"), req("by")}},
    {"unit_hydrograph_convolution", procedure_of<&unit_hydrograph_convolution>, Finish::Plain, {req("excess"), req("uh"), opt_float("baseflow", 0.0)}},
    {"unit_hydrograph_derivation", procedure_of<&unit_hydrograph_derivation>, Finish::Plain, {req("dro"), req("excess")}},
    {"weibull_plotting_positions", procedure_of<&weibull_plotting_positions>, Finish::Plain, {req("peaks")}},
    // [SECTION] Groundwater
    {"cooper_jacob_analysis", procedure_of<&cooper_jacob_analysis>, Finish::Plain, {req("times"), req("drawdowns"), req("Q"), req("r")}, &cooper_jacob_range},
    {"darcy_flow_layered_soil", procedure_of<&darcy_flow_layered_soil>, Finish::Plain, {req("H"), req("K"), req("A"), req("dh")}},
    {"dupuit_flow_with_recharge", procedure_of<&dupuit_flow_with_recharge>, Finish::Plain, {req("K"), req("h1"), req("h2"), req("L"), req("W")}},
    {"falling_head_permeability", procedure_of<&falling_head_permeability>, Finish::Plain, {req("d"), req("D"), req("L"), req("h1"), req("h2"), req("t")}},
    {"theis_drawdown", procedure_of<&theis_drawdown>, Finish::Plain, {req("Q"), req("T"), req("S"), req("r"), req("t")}},
    {"thiem_confined_transmissivity", procedure_of<&thiem_confined_transmissivity>, Finish::Plain, {req("Q"), req("r1"), req("r2"), req("s1"), req("s2"), opt_none("b")}},
    {"thiem_unconfined_conductivity", procedure_of<&thiem_unconfined_conductivity>, Finish::Plain, {req("Q"), req("r1"), req("r2"), req("h1"), req("h2")}},
    {"well_field_drawdown", procedure_of<&well_field_drawdown>, Finish::Plain, {req("wx"), req("wy"), req("Qs"), req("T"), req("S"), req("t"), req("x0"), req("y0")}},
    // [SECTION] Soil mechanics
    {"coefficient_of_consolidation", procedure_of<&coefficient_of_consolidation>, Finish::Plain, {req("Hdr"), req("t"), req("U")}},
    {"consolidation_settlement_nc", procedure_of<&consolidation_settlement_nc>, Finish::Plain, {req("Cc"), req("e0"), req("H"), req("s0"), req("ds")}},
    {"consolidation_settlement_oc", procedure_of<&consolidation_settlement_oc>, Finish::Plain, {req("Cc"), req("Cs"), req("e0"), req("H"), req("s0"), req("ds"), req("sp")}},
    {"consolidation_time", procedure_of<&consolidation_time>, Finish::Plain, {req("cv"), req("Hdr"), req("U")}},
    {"degree_of_consolidation", procedure_of<&degree_of_consolidation>, Finish::Plain, {req("cv"), req("t"), req("Hdr"), opt_none("Sc")}},
    {"direct_shear_strength_parameters", procedure_of<&direct_shear_strength_parameters>, Finish::Plain, {req("sigma"), req("tau")}},
    {"effective_stress_at_depth", procedure_of<&effective_stress_at_depth>, Finish::Plain, {req("H"), req("gam"), req("zw"), req("z")}},
    {"excess_pore_pressure_isochrone", procedure_of<&excess_pore_pressure_isochrone>, Finish::Plain, {req("u0"), req("cv"), req("t"), req("Hdr"), req("z")}},
    {"grain_size_coefficients", procedure_of<&grain_size_coefficients>, Finish::Plain, {req("sizes"), req("passing")}},
    {"infinite_slope_factor_of_safety", procedure_of<&infinite_slope_factor_of_safety>, Finish::Plain, {req("c"), req("phi"), req("gam"), req("z"), req("beta"), opt_float("m", 0.0)}},
    {"liquid_limit_flow_curve", procedure_of<&liquid_limit_flow_curve>, Finish::Plain, {req("blows"), req("w"), opt_none("PL")}},
    {"mohr_coulomb_failure_stress", procedure_of<&mohr_coulomb_failure_stress>, Finish::Plain, {req("s3"), req("c"), req("phi")}},
    {"plasticity_liquidity_index", procedure_of<&plasticity_liquidity_index>, Finish::Plain, {req("LL"), req("PL"), opt_none("w")}},
    {"proctor_compaction_optimum", procedure_of<&proctor_compaction_optimum>, Finish::Plain, {req("w"), req("rho_d"), opt_none("Gs")}},
    {"relative_density_from_unit_weights", procedure_of<&relative_density_from_unit_weights>, Finish::Plain, {req("gd"), req("gd_min"), req("gd_max")}},
    {"secondary_compression_settlement", procedure_of<&secondary_compression_settlement>, Finish::Plain, {req("Ca"), req("H"), req("ep"), req("t1"), req("t2")}},
    {"soil_phase_from_lab_masses", procedure_of<&soil_phase_from_lab_masses>, Finish::Plain, {req("M"), req("Md"), req("V"), req("Gs")}},
    {"soil_phase_relations", procedure_of<&soil_phase_relations>, Finish::Plain, {req("Gs"), req("e"), req("w")}},
    {"thick_clay_layer_settlement", procedure_of<&thick_clay_layer_settlement>, Finish::Plain, {req("H"), req("s_top"), req("gsub"), req("ds"), req("Cc"), req("e0")}},
    {"triaxial_strength_parameters", procedure_of<&triaxial_strength_parameters>, Finish::Plain, {req("s3"), req("s1")}},
    // [SECTION] Foundations
    {"coulomb_active_thrust", procedure_of<&coulomb_active_thrust>, Finish::Plain, {req("phi"), req("delta"), req("beta"), req("gam"), req("H")}},
    {"coulomb_passive_thrust", procedure_of<&coulomb_passive_thrust>, Finish::Plain, {req("phi"), req("delta"), req("beta"), req("gam"), req("H")}},
    {"rankine_active_thrust", procedure_of<&rankine_active_thrust>, Finish::Plain, {req("phi"), req("gam"), req("H"), opt_float("c", 0.0), opt_float("q", 0.0)}},
    {"rankine_passive_thrust", procedure_of<&rankine_passive_thrust>, Finish::Plain, {req("phi"), req("gam"), req("H"), opt_float("c", 0.0), opt_float("q", 0.0)}},
    {"stress_below_circular_load", procedure_of<&stress_below_circular_load>, Finish::Plain, {req("q"), req("a"), req("z")}},
    {"stress_below_rectangular_load", procedure_of<&stress_below_rectangular_load>, Finish::Plain, {req("q"), req("B"), req("L"), req("z"), opt_str("position", "corner")}},
    {"stress_below_strip_load", procedure_of<&stress_below_strip_load>, Finish::Plain, {req("q"), req("B"), req("z"), opt_float("x", 0.0)}},
    {"strip_footing_bearing_capacity", procedure_of<&strip_footing_bearing_capacity>, Finish::Plain, {req("c"), req("phi"), req("gam"), req("B"), req("Df"), opt_float("FS", 3.0)}},
    {"terzaghi_bearing_capacity", procedure_of<&terzaghi_bearing_capacity>, Finish::Plain, {req("c"), req("gam"), req("B"), req("Df"), req("Nc"), req("Nq"), req("Ngamma"), opt_str("shape", "strip"), opt_float("FS", 3.0)}},
    // [SECTION] Surveying
    {"area_from_offsets", procedure_of<&area_from_offsets>, Finish::Plain, {req("offsets"), req("d")}},
    {"earthwork_volume_end_areas", procedure_of<&earthwork_volume_end_areas>, Finish::Plain, {req("areas"), req("d")}},
    {"horizontal_circular_curve", procedure_of<&horizontal_circular_curve>, Finish::Plain, {req("R"), req("Delta"), opt_float("PI", 0.0)}},
    {"levelling_rise_and_fall", procedure_of<&levelling_rise_and_fall>, Finish::Plain, {req("readings"), req("sights"), req("RL0")}},
    {"traverse_bowditch_adjustment", procedure_of<&traverse_bowditch_adjustment>, Finish::Plain, {req("az"), req("d"), opt_float("E0", 0.0), opt_float("N0", 0.0)}},
    {"vertical_parabolic_curve", procedure_of<&vertical_parabolic_curve>, Finish::Plain, {req("g1"), req("g2"), req("L"), req("PVI"), req("elev_PVI"), req("x")}},
};

// Turns the fallback of an absent input into a runtime value. The tag alone decides which payload
// field is read, and the other fields are ignored even when they are set. The value is made anew
// for each call because the procedure owns its arguments and may consume them.
PyValue default_value(const Param& p) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point here
  // when Default gains a kind. Without a case of its own, a new kind would silently become None.
  switch (p.fallback) {
    case Default::Float: return PyValue::from_float(p.float_value);
    case Default::Int: return PyValue::from_int(p.int_value);
    case Default::Str: return make_str(p.str_value);
    case Default::None:
    case Default::Required: break;
  }
  // This is the regular result for Default::None. Required would end here too, but the only caller
  // in this file filters it out first, so a None from here means an optional input was left out.
  return PyValue::none();
}

} // namespace

// The row stores no count: its length is the number of leading slots with a symbol. A row with
// three parameters leaves slots 3 to 8 value-initialised, with empty symbols, and gives 3. An
// empty symbol between two used slots would hide everything after it. The count must equal the
// number of parameters of the row's function; the compiler does not compare the two, and
// procedure_of answers a mismatch with an error at run time.
std::size_t DispatchRow::param_count() const {
  // The bound has to be tested before the symbol. terzaghi_bearing_capacity fills all nine slots,
  // so no empty one ends the scan; n reaches 9 and the loop stops without reading params[9].
  std::size_t n = 0;
  while (n < params.size() && !params[n].symbol.empty()) ++n;
  return n;
}

// The span refers to the constant table itself, so it stays valid for the whole run, and its
// elements are the same objects that find_dispatch_row points to.
std::span<const DispatchRow> dispatch_rows() { return kRows; }

// The result points into kRows: the caller does not own it, and it never goes stale. The scan runs
// in table order, so if a key were entered twice the first row would win and the second would
// never be reached. An empty key matches nothing, since every row has a key.
const DispatchRow* find_dispatch_row(std::string_view key) {
  // The length first, then the bytes: a short scan over a fixed table,
  // nothing built or hashed per call.
  for (const DispatchRow& row : kRows)
    if (row.key.size() == key.size() && row.key == key) return &row;
  // An unknown key is an ordinary outcome here, not an error; solve_native is the one that turns
  // it into a failed solve.
  return nullptr;
}

// The procedure comes in beside the row, and row.procedure is not read here. A caller can thus run
// another function with the same inputs, defaults, finish and range as the row; solve_native
// simply passes the row's own. An error returned by the procedure is not tested for here: the
// result goes to the finish step either way.
NativeResult run_dispatch_row(const DispatchRow& row, Procedure procedure, const InputMap& inputs) {
  // The inputs in parameter order, whatever order the map iterates in.
  std::vector<PyValue> args;
  // One allocation is enough, because each slot adds at most one value.
  args.reserve(row.param_count());
  // Position i in args must belong to slot i, so every pass either adds exactly one value or
  // leaves the function. A pass that added none would shift all later arguments by one place.
  // Inputs whose symbol the row does not list are never looked up and do not become arguments,
  // though the finish step still receives the whole map.
  for (std::size_t i = 0; i < row.param_count(); ++i) {
    const Param& p = row.params[i];
    auto it = inputs.find(std::string(p.symbol));
    // Presence decides, not the value: an input given as 0 is passed on as given and does not fall
    // back to the default.
    if (it != inputs.end()) {
      args.push_back(input_to_value(it->second));
      // Without this jump the default would be added after the given value, and the argument count
      // would no longer match.
      continue;
    }
    // The engine checks required inputs before it calls the hook; this is
    // only a safety net, and nothing runs.
    if (p.fallback == Default::Required) return NativeFailed{};
    // For example, rankine_active_thrust with phi, gam, H and q = 10 but no c gets the arguments
    // phi, gam, H, 0.0, 10. The gap is filled in place, so q stays fifth.
    args.push_back(default_value(p));
  }
  // The procedure, then the finish its row names; a checked finish also
  // runs the procedure's self-check on the result.
  PyResult result = procedure(args);
  // Releases whatever the procedure left behind before the finish runs. When procedure_of rejects
  // the argument count, for instance, it moves nothing out and the values are all still held here.
  // Nothing below may read args; the later steps use the input map instead.
  args.clear();
  // The lambda lets the switch initialise the result directly, with one return on each path.
  NativeResult finished = [&] {
    switch (row.finish) {
      // The check belongs to one procedure, so this finish fits only the row
      // normal_depth_rectangular. The trapezoidal normal depth uses Plain; giving it this finish
      // would apply the rectangular check to its result.
      case Finish::CheckedNormalDepth: return finish_checked(result, inputs, &normal_depth_rectangular_check);
      // Likewise tied to the row critical_depth_trapezoidal; the rectangular and circular critical
      // depths use Plain.
      case Finish::CheckedCriticalDepth: return finish_checked(result, inputs, &critical_depth_trapezoidal_check);
      case Finish::Plain: break;
    }
    // Plain rows leave the switch and end here.
    return finish_procedure(result, inputs);
  }();
  // This has to follow the finish, because the warning is added to the finished result. row.range
  // is null for a row that names no range and is passed on untested, so add_method_warning must
  // accept null.
  add_method_warning(finished, result, inputs, row.range);
  return finished;
}

// Keeps no state between calls: it reads the constant table and works on locals. An unknown key
// and a missing required input both come back as a plain NativeFailed, so the caller cannot tell
// them apart from the result.
NativeResult solve_native(std::string_view key, const InputMap& inputs) {
  const DispatchRow* row = find_dispatch_row(key);
  if (row == nullptr) return NativeFailed{};
  return run_dispatch_row(*row, row->procedure, inputs);
}

} // namespace zu::civil
