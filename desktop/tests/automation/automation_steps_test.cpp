//===- automation_steps_test.cpp - Tests of steps read from JSON and script files --===//
//
// Steps written as JSON and script files: every message a writer can meet,
// the settings and their bounds, and the plans that the command line makes.
// The expected texts are the readers' documented messages, written out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "action/steps.h"
#include "automation/plan.h"
#include "support/automation_guide.h"

namespace zu::desktop {
namespace {

using action::Step;
using automation::Plan;

TextResult<Step> step_of(std::string_view json) {
  const JsonRead read = json_parse(json);
  EXPECT_TRUE(read.ok()) << json;
  if (!read.ok()) return error_text("(bad test JSON)");
  return action::parse_action_json(read.value());
}

// A step read from JSON, written back as its canonical text, hold and wait.
std::string summary(const Step& s) {
  std::string out = action::describe_action(s.action);
  if (s.hold) out += " hold " + action::float_text(*s.hold);
  out += s.wait ? " wait" : " nowait";
  return out;
}

TEST(JsonSteps, ReadOrRefused) {
  const struct {
    std::string_view json;
    std::string expected;  // summary, or "! message"
  } cases[] = {
      {R"("home")", "home wait"},
      {R"({"action": "Home"})", "home wait"},
      {R"({"action": "home", "wait": false})", "home nowait"},
      {R"({"action": "wait idle", "wait": false})", "wait idle wait"},
      {R"({"action": "screenshot", "file": "a.png", "wait": false})", "screenshot a.png wait"},
      {R"({"action": 7})", "! unknown action \"7\" (docs/DESKTOP_AUTOMATION.md lists them)"},
      {R"([1, 2])", "! an action is a string or an object {\"action\": ...}"},
      {R"(null)", "! an action is a string or an object {\"action\": ...}"},
      {R"({"do": "x"})", "! the object has no \"action\""},
      {R"({"action": "figure", "index": "2"})", "! \"index\" is a whole number from 1"},
      {R"({"action": "figure", "number": 0})", "! \"number\" is a whole number from 1"},
      {R"({"action": "figure", "title": "2"})", "figure 2 wait"},
      {R"({"action": "figure"})", "! give \"index\" (from 1) or \"title\""},
      {R"({"action": "choose", "index": 2.0})", "! choose needs \"index\" (from 1)"},
      {R"({"action": "choose", "index": 0})", "! choose needs \"index\" (from 1)"},
      {R"({"action": "choose", "index": 3})", "choose 3 wait"},
      {R"({"action": "zoom"})", "zoom out wait"},
      {R"({"action": "zoom", "region": "out"})", "zoom out wait"},
      // The string's JSON text, quotes and all, is what the reader refuses.
      {R"({"action": "record", "file": "out.mp4", "fps": "30"})", "! \"\"30\"\": frames a second, 1 to 120"},
      {R"({"action": "record", "file": "out.mp4", "fps": 30})", "record start out.mp4 30 wait"},
      {R"({"action": "record", "text": "stop"})", "record stop wait"},
      {R"({"action": "record"})", "! record start <file.mp4> [fps], or record stop"},
      {R"({"action": "title", "title": "Intro", "chapter": 3})", "! \"chapter\" is a title, or false"},
      {R"({"action": "title", "title": "Intro", "seconds": 700})", "! \"seconds\" is 0 to 600"},
      {R"({"action": "caption", "text": "Hi", "secs": "2"})", "! \"seconds\" is 0 to 600"},
      {R"({"action": "home", "hold": 2})", "home hold 2 wait"},
      {R"({"action": "home", "hold": "2"})", "! \"hold\" is seconds of video, 0 to 600"},
      {R"({"action": "home", "hold": 601})", "! \"hold\" is seconds of video, 0 to 600"},
      {R"({"action": "home", "hold": null})", "! \"hold\" is seconds of video, 0 to 600"},
      {R"({"action": "figure", "index": 0, "hold": 601})", "! \"index\" is a whole number from 1"},
      {R"({"action": "wait", "ms": 1500})", "wait 1500 wait"},
      {R"({"action": "wait", "ms": 600000})", "wait 600000 wait"},
      {R"({"action": "wait", "ms": 600001})", "! wait at most 600000 ms"},
      {R"({"action": "wait", "ms": 123456789012345678901234567890})", "! wait at most 600000 ms"},
      {R"({"action": "wait"})", "wait idle wait"},
      {R"({"action": "wait", "ms": null})", "wait idle wait"},
      {R"({"action": "wait", "ms": -5})", "wait idle wait"},
      {R"({"action": "wait", "ms": -0})", "wait idle wait"},
      {R"({"action": "wait", "ms": 2.5})", "wait idle wait"},
      {R"({"action": "wait", "ms": 1500.0})", "wait idle wait"},
      {R"({"action": "wait", "ms": "1500"})", "wait idle wait"},
      {R"({"action": "wait", "ms": 1e3})", "wait idle wait"},
      {R"({"action": "wait", "ms": true})", "wait idle wait"},
      {R"({"action": "wait", "ms": [1500]})", "wait idle wait"},
      {R"({"action": "wait", "ms": 0})", "wait 0 wait"},
      {R"({"action": "resize", "width": 1600, "height": 1000})", "resize 1600x1000 wait"},
      {R"({"action": "resize", "width": 1600})", "! resize needs \"width\" and \"height\" or \"size\""},
      {R"({"action": "scroll", "region": "answer", "by": "down"})", "scroll answer 300 wait"},
      {R"({"action": "screenshot"})", "! screenshot needs \"file\""},
      {R"({"action": "set", "symbol": "Q"})", "! set needs \"value\""},
      {R"({"action": "set", "value": 1})", "! set needs \"input\""},
      {R"({"action": "do"})", "! intent needs \"text\""},
      {R"({"action": "plan", "text": "go home"})", "plan go home wait"},
      {R"({"action": "open"})", "! open needs \"model\" (and \"capability\") or \"path\""},
      {R"({"action": "narrate", "text": "Hi", "caption": 1})", "! \"caption\" is true, false or a text"},
  };
  for (const auto& c : cases) {
    const TextResult<Step> r = step_of(c.json);
    const std::string got = r.ok() ? summary(r.value()) : "! " + r.message();
    EXPECT_EQ(got, c.expected) << c.json;
  }
}

TEST(JsonSteps, MembersKeepTheirJsonText) {
  const TextResult<Step> set = step_of(R"({"action": "set", "symbol": "Q", "value": 2.50, "unit": "m3/s"})");
  ASSERT_TRUE(set.ok()) << set.message();
  const auto& s = std::get<action::Set>(set.value().action);
  EXPECT_EQ(s.input, "Q");
  EXPECT_EQ(s.value, "2.50");
  EXPECT_EQ(s.unit, "m3/s");

  const TextResult<Step> zoom = step_of(R"({"action": "zoom", "region": "Out"})");
  ASSERT_TRUE(zoom.ok());
  EXPECT_EQ(std::get<action::Zoom>(zoom.value().action).region, "Out");

  const TextResult<Step> title = step_of(R"({"action": "title", "title": "Intro", "chapter": false})");
  ASSERT_TRUE(title.ok());
  EXPECT_FALSE(std::get<action::Title>(title.value().action).chapter.has_value());

  const TextResult<Step> named = step_of(R"({"action": "figure", "name": "Flow depth"})");
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(std::get<action::Figure>(named.value().action).item, action::ItemRef{std::string("Flow depth")});

  const TextResult<Step> narrate = step_of(R"({"action": "narrate", "text": "Hello", "caption": true, "block": true})");
  ASSERT_TRUE(narrate.ok());
  const auto& n = std::get<action::Narrate>(narrate.value().action);
  EXPECT_EQ(n.caption, "Hello");
  EXPECT_TRUE(n.block);
}

std::string plan_error(std::string_view text) {
  const TextResult<Plan> r = automation::parse_script(text);
  return r.ok() ? "(a plan)" : r.message();
}

TEST(Scripts, Messages) {
  const struct {
    std::string_view text;
    std::string message;
  } cases[] = {
      {"{}", "the script has no \"steps\" list"},
      {"3", "a script is a list of actions or an object with \"steps\""},
      {R"("home")", "a script is a list of actions or an object with \"steps\""},
      {R"(["home", "  # remark", {"action": 7}])",
       "step 3: unknown action \"7\" (docs/DESKTOP_AUTOMATION.md lists them)"},
      {R"({"steps": "home"})", "the script has no \"steps\" list"},
      {R"({"size": "600x400", "steps": []})", "600x400: the window is between 640x480 and 7680x4320"},
      {R"({"scale": 4.01, "steps": []})",
       "\"scale\" is a number from 0.5 to 4 (1.5 draws the interface half as large again)"},
      {R"({"scale": 0.49, "steps": []})",
       "\"scale\" is a number from 0.5 to 4 (1.5 draws the interface half as large again)"},
      {R"({"scale": "2", "steps": []})",
       "\"scale\" is a number from 0.5 to 4 (1.5 draws the interface half as large again)"},
      {R"({"record": null, "steps": []})", "\"record\" is a file name or {\"file\": ..., \"fps\": ...}"},
      {R"({"record": {"fps": 0}, "steps": []})", "\"0\": frames a second, 1 to 120"},
      {R"({"steps": 5, "scale": 9, "record": 1})", "\"record\" is a file name or {\"file\": ..., \"fps\": ...}"},
      {R"({"theme": "Purple", "steps": 5})", "\"purple\": use dark, light or toggle"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plan_error(c.text), c.message) << c.text;
  }
  EXPECT_TRUE(plan_error("[1,").starts_with("the script is not valid JSON: "));
}

TEST(Scripts, SettingsAndBounds) {
  const TextResult<Plan> empty = automation::parse_script("[]");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().steps.empty());
  EXPECT_FALSE(empty.value().record.has_value());

  const TextResult<Plan> p = automation::parse_script(
      R"({"size": 1600, "theme": "DARK", "scale": 4, "renderer": "Vulkan", "narration": {"voice": 2.50},
          "record": "v.mp4", "steps": ["home", "# note", {"action": "compute"}]})");
  ASSERT_TRUE(p.ok()) << p.message();
  const Plan& plan = p.value();
  EXPECT_FALSE(plan.size.has_value());
  EXPECT_EQ(plan.theme, "dark");
  EXPECT_EQ(plan.scale, 4.0f);
  EXPECT_EQ(plan.renderer, "Vulkan");
  ASSERT_TRUE(plan.narration.has_value());
  EXPECT_EQ(json_write(*plan.narration), R"({"voice":2.50})");
  ASSERT_EQ(plan.steps.size(), 2u);
  ASSERT_TRUE(plan.record.has_value());
  EXPECT_EQ(plan.record->file, "v.mp4");
  EXPECT_EQ(plan.record->fps, 30u);
  EXPECT_FLOAT_EQ(plan.record->hold, 1.2f);
  EXPECT_TRUE(plan.record->pointer);
  EXPECT_FALSE(plan.record->frames);

  const struct {
    std::string_view record;
    double hold;
    std::string file;
  } holds[] = {{R"({"hold": 900})", 600.0, ""}, {R"({"hold": -1})", 0.0, ""}, {R"({"hold": "3"})", 1.2, ""},
               {R"({"file": 5, "hold": 2})", 2.0, ""}, {R"({"file": "a.mp4", "hold": 1e999})", 600.0, "a.mp4"}};
  for (const auto& h : holds) {
    const TextResult<Plan> r =
        automation::parse_script(std::string(R"({"steps": [], "record": )") + std::string(h.record) + "}");
    ASSERT_TRUE(r.ok()) << h.record << ": " << r.message();
    EXPECT_FLOAT_EQ(r.value().record->hold, h.hold) << h.record;
    EXPECT_EQ(r.value().record->file, h.file) << h.record;
  }
  const TextResult<Plan> sized = automation::parse_script(R"({"size": "1600x1000", "steps": []})");
  ASSERT_TRUE(sized.ok());
  EXPECT_EQ(sized.value().size, (std::pair{1600.0f, 1000.0f}));
}

TEST(CommandLinePlans, DoScreenshotAndRecord) {
  const Plan go = automation::do_plan("go home", {"--do", "go home"});
  ASSERT_EQ(go.steps.size(), 1u);
  EXPECT_EQ(summary(go.steps[0]), "do go home wait");
  EXPECT_FALSE(go.steps[0].hold.has_value());

  const Plan planned = automation::do_plan("go home", {"--do", "go home", "--plan", "--screenshot", "s.png",
                                                       "--record", "x.mp4"});
  ASSERT_EQ(planned.steps.size(), 1u);
  EXPECT_EQ(summary(planned.steps[0]), "plan go home wait");
  EXPECT_FALSE(planned.record.has_value());

  const Plan shot = automation::do_plan("go home", {"--do", "go home", "--screenshot", "s.png"});
  ASSERT_EQ(shot.steps.size(), 2u);
  EXPECT_EQ(summary(shot.steps[1]), "screenshot s.png wait");

  const Plan alone = automation::screenshot_plan("s.png");
  ASSERT_EQ(alone.steps.size(), 1u);
  EXPECT_EQ(summary(alone.steps[0]), "screenshot s.png wait");
  EXPECT_FALSE(alone.steps[0].hold.has_value());

  const auto script = [] {
    TextResult<Plan> p = automation::parse_script(
        R"({"size": "800x600", "theme": "light", "record": {"fps": 24, "hold": 2, "frames": true, "pointer": false},
            "steps": []})");
    EXPECT_TRUE(p.ok());
    return std::move(p).value();
  };
  Plan merged = script();
  automation::merge_command_line(merged, {"--script", "t.json", "--record", "x.mp4", "--size", "1600x1000"});
  ASSERT_TRUE(merged.record.has_value());
  EXPECT_EQ(merged.record->file, "x.mp4");
  EXPECT_EQ(merged.record->fps, 24u);
  EXPECT_FLOAT_EQ(merged.record->hold, 2.0f);
  EXPECT_TRUE(merged.record->frames);
  EXPECT_FALSE(merged.record->pointer);
  EXPECT_EQ(merged.size, (std::pair{1600.0f, 1000.0f}));
  EXPECT_EQ(merged.theme, "light");

  Plan faster = script();
  automation::merge_command_line(faster, {"--record", "x.mp4", "--fps", "60", "--theme", "dark"});
  EXPECT_EQ(faster.record->fps, 60u);
  EXPECT_EQ(faster.theme, "dark");

  Plan untouched = script();
  automation::merge_command_line(untouched, {"--script", "t.json"});
  EXPECT_EQ(untouched.record->file, "");
  EXPECT_EQ(untouched.size, (std::pair{800.0f, 600.0f}));
}

} // namespace
} // namespace zu::desktop

namespace zu::desktop {
namespace {

// What a step object reads into, as one text to compare: the step's
// canonical text with the parts that have none (a narration's caption and
// block, a title's narration and chapter), or the reader's message.
std::string reading_of(const JsonValue& object) {
  const TextResult<Step> r = action::parse_action_json(object);
  if (!r.ok()) return "! " + r.message();
  std::string out = summary(r.value());
  if (const auto* n = std::get_if<action::Narrate>(&r.value().action))
    out += " caption " + n->caption.value_or("-") + (n->block ? " block" : "");
  if (const auto* t = std::get_if<action::Title>(&r.value().action))
    out += " narrate " + t->narrate.value_or("-") + " chapter " + t->chapter.value_or("-");
  return out;
}

// A step object of the word with the given members.
JsonValue step_object(const std::string& word, const std::vector<std::pair<std::string, JsonValue>>& members) {
  JsonValue o = JsonValue::object();
  o.set("action", JsonValue::string(word));
  for (const auto& [name, value] : members) o.set(name, value);
  return o;
}

// The user's guide lists every action word and member that the step reader
// takes, so the two cannot drift apart: each documented word is read, each
// documented member changes what its step reads into (alone, or beside
// other members of its row), each alias reads as its group's first name, and
// a member documented only for other words changes nothing.
TEST(AutomationDocs, ListsEveryWordAndMember) {
  const std::string guide = testing::automation_guide_text();
  ASSERT_FALSE(guide.empty());
  const std::vector<testing::DocumentedStep> rows = testing::documented_steps(guide);
  ASSERT_EQ(rows.size(), 24u);
  // Values a member might be given; each member is tried with each in turn.
  std::vector<JsonValue> values;
  for (const char* json : {R"("x")", "2", "false", R"("dark")", R"("figures")", R"("hide")", R"("answer")",
                           R"("down")", R"("stop")", R"("10,10,50,50")", R"("800x600")", "900", "true"})
    values.push_back(json_parse(json).value());
  std::vector<std::string> documented;
  for (const testing::DocumentedStep& row : rows)
    for (const std::vector<std::string>& group : row.members) documented.insert(documented.end(), group.begin(), group.end());

  for (const testing::DocumentedStep& row : rows) {
    for (const std::string& word : row.words) {
      SCOPED_TRACE(word);
      const TextResult<action::Action> read = action::parse_action_text(word);
      EXPECT_TRUE(read.ok() || !read.message().starts_with("unknown action")) << read.message();
      // A group is read when one of the values changes the reading beside
      // the groups found to be read so far (a member may count only once
      // another is there: "unit" of a set only beside its input and value),
      // or alone (one member may outrank another: a nav's "show" its "value").
      using Members = std::vector<std::pair<std::string, JsonValue>>;
      // The value that changes the reading of `context` when the member is
      // added: the first that gives a step if any does (so that the groups
      // found later meet a step), else the first that changes the message.
      const auto changing_value = [&](const Members& context, const std::string& member) {
        const std::string without = reading_of(step_object(word, context));
        std::optional<JsonValue> first;
        for (const JsonValue& v : values) {
          Members with = context;
          with.emplace_back(member, v);
          const std::string reading = reading_of(step_object(word, with));
          if (reading == without) continue;
          if (!reading.starts_with("! ")) return std::optional<JsonValue>(v);
          if (!first) first = v;
        }
        return first;
      };
      // The places to look: beside all found so far, alone, beside all found
      // with one member's value changed (a scroll's "amount" only beside a
      // region that scrolls), and beside all found and one more member of
      // the row (a resize's "width" only with its "height").
      const auto contexts = [&](const Members& all, std::size_t g) {
        std::vector<Members> out = {all, Members{}};
        for (std::size_t k = 0; k < all.size(); ++k)
          for (const JsonValue& u : values) {
            out.push_back(all);
            out.back()[k].second = u;
          }
        for (std::size_t h = 0; h < row.members.size(); ++h)
          if (h != g)
            for (const JsonValue& u : values) {
              out.push_back(all);
              out.back().emplace_back(row.members[h][0], u);
            }
        return out;
      };
      std::vector<std::optional<Members>> found(row.members.size());
      Members all;
      for (bool more = true; more;) {
        more = false;
        for (std::size_t g = 0; g < row.members.size(); ++g) {
          if (found[g]) continue;
          std::vector<Members> places = contexts(all, g);
          for (std::size_t p = 0; p < places.size(); ++p) {
            const std::optional<JsonValue> v = changing_value(places[p], row.members[g][0]);
            if (!v) continue;
            places[p].emplace_back(row.members[g][0], *v);
            found[g] = places[p];
            // The members found gather while they give a step (all places
            // but the one alone hold all found so far).
            const bool gives_step = !reading_of(step_object(word, places[p])).starts_with("! ");
            if (gives_step && (p != 1 || reading_of(step_object(word, all)).starts_with("! ")))
              all = std::move(places[p]);
            more = true;
            break;
          }
        }
      }
      for (std::size_t g = 0; g < row.members.size(); ++g) {
        const std::vector<std::string>& group = row.members[g];
        ASSERT_TRUE(found[g].has_value()) << group[0] << " changes nothing";
        // Each alias, in the place where the group was found to be read; a
        // message names the member as it was written.
        Members with = *found[g];
        const std::string expected = reading_of(step_object(word, with));
        for (std::size_t a = 1; a < group.size(); ++a) {
          with.back().first = group[a];
          std::string reading = reading_of(step_object(word, with));
          if (const std::size_t at = reading.find("\"" + group[a] + "\""); at != std::string::npos)
            reading.replace(at, group[a].size() + 2, "\"" + group[0] + "\"");
          EXPECT_EQ(reading, expected) << group[a] << " for " << group[0];
        }
      }
      // Members of other rows change nothing, beside all of this row's.
      const std::string full = reading_of(step_object(word, all));
      for (const std::string& m : documented) {
        bool own = false;
        for (const std::vector<std::string>& group : row.members)
          own = own || std::find(group.begin(), group.end(), m) != group.end();
        if (own) continue;
        for (const JsonValue& v : values) {
          Members other = all;
          other.emplace_back(m, v);
          EXPECT_EQ(reading_of(step_object(word, other)), full) << m << " " << json_write(v);
        }
      }
    }
  }
  // The members every step may carry, and the script file's settings.
  for (const char* m : {"action", "hold", "wait"}) EXPECT_NE(guide.find("\"" + std::string(m) + "\""), std::string::npos) << m;
  for (const char* setting : {"| size |", "| theme |", "| renderer |", "| narration |", "| record |", "| scale |", "| steps |"})
    EXPECT_NE(guide.find(setting), std::string::npos) << setting;
}

} // namespace
} // namespace zu::desktop
