//===- selftest.cpp - Every capability computed, drawn, asked and typeset --===//

#include "selftest/selftest.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <variant>

#include <fmt/format.h>

#include "compute/capability_form.h"
#include "compute/rasterize.h"
#include "process/output_lines.h"
#include "process/processes.h"
#include "window/renderer.h"
#include "math/formula_check.h"
#include "math/math_fonts.h"
#include "search/question_bridge.h"
#include "zu/base/panic.h"

namespace zu::desktop {

namespace {

using Clock = std::chrono::steady_clock;

// A start that lies after the end gives 0, not a negative time.
double millis_since(Clock::time_point start) {
  const Clock::time_point end = Clock::now();
  return end < start ? 0.0 : std::chrono::duration<double, std::milli>(end - start).count();
}

// These limits shorten only the lists in the report; the counts printed in the MATH and SUMMARY
// lines stay complete.
constexpr std::size_t kListedNotAnswered = 40;
constexpr std::size_t kListedNotDrawn = 40;
constexpr std::size_t kListedFormulaFailures = 20;
constexpr unsigned kMaxThreads = 8;
// 64 shifted left by 20 bits is 67,108,864 bytes, or 64 MiB, for each worker's stack.
constexpr std::size_t kWorkerStack = std::size_t{64} << 20;

// A total of 0 is divided as 1, so 0 of 0 prints as 0% and not as NaN.
double percent(std::size_t count, std::size_t of) {
  return static_cast<double>(count) * 100.0 / static_cast<double>(of == 0 ? 1 : of);
}

} // namespace

// An unknown capability returns with no result at all, which selftest_model tells apart from a
// result that was not solved. Figures are made only for a solved one, from the request in its
// result.
CapabilityRun run_capability(const ModelEntry& entry, std::string_view cap_id) {
  CapabilityRun run;
  const std::optional<CapabilityForm> form = capability_info(cap_id);
  if (!form) return run;
  run.result = compute_request(entry, *form);
  // The figure engine reads the answer this thread just solved.
  if (run.result->solved) run.figures = figures_for_result(entry.model, run.result->request, false, 1.0f);
  return run;
}

// The calls are made for what they leave ready, so their results are dropped. selftest_model times
// this step by itself, which keeps it out of the time of the first capability.
void start_up_model(const ModelEntry& entry) {
  (void)entry.model();
  const std::vector<ModelEntry>& entries = built_in_models();
  // A model card is loaded by position in the built-in list, so the id has to be looked up first.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].id == entry.id) (void)load_model_card(i);
  warm_figure_fonts(1.0f);  // the scale run_capability draws at
}

std::vector<SelftestModel> built_in_selftest_models() {
  std::vector<SelftestModel> out;
  const std::vector<ModelEntry>& entries = built_in_models();
  const ModelIndex& index = load_model_index();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The position in the built-in list travels with the model, since the workers finish in no
    // fixed order and the results are sorted by it later. A model that the index does not list
    // stays in with no capabilities.
    SelftestModel model{i, entries[i], {}};
    for (const IndexModel& record : index) {
      if (record.id != entries[i].id) continue;
      for (const IndexTopic& topic : record.topics)
        for (const IndexEntry& cap : topic.caps) model.caps.push_back(cap.id);
      break;
    }
    out.push_back(std::move(model));
  }
  return out;
}

// Each capability ends in exactly one of three places: solved, not_answered or crashed. Of three
// capabilities where one throws, one is missing and one is solved, caps is 3 and each of the
// others 1. A throw from the runner is recorded and the loop goes on with the next capability.
ModelStats selftest_model(const SelftestModel& model, const CapabilityRunner& runner, bool verbose,
                          const ModelStartUp& start_up) {
  ModelStats stats;
  stats.position = model.position;
  stats.id = std::string(model.entry.id);
  const Clock::time_point model_start = Clock::now();
  // Without a start-up function startup_ms keeps its initial value.
  if (start_up) {
    // A fault here is left for the capabilities to meet and report.
    try {
      start_up(model.entry);
    } catch (...) {
    }
    stats.startup_ms = millis_since(model_start);
  }
  for (const std::string& cap : model.caps) {
    // Counted before the run, so a crashed capability is in the total too and keeps solved from
    // reaching caps.
    stats.caps += 1;
    const std::string label = fmt::format("{}/{}", model.entry.id, cap);
    const Clock::time_point start = Clock::now();
    std::optional<CapabilityRun> run;
    std::optional<std::string> failure;
    try {
      run = runner(model.entry, cap);
    } catch (const PanicUnwind& p) {
      failure = p.message.empty() ? std::string("(no message)") : p.message;
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "(unknown exception)";
    }
    const double ms = millis_since(start);
    // A failed run is timed as well and can be the slowest. The strict comparison keeps the
    // earlier capability on a tie.
    if (!stats.slowest_ms || ms > *stats.slowest_ms) {
      stats.slowest_ms = ms;
      stats.slowest_label = label;
    }
    if (failure) {
      // Quiet unless verbose: the catch above is the panic's only witness.
      if (verbose) (void)process::write_error_output("panic in " + label + ": " + *failure + "\n");
      stats.crashed.push_back(label);
      continue;
    }
    // With no failure recorded the runner has returned, so run holds a value from here on.
    if (!run->result) {
      stats.not_answered.push_back(fmt::format("{}: not in the model's data", label));
      continue;
    }
    const ComputeResult& result = *run->result;
    if (result.solved) {
      stats.solved += 1;
      if (result.explanation) stats.explained += 1;
    } else {
      stats.not_answered.push_back(fmt::format("{}: {} {}", label, outcome_code(result), result.message));
    }
    if (!run->figures.empty()) {
      stats.caps_with_figures += 1;
      // A figure without a raster is counted here and is also listed as not drawn, under a label
      // such as "model/capability#slug".
      stats.figures += run->figures.size();
      for (const FigureRecord& figure : run->figures)
        if (!figure.raster) stats.figures_not_drawn.push_back(fmt::format("{}#{}", label, figure.slug));
    }
  }
  // Measured from before the start-up, so this time includes startup_ms.
  stats.ms = millis_since(model_start);
  return stats;
}

void selftest_worker(SelftestShared& shared, bool verbose, const std::vector<SelftestModel>& models,
                     const CapabilityRunner& runner, const ModelStartUp& start_up) {
  for (;;) {
    // The atomic counter hands each position to one worker only, with no lock. Once the models run
    // out, each worker draws one position past the end and leaves.
    const std::size_t position = shared.next.fetch_add(1);
    if (position >= models.size()) return;
    const SelftestModel& model = models[position];
    if (verbose) (void)process::write_error_output("start " + std::string(model.entry.id) + "\n");
    ModelStats stats = selftest_model(model, runner, verbose, start_up);
    // Taken only after the model is done, so workers wait for each other just while one appends.
    // The results therefore stand in the order of finishing.
    std::lock_guard<std::mutex> guard(shared.lock);
    shared.results.push_back(std::move(stats));
  }
}

// An unknown count, or 0, gives 2 threads; otherwise 4 processors give 4 and 16 give 8.
unsigned selftest_thread_count(std::optional<unsigned> processors) {
  if (!processors || *processors == 0) return 2;
  return std::min(*processors, kMaxThreads);
}

AskStats ask_pass(const ModelData& card, std::string_view model_id) {
  AskStats ask;
  const auto is_own = [&](const SearchRow& row, const std::string& cap_id) {
    return model_id == row.model && row.key == cap_id;
  };
  for (const auto& [cap_id, data] : card.caps) {
    // A capability without an example question is left out of the total, so it does not lower the
    // percentages.
    if (data.question.empty()) continue;
    ask.examples += 1;
    const AskedQuestion asked = read_asked_question(data.question);
    const Reading* reading = std::get_if<Reading>(&asked);
    // A question that no capability reads counts as an example and as a miss in both figures; the
    // closest rows of the NotRead are not looked at.
    if (!reading) continue;
    if (is_own(reading->capability, cap_id)) {
      ask.own += 1;
      // Read as its own capability also counts as being in the top list, so own_in_top6 is never
      // below own.
      ask.own_in_top6 += 1;
      continue;
    }
    const std::size_t shown = std::min<std::size_t>(reading->alternatives.size(), 6);
    for (std::size_t i = 0; i < shown; ++i) {
      if (is_own(reading->alternatives[i], cap_id)) {
        ask.own_in_top6 += 1;
        break;
      }
    }
  }
  return ask;
}

// With 200 examples of which 150 are read as their own capability, the first share prints as
// 75.0%.
std::string ask_line(const AskStats& ask) {
  return fmt::format("ASK example_questions={} read_as_own_capability={} ({:.1f}%) own_in_top6={} ({:.1f}%)\n",
                     ask.examples, ask.own, percent(ask.own, ask.examples), ask.own_in_top6,
                     percent(ask.own_in_top6, ask.examples));
}

MathStats math_pass(const ModelData& card, std::string_view model_id) {
  MathStats math;
  // The window's fonts at the window's sizes, with no window; the
  // toolkit's context is process-wide, and the workers have ended by now.
  const math::HeadlessMathFonts headless;
  const math::MathFonts fonts = headless.fonts();
  for (const auto& [cap_id, data] : card.caps) {
    // A formula counts when it has a text or a tree, but only a tree can be typeset. So typeset
    // never exceeds formulas, and the unsigned subtraction in math_lines cannot wrap.
    if (!data.eq.empty() || data.math) math.formulas += 1;
    if (data.math) {
      const auto r = math::typeset_check(fonts, *data.math, 21.0f);
      if (r.ok())
        math.typeset += 1;
      else
        math.failures.push_back(fmt::format("{}/{}: {}", model_id, cap_id, r.error()));
    }
    math.conditions += data.conditions.size();
    for (const JsonValue& tree : data.cond_math) {
      // A null tree marks a condition without typeset math: it stays in the conditions count but
      // is no failure.
      if (tree.is_null()) continue;
      const auto r = math::typeset_check(fonts, tree, 15.5f);
      if (r.ok())
        math.conditions_typeset += 1;
      else
        math.failures.push_back(fmt::format("{}/{} (condition): {}", model_id, cap_id, r.error()));
    }
  }
  return math;
}

// shown_as_text is whatever was not typeset, failures included: of 10 formulas, 8 with a tree and
// one of those failing, 7 are typeset, 3 are shown as text and 1 is in failed.
std::string math_lines(const MathStats& math) {
  std::string out;
  const std::size_t listed = std::min(math.failures.size(), kListedFormulaFailures);
  for (std::size_t i = 0; i < listed; ++i) out += fmt::format("  formula not typeset: {}\n", math.failures[i]);
  out += fmt::format(
      "MATH formulas={} typeset={} ({:.2f}%) shown_as_text={} conditions={} conditions_with_typeset_math={} failed={}\n",
      math.formulas, math.typeset, percent(math.typeset, math.formulas), math.formulas - math.typeset,
      math.conditions, math.conditions_typeset, math.failures.size());
  return out;
}

// The header and the rows use the same column widths, so a change to one needs the same change in
// the other.
std::string report_table(const std::vector<ModelStats>& stats) {
  std::string out = fmt::format("{:<26} {:>5} {:>7} {:>8} {:>8} {:>9}\n", "model", "caps", "solved", "figures",
                                "explain", "ms");
  for (const ModelStats& s : stats)
    out += fmt::format("{:<26} {:>5} {:>7} {:>8} {:>8} {:>9.0f}\n", s.id, s.caps, s.solved, s.figures, s.explained,
                       s.ms);
  // One counter runs across all the models, so the limit holds for the whole report and not for
  // each model. Crashed capabilities below are listed without a limit.
  std::size_t listed = 0;
  for (const ModelStats& s : stats)
    for (const std::string& line : s.not_answered)
      if (listed++ < kListedNotAnswered) out += fmt::format("  not answered: {}\n", line);
  for (const ModelStats& s : stats)
    for (const std::string& label : s.crashed) out += fmt::format("  crashed: {}\n", label);
  // Started afresh, so that the lines above use up none of the places for figures.
  listed = 0;
  for (const ModelStats& s : stats)
    for (const std::string& line : s.figures_not_drawn)
      if (listed++ < kListedNotDrawn) out += fmt::format("  figure not drawn: {}\n", line);
  return out;
}

namespace {

struct Totals {
  std::size_t caps = 0, solved = 0, not_answered = 0, crashed = 0, figures = 0, caps_with_figures = 0,
              not_drawn = 0, explained = 0;
  // Stays empty when no model ran a capability; summary_line then prints 0 with an empty label.
  std::optional<double> slowest_ms;
  std::string slowest_label;
  double startup_ms = 0.0;
};

Totals totals_of(const std::vector<ModelStats>& stats) {
  Totals t;
  for (const ModelStats& s : stats) {
    t.caps += s.caps;
    t.solved += s.solved;
    t.not_answered += s.not_answered.size();
    t.crashed += s.crashed.size();
    t.figures += s.figures;
    t.caps_with_figures += s.caps_with_figures;
    t.not_drawn += s.figures_not_drawn.size();
    t.explained += s.explained;
    t.startup_ms += s.startup_ms;
    // Models in list order: on a tie the earlier one stays.
    if (s.slowest_ms && (!t.slowest_ms || *s.slowest_ms > *t.slowest_ms)) {
      // The time and its label move together, so the label names the capability that took that
      // long.
      t.slowest_ms = s.slowest_ms;
      t.slowest_label = s.slowest_label;
    }
  }
  return t;
}

} // namespace

// solved equal to caps already rules out unanswered capabilities. The ASK figures are not passed
// in, so how well questions are read does not change the verdict.
bool selftest_passes(const std::vector<ModelStats>& stats, const MathStats& math) {
  const Totals t = totals_of(stats);
  return t.solved == t.caps && t.crashed == 0 && t.not_drawn == 0 && math.failures.empty();
}

// The verdict comes from selftest_passes, as the exit status of run_selftest_with does, so the two
// agree.
std::string summary_line(const std::vector<ModelStats>& stats, const MathStats& math, const SummaryFacts& facts) {
  const Totals t = totals_of(stats);
  return fmt::format(
      "SUMMARY models={} capabilities={} solved={} not_answered={} crashed={} figures={} (capabilities with figures "
      "{}) figures_not_drawn={} explained={} slowest={:.0f}ms ({}) startup={:.0f}ms total={:.1f}s threads={} => {}\n",
      stats.size(), t.caps, t.solved, t.not_answered, t.crashed, t.figures, t.caps_with_figures, t.not_drawn,
      t.explained, t.slowest_ms.value_or(0.0), t.slowest_label, t.startup_ms, facts.seconds, facts.threads,
      selftest_passes(stats, math) ? "PASS" : "FAIL");
}

namespace {

// pthread_create passes a single pointer, so everything a worker needs is gathered here. The
// pointers borrow from run_selftest_with, which joins the threads before it returns. Each thread
// writes only its own failed and failure, and these are read after the join.
struct ThreadJob {
  SelftestShared* shared;
  bool verbose;
  const std::vector<SelftestModel>* models;
  const CapabilityRunner* runner;
  const ModelStartUp* start_up;
  bool failed = false;
  std::string failure;
};

// An exception that left a thread's start function would end the whole process, so each is turned
// into a message for the main thread. Throws from a capability's runner are already caught in
// selftest_model and do not get this far.
void* thread_body(void* arg) {
  auto* job = static_cast<ThreadJob*>(arg);
  try {
    selftest_worker(*job->shared, job->verbose, *job->models, *job->runner, *job->start_up);
  } catch (const PanicUnwind& p) {
    job->failed = true;
    job->failure = p.message;
  } catch (const std::exception& e) {
    job->failed = true;
    job->failure = e.what();
  } catch (...) {
    job->failed = true;
    job->failure = "(unknown exception)";
  }
  return nullptr;
}

} // namespace

int run_selftest_with(const SelftestSetup& setup) {
  const Clock::time_point start = Clock::now();
  setup.print(fmt::format("{} 1.5.0 self-test: {} models\n", app_title(), setup.models.size()));
  // No panic hook stands in front at this point (the crash report comes
  // later), so a panic caught below prints nothing unless verbose.
  const unsigned threads = selftest_thread_count(setup.processors);

  SelftestShared shared;
  // Made at full size before the first thread starts: each thread holds the address of its job,
  // and a vector that grew would move them.
  std::vector<ThreadJob> jobs(threads, ThreadJob{&shared, setup.verbose, &setup.models, &setup.runner, &setup.start_up, false, {}});
  std::vector<pthread_t> started;
  std::string start_error;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kWorkerStack);
  for (unsigned i = 0; i < threads; ++i) {
    pthread_t id;
    // pthread_create returns its error code instead of setting errno, hence strerror on rc. After
    // the first failure no more threads are started, but those already running are still joined
    // below.
    if (const int rc = pthread_create(&id, &attr, thread_body, &jobs[i]); rc != 0) {
      start_error = std::strerror(rc);
      break;
    }
    started.push_back(id);
  }
  pthread_attr_destroy(&attr);
  // The ASK and MATH passes touch nothing the workers use, and with one
  // model all but one worker end at once: they run on this thread in the
  // meantime instead of after.
  std::optional<AskStats> ask;
  std::optional<MathStats> math;
  // Holds a throw from the two passes until the workers are joined; leaving earlier would destroy
  // the jobs and the shared results while threads still use them.
  std::exception_ptr pass_failure;
  if (start_error.empty()) {
    try {
      // A setup without this function gets empty figures, so past the checks below both ask and
      // math hold a value.
      ask = setup.ask ? setup.ask() : AskStats{};
      math = setup.math ? setup.math() : MathStats{};
    } catch (...) {
      pass_failure = std::current_exception();
    }
  }
  // After the joins nothing else touches shared or jobs, so both are read below without the lock.
  for (pthread_t id : started) pthread_join(id, nullptr);
  if (pass_failure) std::rethrow_exception(pass_failure);
  if (!start_error.empty()) {
    (void)process::write_error_output("the self-test could not start a thread: " + start_error + "\n");
    return 1;
  }
  // A worker that failed may have lost the model it was on, so the run ends with 1 before a report
  // is printed.
  for (const ThreadJob& job : jobs) {
    if (job.failed) {
      (void)process::write_error_output("a self-test thread failed: " + job.failure + "\n");
      return 1;
    }
  }

  std::vector<ModelStats> stats = std::move(shared.results);
  // Back into the order of the model list, which makes the report independent of which worker
  // finished first.
  std::sort(stats.begin(), stats.end(),
            [](const ModelStats& a, const ModelStats& b) { return a.position < b.position; });
  setup.print(report_table(stats));
  setup.print(ask_line(*ask));
  setup.print(math_lines(*math));
  // Covers the whole run from its first line on, the passes and the printing of the tables
  // included.
  const double seconds = millis_since(start) / 1000.0;
  setup.print(summary_line(stats, *math, SummaryFacts{seconds, threads}));
  return selftest_passes(stats, *math) ? 0 : 1;
}

int run_selftest() {
  SelftestSetup setup;
  setup.models = built_in_selftest_models();
  setup.runner = run_capability;
  setup.start_up = start_up_model;
  setup.processors = process::available_processors();
  // The variable only has to exist; its value is not read.
  setup.verbose = std::getenv("ZUMIRA_SELFTEST_VERBOSE") != nullptr;
  // Only the civil model has example questions and formulas to look at.
  const auto civil_card = []() -> const ModelData* {
    const std::vector<ModelEntry>& entries = built_in_models();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].id == kCivilModelId) return &load_model_card(i);
    // With no civil model in the list both passes report empty figures and do not fail.
    return nullptr;
  };
  // Both functions refer to civil_card by reference, which holds because run_selftest_with calls
  // them before this function returns.
  setup.ask = [&] {
    const ModelData* card = civil_card();
    return card ? ask_pass(*card, kCivilModelId) : AskStats{};
  };
  setup.math = [&] {
    const ModelData* card = civil_card();
    return card ? math_pass(*card, kCivilModelId) : MathStats{};
  };
  // Written by length, as a string_view need not end in a null character. The flush brings each
  // piece out at once, even when the output goes to a pipe or a file.
  setup.print = [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  };
  return run_selftest_with(setup);
}

} // namespace zu::desktop
