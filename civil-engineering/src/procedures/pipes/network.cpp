//===- network.cpp - Pipe networks: reading, loops and Hardy Cross flows --===//

#include "procedures/pipes/network.h"

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/linalg.h"
#include "procedures/pipes/pipes.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/methods.h"
#include "zu/runtime/ops.h"
#include "zu/runtime/repr.h"

namespace zu::civil {

namespace {

// The items a for-loop over v visits.
Result<std::vector<PyValue>> items_of(const PyValue& v) {
  ForIter it = TRY(for_iter_start(v));
  std::vector<PyValue> out;
  for (PyValue x = for_iter_next(it); !x.is_absent(); x = for_iter_next(it)) out.push_back(std::move(x));
  return out;
}

const std::vector<PyValue>& list_items(const PyValue& list) { return list.as_list().items; }

PyValue int_value(std::int64_t i) { return PyValue::from_int(i); }

// The node names of a pipe: its first two items.
Result<std::vector<PyValue>> node_names(const PyValue& pipe) {
  PyValue ends = TRY(subscript_slice(pipe, std::nullopt, 2, std::nullopt));
  return items_of(ends);
}

// What the Hardy Cross iteration reads of one loop: (pipe index, coefficient)
// in the loop's key order.
using LoopTerms = std::vector<std::pair<std::size_t, PyValue>>;

std::vector<LoopTerms> loop_terms(const PyValue& loops) {
  std::vector<LoopTerms> out;
  for (const PyValue& loop : list_items(loops)) {
    LoopTerms terms;
    for (const PyPair& pair : loop.as_dict().items)
      terms.emplace_back(static_cast<std::size_t>(pair.first.as_int()), pair.second);
    out.push_back(std::move(terms));
  }
  return out;
}

// A running sum from the integer 0, one runtime addition per term.
class RunningSum {
 public:
  Status add(const Num& term) {
    total_ = TRY(total_ + term);
    return Ok{};
  }
  const Num& total() const { return total_; }

 private:
  Num total_ = 0;
};

} // namespace

// [SECTION] Reading the network

Result<PipeNetwork> read_pipe_network(const PyValue& pipes, const PyValue& L, const PyValue& D, const PyValue& C,
                                      const PyValue& demands) {
  // The pipe count, bounded so that one request stays a small amount of
  // work.
  Num m = TRY(py_len(pipes));
  TRY(require(TRY(le(m, kMaxNetworkPipes)), "give at most " + std::to_string(kMaxNetworkPipes) + " pipes"));
  const std::int64_t count = TRY(value_to_i64(m));
  // One entry per pipe; diameters from millimetres to metres.
  PyValue lengths = TRY(require_number_list("L", L, count, kPositive));
  PyValue mm = TRY(require_number_list("D", D, count, kPositive));
  std::vector<PyValue> metres;
  for (const PyValue& d : list_items(mm)) metres.push_back(TRY(Num(d) / 1000).value());
  PyValue coefficients = TRY(require_number_list("C", C, count, kPositive));
  const auto& Ls = list_items(lengths);
  const auto& Cs = list_items(coefficients);
  // Every test of one pipe before the next pipe.
  for (std::size_t i = 0; i < Ls.size(); ++i) TRY(hazen_williams_checks(Ls[i], metres[i], Cs[i]));
  // Every name a text of ASCII digits, all names tested before the verdict.
  std::vector<PyValue> all_pipes = TRY(items_of(pipes));
  std::vector<bool> digit_names;
  for (const PyValue& pipe : all_pipes)
    for (const PyValue& name : TRY(node_names(pipe))) {
      PyValue digits = TRY(method_call(make_str(value_str(name)), "isdigit", {}));
      digit_names.push_back(value_truth(digits));
    }
  bool names_ok = true;
  for (bool ok : digit_names) names_ok = names_ok && ok;
  // The distinct node numbers, ascending; [-1] stands for a bad name.
  PyValue nodes;
  if (names_ok) {
    std::vector<PyValue> numbers;
    for (const PyValue& pipe : all_pipes)
      for (const PyValue& name : TRY(node_names(pipe))) numbers.push_back(TRY(py_int(name)));
    nodes = TRY(py_sorted(TRY(py_set(make_list(std::move(numbers)))), SortOrder::Ascending));
  } else {
    nodes = TRY(py_sorted(make_list({TRY(-Num(1)).value()}), SortOrder::Ascending));
  }
  // Exactly the nodes 1..N.
  const auto node_total = static_cast<std::int64_t>(list_items(nodes).size());
  const bool numbered = !value_eq(nodes, make_list({int_value(-1)})) &&
                        value_eq(nodes, range_list(1, node_total + 1, 1));
  TRY(require(numbered, "name the nodes 1, 2, ..., N (node 1 is the source)"));
  // One demand per node, none negative.
  PyValue N = int_value(node_total);
  PyValue q = TRY(require_number_list("demands", demands, node_total, kNonNegative));
  // Node 1 is the source, so it draws nothing, and something must be drawn.
  TRY(require(eq(list_items(q)[0], 0), "node 1 is the source: its demand entry must be 0"));
  Num total = TRY(py_sum(q));
  TRY(require(TRY(lt(0, total)), "give at least one positive demand"));
  // Node numbers as named; every pipe tested before the verdict.
  std::vector<PyValue> ends;
  for (const PyValue& pipe : all_pipes) {
    PyValue a = TRY(py_int(TRY(subscript_get(pipe, int_value(0)))));
    PyValue b = TRY(py_int(TRY(subscript_get(pipe, int_value(1)))));
    ends.push_back(make_tuple({a, b}));
  }
  bool distinct = true;
  for (const PyValue& end : ends) distinct = !value_eq(end.as_tuple().items[0], end.as_tuple().items[1]) && distinct;
  TRY(require(distinct, "a pipe must join two different nodes"));
  std::vector<PyValue> k;
  for (std::size_t i = 0; i < Ls.size(); ++i) k.push_back(TRY(hazen_williams_resistance(Ls[i], metres[i], Cs[i])).value());
  return PipeNetwork{make_list(std::move(ends)), make_list(std::move(k)), q, N};
}

// [SECTION] Spanning tree and loops

namespace {

// A tree pipe as the parents dict stores it for node x: (parent u, pipe i,
// direction s), s = +1 when the pipe runs from u to x.
struct TreeLink {
  std::int64_t parent;
  std::int64_t pipe;
  std::int64_t direction;
};

// One step of the climb from a node to node 1.
struct TreeStep {
  std::int64_t pipe;
  std::int64_t direction;
};

// The tree pipes from x up to node 1, nearest first; empty for node 1.
std::vector<TreeStep> spanning_tree_path(const std::vector<std::optional<TreeLink>>& links, std::int64_t x) {
  std::vector<TreeStep> steps;
  while (links[static_cast<std::size_t>(x)]) {
    const TreeLink& link = *links[static_cast<std::size_t>(x)];
    steps.push_back({link.pipe, link.direction});
    x = link.parent;
  }
  return steps;
}

} // namespace

Result<NetworkLoops> find_network_loops(const PyValue& ends, const PyValue& node_count) {
  // Adjacency of nodes 1..N, entries in increasing pipe index: (other
  // node, pipe, +1 when the pipe leaves this node, -1 when it enters).
  Num bound = TRY(Num(node_count) + 1);
  const std::int64_t n_plus_one = TRY(value_to_i64(bound));
  struct Adjacent {
    std::int64_t node;
    std::int64_t pipe;
    std::int64_t direction;
  };
  std::vector<std::vector<Adjacent>> adjacency(static_cast<std::size_t>(n_plus_one));
  std::vector<std::pair<std::int64_t, std::int64_t>> pipe_ends;
  for (const PyValue& end : list_items(ends)) {
    const std::int64_t a = end.as_tuple().items[0].as_int();
    const std::int64_t b = end.as_tuple().items[1].as_int();
    const auto i = static_cast<std::int64_t>(pipe_ends.size());
    adjacency[static_cast<std::size_t>(a)].push_back({b, i, 1});
    adjacency[static_cast<std::size_t>(b)].push_back({a, i, -1});
    pipe_ends.emplace_back(a, b);
  }
  // Breadth-first from node 1; the first pipe to reach a node is its
  // tree pipe.
  std::vector<std::optional<TreeLink>> links(static_cast<std::size_t>(n_plus_one));
  std::vector<bool> reached(static_cast<std::size_t>(n_plus_one), false);
  std::vector<std::int64_t> order{1};
  reached[1] = true;
  for (std::size_t at = 0; at < order.size(); ++at) {
    const std::int64_t u = order[at];
    for (const Adjacent& e : adjacency[static_cast<std::size_t>(u)]) {
      if (reached[static_cast<std::size_t>(e.node)]) continue;
      reached[static_cast<std::size_t>(e.node)] = true;
      links[static_cast<std::size_t>(e.node)] = TreeLink{u, e.pipe, e.direction};
      order.push_back(e.node);
    }
  }
  // A node the search never reached has no path from the source.
  TRY(require(value_eq(int_value(static_cast<std::int64_t>(order.size())), node_count),
              "the network must be connected"));
  // The N - 1 tree pipes.
  std::vector<bool> tree_pipe(pipe_ends.size(), false);
  for (std::size_t at = 1; at < order.size(); ++at)
    tree_pipe[static_cast<std::size_t>(links[static_cast<std::size_t>(order[at])]->pipe)] = true;
  // One loop per pipe j outside the tree: along j from a to b, up the tree
  // from b, down the tree to a; the tree pipes above the meeting node cancel.
  std::vector<PyValue> loops;
  for (std::size_t j = 0; j < pipe_ends.size(); ++j) {
    if (tree_pipe[j]) continue;
    PyValue coefficients = make_dict({{int_value(static_cast<std::int64_t>(j)), int_value(1)}});
    auto add_path = [&](std::int64_t node, bool climbing) -> Status {
      for (const TreeStep& step : spanning_tree_path(links, node)) {
        PyValue key = int_value(step.pipe);
        PyValue get_args[] = {key, int_value(0)};
        Num old = TRY(method_call(coefficients, "get", get_args));
        Num updated = climbing ? TRY(old - step.direction) : TRY(old + step.direction);
        TRY(subscript_set(coefficients, key, std::move(updated).value()));
      }
      return Ok{};
    };
    TRY(add_path(pipe_ends[j].second, true));
    TRY(add_path(pipe_ends[j].first, false));
    std::vector<PyPair> kept;
    for (const PyPair& pair : coefficients.as_dict().items)
      if (value_truth(pair.second)) kept.push_back(pair);
    loops.push_back(make_dict(std::move(kept)));
  }
  // The parents in visit order, so that flows can be built from the leaves up.
  std::vector<PyPair> parents;
  std::vector<PyValue> visit_order;
  for (std::int64_t v : order) {
    visit_order.push_back(int_value(v));
    const std::optional<TreeLink>& link = links[static_cast<std::size_t>(v)];
    PyValue entry = link ? make_tuple({int_value(link->parent), int_value(link->pipe), int_value(link->direction)})
                         : PyValue::none();
    parents.emplace_back(int_value(v), std::move(entry));
  }
  return NetworkLoops{make_dict(std::move(parents)), make_list(std::move(visit_order)), make_list(std::move(loops))};
}

// [SECTION] Hardy Cross

NumResult signed_head_loss(const Num& k, const Num& Q) {
  Num magnitude = TRY(abs(Q));
  Num power = TRY(pow(magnitude, 1.852));
  Num loss = TRY(k * power);
  return Num(TRY(math_copysign(loss, Q)));
}

namespace {

// The head-loss mismatch around a loop: sum of s k Q|Q|^0.852.
NumResult loop_mismatch(const LoopTerms& loop, const std::vector<PyValue>& k, const std::vector<PyValue>& Q) {
  RunningSum total;
  for (const auto& [p, s] : loop) {
    Num loss = TRY(signed_head_loss(k[p], Q[p]));
    TRY(total.add(TRY(Num(s) * loss)));
  }
  return total.total();
}

// The spanning tree as the flows and heads walk it: order[at] is the node
// visited at-th, and the parents dict holds its keys in that order, so entry
// `at` belongs to order[at] and every entry after the first is (u, p, s):
// the parent, the pipe to it and the pipe's direction.
struct TreeWalk {
  const std::vector<PyValue>& order;
  const std::vector<PyPair>& parents;

  std::size_t node_total() const { return order.size(); }
  const std::vector<PyValue>& link(std::size_t at) const { return parents[at].second.as_tuple().items; }
};

std::size_t node_index(const PyValue& v) { return static_cast<std::size_t>(v.as_int()); }

// Initial flows: every tree pipe carries the demand of the subtree below it,
// every other pipe nothing; each node balance holds.
Result<std::vector<PyValue>> initial_tree_flows(const TreeWalk& tree, std::size_t pipe_count,
                                                const std::vector<PyValue>& q) {
  const std::size_t node_total = tree.node_total();
  std::vector<PyValue> Q(pipe_count, PyValue::from_float(0.0));
  std::vector<PyValue> load(node_total + 1);
  for (std::size_t i = 1; i <= node_total; ++i) load[i] = q[i - 1];
  for (std::size_t at = node_total; at-- > 1;) {
    const auto& [u, p, s] = std::tie(tree.link(at)[0], tree.link(at)[1], tree.link(at)[2]);
    const std::size_t v = node_index(tree.order[at]);
    Q[node_index(p)] = TRY(Num(s) * load[v]).value();
    load[node_index(u)] = TRY(Num(load[node_index(u)]) + load[v]).value();
  }
  return Q;
}

// Adds s times the correction to the flow of every pipe of the loop.
Status correct_loop_flows(const LoopTerms& loop, const PyValue& correction, std::vector<PyValue>& Q) {
  for (const auto& [p, s] : loop) {
    Num change = TRY(Num(s) * correction);
    Q[p] = TRY(Num(Q[p]) + change).value();
  }
  return Ok{};
}

// One loop's Hardy Cross correction: minus its mismatch over the sum of
// 1.852 k |Q|^0.852.
NumResult hardy_cross_correction(const LoopTerms& loop, const std::vector<PyValue>& k, const std::vector<PyValue>& Q,
                                 const Num& total) {
  Num num = TRY(loop_mismatch(loop, k, Q));
  RunningSum den;
  for (const auto& [p, s] : loop) {
    // |Q| bounded below, so that a pipe without flow keeps the slope finite.
    Num magnitude = TRY(abs(Q[p]));
    Num floor = TRY(1e-12 * total);
    PyValue candidates[] = {magnitude.value(), floor.value()};
    Num b = TRY(py_min_max(candidates, Extreme::Max));
    Num slope = TRY(Num(1.852) * k[p]);
    Num power = TRY(pow(b, 0.852));
    TRY(den.add(TRY(slope * power)));
  }
  return TRY(-num) / den.total();
}

// Hardy Cross sweeps, each loop corrected in turn with the flows the earlier
// loops of the sweep left, until the largest correction of a sweep is below
// 1e-6 of the total demand. Returns the sweeps made; flows that have not
// settled are no solution, so they are refused rather than reported.
Result<std::int64_t> hardy_cross_sweeps(const std::vector<LoopTerms>& loops, const std::vector<PyValue>& k,
                                        std::vector<PyValue>& Q, const Num& total) {
  std::int64_t sweeps = 0;
  bool settled = false;
  for (std::int64_t sweep = 1; sweep <= kMaxHardyCrossSweeps && !settled; ++sweep) {
    sweeps = sweep;
    Num largest = 0.0;
    bool undefined = false;  // a NaN correction never counts as settled
    for (const LoopTerms& loop : loops) {
      Num correction = TRY(hardy_cross_correction(loop, k, Q, total));
      TRY(correct_loop_flows(loop, correction.value(), Q));
      Num size = TRY(abs(correction));
      if (TRY(lt(largest, size))) largest = size;
      if (size.value().is_float() && std::isnan(size.value().as_float())) undefined = true;
    }
    Num tolerance = TRY(1e-6 * total);
    settled = TRY(lt(largest, tolerance)) && !undefined;
  }
  TRY(require(settled, "the loop flows did not settle within " + std::to_string(kMaxHardyCrossSweeps) +
                           " Hardy Cross sweeps"));
  return sweeps;
}

// The Jacobian of the loop mismatches by the loop corrections: row i,
// column j sums s_i c_j 1.852 k |Q|^0.852 over the pipes of loop i, with c_j
// the pipe's coefficient in loop j.
Result<PyValue> loop_jacobian(const std::vector<LoopTerms>& loops,
                              const std::vector<std::vector<PyValue>>& coefficient, const std::vector<PyValue>& k,
                              const std::vector<PyValue>& Q) {
  std::vector<PyValue> J;
  for (const LoopTerms& loop : loops) {
    std::vector<PyValue> row;
    for (std::size_t j = 0; j < loops.size(); ++j) {
      RunningSum entry;
      for (const auto& [p, s] : loop) {
        Num factor = TRY(TRY(TRY(Num(s) * coefficient[j][p]) * 1.852) * k[p]);
        Num power = TRY(pow(TRY(abs(Q[p])), 0.852));
        TRY(entry.add(TRY(factor * power)));
      }
      row.push_back(entry.total().value());
    }
    J.push_back(make_list(std::move(row)));
  }
  return make_list(std::move(J));
}

// Newton steps over all loops at once, until the largest correction is
// within 1e-15 of the total demand or the steps run out.
Status newton_finish(const std::vector<LoopTerms>& loops, const std::vector<PyValue>& k, std::vector<PyValue>& Q,
                     const Num& total) {
  if (loops.empty()) return Ok{};
  // The coefficient of every pipe in every loop, 0 where the loop lacks it.
  std::vector<std::vector<PyValue>> coefficient(loops.size(), std::vector<PyValue>(k.size(), int_value(0)));
  for (std::size_t j = 0; j < loops.size(); ++j)
    for (const auto& [p, s] : loops[j]) coefficient[j][p] = s;
  for (std::int64_t step = 0; step < kMaxNewtonSteps; ++step) {
    std::vector<PyValue> minus_F;
    for (const LoopTerms& loop : loops) minus_F.push_back(TRY(-TRY(loop_mismatch(loop, k, Q))).value());
    PyValue J = TRY(loop_jacobian(loops, coefficient, k, Q));
    PyValue d = TRY(solve_linear_system(std::move(J), make_list(std::move(minus_F))));
    const std::vector<PyValue>& corrections = list_items(d);
    for (std::size_t i = 0; i < loops.size(); ++i) TRY(correct_loop_flows(loops[i], corrections[i], Q));
    std::vector<PyValue> sizes;
    for (const PyValue& di : corrections) sizes.push_back(TRY(abs(di)).value());
    PyValue size_list = make_list(std::move(sizes));
    Num largest = TRY(py_min_max(std::span<const PyValue>(&size_list, 1), Extreme::Max));
    Num tolerance = TRY(1e-15 * total);
    if (TRY(le(largest, tolerance))) break;
  }
  return Ok{};
}

// Heads below node 1 along the tree, node 1 at 0; entry 0 unused.
Result<std::vector<PyValue>> heads_along_tree(const TreeWalk& tree, const std::vector<PyValue>& k,
                                              const std::vector<PyValue>& Q) {
  std::vector<PyValue> head(tree.node_total() + 1);
  head[1] = PyValue::from_float(0.0);
  for (std::size_t at = 1; at < tree.node_total(); ++at) {
    const auto& [u, p, s] = std::tie(tree.link(at)[0], tree.link(at)[1], tree.link(at)[2]);
    Num loss = TRY(signed_head_loss(k[node_index(p)], Q[node_index(p)]));
    Num drop = TRY(Num(s) * loss);
    head[node_index(tree.order[at])] = TRY(Num(head[node_index(u)]) - drop).value();
  }
  return head;
}

// The answer: flows tiny beside the total demand, and losses within 1e-12 m,
// become 0.
PyResult network_outputs(const std::vector<PyValue>& Q, const std::vector<PyValue>& head, const Num& total,
                         std::size_t loop_count, std::int64_t sweeps) {
  std::vector<PyValue> flows;
  for (const PyValue& flow : Q) flows.push_back(TRY(snap_to_zero(flow, total)));
  std::vector<PyValue> losses;
  for (std::size_t i = 1; i < head.size(); ++i) losses.push_back(TRY(snap_to_zero(TRY(-Num(head[i])), 1.0)));
  std::vector<PyPair> result;
  result.emplace_back(make_str("flows"), TRY(clean_outputs(make_list(std::move(flows)))));
  result.emplace_back(make_str("head_loss"), TRY(clean_outputs(make_list(std::move(losses)))));
  result.emplace_back(make_str("loops"), int_value(static_cast<std::int64_t>(loop_count)));
  result.emplace_back(make_str("iterations"), int_value(sweeps));
  return make_dict(std::move(result));
}

} // namespace

PyResult hardy_cross_network(PyValue pipes, PyValue L, PyValue D, PyValue C, PyValue demands) {
  PipeNetwork net = TRY(read_pipe_network(pipes, L, D, C, demands));
  NetworkLoops found = TRY(find_network_loops(net.ends, net.node_count));
  const std::vector<PyValue>& k = list_items(net.resistances);
  const std::vector<PyValue>& q = list_items(net.demands);
  const std::vector<LoopTerms> loops = loop_terms(found.loops);
  const TreeWalk tree{list_items(found.visit_order), found.parents.as_dict().items};
  std::vector<PyValue> Q = TRY(initial_tree_flows(tree, k.size(), q));
  RunningSum demand_sum;
  for (const PyValue& d : q) TRY(demand_sum.add(d));
  const Num total = demand_sum.total();
  const std::int64_t sweeps = TRY(hardy_cross_sweeps(loops, k, Q, total));
  TRY(newton_finish(loops, k, Q, total));
  const std::vector<PyValue> head = TRY(heads_along_tree(tree, k, Q));
  return network_outputs(Q, head, total, loops.size(), sweeps);
}

} // namespace zu::civil
