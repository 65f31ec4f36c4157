//===- action.cpp - One thing automation or a click makes the window do ---===//

#include "action/action.h"

#include <fmt/format.h>

#include "zu/base/overloaded.h"
#include "zu/base/text.h"

namespace zu::desktop::action {

namespace {

// What the word's reader gets: the whole trimmed text (for the unknown-action
// message), the rest as written and the rest lowered.
struct Words {
  // The views are good only while parse_action_text runs, so a reader copies into strings whatever
  // its action keeps.
  std::string_view whole;
  // Values are taken from this form, so names, paths and questions keep their case.
  std::string_view rest;
  // For comparing fixed words such as "figure" or "idle" without regard to case. Some error
  // messages also quote this form, so "close Tab" is reported as close "tab".
  std::string lowered;
};

// Takes the whole text and not just the word, because readers also call it when a known word is
// followed by something they don't accept, as in "next page".
ErrorText unknown_action(std::string_view whole) {
  return error_text(fmt::format("unknown action \"{}\" (docs/DESKTOP_AUTOMATION.md lists them)", whole));
}

bool contains_white_space(std::string_view s) {
  // The loop has no step of its own: utf8_next moves i past the character it reads. Going by
  // characters and not bytes lets white space outside ASCII count too.
  for (std::size_t i = 0; i < s.size();)
    if (zu::is_white_space(zu::utf8_next(s, i))) return true;
  return false;
}

// Drops white space everywhere, not only at the ends: "left side" becomes "leftside". The zoom and
// highlight readers use it to make a region a single word.
std::string without_white_space(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    // Remembers where the character starts, since utf8_next moves i beyond it; i - at is then its
    // length in bytes, and the character is copied whole.
    const std::size_t at = i;
    if (!zu::is_white_space(zu::utf8_next(s, i))) out.append(s.substr(at, i - at));
  }
  return out;
}

using Reader = TextResult<Action> (*)(const Words&);

// Reader for words that take no argument. It ignores the words it is given, so "home now" still
// reads as Home, and the action has the default values of its members.
template <class A>
TextResult<Action> plain(const Words&) {
  return Action{A{}};
}

// An empty query is accepted here, unlike the question in read_ask; describe_action writes it back
// as the bare word "search".
TextResult<Action> read_search(const Words& w) { return Action{Search{std::string(w.rest)}}; }

TextResult<Action> read_choose(const Words& w) {
  const std::optional<std::uint64_t> n = read_unsigned_decimal(w.rest);
  // Results are counted from 1, so 0 gets the same message as text that is not a number.
  if (!n || *n == 0) return error_text("choose <n>: the number of a search result, from 1");
  return Action{Choose{*n}};
}

// Splits at the first slash only: "a/b/c" gives the model "a" and the capability "b/c". White
// space around either part is trimmed.
TextResult<Action> read_open(const Words& w) {
  const std::string path = TRY(missing_argument(w.rest, "a model, or model/capability"));
  const std::size_t slash = path.find('/');
  if (slash == std::string::npos) return Action{Open{path, std::nullopt}};
  Open open{std::string(trim(std::string_view(path).substr(0, slash))), std::nullopt};
  const std::string_view cap = trim(std::string_view(path).substr(slash + 1));
  // "a/" has nothing after the slash and gives the same action as "a": a model without a
  // capability.
  if (!cap.empty()) open.capability = std::string(cap);
  return Action{open};
}

TextResult<Action> read_ask(const Words& w) { return Action{Ask{TRY(missing_argument(w.rest, "a question"))}}; }

// The first word is the input and everything after it is the value, with one optional "=" between
// them. "set Q = 5 m" gives the input "Q" and the value "5 m".
TextResult<Action> read_set(const Words& w) {
  auto [input, after] = arg_words(w.rest);
  std::string_view value = trim(after);
  if (value.starts_with('=')) value = trim(value.substr(1));
  // The check comes after the "=" is removed, so "set Q =" is refused as having no value.
  if (input.empty() || value.empty()) return error_text("set <input> <value> [unit]");
  // The unit member stays empty because a typed unit is left inside the value. describe_action
  // writes the same text for the value "5 m" as for the value "5" with the unit "m".
  return Action{Set{std::move(input), std::string(value), std::nullopt}};
}

TextResult<Action> read_find(const Words& w) { return Action{Find{TRY(missing_argument(w.rest, "the symbol to find"))}}; }
TextResult<Action> read_tab(const Words& w) { return Action{Tab{TRY(parse_tab(w.rest))}}; }
TextResult<Action> read_figure(const Words& w) { return Action{Figure{TRY(parse_item_ref(w.rest))}}; }
TextResult<Action> read_enlarge(const Words& w) { return Action{Enlarge{TRY(parse_item_ref(w.rest))}}; }
TextResult<Action> read_reading(const Words& w) { return Action{ReadingChoice{TRY(parse_item_ref(w.rest))}}; }

TextResult<Action> read_next(const Words& w) {
  // "next" and "next figure" mean the same; anything else is reported as an unknown action, with
  // the full text.
  if (!w.lowered.empty() && w.lowered != "figure") return unknown_action(w.whole);
  return Action{NextFigure{}};
}

TextResult<Action> read_previous(const Words& w) {
  if (!w.lowered.empty() && w.lowered != "figure") return unknown_action(w.whole);
  return Action{PreviousFigure{}};
}

TextResult<Action> read_close(const Words& w) {
  // The bare word gives Close, a different action from the CloseReading that the three named forms
  // share.
  if (w.lowered.empty()) return Action{Close{}};
  if (w.lowered == "reading" || w.lowered == "banner" || w.lowered == "question") return Action{CloseReading{}};
  return error_text(fmt::format("close \"{}\": use close, or close reading", w.lowered));
}

TextResult<Action> read_theme(const Words& w) { return Action{Theme{TRY(parse_theme_choice(w.rest))}}; }
TextResult<Action> read_nav(const Words& w) { return Action{Nav{TRY(parse_show_hide(w.rest))}}; }

TextResult<Action> read_toggle(const Words& w) {
  // Gives the same action as the nav word with its toggle choice, so "toggle nav" is described as
  // "nav toggle".
  if (w.lowered == "nav" || w.lowered == "navigation") return Action{Nav{NavChoice::Toggle}};
  if (w.lowered == "theme") return Action{Theme{ThemeChoice::Toggle}};
  return error_text(fmt::format("toggle \"{}\": use toggle nav or toggle theme", w.lowered));
}

TextResult<Action> read_scroll(const Words& w) {
  const auto [word, amount_text] = arg_words(w.rest);
  // The target is parsed before the amount, so when both are wrong the message is about the
  // target.
  std::string target = TRY(parse_scroll_target(word));
  ScrollAmount amount = TRY(parse_scroll_amount(amount_text));
  return Action{Scroll{std::move(target), amount}};
}

TextResult<Action> read_resize(const Words& w) {
  const Size size = TRY(parse_size(w.rest));
  return Action{Resize{size.width, size.height}};
}

TextResult<Action> read_wait(const Words& w) {
  // The bare word means waiting for idle, not a wait of zero length; other text must parse as a
  // time.
  if (w.lowered.empty() || w.lowered == "idle") return Action{WaitIdle{}};
  return Action{Wait{TRY(parse_wait(w.rest))}};
}

TextResult<Action> read_screenshot(const Words& w) {
  auto [file, after] = arg_words(w.rest);
  if (file.empty()) return error_text("screenshot <file.png> [region]");
  Screenshot s{std::move(file), std::nullopt};
  // The region is optional and is everything after the file word, trimmed only at its ends.
  if (const std::string_view region = trim(after); !region.empty()) s.region = std::string(region);
  return Action{std::move(s)};
}

TextResult<Action> read_copy(const Words& w) {
  if (!w.lowered.empty() && w.lowered != "answer") return unknown_action(w.whole);
  return Action{CopyAnswer{}};
}

TextResult<Action> read_undo(const Words& w) {
  // Both forms are the Reset action with another target; the word "reset" itself goes through
  // plain and takes the default one.
  if (w.lowered.empty()) return Action{Reset{ResetTo::LastStep}};
  if (w.lowered == "all") return Action{Reset{ResetTo::OwnValues}};
  return error_text(fmt::format("undo \"{}\": use undo, or undo all", w.lowered));
}

TextResult<Action> read_state(const Words& w) {
  if (w.rest.empty()) return Action{State{std::nullopt}};
  return Action{State{std::string(w.rest)}};
}

// "do" and "plan" build the same action and differ only in the last flag, which is true for "do";
// describe_action picks the word from it.
TextResult<Action> read_do(const Words& w) { return Action{Do{TRY(missing_argument(w.rest, "a sentence")), true}}; }
TextResult<Action> read_plan(const Words& w) { return Action{Do{TRY(missing_argument(w.rest, "a sentence")), false}}; }

TextResult<Action> read_record(const Words& w) {
  const auto [sub, after] = arg_words(w.rest);
  // Only the subcommand is lowered. The file name is split from the rest as written, so its case
  // is kept.
  const std::string lowered = ascii_lower(sub);
  // Checked before a file is looked for, since stopping needs none. Text after "stop" is ignored.
  if (lowered == "stop" || lowered == "end") return Action{RecordStop{}};
  if (lowered != "start") return error_text("record start <file.mp4> [fps], or record stop");
  auto [file, fps_text] = arg_words(after);
  if (file.empty()) return error_text("record start <file.mp4> [fps]");
  RecordStart r{std::move(file), std::nullopt};
  // A blank rate is not an error: fps stays empty and describe_action leaves it out. Text that is
  // present must parse, or the whole action is refused.
  if (!trim(fps_text).empty()) r.fps = TRY(parse_fps(fps_text));
  return Action{std::move(r)};
}

TextResult<Action> read_caption(const Words& w) {
  // Unlike the title and highlight readers, this one does not refuse an empty text itself.
  TextAndTime t = TRY(parse_text_or_time(w.rest));
  return Action{Caption{std::move(t.text), t.seconds}};
}

// The time is split off first, then the text is cut at its first bar: "Wells | Theis | Thiem"
// gives the title "Wells" and the subtitle "Theis | Thiem".
TextResult<Action> read_title(const Words& w) {
  const TextAndTime t = TRY(parse_text_or_time(w.rest));
  const std::size_t bar = t.text.find('|');
  Title title;
  if (bar == std::string::npos) {
    title.title = t.text;
  } else {
    title.title = std::string(trim(std::string_view(t.text).substr(0, bar)));
    title.subtitle = std::string(trim(std::string_view(t.text).substr(bar + 1)));
  }
  // Tested after the cut, so "title | below" is refused too: a subtitle cannot stand without a
  // title.
  if (title.title.empty()) return error_text("title <text> [| <line under it>] [seconds, e.g. 3s]");
  // The chapter takes the title without the subtitle. describe_action does not write it, as
  // reading the title again fills it in.
  title.chapter = title.title;
  title.seconds = t.seconds;
  return Action{std::move(title)};
}

TextResult<Action> read_narrate(const Words& w) {
  // The text form can set only the text; the other two members get fixed values here.
  return Action{Narrate{TRY(missing_argument(w.rest, "the text to narrate")), std::nullopt, false}};
}

TextResult<Action> read_chapter(const Words& w) { return Action{Chapter{TRY(missing_argument(w.rest, "the chapter's title"))}}; }

TextResult<Action> read_zoom(const Words& w) {
  const TextAndTime t = TRY(parse_text_or_time(w.rest));
  const std::string lowered = ascii_lower(t.text);
  if (lowered.empty()) return error_text("zoom <region> [seconds], or zoom out [seconds]");
  // An absent region stands for zooming out. All three words lead to it, and describe_action
  // writes each as "zoom out".
  if (lowered == "out" || lowered == "reset" || lowered == "window") return Action{Zoom{std::nullopt, t.seconds}};
  // Built from the text as written, not from the lowered copy, so the region keeps its case.
  // Without inner white space it stays one word in front of the seconds when described.
  return Action{Zoom{without_white_space(t.text), t.seconds}};
}

TextResult<Action> read_highlight(const Words& w) {
  const TextAndTime t = TRY(parse_text_or_time(w.rest));
  if (t.text.empty()) return error_text("highlight <region> [seconds]");
  return Action{Highlight{without_white_space(t.text), t.seconds}};
}

// Ties an action word to the function that reads what follows it.
struct WordRow {
  std::string_view word;
  Reader read;
};

// Words must be in lower case, because parse_action_text lowers the typed word before comparing
// and a capital here would never match. The first matching row wins, so each word should appear
// once. Aliases share a reader and lose their own spelling: "exit" is described as "quit", "say"
// as "narrate".
constexpr WordRow kWords[] = {
    {"home", plain<Home>},
    {"search", read_search},
    {"choose", read_choose},
    {"open", read_open},
    {"ask", read_ask},
    {"set", read_set},
    {"find", read_find},
    {"compute", plain<Compute>},
    {"reset", plain<Reset>},
    {"undo", read_undo},
    {"tab", read_tab},
    {"figure", read_figure},
    {"enlarge", read_enlarge},
    {"next", read_next},
    {"prev", read_previous},
    {"previous", read_previous},
    {"reading", read_reading},
    {"close", read_close},
    {"about", plain<About>},
    {"theme", read_theme},
    {"nav", read_nav},
    {"navigation", read_nav},
    {"toggle", read_toggle},
    {"scroll", read_scroll},
    {"resize", read_resize},
    {"wait", read_wait},
    {"screenshot", read_screenshot},
    {"copy", read_copy},
    {"state", read_state},
    {"quit", plain<Quit>},
    {"exit", plain<Quit>},
    {"do", read_do},
    {"intent", read_do},
    {"plan", read_plan},
    {"record", read_record},
    {"caption", read_caption},
    {"title", read_title},
    {"narrate", read_narrate},
    {"say", read_narrate},
    {"chapter", read_chapter},
    {"zoom", read_zoom},
    {"highlight", read_highlight},
};

// An item is referred to by number or by name; a number is written in decimal and a name as it is.
std::string item_text(const ItemRef& item) {
  if (const auto* n = std::get_if<std::uint64_t>(&item)) return std::to_string(*n);
  return std::get<std::string>(item);
}

} // namespace

// Splits the text into its first word and the rest, then hands both to the reader found in kWords.
// "  Open Pump/Wells" looks up "open" and passes the rest as "Pump/Wells" and, lowered, as
// "pump/wells". The reader's result, action or error, is returned unchanged.
TextResult<Action> parse_action_text(std::string_view text) {
  // Trimmed, then the action word split off.
  const std::string_view whole = trim(text);
  auto [word, rest] = arg_words(whole);
  // The word compares in lower case; arguments keep their case.
  word = ascii_lower(word);
  const std::string_view rest_trimmed = trim(rest);
  const Words words{whole, rest_trimmed, ascii_lower(rest_trimmed)};
  // No word, or none of ours.
  if (word.empty()) return error_text("empty action");
  for (const WordRow& row : kWords) {
    // The word's own reader.
    if (row.word == word) return row.read(words);
  }
  return unknown_action(whole);
}

// Adds quotes only when there is white space inside, so a file such as "my clip.mp4" stays apart
// from the frame rate that may follow it.
std::string quote_text(std::string_view text) {
  if (!contains_white_space(text)) return std::string(text);
  return "\"" + std::string(text) + "\"";
}

// Brings its own leading space and is empty when there is no time, so callers append it directly
// without leaving a trailing space.
std::string seconds_suffix(std::optional<float> seconds) {
  if (!seconds) return "";
  return " " + float_text(*seconds) + "s";
}

// Writes an action in one standard form, whichever alias or shorthand it was read from: "wait"
// becomes "wait idle" and "next" becomes "next figure". There is no catch-all case, so a new kind
// of action needs its own lambda here before this compiles. Each lambda names std::string as its
// result because std::visit needs one common type.
std::string describe_action(const Action& action) {
  return std::visit(
      Overloaded{
          [](const Home&) -> std::string { return "home"; },
          [](const Search& a) -> std::string {
            // An empty query writes back as the bare word.
            return std::string(zu::trim_if("search " + a.query, false, true, zu::is_white_space));
          },
          [](const Choose& a) -> std::string { return fmt::format("choose {}", a.number); },
          [](const Open& a) -> std::string {
            return a.capability ? fmt::format("open {}/{}", a.model, *a.capability) : "open " + a.model;
          },
          [](const Ask& a) -> std::string { return "ask " + a.question; },
          [](const Set& a) -> std::string {
            return a.unit ? fmt::format("set {} {} {}", a.input, a.value, *a.unit) : fmt::format("set {} {}", a.input, a.value);
          },
          [](const Find& a) -> std::string { return "find " + a.symbol; },
          [](const Compute&) -> std::string { return "compute"; },
          [](const Reset& a) -> std::string {
            // The worked example leaves the switch and reaches the "reset" below; the two undo
            // forms return from inside it.
            switch (a.to) {
            case ResetTo::WorkedExample: break;
            case ResetTo::LastStep: return "undo";
            case ResetTo::OwnValues: return "undo all";
            }
            return "reset";
          },
          [](const Tab& a) -> std::string {
            switch (a.tab) {
            case TabChoice::Inputs: return "tab inputs";
            case TabChoice::Figures: return "tab figures";
            case TabChoice::Explanation: return "tab explanation";
            }
            // Reached only if the value is none of the named choices, which a C++ enum can hold;
            // the lambda must still return a text.
            return "tab inputs";
          },
          [](const Figure& a) -> std::string { return "figure " + item_text(a.item); },
          [](const Enlarge& a) -> std::string { return "enlarge " + item_text(a.item); },
          [](const NextFigure&) -> std::string { return "next figure"; },
          [](const PreviousFigure&) -> std::string { return "previous figure"; },
          [](const ReadingChoice& a) -> std::string { return "reading " + item_text(a.item); },
          [](const CloseReading&) -> std::string { return "close reading"; },
          [](const Close&) -> std::string { return "close"; },
          [](const About&) -> std::string { return "about"; },
          [](const Theme& a) -> std::string {
            switch (a.choice) {
            case ThemeChoice::Light: return "theme light";
            case ThemeChoice::Dark: return "theme dark";
            case ThemeChoice::Toggle: return "theme toggle";
            }
            return "theme toggle";
          },
          [](const Nav& a) -> std::string {
            switch (a.choice) {
            case NavChoice::Hide: return "nav hide";
            case NavChoice::Show: return "nav show";
            case NavChoice::Toggle: return "nav toggle";
            }
            return "nav toggle";
          },
          [](const Scroll& a) -> std::string {
            // Points and top are tested by type and whatever remains is written as "bottom", so a
            // further kind of amount would need its own test here.
            if (const auto* p = std::get_if<ScrollPoints>(&a.amount)) return fmt::format("scroll {} {}", a.target, float_text(p->points));
            if (std::holds_alternative<ScrollTop>(a.amount)) return fmt::format("scroll {} top", a.target);
            return fmt::format("scroll {} bottom", a.target);
          },
          [](const Resize& a) -> std::string { return fmt::format("resize {}x{}", float_text(a.width), float_text(a.height)); },
          [](const Wait& a) -> std::string { return fmt::format("wait {}", a.milliseconds); },
          [](const WaitIdle&) -> std::string { return "wait idle"; },
          [](const Screenshot& a) -> std::string {
            return a.region ? fmt::format("screenshot {} {}", a.file, *a.region) : "screenshot " + a.file;
          },
          [](const CopyAnswer&) -> std::string { return "copy answer"; },
          [](const State& a) -> std::string { return a.file ? "state " + *a.file : "state"; },
          [](const Quit&) -> std::string { return "quit"; },
          [](const Do& a) -> std::string { return (a.run ? "do " : "plan ") + a.text; },
          [](const RecordStart& a) -> std::string {
            return a.fps ? fmt::format("record start {} {}", quote_text(a.file), *a.fps) : "record start " + quote_text(a.file);
          },
          [](const RecordStop&) -> std::string { return "record stop"; },
          [](const Caption& a) -> std::string { return fmt::format("caption \"{}\"{}", a.text, seconds_suffix(a.seconds)); },
          [](const Title& a) -> std::string {
            // The bar is written only with a subtitle. Title and subtitle share one pair of
            // quotes, with the seconds outside them.
            if (a.subtitle.empty()) return fmt::format("title \"{}\"{}", a.title, seconds_suffix(a.seconds));
            return fmt::format("title \"{} | {}\"{}", a.title, a.subtitle, seconds_suffix(a.seconds));
          },
          [](const Narrate& a) -> std::string { return "narrate " + a.text; },
          [](const Chapter& a) -> std::string { return "chapter " + a.title; },
          [](const Zoom& a) -> std::string {
            // The seconds are written in both cases, since zooming out can be timed as well.
            return a.region ? fmt::format("zoom {}{}", *a.region, seconds_suffix(a.seconds)) : "zoom out" + seconds_suffix(a.seconds);
          },
          [](const Highlight& a) -> std::string { return fmt::format("highlight {}{}", a.region, seconds_suffix(a.seconds)); },
      },
      action);
}

// Gives one text per action in the same order, so an index in the result matches the index in the
// step. An empty step gives an empty list.
std::vector<std::string> describe_step(const std::vector<Action>& actions) {
  std::vector<std::string> out;
  out.reserve(actions.size());
  for (const Action& a : actions) out.push_back(describe_action(a));
  return out;
}

} // namespace zu::desktop::action
