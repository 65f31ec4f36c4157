//===- page_history_round_test.cpp - The page history round of sentences, judged in the window's state --===//
//
// The round of sentences in tests/window/data/page_history_sentences.txt
// (what-ifs and "undo", questions asked on a page, values read whole, the
// sense of a depth, words and lists, values a page refuses), each line run
// as the step runner runs it on the window's own state: a sentence read
// against the state report, its actions applied as one change group, a
// question's reading taken by a frame. Every line must come to what the
// file says; judge_page_history.py beside the file judges the same lines
// through the program's control mode.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "data/model_card.h"
#include "page_history_support.h"
#include "zu/base/num.h"
#include "zu/base/text.h"

namespace zu::desktop {
namespace {

struct Line {
  bool sentence = false;  // "do": a sentence; "act": a line of the action language
  std::string text;
  std::string expect;
};
struct Case {
  std::string page;
  std::vector<Line> lines;
};

std::vector<Case> read_round(const std::string& path) {
  std::ifstream in(path);
  std::vector<Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    if (line.starts_with("page ")) {
      cases.push_back(Case{std::string(trim_white_space(line.substr(5))), {}});
      continue;
    }
    const std::size_t space = line.find(' ');
    const std::size_t arrow = line.rfind(" => ");
    if (cases.empty() || space == std::string::npos || arrow == std::string::npos) continue;
    cases.back().lines.push_back(Line{line.substr(0, space) == "do",
                                      std::string(trim_white_space(line.substr(space + 1, arrow - space - 1))),
                                      std::string(trim_white_space(line.substr(arrow + 4)))});
  }
  return cases;
}

using Inputs = std::map<std::string, std::pair<std::string, std::string>>;  // symbol -> value, unit

// A unit's kind and scale: lengths, times, flows and stresses compare in
// any unit of their kind.
std::optional<std::pair<char, double>> unit_scale(std::string_view unit) {
  static const std::map<std::string, std::pair<char, double>, std::less<>> kScales = {
      {"m", {'L', 1.0}},          {"cm", {'L', 0.01}},          {"mm", {'L', 0.001}},       {"km", {'L', 1000.0}},
      {"ft", {'L', 0.3048}},      {"s", {'T', 1.0}},            {"min", {'T', 60.0}},       {"h", {'T', 3600.0}},
      {"day", {'T', 86400.0}},    {"d", {'T', 86400.0}},        {"yr", {'T', 31557600.0}},  {"m^3/s", {'Q', 1.0}},
      {"L/s", {'Q', 0.001}},      {"m^3/d", {'Q', 1.0 / 86400}}, {"m^3/day", {'Q', 1.0 / 86400}},
      {"Pa", {'P', 1.0}},         {"kPa", {'P', 1000.0}},
  };
  const auto it = kScales.find(unit);
  if (it == kScales.end()) return std::nullopt;
  return it->second;
}

std::string without_spaces(std::string s) {
  std::erase(s, ' ');
  return s;
}

// The form's value and unit against "value [unit]".
bool same_value(const std::pair<std::string, std::string>& have, const std::string& want) {
  const std::size_t space = want.find(' ');
  const std::string wv = want.substr(0, space);
  const std::optional<std::string> wu = space == std::string::npos ? std::nullopt : std::optional(want.substr(space + 1));
  if (wv.find(',') != std::string::npos || have.first.find(',') != std::string::npos)
    return without_spaces(have.first) == without_spaces(wv);
  std::optional<double> a = parse_float_text(have.first);
  std::optional<double> b = parse_float_text(wv);
  if (!a || !b) return have.first == wv && (!wu || *wu == have.second);
  if (wu && *wu != have.second) {
    const auto su = unit_scale(have.second);
    const auto sw = unit_scale(*wu);
    if (!su || !sw || su->first != sw->first) return false;
    *a *= su->second;
    *b *= sw->second;
  }
  return std::fabs(*a - *b) <= 1e-9 * std::max({std::fabs(*a), std::fabs(*b), 1e-300});
}

using desktop::testing::RoadOutcome;

class PageHistoryRound : public desktop::testing::PageRoadTest {
 protected:
  Inputs inputs() {
    Inputs out;
    if (const CapabilityPage* page = app_->page())
      for (const FormField& f : page->form.fields) out[f.symbol] = {f.value, f.unit};
    return out;
  }
  std::string key() { return app_->page() != nullptr ? app_->page()->key : std::string("home"); }

  RoadOutcome run(const Line& line) {
    if (!line.sentence) return line.text == "state" ? RoadOutcome{} : act(line.text, true);
    return say(line.text, true);
  }
};

std::string lower(std::string s) { return ascii_lower(s); }

// What one alternative of an expectation says of the line: empty when it
// holds, else why not.
std::string judge(const std::string& expect, const RoadOutcome& o, const Inputs& now,
                  const std::string& key, const Inputs& before, const std::string& before_key,
                  const std::map<std::string, Inputs>& memory) {
  if (expect.starts_with("!")) {
    const std::string want(trim_white_space(expect.substr(1)));
    if (o.done) return "done, not refused";
    if (!want.empty() && lower(o.error).find(lower(want)) == std::string::npos)
      return fmt::format("refused without naming \"{}\": {}", want, o.error);
    if (key == before_key && now != before) return "refused, yet values changed";
    return "";
  }
  if (!o.done) return "refused: " + o.error;
  if (expect.starts_with("open ")) {
    const std::string want = expect.substr(5);
    if (key == before_key) return "stayed on the page";
    return want == "*" || key == want ? "" : "opened " + key;
  }
  if (expect.starts_with("page ")) return key == expect.substr(5) ? "" : "shows " + key;
  Inputs base = before;
  if (key != before_key) {
    const auto it = memory.find(key);
    if (it == memory.end()) return "left the page for " + key;
    base = it->second;
  }
  if (expect == "same") return now == base ? "" : "values changed";
  if (expect.starts_with("say ")) {
    if (now != base) return "values changed";
    return lower(o.said).find(lower(expect.substr(4))) != std::string::npos ? "" : "says \"" + o.said + "\"";
  }
  std::map<std::string, std::string> wanted;
  std::istringstream parts(expect);
  std::string part;
  while (std::getline(parts, part, ';')) {
    const std::size_t eq = part.find('=');
    wanted[std::string(trim_white_space(part.substr(0, eq)))] = std::string(trim_white_space(part.substr(eq + 1)));
  }
  for (const auto& [symbol, value] : wanted) {
    const auto it = now.find(symbol);
    if (it == now.end()) return "no input " + symbol;
    if (!same_value(it->second, value)) return fmt::format("{} is {} {}", symbol, it->second.first, it->second.second);
  }
  for (const auto& [symbol, have] : now)
    if (!wanted.contains(symbol) && base.contains(symbol) && base.at(symbol) != have)
      return fmt::format("{} changed to {} {}", symbol, have.first, have.second);
  return "";
}

TEST_F(PageHistoryRound, EverySentenceDoesWhatItSaysOrIsRefusedByName) {
  const std::vector<Case> cases = read_round(ZU_DESKTOP_TESTS_DIR "/window/data/page_history_sentences.txt");
  ASSERT_GT(cases.size(), 50u);
  std::size_t sentences = 0;
  std::map<std::string, std::size_t> pages;
  for (const Case& c : cases) {
    // Each case on a page opened for the first time.
    open_fresh(c.page, true);
    ASSERT_EQ(key(), c.page);
    std::map<std::string, Inputs> memory{{c.page, inputs()}};
    for (const Line& line : c.lines) {
      const std::string before_key = key();
      const Inputs before = memory.count(before_key) ? memory.at(before_key) : Inputs();
      const RoadOutcome o = run(line);
      const Inputs now = inputs();
      const std::string now_key = key();
      std::string why;
      std::size_t start = 0;
      for (;;) {
        const std::size_t bar = line.expect.find(" || ", start);
        const std::string alternative(trim_white_space(line.expect.substr(start, bar - start)));
        const std::string verdict = judge(alternative, o, now, now_key, before, before_key, memory);
        if (verdict.empty()) {
          why.clear();
          break;
        }
        if (why.empty()) why = verdict;
        if (bar == std::string::npos) break;
        start = bar + 4;
      }
      EXPECT_TRUE(why.empty()) << c.page << " | " << line.text << " => " << line.expect << "\n  " << why;
      if (app_->page() != nullptr) memory[now_key] = now;
      if (line.sentence) {
        ++sentences;
        ++pages[c.page];
      }
    }
  }
  EXPECT_GE(sentences, 300u);
  EXPECT_GE(pages.size(), 30u);
}

} // namespace
} // namespace zu::desktop
