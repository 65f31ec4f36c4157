//===- intent_bench.cpp - Benchmarks of the sentence reader on the window thread --===//
//
// The sentence reader on the window's thread: 200 command sentences read
// against the state report of an open capability page (the weir), as a
// "do" step reads them. The counters give the median, 90th percentile and
// slowest sentence of the last pass over the corpus.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/frame.h"
#include "app/start_work.h"
#include "automation/state_report.h"
#include "intent/interpret.h"
#include "zu/base/json.h"
#include "window_bench_support.h"

namespace {

using namespace zu::desktop;
using bench::NoHost;
using bench::one_frame;
using zu::JsonValue;

// The state report of the rectangular weir's page with its answer and
// figures, as the window gives it to a "do" step.
JsonValue weir_page_report() {
  // The steps run in a fixed order: an ImGui context, an app on it, the weir page opened, three
  // frames, then the report. CreateContext makes the new context current when none is, and the
  // GetIO call after it works on the current context.
  ImGuiContext* ctx = ImGui::CreateContext();
  // With no ini name ImGui neither loads nor saves window settings, so a layout left by another
  // run cannot change the report, and the benchmark leaves no settings file behind. It has to be
  // set before the first frame, which is when ImGui would load them.
  ImGui::GetIO().IniFilename = nullptr;
  // The callback given here answers true without running the job it gets, so work handed to it
  // counts as started and never happens.
  std::unique_ptr<DesktopApp> app =
      create_app(AppStart{}, std::make_shared<NoHost>(), [](std::function<void()>) { return true; });
  // Jobs given to spawn run at once on the calling thread and are finished when spawn returns. The
  // frames below therefore need no waiting or polling for a worker. This has to be in place before
  // the page is opened, or work started by the opening would not go through it.
  app->spawn = [](std::function<void()> job) {
    job();
    return true;
  };
  open_capability(*app, kCivilModelId, "rectangular_weir_discharge", true);
  for (int i = 0; i < 3; ++i) one_frame(*app);
  // Taken after the three frames and while the app and its context are still alive. The report is
  // held by value, since both are gone when the caller uses it.
  JsonValue report = state_report(*app, window_context());
  // The app goes before the context it was drawn with. Left to the end of the function, the
  // unique_ptr would destroy it only after DestroyContext.
  app.reset();
  ImGui::DestroyContext(ctx);
  return report;
}

// Sentences of the kinds people type: commands about the program, the page,
// its inputs and figures, searches and openings, questions for the engine,
// refusals and sentences nothing claims.
const std::vector<std::string> kOwnSentences = {
    "compute",
    "calculate the answer",
    "reset",
    "go back to the worked example",
    "set H to 0.3 m",
    "set H to 0.3 m and compute",
    "set b to 2 m, set H to 0.25 m and compute",
    "set Cd to 0.6",
    "use 0.62 for Cd",
    "H = 0.4 m",
    "set the head over the crest to 0.35 m",
    "set the crest length to 3 m and compute",
    "double H",
    "halve b",
    "make H a little bigger",
    "make b much smaller",
    "increase H by 10 %",
    "decrease b by 20 percent",
    "increase H by 5 cm",
    "divide b by 4",
    "increase H by a factor of 3",
    "set H to 30 cm, then compute",
    "set H to 0.3 m and set it to 0.4 m",
    "what is H",
    "what is the head over the crest",
    "what is Q",
    "what is the discharge",
    "what is the answer",
    "where am i",
    "what is this page",
    "what is the theme",
    "what version is this",
    "show the figures",
    "show the inputs",
    "why",
    "show me the second graph",
    "show me the second graph bigger",
    "enlarge the first figure",
    "next figure",
    "previous one",
    "zoom in",
    "close",
    "back",
    "go home",
    "go home and switch to light mode",
    "switch to dark mode",
    "switch the theme",
    "disable dark mode",
    "hide the sidebar",
    "show the navigation",
    "toggle the sidebar",
    "about",
    "copy the answer",
    "take a screenshot",
    "take a screenshot of the answer",
    "screenshot of the search box as search.png",
    "take a screenshot of the figures",
    "screenshot of figure 2",
    "scroll down",
    "scroll to the bottom of the answer",
    "scroll up to the start",
    "page down",
    "make the window 1600x1000",
    "resize to 1280 by 800",
    "wait 2 seconds",
    "wait half a second",
    "wait until it is done",
    "search for weirs",
    "search for the stuff about wells",
    "is there anything about pipes?",
    "search for weirs and choose 2",
    "search for weirs and choose the second and set H to 0.3 m",
    "open the weir",
    "open the weir, set H to 0.3 m and compute",
    "open the broad crested weir and set H to 0.5 m",
    "open the v-notch weir",
    "open critical depth and set Q to 2",
    "open manning velocity",
    "open civil engineering",
    "go to groundwater",
    "open the hazen williams pipe",
    "open the hydraulic jump",
    "open the theis well",
    "open the rational method",
    "open the terzaghi bearing capacity",
    "help",
    "help and go home",
    "what can i say",
    "quit",
    "please compute now",
    "can you please compute",
    "could you set H to 0.3 m please",
    "ok, thanks",
    "what is the flow over a weir 2 m long with a head of 0.3 m",
    "how fast does water flow in a 2 m wide channel 0.5 m deep",
    "what is the critical depth for Q 2 m^3/s and b 3 m",
    "find the normal depth for a 3 m wide channel with slope 0.001 and flow 5 m^3/s",
    "calculate the bearing capacity of a 2 m footing at 1.5 m depth",
    "what is the settlement of a 3 m clay layer",
    "open the weir and print the answer",
    "delete the file",
    "sing me a song",
    "the night sky looks great",
    "set XY to 5",
    "set H to 5 V",
    "set H to 10 per cent",
    "choose the third result",
    "pick 7",
    "12,500 kg",
    "1,5",
    "set b to 2 m and H to 0.5 m and compute",
    "“open” the ‘weir’ – now",
};

// The Parts' own examples, written for a circuit model and read here on the
// weir's page: most fall to the search, to a message or to the fallback.
const std::vector<std::string> kExamples = {
    "open the BJT",
    "set R1 to 120 ohm",
    "double RC",
    "make R1 smaller",
    "increase VCC by 10%",
    "search for Bode plots",
    "show me the circuit bigger",
    "what is the collector current?",
    "open the BJT and set R1 to 120 ohm",
    "set R1 to 2 k",
    "mode = laminar",
    "cut R1 in half",
    "make R1 a little much bigger",
    "R1 plus minus 5",
    "solve for V",
    "find me the weir",
    "open the civil-engineering model",
    "show me the figure bigger",
    "tell me where am i",
    "what mode is it",
    "what is 2 + 2",
    "start",
    "go to the start",
    "back to the main page",
    "go home quickly",
    "open or close the menu",
    "make the background black",
    "other colour scheme for the graph",
    "close the window",
    "close the reading",
    "take a picture",
    "a picture of a dam",
    "screenshot of the whole window as Main.png",
    "screenshot called final.png",
    "screenshot of the moon",
    "show the figures tab",
    "go page down",
    "scroll to the end of the list",
    "window 100 by 100",
    "wait 2 minutes",
    "wait 601 seconds",
    "hold on",
    "next page",
    "the third figure",
    "enlarge it",
    "make the font bigger",
    "show the plots",
    "choose number 2",
    "choose #2",
    "pick the other reading",
    "select a result",
    "figure 0",
    "enlarge the velocity profile",
    "show the flow plot",
    "set r1 150",
    "use 150 for R1",
    "set supply voltage to 9",
    "set check on",
    "put 150 in R1",
    "compute R1 150",
    "set R1 to two hundred",
    "make R1 smaller by 5 kohm",
    "increase R1 by 5 to 10",
    "double it",
    "make it smaller",
    "make XY bigger",
    "compute the answer now",
    "back to example",
    "find Q = 3",
    "search",
    "find the weir",
    "open",
    "open the page",
    "show me the one",
    "what is shown",
    "two point five volts",
    "can you please compute now",
    "next, compute",
    "go home after that compute",
    "go home and then",
    "1600x1000",
    "5kg",
    "3.5m/s",
    "2nd",
    "R1",
    "3x4y",
    "Please DELETE the file",
    "printing the figure",
    "thank you",
    "next one",
};

// The order matters: the weir page's own sentences come first, so the cut to 200 falls on the end
// of kExamples.
std::vector<std::string> corpus() {
  std::vector<std::string> all = kOwnSentences;
  all.insert(all.end(), kExamples.begin(), kExamples.end());
  // The lists hold 112 and 90 sentences, so 88 examples stay and the last two are dropped. A
  // sentence added to kOwnSentences pushes one more example out and shifts the figures. With fewer
  // than 200 sentences in total, resize would fill up with empty strings, which would then be
  // timed as sentences.
  all.resize(200);  // the first 200
  return all;
}

// One iteration reads the whole corpus, so the reported time is that of 200 sentences: 10 ms would
// mean 50 microseconds each on average. The setup before the state loop is not part of it.
void BM_InterpretSentence(benchmark::State& state) {
  // Built once and const, so a sentence such as "go home" cannot change the page that the next one
  // is read against. The app and its ImGui context no longer exist at this point: the reader gets
  // only the text and this report.
  const JsonValue report = weir_page_report();
  const std::vector<std::string> sentences = corpus();
  // One pass first: the model, the search index and the figure fonts are
  // built once per process, not per sentence.
  for (const std::string& s : sentences) benchmark::DoNotOptimize(intent::interpret_sentence(s, report));
  // One slot per sentence, allocated before timing starts. Each pass overwrites the slots by
  // index, so the timed loop never grows the vector and the number of passes does not affect the
  // size of the sample.
  std::vector<double> micros(sentences.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < sentences.size(); ++i) {
      // The clock is read around each single sentence because the library's own timer gives only
      // the total of a pass, which would hide one slow sentence. These clock reads are themselves
      // part of the iteration time.
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(intent::interpret_sentence(sentences[i], report));
      micros[i] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
  }
  std::vector<double> sorted = micros;
  // Ascending order is what lets the counters below pick their values by position.
  std::sort(sorted.begin(), sorted.end());
  state.counters["sentences"] = static_cast<double>(sentences.size());
  // With 200 values this is index 100, the upper of the two middle ones; they are not averaged.
  // The corpus has a fixed size above zero, so the index is valid.
  state.counters["median_us"] = sorted[sorted.size() / 2];
  // Multiplying before dividing keeps the integer arithmetic exact: 200 * 9 / 10 is index 180,
  // with 180 values sorted before it and 19 after.
  state.counters["p90_us"] = sorted[sorted.size() * 9 / 10];
  state.counters["max_us"] = sorted.back();
}
// The unit applies to the time of a whole pass; the counters above stay in microseconds. No
// iteration count is fixed, so the library chooses how many passes to run.
BENCHMARK(BM_InterpretSentence)->Unit(benchmark::kMillisecond);

} // namespace
