//===- civil_network_test.cpp - Tests of pipe networks, their loops and Hardy Cross --===//
//
// Pipe networks: reading and numbering, spanning-tree loops and the Hardy
// Cross flows, which must balance at every node and around every loop. The
// expected trees, loops, flows and head losses come from
// tests/data/expected_values.py (CPython, the same algorithm; not run by CI).
#include "procedures/pipes/network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "procedures/core/finish.h"
#include "zu/runtime/repr.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// "1-2, 2-3" as the engine delivers edges: a list of (from, to) text tuples.
PyValue pipes(std::string_view text) {
  std::vector<PyValue> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view pipe = text.substr(start, comma - start);
    while (!pipe.empty() && pipe.front() == ' ') pipe.remove_prefix(1);
    const std::size_t dash = pipe.find('-', 1);
    out.push_back(make_tuple({make_str(pipe.substr(0, dash)), make_str(pipe.substr(dash + 1))}));
    start = comma + 1;
  }
  return make_list(std::move(out));
}

// The network of the first documented question.
struct Example {
  PyValue pipes = civil::pipes("1-2, 2-3, 3-4, 4-1, 2-4");
  PyValue L = fl({600, 500, 600, 500, 780});
  PyValue D = fl({300, 250, 200, 250, 200});
  PyValue C = fl({120, 120, 120, 120, 120});
  PyValue demands = fl({0, 0.04, 0.05, 0.03});
};

TEST(PipeNetwork, ReadsTheExample) {
  Example ex;
  Result<PipeNetwork> net = read_pipe_network(ex.pipes, ex.L, ex.D, ex.C, ex.demands);
  ASSERT_TRUE(net.ok()) << civil::pyerror_debug(net.error());
  EXPECT_EQ(value_repr(net.value().ends), "[(1, 2), (2, 3), (3, 4), (4, 1), (2, 4)]");
  EXPECT_EQ(value_repr(net.value().node_count), "4");
  EXPECT_EQ(value_repr(net.value().demands), "[0.0, 0.04, 0.05, 0.03]");
  EXPECT_NEAR(net.value().resistances.as_list().items[0].as_float(), 318.0426067, 1e-6);
  // Leading zeros name the same node; a third item (a weight) changes nothing.
  PyValue named = make_list({make_tuple({make_str("01"), make_str("2"), PyValue::from_float(7.5)}),
                             make_tuple({make_str("2"), make_str("003")}), make_tuple({make_str("3"), make_str("1")})});
  Result<PipeNetwork> triangle = read_pipe_network(named, fl({600, 500, 400}), fl({300, 250, 200}),
                                                   fl({120, 120, 120}), fl({0, 0.04, 0.05}));
  ASSERT_TRUE(triangle.ok());
  EXPECT_EQ(value_repr(triangle.value().ends), "[(1, 2), (2, 3), (3, 1)]");
  // The inputs are left as they were.
  EXPECT_EQ(value_repr(ex.D), "[300.0, 250.0, 200.0, 250.0, 200.0]");
}

// The first failing check decides, in the reader's fixed order.
TEST(PipeNetwork, RefusalsInOrder) {
  struct Row {
    const char* name;
    const char* pipes;
    std::vector<double> L, D, C, demands;
    std::string result;
  };
  const std::vector<double> L3 = {600, 500, 400}, D3 = {300, 250, 200}, C3 = {120, 120, 120}, q3 = {0, 0.04, 0.05};
  const std::string names = refusal("name the nodes 1, 2, ..., N (node 1 is the source)");
  const Row rows[] = {
      {"L before node names", "1-a, a-3, 3-1", {600, 0, 400}, D3, C3, q3, refusal("every entry of L must be positive")},
      {"L count", "1-2, 2-3, 3-1", {600, 500}, D3, C3, q3, refusal("L must have 3 entries")},
      {"C of the third pipe before node names", "1-a, a-3, 3-1", L3, D3, {120, 120, 400}, q3,
       refusal("the Hazen-Williams C must lie between 40 and 160")},
      {"5001 mm", "1-2, 2-3, 3-1", L3, {300, 5001, 200}, C3, q3, refusal("the diameter must not exceed 5 m")},
      {"5000 mm passes", "1-2, 2-3, 3-1", L3, {300, 5000, 200}, C3, q3, "ok"},
      {"letter", "1-2, 2-3b, 3b-1", L3, D3, C3, q3, names},
      {"sign", "1-+2, +2-3, 3-1", L3, D3, C3, q3, names},
      {"decimal point", "1-2.0, 2.0-3, 3-1", L3, D3, C3, q3, names},
      {"full-width digit", "1-\xEF\xBC\x92, \xEF\xBC\x92-3, 3-1", L3, D3, C3, q3, names},
      {"gap", "1-2, 2-4, 4-1", L3, D3, C3, q3, names},
      {"no node 1", "2-3, 3-4, 4-2", L3, D3, C3, q3, names},
      {"node 0", "0-1, 1-2, 2-0", L3, D3, C3, q3, names},
      {"huge node number", "1-2, 2-123456789012345678901234567890, 123456789012345678901234567890-1", L3, D3, C3,
       q3, names},
      {"demands count", "1-2, 2-3, 3-1", L3, D3, C3, {0, 0.04}, refusal("demands must have 3 entries")},
      {"negative demand", "1-2, 2-3, 3-1", L3, D3, C3, {0, -0.04, 0.05},
       refusal("every entry of demands must be zero or positive")},
      {"source demand", "1-2, 2-3, 3-1", L3, D3, C3, {0.5, 0.04, 0.05},
       refusal("node 1 is the source: its demand entry must be 0")},
      {"negative zero at the source passes", "1-2, 2-3, 3-1", L3, D3, C3, {-0.0, 0.04, 0.05}, "ok"},
      {"no demand", "1-2, 2-3, 3-1", L3, D3, C3, {0, 0, 0}, refusal("give at least one positive demand")},
      {"demands before a pipe to itself", "1-2, 2-2, 2-3", L3, D3, C3, {0, 0, 0},
       refusal("give at least one positive demand")},
      {"pipe to itself", "1-2, 2-2, 2-3", L3, D3, C3, q3, refusal("a pipe must join two different nodes")},
  };
  for (const Row& r : rows) {
    Result<PipeNetwork> net = read_pipe_network(pipes(r.pipes), fl(r.L), fl(r.D), fl(r.C), fl(r.demands));
    EXPECT_EQ(net.ok() ? "ok" : civil::pyerror_debug(net.error()), r.result) << r.name;
  }
  // A name past the runtime's integer-text limit is refused with its message.
  const std::string long_name(4301, '1');
  PyValue p = make_list({make_tuple({make_str("1"), make_str(long_name)}), make_tuple({make_str("1"), make_str("2")})});
  Result<PipeNetwork> net = read_pipe_network(p, fl({1, 1}), fl({300, 300}), fl({120, 120}), fl({0, 1}));
  ASSERT_FALSE(net.ok());
  EXPECT_EQ(net.error().kind, ErrorKind::Value);
  EXPECT_EQ(net.error().message.rfind("Exceeds the limit (4300 digits) for integer string conversion", 0), 0u);
}

// A request carries at most kMaxNetworkPipes pipes, tested before anything
// else is read.
TEST(PipeNetwork, BoundsThePipeCount) {
  auto chain = [](std::int64_t m) {
    std::string text;
    for (std::int64_t i = 1; i <= m; ++i) text += (i > 1 ? ", " : "") + std::to_string(i) + "-" + std::to_string(i + 1);
    return text;
  };
  auto network = [&](std::int64_t m) {
    std::vector<double> demands(static_cast<std::size_t>(m + 1), 0.001);
    demands[0] = 0.0;
    return read_pipe_network(pipes(chain(m)), fl(std::vector<double>(m, 100)), fl(std::vector<double>(m, 200)),
                             fl(std::vector<double>(m, 120)), fl(demands));
  };
  EXPECT_TRUE(network(kMaxNetworkPipes).ok());
  Result<PipeNetwork> over = network(kMaxNetworkPipes + 1);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(civil::pyerror_debug(over.error()), refusal("give at most 100 pipes"));
  EXPECT_EQ(outcome(hardy_cross_network(pipes(chain(kMaxNetworkPipes + 1)), fl({}), fl({}), fl({}), fl({}))),
            refusal("give at most 100 pipes"));
}

TEST(NetworkLoops, TreeAndLoops) {
  struct Row {
    const char* pipes;
    std::int64_t nodes;
    const char* parents;
    const char* order;
    const char* loops;
  };
  const Row rows[] = {
      {"1-2, 2-3, 3-4, 4-1, 2-4", 4, "{1: None, 2: (1, 0, 1), 4: (1, 3, -1), 3: (2, 1, 1)}", "[1, 2, 4, 3]",
       "[{2: 1, 3: 1, 1: 1, 0: 1}, {4: 1, 3: 1, 0: 1}]"},
      // Pipe 0 lies above the meeting node 2 and cancels.
      {"1-2, 2-3, 2-4, 3-4", 4, "{1: None, 2: (1, 0, 1), 3: (2, 1, 1), 4: (2, 2, 1)}", "[1, 2, 3, 4]",
       "[{3: 1, 2: -1, 1: 1}]"},
      {"1-2, 1-2", 2, "{1: None, 2: (1, 0, 1)}", "[1, 2]", "[{1: 1, 0: -1}]"},
      {"1-2, 2-3, 3-1", 3, "{1: None, 2: (1, 0, 1), 3: (1, 2, -1)}", "[1, 2, 3]", "[{1: 1, 2: 1, 0: 1}]"},
      {"2-1, 3-2", 3, "{1: None, 2: (1, 0, -1), 3: (2, 1, -1)}", "[1, 2, 3]", "[]"},
  };
  for (const Row& r : rows) {
    const std::size_t m = pipes(r.pipes).as_list().items.size();
    std::vector<double> demands(static_cast<std::size_t>(r.nodes), 0.01);
    demands[0] = 0.0;
    Result<PipeNetwork> net = read_pipe_network(pipes(r.pipes), fl(std::vector<double>(m, 100)),
                                                fl(std::vector<double>(m, 200)), fl(std::vector<double>(m, 120)),
                                                fl(demands));
    ASSERT_TRUE(net.ok()) << r.pipes << ": " << civil::pyerror_debug(net.error());
    Result<NetworkLoops> loops = find_network_loops(net.value().ends, net.value().node_count);
    ASSERT_TRUE(loops.ok()) << r.pipes;
    EXPECT_EQ(value_repr(loops.value().parents), r.parents) << r.pipes;
    EXPECT_EQ(value_repr(loops.value().visit_order), r.order) << r.pipes;
    EXPECT_EQ(value_repr(loops.value().loops), r.loops) << r.pipes;
  }
  // Every check of the reader passes, but node 3 and 4 are cut off.
  PyValue ends = make_list({make_tuple({PyValue::from_int(1), PyValue::from_int(2)}),
                            make_tuple({PyValue::from_int(3), PyValue::from_int(4)})});
  Result<NetworkLoops> cut = find_network_loops(ends, PyValue::from_int(4));
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(civil::pyerror_debug(cut.error()), refusal("the network must be connected"));
}

TEST(HardyCross, Networks) {
  struct Row {
    const char* name;
    const char* pipes;
    std::vector<double> L, D, C, demands;
    const char* result;
  };
  const std::vector<double> L5 = {600, 500, 600, 500, 780}, D5 = {300, 250, 200, 250, 200}, C5(5, 120.0),
                            q4 = {0, 0.04, 0.05, 0.03};
  const Row rows[] = {
      {"first documented question", "1-2, 2-3, 3-4, 4-1, 2-4", L5, D5, C5, q4,
       "{'flows': [0.0714399845267, 0.0331343839504, -0.0168656160496, -0.0485600154733, -0.00169439942369], "
       "'head_loss': [0.0, 2.39874834362, 3.56973630784, 2.37675423164], 'loops': 2, 'iterations': 14}"},
      // A pipe written the other way round changes only the sign of its flow.
      {"first pipe reversed", "2-1, 2-3, 3-4, 4-1, 2-4", L5, D5, C5, q4,
       "{'flows': [-0.0714399845267, 0.0331343839504, -0.0168656160496, -0.0485600154733, -0.00169439942369], "
       "'head_loss': [0.0, 2.39874834362, 3.56973630784, 2.37675423164], 'loops': 2, 'iterations': 14}"},
      {"second documented question", "1-2, 2-3, 3-4, 4-1", {1000, 800, 1000, 800}, {400, 300, 300, 300},
       {130, 110, 110, 120}, {0, 0.05, 0.06, 0.04},
       "{'flows': [0.090876743882, 0.040876743882, -0.019123256118, -0.059123256118], "
       "'head_loss': [0.0, 1.32566122834, 2.66183379844, 2.25278888236], 'loops': 1, 'iterations': 4}"},
      // A tree: the initial flows stand, one sweep with nothing to correct.
      {"tree", "1-2, 2-3", {600, 500}, {300, 250}, {120, 120}, {0, 0.04, 0.05},
       "{'flows': [0.09, 0.05], 'head_loss': [0.0, 3.67910711106, 6.18803602066], 'loops': 0, 'iterations': 1}"},
      {"triangle", "01-2, 2-3, 3-1", {600, 500, 400}, {300, 250, 200}, {120, 120, 120}, {0, 0.04, 0.05},
       "{'flows': [0.0604813646839, 0.0204813646839, -0.0295186353161], "
       "'head_loss': [0.0, 1.76217272111, 2.24260543616], 'loops': 1, 'iterations': 4}"},
      // No demand draws through the ring 1-2-3: its loop row is zero.
      {"idle loop", "1-2, 2-3, 3-1, 1-4", {100, 100, 100, 100}, {100, 100, 100, 100}, {120, 120, 120, 120},
       {0, 0, 0, 0.05}, "Value(\"singular loop system\")"},
      // One thin pipe against two wide ones in parallel: the loop corrections
      // crawl and have not settled after the sweep limit.
      {"unsettled sweeps", "1-2, 1-2, 1-2", {1000, 1000, 1000}, {100, 2000, 2000}, {120, 120, 120}, {0, 0.1},
       "Value(\"the loop flows did not settle within 2000 Hardy Cross sweeps\")"},
      // An infinite resistance makes the corrections NaN, which never settle.
      {"resistance beyond the float range", "1-2, 1-2", {1e308, 600}, {300, 250}, {120, 120}, {0, 0.04},
       "Value(\"the loop flows did not settle within 2000 Hardy Cross sweeps\")"},
      {"disconnected", "1-2, 3-4", {600, 500}, {300, 250}, {120, 120}, q4,
       "Value(\"the network must be connected\")"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(outcome(hardy_cross_network(pipes(r.pipes), fl(r.L), fl(r.D), fl(r.C), fl(r.demands))), r.result)
        << r.name;
}

// The floats of a list; none where it is no list.
std::vector<double> floats_of(const PyValue& list) {
  std::vector<double> out;
  if (list.is_list())
    for (const PyValue& x : list.as_list().items) out.push_back(x.as_float());
  return out;
}

// A solved network is a solution: at every node the flows in less the flows
// out are the node's demand (node 1 supplies them all), around every loop the
// head losses signed by the walking direction cancel, and the head loss of
// every pipe is the drop between the heads reported at its ends. The loops
// are written by hand here, walked node to node; a pipe walked against its
// own direction counts with -1. Shown values are rounded to 12 digits, which
// sets the tolerances.
TEST(HardyCross, SolvedNetworksBalance) {
  struct Row {
    const char* name;
    const char* pipes;
    std::vector<double> L, D, C, demands;
    std::vector<std::vector<std::pair<int, int>>> loops;  // (pipe, +1 / -1)
  };
  const std::vector<double> L5 = {600, 500, 600, 500, 780}, D5 = {300, 250, 200, 250, 200}, C5(5, 120.0),
                            q4 = {0, 0.04, 0.05, 0.03};
  const Row rows[] = {
      {"first documented question", "1-2, 2-3, 3-4, 4-1, 2-4", L5, D5, C5, q4,
       {{{0, 1}, {4, 1}, {3, 1}}, {{1, 1}, {2, 1}, {4, -1}}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}}},
      {"first pipe reversed", "2-1, 2-3, 3-4, 4-1, 2-4", L5, D5, C5, q4,
       {{{0, -1}, {4, 1}, {3, 1}}, {{1, 1}, {2, 1}, {4, -1}}}},
      {"second documented question", "1-2, 2-3, 3-4, 4-1", {1000, 800, 1000, 800}, {400, 300, 300, 300},
       {130, 110, 110, 120}, {0, 0.05, 0.06, 0.04}, {{{0, 1}, {1, 1}, {2, 1}, {3, 1}}}},
      {"tree", "1-2, 2-3", {600, 500}, {300, 250}, {120, 120}, {0, 0.04, 0.05}, {}},
      {"triangle", "01-2, 2-3, 3-1", {600, 500, 400}, {300, 250, 200}, {120, 120, 120}, {0, 0.04, 0.05},
       {{{0, 1}, {1, 1}, {2, 1}}}},
      {"two pipes in parallel, then one on", "1-2, 1-2, 2-3", {800, 1200, 500}, {300, 400, 250}, {120, 110, 130},
       {0, 0.1, 0.05}, {{{0, 1}, {1, -1}}}},
      // A 3 x 3 grid, nodes row by row: four squares and the perimeter.
      {"grid",
       "1-2, 2-3, 4-5, 5-6, 7-8, 8-9, 1-4, 4-7, 2-5, 5-8, 3-6, 6-9",
       {300, 350, 300, 320, 310, 300, 400, 380, 390, 410, 370, 360},
       {400, 300, 250, 200, 200, 150, 350, 250, 250, 200, 200, 150},
       {130, 120, 110, 120, 100, 110, 130, 120, 110, 120, 100, 110},
       {0, 0.02, 0.015, 0.03, 0.04, 0.01, 0.025, 0.02, 0.035},
       {{{0, 1}, {8, 1}, {2, -1}, {6, -1}},
        {{1, 1}, {10, 1}, {3, -1}, {8, -1}},
        {{2, 1}, {9, 1}, {4, -1}, {7, -1}},
        {{3, 1}, {11, 1}, {5, -1}, {9, -1}},
        {{0, 1}, {1, 1}, {10, 1}, {11, 1}, {5, -1}, {4, -1}, {7, -1}, {6, -1}}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PyValue pipe_list = pipes(r.pipes);
    PyResult solved = hardy_cross_network(pipe_list, fl(r.L), fl(r.D), fl(r.C), fl(r.demands));
    ASSERT_TRUE(solved.ok()) << outcome(solved);
    const std::vector<double> Q = floats_of(output_of(solved, "flows"));
    const std::vector<double> head_loss = floats_of(output_of(solved, "head_loss"));
    const std::size_t m = r.L.size(), n = r.demands.size();
    ASSERT_EQ(Q.size(), m);
    ASSERT_EQ(head_loss.size(), n);
    // One loop for every pipe beyond a spanning tree.
    const PyValue loops = output_of(solved, "loops");
    ASSERT_TRUE(loops.is_int()) << value_repr(loops);
    EXPECT_EQ(loops.as_int(), static_cast<std::int64_t>(m + 1 - n));
    double total = 0;
    for (double d : r.demands) total += d;
    // Node continuity.
    std::vector<double> inflow(n + 1, 0.0);
    for (std::size_t p = 0; p < m; ++p) {
      const auto& ends = pipe_list.as_list().items[p].as_tuple().items;
      const std::size_t a = std::stoul(value_str(ends[0])), b = std::stoul(value_str(ends[1]));
      inflow[a] -= Q[p];
      inflow[b] += Q[p];
    }
    EXPECT_NEAR(inflow[1], -total, 1e-11 * total) << "node 1 supplies every demand";
    for (std::size_t v = 2; v <= n; ++v) EXPECT_NEAR(inflow[v], r.demands[v - 1], 1e-11 * total) << "node " << v;
    // The Hazen-Williams loss of each pipe, signed by its flow, in metres.
    std::vector<double> hf(m);
    for (std::size_t p = 0; p < m; ++p) {
      const double k = 10.666829500036352 * r.L[p] / (std::pow(r.C[p], 1.852) * std::pow(r.D[p] / 1000, 4.871));
      hf[p] = std::copysign(k * std::pow(std::abs(Q[p]), 1.852), Q[p]);
    }
    // Loop closure.
    for (std::size_t j = 0; j < r.loops.size(); ++j) {
      double sum = 0, scale = 0;
      for (auto [p, s] : r.loops[j]) {
        sum += s * hf[static_cast<std::size_t>(p)];
        scale += std::abs(hf[static_cast<std::size_t>(p)]);
      }
      EXPECT_GT(scale, 0.0) << "loop " << j;
      EXPECT_NEAR(sum, 0.0, 1e-10 * scale) << "loop " << j;
    }
    // Heads: a pipe from a to b loses head_loss[b] - head_loss[a].
    double largest = 0;
    for (double h : head_loss) largest = std::max(largest, std::abs(h));
    for (std::size_t p = 0; p < m; ++p) {
      const auto& ends = pipe_list.as_list().items[p].as_tuple().items;
      const std::size_t a = std::stoul(value_str(ends[0])), b = std::stoul(value_str(ends[1]));
      EXPECT_NEAR(head_loss[b - 1] - head_loss[a - 1], hf[p], 1e-10 * largest) << "pipe " << p;
    }
  }
}

// k |Q|^1.852 carrying the sign of Q, negative zero included.
TEST(HardyCross, SignedHeadLoss) {
  auto repr = [](NumResult r) { return r.ok() ? value_repr(r.value().value()) : civil::pyerror_debug(r.error()); };
  EXPECT_EQ(repr(signed_head_loss(2.0, -0.0)), "-0.0");
  EXPECT_EQ(repr(signed_head_loss(3.0, -1.0)), "-3.0");
  EXPECT_EQ(repr(signed_head_loss(1.0, 2)), value_repr(PyValue::from_float(std::pow(2.0, 1.852))));
}

}  // namespace
}  // namespace zu::civil
