//===- civil_dispatch_test.cpp - Tests of the native dispatcher and the civil model slot --===//
//
// The native dispatcher and the civil model slot.
#include "dispatch.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "civil_test_support.h"
#include "zu/civil/model.h"
#include "zu/civil/model_data.h"
#include "zu/base/json.h"
#include "zu/base/panic.h"
#include "zu/engine/solve.h"
#include "zu/runtime/repr.h"

namespace zu::civil {
namespace {

// A stand-in procedure that records the arguments it was called with.
thread_local std::vector<PyValue> g_recorded;
thread_local int g_calls = 0;

PyResult recording_procedure(std::vector<PyValue>& args) {
  ++g_calls;
  g_recorded = args;
  return make_dict({{make_str("out"), PyValue::from_float(1.0)}});
}

// The recorded arguments as one text, "[...]" in parameter order.
std::string record(std::string_view key, const InputMap& inputs, NativeResult* result = nullptr) {
  g_calls = 0;
  g_recorded.clear();
  const DispatchRow* row = find_dispatch_row(key);
  EXPECT_NE(row, nullptr) << key;
  if (!row) return "";
  NativeResult r = run_dispatch_row(*row, &recording_procedure, inputs);
  if (result) *result = std::move(r);
  return g_calls == 0 ? "not called" : value_repr(make_list(g_recorded));
}

TypedValue num(double x) { return {TypedValue::Number{x}}; }

// The table agrees with the model data: one row per capability, its
// parameters the declared inputs in order, the optional ones with defaults.
TEST(Dispatch, RowsMatchTheModelData) {
  const Model& model = civil_model();
  ASSERT_EQ(dispatch_rows().size(), model.procedures.size());
  std::set<std::string_view> keys;
  for (const DispatchRow& row : dispatch_rows()) EXPECT_TRUE(keys.insert(row.key).second) << row.key;
  for (const Capability& cap : model.procedures) {
    const DispatchRow* row = find_dispatch_row(cap.key);
    ASSERT_NE(row, nullptr) << cap.key;
    ASSERT_EQ(row->param_count(), cap.inputs.size()) << cap.key;
    for (std::size_t k = 0; k < cap.inputs.size(); ++k) {
      EXPECT_EQ(row->params[k].symbol, cap.inputs[k].symbol) << cap.key;
      EXPECT_EQ(row->params[k].fallback == Default::Required, cap.inputs[k].required) << cap.key << " " << cap.inputs[k].symbol;
    }
    const bool checked = cap.key == "normal_depth_rectangular" || cap.key == "critical_depth_trapezoidal";
    EXPECT_EQ(row->finish != Finish::Plain, checked) << cap.key;
  }
}

// Keys match byte for byte; unknown keys and missing procedures fail.
TEST(Dispatch, KeysMatchExactly) {
  InputMap in{{"R", num(0.8)}, {"S", num(0.0005)}, {"n", num(0.015)}};
  for (const char* key : {"Manning_velocity", "manning_velocity ", " manning_velocity", "manning", ""})
    EXPECT_TRUE(std::holds_alternative<NativeFailed>(solve_native(key, in))) << key;
  EXPECT_NE(find_dispatch_row("manning_velocity"), nullptr);
  EXPECT_EQ(find_dispatch_row("manning_velocity "), nullptr);
}

// Every capability of the built-in model computes: the hook calls a row's
// procedure without looking for a null one.
TEST(Dispatch, EveryCapabilityHasItsProcedure) {
  const Model& model = civil_model();
  EXPECT_EQ(model.procedures.size(), 88u);
  for (const Capability& cap : model.procedures) {
    const DispatchRow* row = find_dispatch_row(cap.key);
    ASSERT_NE(row, nullptr) << cap.key;
    EXPECT_NE(row->procedure, nullptr) << cap.key;
  }
}

// Parameters in the row's order whatever the map's order; absent optional
// inputs take their defaults with the right runtime kind.
TEST(Dispatch, ParameterOrderAndDefaults) {
  struct Row {
    const char* key;
    InputMap inputs;
    const char* args;
  };
  const Row rows[] = {
      {"manning_velocity", {{"n", num(0.015)}, {"S", num(0.0005)}, {"R", num(0.8)}}, "[0.8, 0.0005, 0.015]"},
      {"rankine_active_thrust", {{"H", num(6)}, {"gam", num(18)}, {"phi", num(30)}}, "[30.0, 18.0, 6.0, 0.0, 0.0]"},
      {"rankine_passive_thrust",
       {{"H", num(6)}, {"gam", num(18)}, {"phi", num(30)}, {"q", num(10)}},
       "[30.0, 18.0, 6.0, 0.0, 10.0]"},
      {"rectangular_weir_discharge", {{"Cd", num(0.6)}, {"b", num(1.5)}, {"H", num(0.4)}}, "[0.6, 1.5, 0.4, 0]"},
      {"rectangular_weir_discharge",
       {{"Cd", num(0.6)}, {"b", num(1.5)}, {"H", num(0.4)}, {"contractions", {TypedValue::Integer{2}}}},
       "[0.6, 1.5, 0.4, 2]"},
      {"muskingum_routing",
       {{"inflow", {TypedValue::Vector{{10, 20}}}}, {"K", num(2)}, {"X", num(0.2)}, {"dt", num(1)}},
       "[[10.0, 20.0], 2.0, 0.2, 1.0, None]"},
      {"thiem_confined_transmissivity",
       {{"Q", num(1)}, {"r1", num(2)}, {"r2", num(3)}, {"s1", num(4)}, {"s2", num(5)}},
       "[1.0, 2.0, 3.0, 4.0, 5.0, None]"},
      {"terzaghi_bearing_capacity",
       {{"c", num(1)}, {"gam", num(2)}, {"B", num(3)}, {"Df", num(4)}, {"Nc", num(5)}, {"Nq", num(6)}, {"Ngamma", num(7)}},
       "[1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 'strip', 3.0]"},
      {"stress_below_rectangular_load",
       {{"q", num(1)}, {"B", num(2)}, {"L", num(3)}, {"z", num(4)}},
       "[1.0, 2.0, 3.0, 4.0, 'corner']"},
      {"scs_curve_number_runoff", {{"P", num(50)}, {"CN", num(80)}}, "[50.0, 80.0, 0.2]"},
      {"flood_exceedance_risk", {{"T", num(100)}, {"n", {TypedValue::Integer{25}}}}, "[100.0, 25]"},
      {"hardy_cross_network",
       {{"pipes", {TypedValue::Edges{{{"A", "B", std::nullopt}}}}},
        {"L", {TypedValue::Vector{{100}}}},
        {"D", {TypedValue::Vector{{300}}}},
        {"C", {TypedValue::Vector{{120}}}},
        {"demands", {TypedValue::Vector{{1}}}}},
       "[[('A', 'B')], [100.0], [300.0], [120.0], [1.0]]"},
  };
  for (const Row& row : rows) EXPECT_EQ(record(row.key, row.inputs), row.args) << row.key;
}

// A missing required input fails before the procedure runs; inputs that the
// procedure does not take are ignored.
TEST(Dispatch, MissingRequiredInput) {
  NativeResult r;
  EXPECT_EQ(record("channel_froude_number", {{"Q", num(12)}, {"b", num(4)}}, &r), "not called");
  EXPECT_TRUE(std::holds_alternative<NativeFailed>(r));
  EXPECT_EQ(record("channel_froude_number", {{"Q", num(12)}, {"b", num(4)}, {"y", num(0.5)}, {"zz", num(1)}}, &r),
            "[12.0, 4.0, 0.5]");
  ASSERT_TRUE(std::holds_alternative<NativeValues>(r));
  EXPECT_EQ(std::get<NativeValues>(r).values.at(0).first, "out");
}

// A procedure with named parameters behind the adapter, and its arity check.
PyResult two_args(PyValue a, PyValue b) { return make_dict({{make_str("a"), a}, {make_str("b"), b}}); }

TEST(Dispatch, ProcedureAdapter) {
  std::vector<PyValue> args{PyValue::from_int(1), PyValue::from_int(2)};
  PyResult r = procedure_of<&two_args>(args);
  EXPECT_EQ(value_repr(r.value()), "{'a': 1, 'b': 2}");
  std::vector<PyValue> three{PyValue::from_int(1), PyValue::from_int(2), PyValue::from_int(3)};
  EXPECT_EQ(procedure_of<&two_args>(three).error().kind, ErrorKind::Other);
}

// Two threads asking at once get the one model, with the hooks attached.
TEST(CivilModel, OneSharedModel) {
  const Model* seen[2] = {nullptr, nullptr};
  std::thread a([&] { seen[0] = &civil_model(); });
  std::thread b([&] { load_civil_model(); seen[1] = &civil_model(); });
  a.join();
  b.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], &civil_model());
  EXPECT_EQ(seen[0]->compute, &solve_native);
  EXPECT_EQ(seen[0]->procedures.size(), 88u);
  // The loader alone attaches no hooks.
  EXPECT_EQ(load_model(civil_model_json()).value().compute, nullptr);
}

// Broken model data stops the program with the loader's message quoted.
TEST(CivilModel, LoadFailurePanics) {
  std::string message = run_guarded([] { (void)build_civil_model("{\"id\": 1"); });
  EXPECT_EQ(message.rfind("the bundled model data is valid: \"", 0), 0u) << message;
  EXPECT_EQ(message.back(), '"');
}

} // namespace
} // namespace zu::civil
