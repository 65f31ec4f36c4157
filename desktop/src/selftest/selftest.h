//===- selftest.h - Every capability computed, drawn, asked and typeset -----===//
//
// `--selftest` runs each built-in model the way the window would, without a
// window: every capability computed from its worked example, the figures of
// each solved answer rasterised, every example question asked, every formula
// of the card typeset. It prints a report and ends PASS (0) or FAIL (1).
//
// The run is split so that tests can hand it their own models and their own
// capability runner (one that panics, one that answers nothing).
//
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/compute_bridge.h"
#include "data/model_card.h"

namespace zu::desktop {

// What one model's worker collected.
struct ModelStats {
  std::size_t position = 0;
  std::string id;
  std::size_t caps = 0;
  std::size_t solved = 0;
  std::size_t figures = 0;
  std::size_t caps_with_figures = 0;
  std::size_t explained = 0;
  double ms = 0.0;
  std::vector<std::string> not_answered;
  std::vector<std::string> crashed;
  std::vector<std::string> figures_not_drawn;
  std::optional<double> slowest_ms;
  std::string slowest_label;
  // The model's one-time start-up, timed apart from its capabilities so that
  // the slowest one is the slowest capability rather than the first.
  double startup_ms = 0.0;
};

// One capability handled: its computed result (none when the capability has
// no form) and the figures of a solved result.
struct CapabilityRun {
  std::optional<ComputeResult> result;
  std::vector<FigureRecord> figures;
};
using CapabilityRunner = std::function<CapabilityRun(const ModelEntry& entry, std::string_view cap_id)>;
// What a model needs once before its first capability, on the thread that
// runs its capabilities.
using ModelStartUp = std::function<void(const ModelEntry& entry)>;

// The window's road: the form, the computation, the light figures at scale 1.
CapabilityRun run_capability(const ModelEntry& entry, std::string_view cap_id);
// The shared data a first capability would otherwise build: the engine
// model, the model card and the figure fonts with their glyphs.
void start_up_model(const ModelEntry& entry);

// A model as the self-test visits it: its capabilities in index order.
struct SelftestModel {
  std::size_t position = 0;
  ModelEntry entry;
  std::vector<std::string> caps;
};

// The built-in models, each with the capabilities its index record lists.
std::vector<SelftestModel> built_in_selftest_models();

// Every capability of one model, a panic in any one of them caught.
ModelStats selftest_model(const SelftestModel& model, const CapabilityRunner& runner, bool verbose,
                          const ModelStartUp& start_up = {});

struct SelftestShared {
  std::atomic<std::size_t> next{0};
  std::mutex lock;
  std::vector<ModelStats> results;
};

// One self-test thread: takes models from the shared counter until none is left.
void selftest_worker(SelftestShared& shared, bool verbose, const std::vector<SelftestModel>& models,
                     const CapabilityRunner& runner, const ModelStartUp& start_up = {});

// min(processors, 8); 2 when the count is unknown (or zero).
unsigned selftest_thread_count(std::optional<unsigned> processors);

struct AskStats {
  std::size_t examples = 0;
  std::size_t own = 0;
  std::size_t own_in_top6 = 0;
};
// Every non-empty card question of the model asked through the question bridge.
AskStats ask_pass(const ModelData& card, std::string_view model_id);
std::string ask_line(const AskStats& ask);

struct MathStats {
  std::size_t formulas = 0;
  std::size_t typeset = 0;
  std::size_t conditions = 0;
  std::size_t conditions_typeset = 0;
  std::vector<std::string> failures;
};
// Every formula (size 21) and condition tree (size 15.5) of the card typeset
// with the window's fonts in a windowless GUI context.
MathStats math_pass(const ModelData& card, std::string_view model_id);
// The failure lines (at most 20) and the MATH line.
std::string math_lines(const MathStats& math);

// The table, then the not-answered (at most 40), crashed and figure lists
// (at most 40); `stats` in model order.
std::string report_table(const std::vector<ModelStats>& stats);

struct SummaryFacts {
  double seconds = 0.0;
  unsigned threads = 0;
};
// Solved equals capabilities, nothing crashed, every figure drawn, every
// formula typeset.
bool selftest_passes(const std::vector<ModelStats>& stats, const MathStats& math);
std::string summary_line(const std::vector<ModelStats>& stats, const MathStats& math, const SummaryFacts& facts);

// Everything a run is made of; run_selftest uses the built-in ones.
struct SelftestSetup {
  std::vector<SelftestModel> models;
  CapabilityRunner runner;
  ModelStartUp start_up;  // none: nothing before the first capability
  std::optional<unsigned> processors;
  bool verbose = false;
  std::function<AskStats()> ask;
  std::function<MathStats()> math;
  std::function<void(std::string_view)> print;  // the report, a line at a time as it is made
};
// The exit status: 0 PASS, 1 FAIL (also when a thread cannot start or a
// worker fails outside a capability; then without a report).
int run_selftest_with(const SelftestSetup& setup);

// `--selftest`: the report on standard output; ZUMIRA_SELFTEST_VERBOSE set
// (to anything, empty included) makes it verbose on standard error.
int run_selftest();

} // namespace zu::desktop
