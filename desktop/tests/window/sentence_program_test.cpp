//===- sentence_program_test.cpp - Tests of command sentences in the real program --===//
//
// Command sentences in the real program: "do" and "plan" lines of a control
// session, and --do and --plan on the command line.
// Before Xlib's macros (Bool, None), which the support header brings in.

#include <map>

#include "zu/base/json.h"
#include "zu/base/text.h"

#include "program_support.h"
#include "reply_support.h"

namespace zu::desktop {
namespace {

using namespace program_testing;
namespace fs = std::filesystem;

std::vector<std::string> plan_texts(const JsonValue& reply) {
  std::vector<std::string> out;
  const JsonValue* plan = reply.find("plan");
  if (plan == nullptr || !plan->is_array()) return out;
  for (const JsonValue& a : plan->items()) out.push_back(a.is_string() ? a.as_string() : "?");
  return out;
}

bool ok(const JsonValue& reply) { return reply.find("ok") != nullptr && reply.find("ok")->as_bool(); }

// A "do" line runs its plan as the next steps, each with its own number;
// a "plan" line only reports what it would do.
TEST(ProgramSentences, DoAndPlanInAControlSession) {
  const TestFolder data("zu-sentences");
  const std::string input =
      "open civil_engineering/critical_depth_rectangular\n"
      "do set Q to 0.5 and b to 1.2 m, then compute\n"
      "wait idle\n"
      "plan go home and switch to light mode\n"
      "state\n";
  const auto run = run_to_end(data, {"--control", "--size", "1100x760"}, input);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<JsonValue>& replies = run.replies;
  ASSERT_EQ(replies.size(), 8u) << run.out.substr(0, 600);
  for (std::size_t i = 0; i < replies.size(); ++i) {
    EXPECT_EQ(replies[i].find("step")->number_text(), std::to_string(i + 1));
    EXPECT_TRUE(ok(replies[i])) << i << " " << replies[i].string_member("error");
  }
  const JsonValue& done = replies[1];
  EXPECT_EQ(done.string_member("action"), "do set Q to 0.5 and b to 1.2 m, then compute");
  const std::vector<std::string> planned = plan_texts(done);
  ASSERT_EQ(planned.size(), 3u);
  EXPECT_TRUE(planned[0].starts_with("set Q 0.5")) << planned[0];
  EXPECT_EQ(planned[1], "set b 1.2 m");
  EXPECT_EQ(planned[2], "compute");
  EXPECT_TRUE(done.find("runs")->as_bool());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(replies[2 + i].string_member("action"), planned[i]);
  EXPECT_EQ(replies[5].string_member("action"), "wait idle");
  EXPECT_EQ(answer_digits(replies[5], "yc"), "0.260597054767");
  const JsonValue& planned_only = replies[6];
  EXPECT_EQ(plan_texts(planned_only), (std::vector<std::string>{"home", "theme light"}));
  EXPECT_FALSE(planned_only.find("runs")->as_bool());
  // Nothing of the plan ran: the capability is still open, still dark.
  const JsonValue* state = replies[7].find("state");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->find("capability")->string_member("open"), "civil_engineering/critical_depth_rectangular");
  EXPECT_EQ(state->find("window")->string_member("theme"), "dark");
}

// The value an input of the open page shows in a reply's state.
std::string field_value(const JsonValue& reply, std::string_view symbol) {
  const JsonValue* state = reply.find("state");
  const JsonValue* inputs = state ? state->find("inputs") : nullptr;
  const JsonValue* fields = inputs ? inputs->find("fields") : nullptr;
  if (fields == nullptr || !fields->is_array()) return "?";
  for (const JsonValue& f : fields->items())
    if (f.string_member("symbol") == symbol) return f.string_member("value");
  return "?";
}

// Edits on a page, then a question about that page with one new value:
// the page stays open with the edits and the new value, and the answer is
// computed from them. A question asked of the engine that lands on the
// open page keeps the edits it does not state as well, and so does a
// what-if, which changes its input there; "undo" then takes the what-if
// back. The discharges are 2/3 Cd sqrt(2 g) b H^1.5 with g = 9.81
// (CPython, '%.12g').
TEST(ProgramSentences, AQuestionAboutThePageKeepsItsEdits) {
  const TestFolder data("zu-page-question");
  const std::string input =
      "open civil_engineering/rectangular_weir_discharge\n"
      "set b 3\n"
      "set Cd 0.6\n"
      "wait idle\n"
      "do can you tell me the discharge if the head is 0.4 m\n"
      "wait idle\n"
      "ask what is the discharge over a sharp crested rectangular weir with H = 0.3 m\n"
      "wait idle\n"
      "do what if the crest length were 10% longer\n"
      "wait idle\n"
      "do undo\n"
      "wait idle\n";
  const auto run = run_to_end(data, {"--control", "--size", "1100x760"}, input);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<JsonValue>& replies = run.replies;
  ASSERT_EQ(replies.size(), 17u) << run.out.substr(0, 600);
  for (const JsonValue& r : replies) EXPECT_TRUE(ok(r)) << r.string_member("action") << " " << r.string_member("error");
  EXPECT_EQ(plan_texts(replies[4]), (std::vector<std::string>{"set H 0.4 m", "compute"}));
  EXPECT_EQ(replies[4].string_member("say"), "Discharge (m^3/s) Q is 1.34469 m^3/s.");
  for (std::size_t i : {7u, 9u}) {
    const JsonValue* state = replies[i].find("state");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->find("capability")->string_member("open"), "civil_engineering/rectangular_weir_discharge") << i;
    EXPECT_EQ(field_value(replies[i], "b"), "3") << i;
    EXPECT_EQ(field_value(replies[i], "Cd"), "0.6") << i;
  }
  EXPECT_EQ(field_value(replies[7], "H"), "0.4");
  EXPECT_EQ(answer_digits(replies[7], "Q"), "1.34468553945");
  EXPECT_EQ(field_value(replies[9], "H"), "0.3");
  EXPECT_EQ(answer_digits(replies[9], "Q"), "0.873398877948");
  // The what-if: b from 3 m to 3.3 m on this page, Cd and H as they were.
  EXPECT_EQ(plan_texts(replies[10]), (std::vector<std::string>{"set b 3.3 m", "compute"}));
  EXPECT_EQ(replies[10].string_member("say"),
            "b (crest length) changed from 3 m to 3.3 m. Discharge (m^3/s) Q is 0.960739 m^3/s.");
  const JsonValue* changed = replies[13].find("state");
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->find("capability")->string_member("open"), "civil_engineering/rectangular_weir_discharge");
  EXPECT_EQ(field_value(replies[13], "b"), "3.3");
  EXPECT_EQ(field_value(replies[13], "Cd"), "0.6");
  EXPECT_EQ(field_value(replies[13], "H"), "0.3");
  EXPECT_EQ(answer_digits(replies[13], "Q"), "0.960738765742");
  // "undo" takes the what-if back: the user's b = 3 m, Cd = 0.6 and the
  // H = 0.3 m the question set, as before it.
  EXPECT_EQ(plan_texts(replies[14]), (std::vector<std::string>{"undo"}));
  EXPECT_EQ(field_value(replies[16], "b"), "3");
  EXPECT_EQ(field_value(replies[16], "Cd"), "0.6");
  EXPECT_EQ(field_value(replies[16], "H"), "0.3");
  EXPECT_EQ(answer_digits(replies[16], "Q"), "0.873398877948");
}

// The mean of the red, green and blue bytes of a PNG; -1 when it does not
// read.
double mean_brightness(const fs::path& path) {
  const Screenshot shot = read_screenshot(path);
  if (shot.px.empty()) return -1.0;
  double sum = 0.0;
  for (unsigned long p : shot.px) {
    const std::array<int, 3> c = rgb_of(p);
    sum += c[0] + c[1] + c[2];
  }
  return sum / (3.0 * static_cast<double>(shot.px.size()));
}

TEST(ProgramSentences, DoWithAScreenshot) {
  const TestFolder data("zu-do-shot");
  const auto light = run_to_end(
      data, {"--do", "go home and switch to light mode", "--screenshot", "light.png", "--out", data.string()});
  EXPECT_EQ(light.status, 0) << light.err << light.out;
  const std::vector<JsonValue>& replies = light.replies;
  ASSERT_EQ(replies.size(), 5u) << light.out;
  EXPECT_EQ(plan_texts(replies[0]), (std::vector<std::string>{"home", "theme light"}));
  EXPECT_EQ(replies[3].string_member("action"), "screenshot light.png");
  EXPECT_TRUE(replies[4].find("done")->as_bool());
  EXPECT_TRUE(ok(replies[4]));
  // A light page: the dark theme's picture averages far below this.
  EXPECT_GT(mean_brightness(data / "light.png"), 150.0);
}

TEST(ProgramSentences, ARefusedSentenceFailsTheRun) {
  const TestFolder data("zu-do-refused");
  const auto run = run_to_end(data, {"--do", "delete the file"});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<JsonValue>& replies = run.replies;
  ASSERT_EQ(replies.size(), 2u) << run.out;
  EXPECT_FALSE(ok(replies[0]));
  EXPECT_TRUE(replies[0].string_member("error").starts_with(
      "\"delete\" is not something this app does: it computes and shows, offline, and changes nothing on the "
      "computer. It understands: "))
      << replies[0].string_member("error");
  EXPECT_TRUE(replies[1].find("done")->as_bool());
  EXPECT_FALSE(ok(replies[1]));
}

// --plan: the sentence is read and nothing runs, not even the screenshot.
TEST(ProgramSentences, PlanOnlyReadsTheSentence) {
  const TestFolder data("zu-plan");
  const auto refused = run_to_end(data, {"--plan", "--do", "compute", "--screenshot", "x.png", "--out", data.string()});
  EXPECT_EQ(refused.status, 1) << refused.err;
  EXPECT_EQ(refused.out,
            "{\"step\":1,\"action\":\"plan compute\",\"ok\":false,\"error\":\"no capability is open (open one "
            "first)\"}\n{\"done\":true,\"step\":1,\"ok\":false}\n");
  EXPECT_FALSE(fs::exists(data / "x.png"));
}

// The value of an input in a reply's state, with its unit: "1 day".
std::string field_text(const JsonValue& reply, std::string_view symbol) {
  const JsonValue* state = reply.find("state");
  const JsonValue* fields = state && state->find("inputs") ? state->find("inputs")->find("fields") : nullptr;
  if (fields == nullptr || !fields->is_array()) return "";
  for (const JsonValue& f : fields->items())
    if (f.string_member("symbol") == symbol) return f.string_member("value") + " " + f.string_member("unit");
  return "";
}

// Values said with units reach the form as said and the engine solves with
// them; a sentence refused, whole, changes nothing on the page.
TEST(ProgramSentences, ValuesWithUnitsAndRefusedSentencesOnAPage) {
  const TestFolder data("zu-sentence-units");
  const std::string input =
      "open civil_engineering/theis_drawdown\n"
      "do set t to 1 day and compute\n"
      "wait idle\n"
      "do open the weir and set t to 2 h\n"
      "do set Z to 5 m and compute\n"
      "do set r to 300 feet, then compute\n"
      "wait idle\n";
  const auto run = run_to_end(data, {"--control", "--size", "1100x760"}, input);
  const std::vector<JsonValue>& replies = run.replies;
  ASSERT_EQ(replies.size(), 11u) << run.out.substr(0, 800);
  // "day" is the day, not the light theme: 1 day is the 24 h of the worked
  // example, so u = r^2 S / (4 T t) stays 100**2 * 0.0002 / (4 * 500) = 0.001.
  EXPECT_EQ(plan_texts(replies[1]), (std::vector<std::string>{"set t 1 day", "compute"}));
  const JsonValue& day = replies[4];
  EXPECT_EQ(day.string_member("action"), "wait idle");
  EXPECT_EQ(field_text(day, "t"), "1 day");
  EXPECT_EQ(answer_digits(day, "u"), "0.001");
  EXPECT_EQ(day.find("state")->find("window")->string_member("theme"), "dark");
  // Several weirs: nothing of the sentence runs, t stays 1 day.
  EXPECT_FALSE(ok(replies[5]));
  EXPECT_TRUE(replies[5].string_member("error").starts_with("Several capabilities match \"weir\": "))
      << replies[5].string_member("error");
  EXPECT_FALSE(ok(replies[6]));
  EXPECT_EQ(replies[6].string_member("error"), "the open capability has no input \"Z\": its inputs are Q, T, S, r, t");
  // 300 ft in the solve: u = (300 * 0.3048)**2 * 0.0002 / (4 * 500) in
  // CPython is 0.0008361273600000001.
  EXPECT_EQ(plan_texts(replies[7]), (std::vector<std::string>{"set r 300 ft", "compute"}));
  const JsonValue& feet = replies[10];
  EXPECT_EQ(feet.string_member("action"), "wait idle");
  EXPECT_EQ(field_text(feet, "r"), "300 ft");
  EXPECT_EQ(field_text(feet, "t"), "1 day");
  EXPECT_NEAR(std::stod(answer_digits(feet, "u")), 0.0008361273600000001, 1e-12 * 0.00083612736);
  EXPECT_EQ(feet.find("state")->find("capability")->string_member("open"), "civil_engineering/theis_drawdown");
}

// One line of a control session and what it must come to: done (its reply
// and the steps it became ok) or refused naming `refused`, and the inputs
// of the page after it, as "symbol=value unit" (the others as they were).
struct SessionLine {
  const char* line;
  const char* refused;  // null: done
  std::vector<std::string> inputs;
};

// The inputs of a reply's state, "symbol" -> "value unit".
std::map<std::string, std::string> inputs_of(const JsonValue& reply) {
  std::map<std::string, std::string> out;
  const JsonValue* state = reply.find("state");
  const JsonValue* fields = state && state->find("inputs") ? state->find("inputs")->find("fields") : nullptr;
  if (fields == nullptr || !fields->is_array()) return out;
  for (const JsonValue& f : fields->items())
    out[f.string_member("symbol")] = std::string(trim_white_space(f.string_member("value") + " " + f.string_member("unit")));
  return out;
}

std::string open_page(const JsonValue& reply) {
  const JsonValue* state = reply.find("state");
  const JsonValue* cap = state ? state->find("capability") : nullptr;
  return cap ? cap->string_member("open") : std::string();
}

// Runs the lines and checks each against the state its last reply reports:
// every step settles before it replies, and a "do" line's plan runs as the
// steps right after it.
void run_session(const std::string& stem, const std::vector<SessionLine>& lines) {
  const TestFolder data(stem);
  std::string input;
  for (const SessionLine& l : lines) input += std::string(l.line) + "\n";
  const auto run = run_to_end(data, {"--control", "--size", "1100x760"}, input);
  EXPECT_EQ(run.status, 0) << run.err;
  std::size_t at = 0;
  std::map<std::string, std::string> before;
  std::string page;
  for (const SessionLine& l : lines) {
    ASSERT_LT(at, run.replies.size()) << l.line << "\n" << run.out.substr(0, 2000);
    const JsonValue& own = run.replies[at++];
    ASSERT_EQ(own.string_member("action"), l.line);
    bool done = ok(own);
    std::string errors = own.string_member("error");
    const JsonValue* last = &own;
    const JsonValue* runs = own.find("runs");
    if (done && runs != nullptr && runs->as_bool())
      for (std::size_t n = plan_texts(own).size(); n > 0 && at < run.replies.size(); --n) {
        last = &run.replies[at++];
        done = done && ok(*last);
        errors += last->string_member("error");
      }
    std::map<std::string, std::string> now = inputs_of(*last);
    const std::string now_page = open_page(*last);
    if (l.refused != nullptr) {
      EXPECT_FALSE(done) << l.line;
      EXPECT_NE(errors.find(l.refused), std::string::npos) << l.line << " -> " << errors;
      EXPECT_EQ(now, before) << l.line;
    } else {
      EXPECT_TRUE(done) << l.line << " -> " << errors;
      std::map<std::string, std::string> expected = now_page == page ? before : now;
      for (const std::string& set : l.inputs) {
        const std::size_t eq = set.find('=');
        expected[set.substr(0, eq)] = set.substr(eq + 1);
      }
      EXPECT_EQ(now, expected) << l.line;
    }
    before = std::move(now);
    page = now_page;
  }
}

// The cases of a user's round, through the control mode: on the Manning
// page "undo" after a what-if takes back that one step and keeps the
// user's own values, and "go back to my values" brings back the values
// before the what-ifs; a question about the page keeps its values, and one
// that another page answers leaves them to come back to; a what-if reads
// its value whole as a set does; a change the page cannot take, and two
// values for one input, are refused with nothing changed; "pls" is no
// reason to refuse. On other pages: the sense of a depth below the
// surface, words and units never written into an input, a list that takes
// a list or a value for each item.
TEST(ProgramSentences, AUsersValuesAreNeverLost) {
  run_session("zu-page-history",
              {
                  {"open civil_engineering/manning_rectangular_discharge", nullptr, {}},
                  {"set b 3.5 m", nullptr, {"b=3.5 m"}},
                  {"set n 0.015", nullptr, {"n=0.015"}},
                  {"do what if n were 0.02", nullptr, {"n=0.02"}},
                  {"do undo", nullptr, {"n=0.015"}},
                  {"do what if b were 4 m", nullptr, {"b=4 m"}},
                  {"do go back to my values", nullptr, {"b=3.5 m"}},
                  {"do how much water flows?", nullptr, {}},
                  {"do what is the critical depth?", nullptr, {}},
                  {"open civil_engineering/manning_rectangular_discharge", nullptr, {"b=3.5 m", "n=0.015"}},
                  {"do what if b were 6 m divided by 2", nullptr, {"b=3 m"}},
                  {"do reduce b by 150%", "b must be positive", {}},
                  {"do what if y were 3 m and y were 4 m", "two values", {}},
                  {"do b=3.2m pls", nullptr, {"b=3.2 m"}},
                  {"do undo", nullptr, {"b=3 m"}},
                  {"open civil_engineering/effective_stress_at_depth", nullptr, {}},
                  {"do what if the water table were 1 m higher", nullptr, {"zw=2 m"}},
                  {"do raise zw by 1 m", "measured down from the surface", {}},
                  {"open civil_engineering/cooper_jacob_analysis", nullptr, {}},
                  {"do what if the times were in hours", "\"in hours\" is no value", {}},
                  {"open civil_engineering/parallel_pipes_hazen_williams", nullptr, {}},
                  {"do what if C were 130", "takes one value for each of its 2 items", {}},
                  {"do what if C were 130 for each pipe", nullptr, {"C=130, 130"}},
                  {"open civil_engineering/thiem_confined_transmissivity", nullptr, {}},
                  {"do r1 = 25 m pls", nullptr, {"r1=25 m"}},
              });
}

// A misspelt set after edits on a page is refused naming the misspelt
// word, and nothing leaves the page: it is never asked as a question that
// would open another one, and the edits stay.
TEST(ProgramSentences, AMisspeltSetKeepsThePageAndItsEdits) {
  const TestFolder data("zu-sentence-typo");
  const std::string input =
      "open civil_engineering/theis_drawdown\n"
      "do set Q to 3000 cubic metres per day, r to 80 m and t to 2 hours\n"
      "do sett t to 3 hours\n"
      "state\n";
  const auto run = run_to_end(data, {"--control", "--size", "1100x760"}, input);
  const std::vector<JsonValue>& replies = run.replies;
  ASSERT_EQ(replies.size(), 7u) << run.out.substr(0, 800);
  EXPECT_EQ(plan_texts(replies[1]), (std::vector<std::string>{"set Q 3000 m^3/day", "set r 80 m", "set t 2 h"}));
  const JsonValue& typo = replies[5];
  EXPECT_EQ(typo.string_member("action"), "do sett t to 3 hours");
  EXPECT_FALSE(ok(typo));
  EXPECT_TRUE(typo.string_member("error").starts_with(
      "Not understood: \"sett t to 3 hours\": it could not follow \"sett\" (did you mean set?)"))
      << typo.string_member("error");
  const JsonValue& state = replies[6];
  EXPECT_EQ(state.find("state")->find("capability")->string_member("open"), "civil_engineering/theis_drawdown");
  EXPECT_EQ(field_text(state, "Q"), "3000 m^3/day");
  EXPECT_EQ(field_text(state, "r"), "80 m");
  EXPECT_EQ(field_text(state, "t"), "2 h");
}

} // namespace
} // namespace zu::desktop
