//===- action_text_test.cpp - Tests of the action language's texts --------===//
//
// The action language: every kind read from its text and written back in
// its canonical form, the readers' messages, the argument readers, and a
// fuzz run over random texts. Float texts come from
// data/action_float_text.py (CPython's struct rounding to 32 bits).
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <string_view>

#include "action/action.h"
#include "action/arguments.h"

namespace zu::desktop::action {
namespace {

// Folds both outcomes into one string, so a table row can check a refusal with a single
// comparison: "choose 0" gives "error: " and the message, while a text that unexpectedly reads
// shows its canonical form in the failure output.
std::string canonical(std::string_view text) {
  const TextResult<Action> r = parse_action_text(text);
  return r.ok() ? describe_action(r.value()) : "error: " + r.error().text;
}

// Each row: a text as people write it, the kind it reads as, and its canonical text.
struct KindRow {
  // Points into a string literal, which lives as long as the program, so the view cannot dangle.
  std::string_view text;
  // The position of the alternative in the Action variant, as index() returns it. Putting a new
  // alternative anywhere but last shifts the numbers of those after it, and their rows must
  // follow.
  std::size_t kind;
  // Must itself be a readable text that writes back to exactly these characters, because the test
  // feeds it through the reader a second time.
  std::string_view written;
};

// Rows with the same number show spellings that fold together: "wait 2s" and "wait 2 s" both store
// milliseconds and come back as "wait 2000". Others mark where a reading tips over: "caption 3s"
// has nothing before the time, so "3s" is the caption itself, while "caption hi 333ms" splits into
// a text and 0.333 seconds. 18446744073709551616 is one more than 64 bits hold, so "enlarge" keeps
// it as words of a title.
constexpr KindRow kKindRows[] = {
    {"HOME", 0, "home"},
    {"Home please", 0, "home"},
    {"search Manning", 1, "search Manning"},
    {"search", 1, "search"},
    {"choose +3", 2, "choose 3"},
    {"open civil_engineering/manning_velocity", 3, "open civil_engineering/manning_velocity"},
    {"open civil_engineering/", 3, "open civil_engineering"},
    {"open  civil engineering / Manning Velocity ", 3, "open civil engineering/Manning Velocity"},
    {"ask   What is 2?", 4, "ask What is 2?"},
    {"set Q = 2.5 m3/s", 5, "set Q 2.5 m3/s"},
    {"set \"flow depth\" 2", 5, "set flow depth 2"},
    {"find V", 6, "find V"},
    {"Compute now", 7, "compute"},
    {"reset", 8, "reset"},
    {"undo", 8, "undo"},
    {"UNDO All", 8, "undo all"},
    {"tab what this means", 9, "tab explanation"},
    {"tab Figure", 9, "tab figures"},
    {"tab input", 9, "tab inputs"},
    {"figure +2", 10, "figure 2"},
    {"figure Flow Depth", 10, "figure Flow Depth"},
    {"figure -1", 10, "figure -1"},
    {"enlarge 18446744073709551616", 11, "enlarge 18446744073709551616"},
    {"enlarge 2.5", 11, "enlarge 2.5"},
    {"next", 12, "next figure"},
    {"NEXT FIGURE", 12, "next figure"},
    {"prev figure", 13, "previous figure"},
    {"previous", 13, "previous figure"},
    {"reading 2", 14, "reading 2"},
    {"close banner", 15, "close reading"},
    {"close question", 15, "close reading"},
    {"close", 16, "close"},
    {"about", 17, "about"},
    {"theme", 18, "theme toggle"},
    {"toggle theme", 18, "theme toggle"},
    {"theme DARK", 18, "theme dark"},
    {"theme light", 18, "theme light"},
    {"nav", 19, "nav toggle"},
    {"navigation off", 19, "nav hide"},
    {"nav true", 19, "nav show"},
    {"toggle navigation", 19, "nav toggle"},
    {"scroll Answer down", 20, "scroll answer 300"},
    {"scroll answer UP", 20, "scroll answer -300"},
    {"scroll inputs end", 20, "scroll inputs bottom"},
    {"scroll model top", 20, "scroll model top"},
    {"scroll answer -0.1", 20, "scroll answer -0.1"},
    {"scroll answer 120.5", 20, "scroll answer 120.5"},
    {"resize 1600 X 1000", 21, "resize 1600x1000"},
    {"resize 1600.3x1000.7", 21, "resize 1600.3x1000.7"},
    {"wait 2s", 22, "wait 2000"},
    {"wait 2 s", 22, "wait 2000"},
    {"wait 500ms", 22, "wait 500"},
    {"wait 1.5ms", 22, "wait 2"},
    {"wait 0.4ms", 22, "wait 0"},
    {"wait 600s", 22, "wait 600000"},
    {"wait", 23, "wait idle"},
    {"WAIT IDLE", 23, "wait idle"},
    {"screenshot a.png answer", 24, "screenshot a.png answer"},
    {"screenshot \"my shot.png\"", 24, "screenshot my shot.png"},
    {"copy", 25, "copy answer"},
    {"copy answer", 25, "copy answer"},
    {"state", 26, "state"},
    {"state out.json", 26, "state out.json"},
    {"exit", 27, "quit"},
    {"quit", 27, "quit"},
    {"intent open the bjt", 28, "do open the bjt"},
    {"do open the bjt", 28, "do open the bjt"},
    {"plan set R1 to 120 ohm", 28, "plan set R1 to 120 ohm"},
    {"record start \"my video.mp4\" 30", 29, "record start \"my video.mp4\" 30"},
    {"record start a.mp4 30 fps", 29, "record start a.mp4 30"},
    {"record start a.mp4", 29, "record start a.mp4"},
    {"record end", 30, "record stop"},
    {"record STOP", 30, "record stop"},
    {"caption", 31, "caption \"\""},
    {"caption hi 333ms", 31, "caption \"hi\" 0.333s"},
    {"caption 3s", 31, "caption \"3s\""},
    {"caption \"Pipe flow 3s\"", 31, "caption \"Pipe flow 3s\""},
    {"title Pipe flow | part 1 3s", 32, "title \"Pipe flow | part 1\" 3s"},
    {"title Intro", 32, "title \"Intro\""},
    {"say Hello there", 33, "narrate Hello there"},
    {"narrate Hello", 33, "narrate Hello"},
    {"chapter One", 34, "chapter One"},
    {"zoom search box 2s", 35, "zoom searchbox 2s"},
    {"zoom OUT 1s", 35, "zoom out 1s"},
    {"zoom window", 35, "zoom out"},
    {"zoom search box 1500ms", 35, "zoom searchbox 1.5s"},
    {"highlight answer 0.1s", 36, "highlight answer 0.1s"},
    {"highlight ask box", 36, "highlight askbox"},
};

// Every kind reads from its text, writes back canonically, and its canonical
// text reads as the same kind and writes back unchanged.
TEST(ActionText, EveryKindReadsAndWritesBack) {
  // Collects the kinds met. Several rows for one kind count once, so the size at the end is the
  // number of distinct kinds.
  std::set<std::size_t> seen;
  for (const KindRow& row : kKindRows) {
    SCOPED_TRACE(row.text);
    const TextResult<Action> r = parse_action_text(row.text);
    // An ASSERT leaves the test here, so value() below is not called on a failed read. The
    // streamed error text is evaluated only when the check fails.
    ASSERT_TRUE(r.ok()) << r.error().text;
    EXPECT_EQ(r.value().index(), row.kind);
    EXPECT_EQ(describe_action(r.value()), row.written);
    // The second pass starts from the expected text rather than from the first result, so a writer
    // whose output the reader would not take back is caught here: "scroll answer down" becomes
    // "scroll answer 300", which must read as the same kind and stay "scroll answer 300".
    const TextResult<Action> again = parse_action_text(row.written);
    ASSERT_TRUE(again.ok()) << again.error().text;
    EXPECT_EQ(again.value().index(), row.kind);
    EXPECT_EQ(describe_action(again.value()), row.written);
    seen.insert(row.kind);
  }
  // No kind left untested.
  EXPECT_EQ(seen.size(), kActionKinds);
  // The check above moves along with the constant; this literal does not. Adding a kind therefore
  // fails here until the number is changed by hand, besides needing a row in the table.
  EXPECT_EQ(kActionKinds, 37u);
}

// A failed read names what is wrong, in the writer's terms.
TEST(ActionText, FailuresNameTheProblem) {
  // Messages are compared whole, so rewording one means editing its row. They also show how much
  // of the input was understood: "resize 1e3x1e9" is quoted back as 1000x1000000000 because the
  // numbers were read before the range was checked, and in "record start my video.mp4 30" the
  // unquoted name ends at "my", leaving "video.mp4 30" to be refused as a frame rate.
  struct Row {
    std::string_view text;
    std::string_view message;
  } const rows[] = {
      {"", "empty action"},
      {"   ", "empty action"},
      {"\"\" home", "empty action"},
      {"dance now", "unknown action \"dance now\" (docs/DESKTOP_AUTOMATION.md lists them)"},
      {"  dance  now ", "unknown action \"dance  now\" (docs/DESKTOP_AUTOMATION.md lists them)"},
      {"next page", "unknown action \"next page\" (docs/DESKTOP_AUTOMATION.md lists them)"},
      {"copy question", "unknown action \"copy question\" (docs/DESKTOP_AUTOMATION.md lists them)"},
      {"close all", "close \"all\": use close, or close reading"},
      {"undo that", "undo \"that\": use undo, or undo all"},
      {"close ALL", "close \"all\": use close, or close reading"},
      {"set Q", "set <input> <value> [unit]"},
      {"set Q =", "set <input> <value> [unit]"},
      {"open", "give a model, or model/capability"},
      {"ask  ", "give a question"},
      {"find", "give the symbol to find"},
      {"do", "give a sentence"},
      {"narrate", "give the text to narrate"},
      {"chapter", "give the chapter's title"},
      {"choose 0", "choose <n>: the number of a search result, from 1"},
      {"choose two", "choose <n>: the number of a search result, from 1"},
      {"choose 18446744073709551616", "choose <n>: the number of a search result, from 1"},
      {"record", "record start <file.mp4> [fps], or record stop"},
      {"record start", "record start <file.mp4> [fps]"},
      {"record start my video.mp4 30", "\"video.mp4 30\": frames a second, 1 to 120"},
      {"resize 639x480", "639x480: the window is between 640x480 and 7680x4320"},
      {"resize 7680.5x1000", "7680.5x1000: the window is between 640x480 and 7680x4320"},
      {"resize 1e3x1e9", "1000x1000000000: the window is between 640x480 and 7680x4320"},
      {"resize 1600 by 1000", "\"1600 by 1000\": write the size as WIDTHxHEIGHT, e.g. 1600x1000"},
      {"toggle x", "toggle \"x\": use toggle nav or toggle theme"},
      {"tab", "\"\": use inputs, figures or explanation"},
      {"theme blue", "\"blue\": use dark, light or toggle"},
      {"nav Maybe", "\"maybe\": use show, hide or toggle"},
      {"wait 601s", "\"601s\": wait idle, or a time such as 500, 500ms or 2s (at most 10 minutes)"},
      {"wait -1", "\"-1\": wait idle, or a time such as 500, 500ms or 2s (at most 10 minutes)"},
      {"scroll Sideways 3", "\"Sideways\" does not scroll: use one of navigation, home, model, answer, inputs, explanation, enlarged"},
      {"scroll answer a lot", "\"a lot\": give points (positive scrolls down), top or bottom"},
      {"scroll answer", "\"\": give points (positive scrolls down), top or bottom"},
      {"figure 0", "numbers count from 1"},
      {"figure", "give a number (from 1) or words of a title"},
      {"caption \"Pipe\" later", "\"later\": write the time as 3s or 1500ms"},
      {"title \"Pipe", "the text has no closing quote"},
      {"title | sub", "title <text> [| <line under it>] [seconds, e.g. 3s]"},
      {"zoom", "zoom <region> [seconds], or zoom out [seconds]"},
      {"highlight", "highlight <region> [seconds]"},
      {"screenshot", "screenshot <file.png> [region]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // The view is turned into a string first because a literal and a string_view have no
    // operator+.
    EXPECT_EQ(canonical(row.text), "error: " + std::string(row.message));
  }
}

// Fields that the canonical text does not show are still read right.
TEST(ActionText, FieldsOfTheRicherKinds) {
  // One text fills four fields: the time is taken off the end, the bar splits the remainder into
  // title and subtitle, and the chapter repeats the title part alone.
  const TextResult<Action> title = parse_action_text("title Pipe flow | part 1 3s");
  ASSERT_TRUE(title.ok());
  // A reference into the result above, which has to outlive it. If the text read as another kind,
  // std::get would throw and the test would fail.
  const auto& t = std::get<Title>(title.value());
  EXPECT_EQ(t.title, "Pipe flow");
  EXPECT_EQ(t.subtitle, "part 1");
  // Exact comparison is fine here, as 3 has an exact float form.
  EXPECT_EQ(t.seconds, 3.0f);
  EXPECT_EQ(t.chapter, "Pipe flow");
  EXPECT_FALSE(t.narrate.has_value());

  // The equals sign is dropped and the unit stays inside the value, so the separate unit field
  // remains empty.
  const TextResult<Action> set = parse_action_text("set Q = 2.5 m3/s");
  ASSERT_TRUE(set.ok());
  const auto& s = std::get<Set>(set.value());
  EXPECT_EQ(s.input, "Q");
  EXPECT_EQ(s.value, "2.5 m3/s");
  EXPECT_FALSE(s.unit.has_value());

  const TextResult<Action> open = parse_action_text("open civil_engineering/");
  ASSERT_TRUE(open.ok());
  EXPECT_EQ(std::get<Open>(open.value()).model, "civil_engineering");
  // A slash with nothing after it gives no capability at all, not an empty one, which is why the
  // canonical text loses the slash.
  EXPECT_FALSE(std::get<Open>(open.value()).capability.has_value());

  // Arguments keep their case; the word does not.
  EXPECT_EQ(std::get<Search>(parse_action_text("SEARCH Manning").value()).query, "Manning");

  // What the text form cannot carry is left out when written.
  EXPECT_EQ(describe_action(Narrate{"Hello", std::string("Hello"), true}), "narrate Hello");
  // The empty subtitle writes no bar, the missing time writes no suffix, and "say this" is dropped
  // because a title's text has no place for it.
  EXPECT_EQ(describe_action(Title{"Intro", "", std::string("say this"), std::string("Intro"), std::nullopt}), "title \"Intro\"");
  // A unit held in its own field is written after the value, so it looks the same as one typed
  // into the value.
  EXPECT_EQ(describe_action(Set{"R1", "120", std::string("kohm")}), "set R1 120 kohm");
  // One text for each action, in order. The inner parentheses keep the commas of the braced list
  // from being taken as separate macro arguments.
  EXPECT_EQ(describe_step({Home{}, Compute{}, Wait{20}}), (std::vector<std::string>{"home", "compute", "wait 20"}));
}

// Quotes appear only where white space would otherwise split the text, and a tab inside them is
// kept as it is, not escaped. The suffix brings its own leading space so that it can be appended
// directly; a time of zero is still written, and only a missing one gives nothing.
TEST(ActionText, QuoteAndSecondsSuffix) {
  EXPECT_EQ(quote_text(""), "");
  EXPECT_EQ(quote_text("a.mp4"), "a.mp4");
  EXPECT_EQ(quote_text("my video.mp4"), "\"my video.mp4\"");
  EXPECT_EQ(quote_text("tab\there"), "\"tab\there\"");
  EXPECT_EQ(seconds_suffix(std::nullopt), "");
  EXPECT_EQ(seconds_suffix(2.5f), " 2.5s");
  EXPECT_EQ(seconds_suffix(0.0f), " 0s");
}

// [SECTION] Argument readers

TEST(ActionArguments, ArgWords) {
  // The word and the rest after the split. A closed pair of quotes is removed and protects the
  // spaces inside; an unclosed quote is an ordinary character, so the word ends at the first
  // space. White space before the rest is dropped, but a run inside it stays, as in "b  c".
  struct Row {
    std::string_view text, word, rest;
  } const rows[] = {
      {"\"flow depth\" 2", "flow depth", "2"},
      {"\"flow depth 2", "\"flow", "depth 2"},
      {"\"\" x", "", "x"},
      {"   ", "", ""},
      {"  one", "one", ""},
      {"one\u00a0two", "one", "two"},  // a no-break space is white space too
      {"a \t b  c", "a", "b  c"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const auto [word, rest] = arg_words(row.text);
    EXPECT_EQ(word, row.word);
    EXPECT_EQ(rest, row.rest);
  }
}

// The unit is required and must touch the number, which is how a caption can tell a closing time
// from its words. The limit of 600 seconds is inclusive in either unit: 600000ms passes and
// 600001ms does not.
TEST(ActionArguments, Seconds) {
  struct Row {
    std::string_view text;
    // Empty means that the text is not a time, which differs from a time of zero.
    std::optional<float> seconds;
  } const rows[] = {
      {"3s", 3.0f}, {"3S", 3.0f}, {"1500ms", 1.5f}, {"3 s", std::nullopt}, {"2", std::nullopt},
      {"601s", std::nullopt}, {"-1s", std::nullopt}, {"600s", 600.0f}, {"600000ms", 600.0f},
      {"600001ms", std::nullopt}, {"", std::nullopt}, {"s", std::nullopt}, {"ms", std::nullopt},
      {"infs", std::nullopt}, {"nans", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(parse_seconds(row.text), row.seconds);
  }
}

TEST(ActionArguments, FramesAndWaitsAndItems) {
  // A sign, outer spaces and a space before the unit are all accepted.
  for (std::string_view ok : {"30", "30fps", "30 fps", "+30", " 120 "}) {
    SCOPED_TRACE(ok);
    EXPECT_TRUE(parse_fps(ok).ok());
  }
  // 0 and 121 lie just outside the range of 1 to 120. "30FPS" fails because this unit is matched
  // in lower case only, unlike the "S" of a time in seconds.
  for (std::string_view bad : {"0", "121", "-5", "30FPS", "thirty", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_fps(bad).ok());
  }
  EXPECT_EQ(parse_fps("30fps").value(), 30u);

  // Hides the action of the same name for the rest of this test, so Wait here means a table row.
  struct Wait {
    std::string_view text;
    std::uint64_t ms;
  } const waits[] = {{"500", 500}, {"500ms", 500}, {"2s", 2000}, {"2 s", 2000}, {"1.5ms", 2}, {"0.4ms", 0}, {"600s", 600000}, {"2.5", 3}};
  // A bare number is in milliseconds here, where parse_seconds would refuse it. Fractions round to
  // the nearest whole one and halves go up: 0.4 gives 0, 1.5 gives 2 and 2.5 gives 3.
  for (const Wait& w : waits) {
    SCOPED_TRACE(w.text);
    ASSERT_TRUE(parse_wait(w.text).ok());
    EXPECT_EQ(parse_wait(w.text).value(), w.ms);
  }
  // The empty text is refused by this reader, although the whole action "wait" reads as waiting
  // for idle.
  for (std::string_view bad : {"601s", "-1", "nan", "inf", "", "soon"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_wait(bad).ok());
  }

  // The alternative held tells a position from a title: digits with an optional plus give a
  // number, and std::get throws if the reader chose the other one.
  EXPECT_EQ(std::get<std::uint64_t>(parse_item_ref("2").value()), 2u);
  EXPECT_EQ(std::get<std::uint64_t>(parse_item_ref("+2").value()), 2u);
  // A minus sign or a fraction cannot be a position, so the text is kept as words to look for
  // instead of being refused.
  EXPECT_EQ(std::get<std::string>(parse_item_ref("-2").value()), "-2");
  EXPECT_EQ(std::get<std::string>(parse_item_ref("2.5").value()), "2.5");
  EXPECT_EQ(std::get<std::string>(parse_item_ref(" Flow Depth ").value()), "Flow Depth");
  // One past the largest 64-bit value: it becomes words too, rather than wrapping round to 0.
  EXPECT_EQ(std::get<std::string>(parse_item_ref("18446744073709551616").value()), "18446744073709551616");
  // Zero is a valid number but not a valid position, so it is an error and does not fall back to a
  // title.
  EXPECT_EQ(parse_item_ref("0").error().text, "numbers count from 1");

  EXPECT_EQ(parse_size("1600 X 1000").value(), (Size{1600.0f, 1000.0f}));
  // The smallest and the largest size are both allowed; the failure table holds sizes just beyond
  // them, 639x480 and 7680.5x1000.
  EXPECT_EQ(parse_size("640x480").value(), (Size{640.0f, 480.0f}));
  EXPECT_EQ(parse_size("7680x4320").value(), (Size{7680.0f, 4320.0f}));
  // No argument means toggle, which is why "nav" alone is written back as "nav toggle".
  EXPECT_EQ(parse_show_hide("").value(), NavChoice::Toggle);
  EXPECT_EQ(parse_theme_choice("").value(), ThemeChoice::Toggle);
  EXPECT_EQ(std::get<ScrollPoints>(parse_scroll_amount("120.5").value()).points, 120.5f);
  EXPECT_TRUE(std::holds_alternative<ScrollBottom>(parse_scroll_amount("END").value()));
}

// [SECTION] Fuzz

// Random texts built from the language's own words, numbers, quotes and
// stray bytes never crash or hang a reader, and whatever reads also writes
// back and reads again.
TEST(ActionText, FuzzRandomTexts) {
  // Command words are mixed with values at or past a limit, such as 1e39, which is too large for a
  // float, and with bytes that are not valid UTF-8 on their own, such as \xff and a lone \xc3.
  static constexpr std::string_view kFragments[] = {
      "home", "search", "choose", "open", "ask", "set", "find", "compute", "reset", "tab", "figure", "enlarge", "next",
      "prev", "previous", "reading", "close", "about", "theme", "nav", "navigation", "toggle", "scroll", "resize", "wait",
      "screenshot", "copy", "state", "quit", "exit", "do", "intent", "plan", "record", "caption", "title", "narrate",
      "say", "chapter", "zoom", "highlight", "start", "stop", "end", "idle", "answer", "inputs", "figures", "top",
      "bottom", "up", "down", "dark", "light", "show", "hide", "reading", "banner", "0", "1", "-1", "+7", "2.5", "1e39",
      "nan", "inf", "3s", "1500ms", "600001ms", "1600x1000", "639x480", "x", "X", "|", "=", "/", "\"", "\"\"", " ",
      "  ", "\t", "\n", "\u00a0", "\u2028", "é", "\xff", "\xc3", "fps", "ms", "s", "18446744073709551616",
  };
  // The fixed seed repeats the same texts on every run, so a reported case number can be found
  // again. That holds within one standard library, since the distributions may differ between
  // them.
  std::mt19937 rng(20261213);
  // Both ends of the range are included, hence the size less one.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kFragments) - 1);
  // Zero pieces are possible, which tries the empty text.
  std::uniform_int_distribution<int> count(0, 8);
  // An int, because the standard does not allow this distribution over character types.
  std::uniform_int_distribution<int> byte(0, 255);
  constexpr int kCases = 20000;
  for (int i = 0; i < kCases; ++i) {
    std::string text;
    const int n = count(rng);
    for (int k = 0; k < n; ++k) {
      // Without a space two pieces run together, so "wait" and "3s" may become either "wait 3s" or
      // "wait3s".
      if (k > 0 && rng() % 3 == 0) text += ' ';
      // About one piece in eleven is a raw byte of any value, including zero, so text is appended
      // to a string that carries its length.
      if (rng() % 11 == 0) {
        text += static_cast<char>(byte(rng));
      } else {
        text += kFragments[pick(rng)];
      }
    }
    const TextResult<Action> r = parse_action_text(text);
    if (!r.ok()) {
      // A refusal must say something. The case number and the text are printed so that the failing
      // input can be tried alone.
      ASSERT_FALSE(r.error().text.empty()) << "case " << i << ": " << text;
      continue;
    }
    const std::string written = describe_action(r.value());
    // Whatever reads must also have a written form, even when its argument is nothing but stray
    // bytes.
    ASSERT_FALSE(written.empty()) << "case " << i << ": " << text;
    (void)parse_action_text(written);
  }
}

} // namespace
} // namespace zu::desktop::action
