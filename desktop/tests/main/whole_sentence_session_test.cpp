//===- whole_sentence_session_test.cpp - Whole sentences, stated values and the history's bound, in control sessions ---===//
//
// The sessions of tests/main/data/whole_sentence_sessions.txt, each in a
// control session of its own on the application's state: a sentence runs
// whole or is refused with nothing changed, a question sets the values it
// states and answers the result it asks for with them, a change word
// follows what the input measures, and the page's history keeps the
// user's values past its bound. Each line is judged by its replies and by
// the state report once the window is idle.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "control_session_support.h"
#include "zu/base/json.h"
#include "zu/base/text.h"

namespace zu::desktop {
namespace {

struct Line {
  std::size_t repeat = 1;
  std::vector<std::string> texts;  // sent in turn, each time over
  std::vector<std::string> expect;
};
struct Session {
  std::string name;
  std::vector<Line> lines;
  bool long_one = false;  // run when ZU_SESSIONS=all
};

std::vector<std::string> split_on(std::string_view text, std::string_view mark) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(mark, start);
    out.emplace_back(trim_white_space(text.substr(start, at - start)));
    if (at == std::string_view::npos) return out;
    start = at + mark.size();
  }
}

std::vector<Session> read_sessions(const std::string& path) {
  std::ifstream in(path);
  std::vector<Session> sessions;
  std::string raw;
  while (std::getline(in, raw)) {
    const std::string_view line = trim_white_space(raw);
    if (line.empty() || line.front() == '#') continue;
    if (line.starts_with("session ")) {
      const bool long_one = line.starts_with("session long ");
      sessions.push_back(Session{std::string(line.substr(long_one ? 13 : 8)), {}, long_one});
      continue;
    }
    const std::size_t arrow = line.rfind(" => ");
    if (sessions.empty() || arrow == std::string_view::npos) continue;
    Line l;
    std::string_view text = line.substr(0, arrow);
    if (text.starts_with("repeat ")) {
      const std::size_t space = text.find(' ', 7);
      l.repeat = std::stoul(std::string(text.substr(7, space - 7)));
      text = text.substr(space + 1);
    }
    l.texts = split_on(text, " ;; ");
    l.expect = split_on(line.substr(arrow + 4), " | ");
    sessions.back().lines.push_back(std::move(l));
  }
  return sessions;
}

std::string without_spaces(std::string s) {
  std::erase(s, ' ');
  return s;
}

using Inputs = std::map<std::string, std::string>;  // symbol -> "value unit"

Inputs inputs_of(const JsonValue& state) {
  Inputs out;
  const JsonValue* inputs = state.find("inputs");
  const JsonValue* fields = inputs != nullptr ? inputs->find("fields") : nullptr;
  if (fields == nullptr || !fields->is_array()) return out;
  for (const JsonValue& f : fields->items()) {
    std::string value = f.string_member("value");
    if (!f.string_member("unit").empty()) value += " " + f.string_member("unit");
    out[f.string_member("symbol")] = value;
  }
  return out;
}

std::string history_count(const JsonValue& state, std::string_view key) {
  const JsonValue* inputs = state.find("inputs");
  const JsonValue* history = inputs != nullptr ? inputs->find("history") : nullptr;
  const JsonValue* n = history != nullptr ? history->find(key) : nullptr;
  return n != nullptr && n->is_number() ? n->number_text() : "?";
}

std::string answer_value(const JsonValue& state, std::string_view symbol) {
  const JsonValue* answer = state.find("answer");
  const JsonValue* values = answer != nullptr ? answer->find("values") : nullptr;
  if (values == nullptr || !values->is_array()) return "?";
  for (const JsonValue& v : values->items())
    if (v.string_member("symbol") == symbol) return v.string_member("value");
  return "?";
}

std::string open_key(const JsonValue& state) {
  const JsonValue* cap = state.find("capability");
  const std::string open = cap != nullptr ? cap->string_member("open") : std::string();
  return open.substr(open.find('/') + 1);
}

bool ok(const JsonValue& reply) { return reply.find("ok") != nullptr && reply.find("ok")->as_bool(); }

// What one item of the expectation says of the line: empty when it holds.
std::string judge(const std::string& item, const testing::LineReplies& got, const Inputs& before,
                  const JsonValue& state_before) {
  const Inputs now = inputs_of(got.state);
  if (got.replies.empty()) return "no reply";
  const JsonValue& reply = got.replies.front();
  if (item == "ok") {
    for (const JsonValue& r : got.replies)
      if (!ok(r)) return fmt::format("\"{}\" failed: {}", r.string_member("action"), r.string_member("error"));
    return "";
  }
  if (item.starts_with("!")) {
    if (ok(reply)) return "done, not refused";
    if (got.replies.size() > 1) return "refused, yet steps ran";
    const std::string want(trim_white_space(item.substr(1)));
    if (reply.string_member("error").find(want) == std::string::npos)
      return "refused without naming \"" + want + "\": " + reply.string_member("error");
    if (now != before) return "refused, yet values changed";
    if (history_count(got.state, "steps") != history_count(state_before, "steps")) return "refused, yet a step";
    return "";
  }
  if (item == "unchanged") return now == before ? "" : "values changed";
  if (item.starts_with("say ")) {
    const std::string said = reply.string_member("say");
    return said.find(item.substr(4)) != std::string::npos ? "" : "says \"" + said + "\"";
  }
  if (item.starts_with("answer ")) {
    const std::vector<std::string> parts = split_on(item.substr(7), " ");
    const std::string value = answer_value(got.state, parts.at(0));
    return value.starts_with(parts.at(1)) ? "" : fmt::format("{} is {}", parts.at(0), value);
  }
  for (std::string_view key : {"steps", "dropped"})
    if (item.starts_with(std::string(key) + " ")) {
      const std::string n = history_count(got.state, key);
      return n == item.substr(key.size() + 1) ? "" : fmt::format("{} is {}", key, n);
    }
  if (item.starts_with("page ")) return open_key(got.state) == item.substr(5) ? "" : "shows " + open_key(got.state);
  if (item.starts_with("plan ")) {
    const JsonValue* plan = reply.find("plan");
    std::string planned;
    if (plan != nullptr && plan->is_array())
      for (const JsonValue& a : plan->items()) planned += (a.is_string() ? a.as_string() : json_write(a)) + "; ";
    return planned.find(item.substr(5)) != std::string::npos ? "" : "plans \"" + planned + "\"";
  }
  const std::size_t eq = item.find('=');
  if (eq == std::string::npos) return "no such expectation";
  const std::string symbol = item.substr(0, eq);
  const auto it = now.find(symbol);
  if (it == now.end()) return "no input " + symbol;
  return without_spaces(it->second) == without_spaces(item.substr(eq + 1)) ? "" : fmt::format("{} is {}", symbol, it->second);
}

std::string with_index(std::string text, std::size_t i) {
  const std::size_t at = text.find("{i}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(i));
  return text;
}

class WholeSentenceSession : public testing::ControlSessionTest {
 protected:
  void run_sessions(const std::vector<Session>& sessions);
};

TEST_F(WholeSentenceSession, EveryLineComesToWhatTheSessionSays) {
  const std::vector<Session> sessions = read_sessions(ZU_DESKTOP_TESTS_DIR "/main/data/whole_sentence_sessions.txt");
  ASSERT_GE(sessions.size(), 10u);
  run_sessions(sessions);
}

// The questions and changes on a page, each case in a session of its own.
TEST_F(WholeSentenceSession, EveryQuestionOnAPageComesToWhatItsSessionSays) {
  const std::vector<Session> sessions = read_sessions(ZU_DESKTOP_TESTS_DIR "/main/data/page_question_sessions.txt");
  ASSERT_GE(sessions.size(), 40u);
  run_sessions(sessions);
}

void WholeSentenceSession::run_sessions(const std::vector<Session>& sessions) {
  // Every session on a window of its own; ZU_SESSIONS=all runs the long
  // ones too, another value the sessions whose name holds it.
  const char* asked = std::getenv("ZU_SESSIONS");
  const std::string only = asked != nullptr ? asked : "";
  for (const Session& s : sessions) {
    if (only.empty() && s.long_one) continue;
    if (!only.empty() && only != "all" && s.name.find(only) == std::string::npos) continue;
    TearDown();
    SetUp();
    JsonValue state = send("home").state;
    for (const Line& line : s.lines) {
      const Inputs before = inputs_of(state);
      const JsonValue state_before = state;
      // A line sent over and over goes in without a wait between: its
      // replies are judged together.
      std::vector<std::string> texts;
      for (std::size_t i = 1; i <= line.repeat; ++i)
        for (const std::string& text : line.texts) texts.push_back(with_index(text, i));
      const testing::LineReplies got = send(texts);
      state = got.state;
      for (const std::string& item : line.expect) {
        const std::string why = judge(item, got, before, state_before);
        EXPECT_TRUE(why.empty()) << s.name << " | " << line.texts.front() << " => " << item << "\n  " << why;
      }
    }
  }
}

} // namespace
} // namespace zu::desktop
