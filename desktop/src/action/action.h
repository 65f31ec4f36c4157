//===- action.h - One thing automation or a click makes the window do ------===//
//
// Every change that a click, a key, a script step or a control line makes to
// the window is an Action. Each has a text form that people write and a
// canonical text that replies and the log write back: reading the canonical
// text of an action gives the same action again.
//
// The kinds are the alternatives of the variant, in their fixed order; the
// variant's index is the kind's number.
//
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "action/arguments.h"
#include "zu/base/text_result.h"

namespace zu::desktop::action {

struct Home {};
struct Search { std::string query; };
struct Choose { std::uint64_t number = 1; };
struct Open { std::string model; std::optional<std::string> capability; };
struct Ask { std::string question; };
struct Set { std::string input; std::string value; std::optional<std::string> unit; };
struct Find { std::string symbol; };
struct Compute {};
// What a reset puts back: the worked example ("reset"), the values before
// the page's last change ("undo"), or the user's own values before the
// what-ifs and resets that followed them ("undo all").
enum class ResetTo : std::uint8_t { WorkedExample, LastStep, OwnValues };
struct Reset { ResetTo to = ResetTo::WorkedExample; };
struct Tab { TabChoice tab = TabChoice::Inputs; };
struct Figure { ItemRef item; };
struct Enlarge { ItemRef item; };
struct NextFigure {};
struct PreviousFigure {};
struct ReadingChoice { ItemRef item; };
struct CloseReading {};
struct Close {};
struct About {};
struct Theme { ThemeChoice choice = ThemeChoice::Toggle; };
struct Nav { NavChoice choice = NavChoice::Toggle; };
struct Scroll { std::string target; ScrollAmount amount; };
struct Resize { float width = 0.0f; float height = 0.0f; };
struct Wait { std::uint64_t milliseconds = 0; };
struct WaitIdle {};
struct Screenshot { std::string file; std::optional<std::string> region; };
struct CopyAnswer {};
struct State { std::optional<std::string> file; };
struct Quit {};
// "do" carries the sentence out; "plan" only shows what it would do.
struct Do { std::string text; bool run = true; };
struct RecordStart { std::string file; std::optional<std::uint32_t> fps; };
struct RecordStop {};
struct Caption { std::string text; std::optional<float> seconds; };
struct Title {
  std::string title;
  std::string subtitle;
  std::optional<std::string> narrate;
  std::optional<std::string> chapter;
  std::optional<float> seconds;
};
struct Narrate { std::string text; std::optional<std::string> caption; bool block = false; };
struct Chapter { std::string title; };
struct Zoom { std::optional<std::string> region; std::optional<float> seconds; };
struct Highlight { std::string region; std::optional<float> seconds; };

using Action = std::variant<Home, Search, Choose, Open, Ask, Set, Find, Compute, Reset, Tab, Figure, Enlarge,
                            NextFigure, PreviousFigure, ReadingChoice, CloseReading, Close, About, Theme, Nav, Scroll,
                            Resize, Wait, WaitIdle, Screenshot, CopyAnswer, State, Quit, Do, RecordStart, RecordStop,
                            Caption, Title, Narrate, Chapter, Zoom, Highlight>;

inline constexpr std::size_t kActionKinds = std::variant_size_v<Action>;

// Reads one action in its text form; the message for the writer otherwise.
TextResult<Action> parse_action_text(std::string_view text);

// The canonical text of an action. The caption and block of a narration and
// the narration and chapter of a title have no text form and are left out.
std::string describe_action(const Action& action);

// The canonical texts of a sentence's actions, in order.
std::vector<std::string> describe_step(const std::vector<Action>& actions);

// The text itself, or wrapped in double quotes when it holds white space
// (nothing is escaped); the empty text stays empty.
std::string quote_text(std::string_view text);

// " {}s" with the seconds when present, else the empty text.
std::string seconds_suffix(std::optional<float> seconds);

} // namespace zu::desktop::action
