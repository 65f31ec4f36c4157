//===- network.h - Pipe networks: reading, loops and Hardy Cross flows --------===//
//
// A network of full pipes fed from node 1 with a demand at every node. The
// reader validates and numbers it, a breadth-first spanning tree from node 1
// gives one independent loop per pipe outside the tree, and the Hardy Cross
// loop corrections followed by a Newton solution over all loops balance the
// Hazen-Williams head losses around every loop.
//
#pragma once

#include <cstdint>

#include "procedures/core/formula.h"
#include "zu/runtime/value.h"
#include "zu/runtime/error.h"

namespace zu::civil {

// The most pipes one request may carry. The Newton finish solves a dense
// system of up to (pipes - 1) loops in every step, and the sweeps walk every
// loop, so the pipe count bounds the work of a solve; connected networks
// have at most pipes + 1 nodes, and the demands must name exactly the nodes.
inline constexpr std::int64_t kMaxNetworkPipes = 100;
// The Hardy Cross sweeps a network may take to settle before it is refused,
// and the Newton steps that refine a settled network.
inline constexpr std::int64_t kMaxHardyCrossSweeps = 2000;
inline constexpr std::int64_t kMaxNewtonSteps = 60;

// A validated network. Pipes keep their input order (the pipe index); nodes
// are numbered 1..N, node 1 the source.
struct PipeNetwork {
  PyValue ends;         // list of (first node, second node) int tuples
  PyValue resistances;  // list of floats, k of hf = k Q^1.852
  PyValue demands;      // list of N floats, the demand of node n at n - 1
  PyValue node_count;   // the int N
};

// Checks in this order, the first failure deciding: at most
// kMaxNetworkPipes pipes ("give at most 100 pipes"); the L, D (mm), C lists
// with one entry per pipe; the Hazen-Williams checks pipe by pipe; node
// names of ASCII digits naming exactly 1..N (01 and 1 are one node); the
// demand list with N entries of at least 0, node 1's being 0, and a
// positive total; no pipe from a node to itself.
Result<PipeNetwork> read_pipe_network(const PyValue& pipes, const PyValue& L, const PyValue& D, const PyValue& C,
                                      const PyValue& demands);

// The breadth-first spanning tree from node 1 and the independent loops.
struct NetworkLoops {
  // dict node -> None for node 1, else (parent, tree pipe, direction): the
  // direction is +1 when the tree pipe runs from the parent to the node.
  // Keys in visit order.
  PyValue parents;
  PyValue visit_order;  // list of the N nodes as the search reached them
  // One dict pipe -> +1 / -1 per pipe outside the tree, in pipe order; +1
  // where the loop walks the pipe in its own direction. Keys: the closing
  // pipe, then the tree pipes from its second node up to where the two tree
  // paths meet, then those from its first node.
  PyValue loops;
};

// `ends` and `node_count` as read_pipe_network returns them (node numbers
// 1..N). Fails with Value "the network must be connected" when the tree
// misses a node.
Result<NetworkLoops> find_network_loops(const PyValue& ends, const PyValue& node_count);

// k |Q|^1.852 with the sign of Q.
NumResult signed_head_loss(const Num& k, const Num& Q);

// Flows in every pipe, head loss from node 1 to every node, the loop count
// and the Hardy Cross sweeps taken. A network whose loop corrections have
// not settled after kMaxHardyCrossSweeps sweeps is refused.
PyResult hardy_cross_network(PyValue pipes, PyValue L, PyValue D, PyValue C, PyValue demands);

} // namespace zu::civil
