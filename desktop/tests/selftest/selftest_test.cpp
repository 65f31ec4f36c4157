//===- selftest_test.cpp - Tests of the self-test's report and verdict ----===//
//
// The self-test's report and verdict: its fixed layouts, the capped lists,
// a panicking capability caught and counted once, the thread count, and the
// real program's own run on the built-in model ending PASS.
//
// Expected layouts and the card's counts come from
// data/selftest_card_counts.py (CPython, reading the card sources).
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/process_util.h"
#include "support/text_patterns.h"
#include "selftest/selftest.h"
#include "zu/base/panic.h"

namespace zu::desktop {
namespace {

#include "data/selftest_card_counts.inc"

using testing::environment_with;
using testing::run_program;

// std::getline drops the newline and yields nothing after a final one, so "a\nb\n" gives two
// entries, not three. The line-count checks below rely on this, and code that compares a line with
// a constant ending in a newline has to add it back.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Matches only at the start of a line, so the same words in the middle of another line aren't
// counted. The callers' prefixes include the two leading spaces of the report's list entries.
std::size_t count_prefixed(const std::string& text, std::string_view prefix) {
  std::size_t n = 0;
  for (const std::string& line : lines_of(text))
    if (line.starts_with(prefix)) ++n;
  return n;
}

// Fills the accessor slot of a made-up ModelEntry, which takes a function and not a model. The
// made-up runners below work from the id and capability name alone, so which real model this
// returns makes no difference to them.
const Model& no_model() { return built_in_models().front().model(); }

// A model of `count` capabilities c1..cN, named "m".
SelftestModel fake_model(std::size_t count, std::size_t position = 0, std::string_view id = "m") {
  // The position is the model's place in the list. Tests with several models number them 0, 1, 2
  // to match the order they pass them in.
  SelftestModel model{position, ModelEntry{id, &no_model, ""}, {}};
  for (std::size_t i = 1; i <= count; ++i) model.caps.push_back("c" + std::to_string(i));
  return model;
}

// With drawn false each figure keeps a null raster, which the report lists as not drawn. An empty
// RasterImage is enough to count as drawn, so no pixels are needed here.
CapabilityRun solved_run(std::size_t figures = 0, bool drawn = true) {
  CapabilityRun run;
  run.result = ComputeResult{};
  run.result->outcome = Outcome::Solved;
  run.result->solved = true;
  for (std::size_t i = 0; i < figures; ++i) {
    FigureRecord f;
    f.slug = "fig" + std::to_string(i + 1);
    if (drawn) f.raster = std::make_shared<RasterImage>();
    run.figures.push_back(std::move(f));
  }
  return run;
}

// The status starts at -1, which is neither the 0 of a pass nor the 1 of a failure, so a status
// that was never set can't match either.
struct Captured {
  int status = -1;
  std::string text;
};

// Runs the self-test in this process with a made-up runner and collects what it prints. The runner
// is called on worker threads: state shared by several models needs a lock, while one model's
// capabilities all run on a single thread. The default of 2 processors gives two threads.
Captured run_with(std::vector<SelftestModel> models, CapabilityRunner runner, MathStats math = {},
                  std::optional<unsigned> processors = 2, ModelStartUp start_up = {}) {
  Captured c;
  SelftestSetup setup;
  setup.models = std::move(models);
  setup.runner = std::move(runner);
  setup.start_up = std::move(start_up);
  setup.processors = processors;
  setup.math = [math] { return math; };
  // Printed pieces are joined as they come, so tests look at the whole text and don't depend on
  // how the report is split into calls.
  setup.print = [&c](std::string_view t) { c.text += t; };
  c.status = run_selftest_with(setup);
  return c;
}

// [SECTION] Layouts

TEST(SelftestReport, FixedLayouts) {
  ModelStats s;
  s.id = "civil_engineering";
  s.caps = 88;
  s.solved = 87;
  s.figures = 496;
  s.explained = 80;
  s.ms = 1234.6;
  EXPECT_EQ(report_table({s}), std::string(kTableHeader) + std::string(kTableRow));
  EXPECT_EQ(ask_line(AskStats{7, 5, 6}), kAskLine);
  // No questions: the percentages divide by 1, never by zero.
  EXPECT_EQ(ask_line(AskStats{}), kAskLineNone);
  MathStats m;
  m.formulas = 3;
  m.typeset = 2;
  m.conditions = 9;
  m.conditions_typeset = 4;
  EXPECT_EQ(math_lines(m), kMathLine);
}

// Both sides of the cap are tried: 40 entries are all listed, and 41 is the first size that loses
// one. Crashed entries have no such limit, so 45 of them give 45 lines.
TEST(SelftestReport, ListsAreCapped) {
  const struct {
    std::size_t entries;
    std::size_t not_answered_lines;
    std::size_t not_drawn_lines;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {40, 40, 40}, {41, 40, 40}, {45, 40, 40}};
  for (const auto& c : cases) {
    ModelStats s;
    s.id = "m";
    for (std::size_t i = 0; i < c.entries; ++i) {
      s.not_answered.push_back("m/c" + std::to_string(i) + ": NEEDS_INPUT x");
      s.figures_not_drawn.push_back("m/c" + std::to_string(i) + "#f");
      s.crashed.push_back("m/c" + std::to_string(i));
    }
    const std::string table = report_table({s});
    EXPECT_EQ(count_prefixed(table, "  not answered: "), c.not_answered_lines) << c.entries;
    EXPECT_EQ(count_prefixed(table, "  figure not drawn: "), c.not_drawn_lines) << c.entries;
    EXPECT_EQ(count_prefixed(table, "  crashed: "), c.entries) << c.entries;  // never capped
  }
  MathStats m;
  for (int i = 0; i < 25; ++i) m.failures.push_back("m/c: s: em");
  const std::string lines = math_lines(m);
  // Formula failures have a smaller cap of 20 lines, but the failed= count still covers all 25, so
  // the cut entries aren't lost from the total.
  EXPECT_EQ(count_prefixed(lines, "  formula not typeset: "), 20u);
  EXPECT_NE(lines.find(" failed=25\n"), std::string::npos);
  EXPECT_EQ(count_prefixed(math_lines(MathStats{}), "  formula not typeset: "), 0u);
}

// The thread count follows the processors up to 8, so 9 and 16 both give 8. A count of 0 is
// treated like an unknown one and gives 2.
TEST(SelftestReport, ThreadCount) {
  const struct {
    std::optional<unsigned> processors;
    unsigned threads;
  } cases[] = {{16, 8}, {9, 8}, {8, 8}, {3, 3}, {1, 1}, {0, 2}, {std::nullopt, 2}};
  // The 12345 only labels a failure message, so that the unknown case can't be mistaken for the
  // case of 0 processors.
  for (const auto& c : cases)
    EXPECT_EQ(selftest_thread_count(c.processors), c.threads) << c.processors.value_or(12345);
}

// [SECTION] Runs with made-up capabilities

TEST(SelftestRun, FortyFiveNotAnsweredFail) {
  // Forty-five unanswered capabilities pass the cap of 40: c1 to c40 are listed in order and c41
  // is not, yet the summary still says 45. The runner returns a result with a message, and that
  // message ends each listed line.
  const Captured c = run_with({fake_model(45)}, [](const ModelEntry&, std::string_view) {
    CapabilityRun run;
    run.result = ComputeResult{};
    run.result->outcome = Outcome::NeedsInput;
    run.result->message = "give q";
    return run;
  });
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(count_prefixed(c.text, "  not answered: "), 40u);
  EXPECT_NE(c.text.find("  not answered: m/c1: NEEDS_INPUT give q\n"), std::string::npos);
  EXPECT_NE(c.text.find("  not answered: m/c40: NEEDS_INPUT give q\n"), std::string::npos);
  EXPECT_EQ(c.text.find("m/c41:"), std::string::npos);
  EXPECT_NE(c.text.find(" capabilities=45 solved=0 not_answered=45 crashed=0 "), std::string::npos);
  EXPECT_NE(c.text.find("=> FAIL\n"), std::string::npos);
}

TEST(SelftestRun, PanickingCapabilityIsListedOnceAndFails) {
  // A plain counter is enough here: the one model is run whole by one worker, and the run waits
  // for its workers before returning. With more models it would have to be atomic.
  std::size_t calls = 0;
  const Captured c = run_with({fake_model(4)}, [&calls](const ModelEntry&, std::string_view cap) {
    ++calls;
    if (cap == "c2") zu::panic("broken on purpose");
    return solved_run(1);
  });
  EXPECT_EQ(calls, 4u);  // the worker goes on after the panic
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(count_prefixed(c.text, "  crashed: "), 1u);
  // The newline before the text pins the entry to the start of a line, and the one after it shows
  // that nothing follows the label.
  EXPECT_NE(c.text.find("\n  crashed: m/c2\n"), std::string::npos);
  // The crashed capability counts nowhere else.
  EXPECT_NE(c.text.find(" capabilities=4 solved=3 not_answered=0 crashed=1 figures=3 (capabilities with figures 3) "
                        "figures_not_drawn=0 "),
            std::string::npos);
  EXPECT_NE(c.text.find("=> FAIL\n"), std::string::npos);
}

TEST(SelftestRun, OtherExceptionsAreCaughtToo) {
  // The throw comes from the first capability and is an ordinary standard exception, not a panic.
  // It must end as a crashed entry too, since an exception leaving a thread's function would end
  // the whole program.
  const Captured c = run_with({fake_model(2)}, [](const ModelEntry&, std::string_view cap) -> CapabilityRun {
    if (cap == "c1") throw std::runtime_error("boom");
    return solved_run();
  });
  EXPECT_EQ(c.status, 1);
  EXPECT_NE(c.text.find("\n  crashed: m/c1\n"), std::string::npos);
}

// Each row changes one thing in a run of three capabilities and looks for the text it causes. Two
// figures each give figures=6. Having no figures is still a pass, while a figure without a raster,
// a formula failure or a run without a result turns the verdict to FAIL. The last row looks for
// c3, the final capability.
TEST(SelftestRun, Verdicts) {
  const auto all_solved = [](std::size_t figures, bool drawn) {
    // The inner lambda copies figures and drawn, because it is stored in the table and called
    // after this outer call has returned.
    return [=](const ModelEntry&, std::string_view) { return solved_run(figures, drawn); };
  };
  MathStats bad_math;
  bad_math.failures.push_back("m/c1: s: em");
  const struct {
    const char* name;
    CapabilityRunner runner;
    MathStats math;
    int status;
    const char* expected;
  } cases[] = {
      {"all solved and drawn", all_solved(2, true), {}, 0, " figures=6 (capabilities with figures 3) figures_not_drawn=0 "},
      {"no figures", all_solved(0, true), {}, 0, " figures=0 (capabilities with figures 0) figures_not_drawn=0 "},
      {"a figure without pixels", all_solved(1, false), {}, 1, "  figure not drawn: m/c1#fig1\n"},
      {"a formula not typeset", all_solved(0, true), bad_math, 1, "  formula not typeset: m/c1: s: em\n"},
      {"no form", [](const ModelEntry&, std::string_view) { return CapabilityRun{}; }, {}, 1,
       "  not answered: m/c3: not in the model's data\n"},
  };
  for (const auto& c : cases) {
    const Captured r = run_with({fake_model(3)}, c.runner, c.math);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_NE(r.text.find(c.expected), std::string::npos) << c.name << "\n" << r.text;
    EXPECT_NE(r.text.find(c.status == 0 ? "=> PASS\n" : "=> FAIL\n"), std::string::npos) << c.name;
  }
}

TEST(SelftestRun, ModelsReportInListOrderWithTheirThreads) {
  // Three models over eight threads: each model is handled whole by one
  // thread, and the table keeps the list order whatever thread ends first.
  const Captured c = run_with({fake_model(3, 0, "alpha"), fake_model(1, 1, "beta"), fake_model(2, 2, "gamma")},
                              [](const ModelEntry&, std::string_view) { return solved_run(); }, {}, 16);
  EXPECT_EQ(c.status, 0);
  const std::vector<std::string> lines = lines_of(c.text);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "ZUMIRA Civil Engineering 1.5.0 self-test: 3 models");
  EXPECT_TRUE(lines[2].starts_with("alpha ")) << lines[2];
  EXPECT_TRUE(lines[3].starts_with("beta ")) << lines[3];
  EXPECT_TRUE(lines[4].starts_with("gamma ")) << lines[4];
  EXPECT_NE(c.text.find("SUMMARY models=3 capabilities=6 solved=6 "), std::string::npos);
  // Sixteen processors are cut to 8 threads, and the summary gives that number even though there
  // are only three models to share out.
  EXPECT_NE(c.text.find(" threads=8 => PASS\n"), std::string::npos);
}

TEST(SelftestRun, StartUpRunsOnceBeforeEachModelOnItsThread) {
  // The events of each model in order, with the thread they ran on.
  std::mutex lock;
  std::vector<std::pair<std::string, std::thread::id>> events;
  const auto note = [&](std::string what) {
    // The two models can run on different workers at once, so both the start-up and the runner add
    // to the shared list under this lock.
    std::lock_guard<std::mutex> guard(lock);
    events.emplace_back(std::move(what), std::this_thread::get_id());
  };
  const Captured c = run_with(
      {fake_model(2, 0, "alpha"), fake_model(1, 1, "beta")},
      [&](const ModelEntry& entry, std::string_view cap) {
        note(std::string(entry.id) + "/" + std::string(cap));
        return solved_run();
      },
      {}, 4, [&](const ModelEntry& entry) { note(std::string(entry.id) + " start-up"); });
  EXPECT_EQ(c.status, 0) << c.text;
  for (const std::string_view model : {"alpha", "beta"}) {
    std::vector<std::string> order;
    std::optional<std::thread::id> thread;
    bool one_thread = true;
    for (const auto& [what, id] : events) {
      // Events of the two models may be interleaved, so each model's own are picked out by its
      // name followed by a space (start-up) or a slash (capability). Their relative order is kept.
      if (!what.starts_with(std::string(model) + " ") && !what.starts_with(std::string(model) + "/")) continue;
      order.push_back(what);
      // Each event is compared with the one before it of the same model, so a single change of
      // thread clears the flag for good.
      one_thread = one_thread && (!thread || *thread == id);
      thread = id;
    }
    const std::vector<std::string> expected =
        model == "alpha" ? std::vector<std::string>{"alpha start-up", "alpha/c1", "alpha/c2"}
                         : std::vector<std::string>{"beta start-up", "beta/c1"};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(one_thread) << model;
  }
  // A start-up that fails leaves the capabilities to report for themselves.
  const Captured failing = run_with(
      {fake_model(2)}, [](const ModelEntry&, std::string_view) { return solved_run(); }, {}, 2,
      [](const ModelEntry&) { zu::panic("no model data"); });
  EXPECT_EQ(failing.status, 0) << failing.text;
}

// The ASK and MATH passes run on the calling thread while the workers do
// the capabilities; the report keeps its order, and a pass that fails
// still lets every worker finish before the failure goes on.
TEST(SelftestRun, PassesRunOnTheCallingThreadBesideTheWorkers) {
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<std::size_t> calls{0};
  // Left empty until a pass runs, so a pass that is never called fails the comparison with the
  // caller instead of matching by chance.
  std::optional<std::thread::id> ask_thread, math_thread;
  SelftestSetup setup;
  setup.models = {fake_model(5)};
  setup.runner = [&](const ModelEntry&, std::string_view) {
    ++calls;
    return solved_run();
  };
  setup.processors = 2;
  setup.ask = [&] {
    ask_thread = std::this_thread::get_id();
    return AskStats{3, 2, 3};
  };
  setup.math = [&] {
    math_thread = std::this_thread::get_id();
    return MathStats{};
  };
  std::string text;
  setup.print = [&](std::string_view t) { text += t; };
  EXPECT_EQ(run_selftest_with(setup), 0) << text;
  EXPECT_EQ(ask_thread, caller);
  EXPECT_EQ(math_thread, caller);
  const std::vector<std::string> lines = lines_of(text);
  // Six lines are the title, the header, one model row, ASK, MATH and SUMMARY. Lists would add
  // more, and a clean run has none.
  ASSERT_EQ(lines.size(), 6u) << text;
  EXPECT_TRUE(lines[3].starts_with("ASK example_questions=3 ")) << lines[3];
  EXPECT_TRUE(lines[4].starts_with("MATH formulas=0 ")) << lines[4];
  EXPECT_TRUE(lines[5].starts_with("SUMMARY models=1 capabilities=5 solved=5 ")) << lines[5];

  // The same setup is run again with a math pass that panics. The counter goes back to 0 so that
  // it shows this run's calls only.
  calls = 0;
  setup.math = []() -> MathStats { zu::panic("no fonts"); };
  EXPECT_THROW(run_selftest_with(setup), PanicUnwind);
  EXPECT_EQ(calls.load(), 5u);  // the workers were waited for
}

// The slowest capability is the largest over the models, here 30.0 from b, while start-up times
// are added up. 1234.4 + 100.2 = 1334.6 prints as 1335ms; rounding each model first would give
// 1234 + 100 = 1334, so the sum must be rounded last. The total of 2.26 prints as 2.3s. With no
// models the label is empty and the times are zero.
TEST(SelftestReport, StartUpIsReportedApartFromTheSlowestCapability) {
  ModelStats a;
  a.id = "a";
  a.caps = a.solved = 2;
  a.slowest_ms = 12.4;
  a.slowest_label = "a/c2";
  a.startup_ms = 1234.4;
  ModelStats b = a;
  b.id = "b";
  b.slowest_ms = 30.0;
  b.slowest_label = "b/c1";
  b.startup_ms = 100.2;
  EXPECT_NE(summary_line({a, b}, MathStats{}, SummaryFacts{2.26, 2})
                .find(" slowest=30ms (b/c1) startup=1335ms total=2.3s threads=2 => PASS\n"),
            std::string::npos)
      << summary_line({a, b}, MathStats{}, SummaryFacts{2.26, 2});
  EXPECT_NE(summary_line({}, MathStats{}, SummaryFacts{0.0, 1}).find(" slowest=0ms () startup=0ms total=0.0s "),
            std::string::npos);
}

// [SECTION] The program itself

TEST(SelftestProgram, BuiltInModelPasses) {
  // An empty value still means verbose.
  const auto run = run_program(ZU_PROGRAM_PATH, {"--selftest"}, environment_with({{"ZUMIRA_SELFTEST_VERBOSE", ""}}));
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // In verbose mode the program names each model on the error stream, so the report on standard
  // output keeps its fixed lines.
  EXPECT_EQ(run.err, "start civil_engineering\n");
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_GE(lines.size(), 6u) << run.out;
  EXPECT_EQ(lines[0], "ZUMIRA Civil Engineering 1.5.0 self-test: 1 models");
  EXPECT_EQ(lines[1] + "\n", kTableHeader);
  // Capabilities and solved are fixed at 88 each; the remaining columns are only checked to be
  // whole numbers.
  EXPECT_TRUE(testing::matches_pattern(lines[2], "civil_engineering +88 +88 +[0-9]+ +[0-9]+ +[0-9]+"))
      << lines[2];
  // The lists are empty on the built-in model.
  EXPECT_TRUE(lines[3].starts_with("ASK example_questions=" + std::to_string(kCardQuestions) + " ")) << lines[3];
  EXPECT_TRUE(lines[4].starts_with("MATH formulas=" + std::to_string(kCardFormulas) +
                                   " typeset=" + std::to_string(kCardMathTrees) + " (100.00%) shown_as_text=" +
                                   std::to_string(kCardFormulas - kCardMathTrees) +
                                   " conditions=" + std::to_string(kCardConditions) +
                                   " conditions_with_typeset_math=" + std::to_string(kCardConditionTrees) +
                                   " failed=0"))
      << lines[4];
  const std::string& summary = lines[5];
  // Times and the thread count depend on the machine, so they are matched by shape, with threads
  // between 1 and 8 as the cap allows. The zero counts and the PASS are matched literally.
  const std::optional<std::vector<std::string>> m = testing::pattern_groups(
      summary,
      "SUMMARY models=1 capabilities=([0-9]+) solved=([0-9]+) not_answered=0 crashed=0 figures=([0-9]+) "
      "\\(capabilities with figures ([0-9]+)\\) figures_not_drawn=0 explained=([0-9]+) "
      "slowest=[0-9]+ms \\(civil_engineering/[a-z0-9_]+\\) startup=[0-9]+ms total=[0-9]+\\.[0-9]s threads=[1-8] => PASS");
  ASSERT_TRUE(m.has_value()) << summary;
  EXPECT_EQ((*m)[1], std::to_string(kModelCapabilities));
  EXPECT_EQ((*m)[2], std::to_string(kModelCapabilities));
  // An exact count, unlike the lower bound above: any "not answered", "crashed" or "not typeset"
  // entry would add a seventh line.
  EXPECT_EQ(lines.size(), 6u) << run.out;
}

TEST(SelftestProgram, QuietWithoutTheVariable) {
  // Passes nullopt and not an empty string, because an empty value still turns the start lines on,
  // as the test above shows.
  const auto run = run_program(ZU_PROGRAM_PATH, {"--selftest"},
                               environment_with({{"ZUMIRA_SELFTEST_VERBOSE", std::nullopt}}));
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("=> PASS\n"), std::string::npos);
}

} // namespace
} // namespace zu::desktop
