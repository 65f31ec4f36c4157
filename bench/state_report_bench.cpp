//===- state_report_bench.cpp - Benchmarks of the state report of a control reply --===//
//
// The state report as every control reply builds it: a capability page with
// its answer and figures laid out, a search text whose rows the search memo
// already holds; the report alone and the report written as the reply's text.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "app/app_state.h"
#include "app/frame.h"
#include "app/start_work.h"
#include "automation/state_report.h"
#include "search/capability_search.h"
#include "zu/base/json.h"
#include "window_bench_support.h"

namespace {

using namespace zu::desktop;
using bench::NoHost;
using bench::one_frame;

// The page of a capability with model figures, computed in place and laid
// out twice so that the last frame's record is the page's.
class ReportFixture {
 public:
  ReportFixture() {
    ctx_ = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    app_ = create_app(AppStart{}, std::make_shared<NoHost>(), [](std::function<void()>) { return true; });
    app_->spawn = [](std::function<void()> job) {
      job();
      return true;
    };
    open_capability(*app_, kCivilModelId, "rectangular_weir_discharge", true);
    for (int i = 0; i < 3; ++i) one_frame(*app_);
    app_->spawn = [](std::function<void()>) { return true; };
    app_->search_text = "weir";
    (void)search_model(app_->search_text, 60);  // the memo holds the text
    one_frame(*app_);
    one_frame(*app_);
  }
  ~ReportFixture() {
    app_.reset();
    ImGui::DestroyContext(ctx_);
  }
  const DesktopApp& app() const { return *app_; }
  std::size_t figures() const { return app_->page() != nullptr ? app_->page()->figures.size() : 0; }

 private:
  ImGuiContext* ctx_ = nullptr;
  std::unique_ptr<DesktopApp> app_;
};

void BM_StateReport(benchmark::State& state) {
  ReportFixture f;
  const WindowContext window = window_context();
  for (auto _ : state) benchmark::DoNotOptimize(state_report(f.app(), window));
  state.counters["figures"] = static_cast<double>(f.figures());
}
BENCHMARK(BM_StateReport)->Unit(benchmark::kMicrosecond);

void BM_StateReportText(benchmark::State& state) {
  ReportFixture f;
  const WindowContext window = window_context();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = zu::json_write(state_report(f.app(), window));
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["figures"] = static_cast<double>(f.figures());
}
BENCHMARK(BM_StateReportText)->Unit(benchmark::kMicrosecond);

} // namespace
