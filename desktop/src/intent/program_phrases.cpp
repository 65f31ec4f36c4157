//===- program_phrases.cpp - Sentences about the program itself -----------===//

#include "intent/program_phrases.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "intent/reader_word_sets.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

// [SECTION] Index of this file
// - Help, quit and home
// - Navigation panel and theme
// - About, version and copy
// - Close and back

// [SECTION] Help, quit and home

namespace {

constexpr std::array kHelpPhrases{
    "help"sv,          "commands"sv,          "what can i do"sv,     "show commands"sv,      "list commands"sv,
    "what can i say"sv, "what can you do"sv,  "how do i use this"sv, "how does this work"sv, "what do you understand"sv,
};

constexpr std::array kQuitPhrases{
    "quit"sv,         "exit"sv,          "quit zumira"sv,      "quit the app"sv,     "exit the app"sv,
    "close zumira"sv, "close the app"sv, "close the window"sv, "quit the program"sv, "exit the program"sv,
    "close the program"sv,
};

constexpr std::array kHomeTargets{"home"sv, "main"sv, "start"sv, "beginning"sv};

constexpr std::array kHomeWords{
    "go"sv,   "me"sv,   "to"sv,   "us"sv,   "the"sv,   "all"sv,  "way"sv,   "get"sv,    "back"sv,   "take"sv,
    "home"sv, "page"sv, "main"sv, "show"sv, "open"sv,  "head"sv, "jump"sv,  "start"sv,  "bring"sv,  "screen"sv,
    "return"sv, "navigate"sv, "beginning"sv,
};

} // namespace

ReaderOutcome help_sentence(Words words) {
  if (!clause_is_one_of(words, kHelpPhrases)) return std::nullopt;
  return plan_outcome({}, std::string(kSentenceHelp));
}

ReaderOutcome quit_sentence(Words words) {
  if (!clause_is_one_of(words, kQuitPhrases)) return std::nullopt;
  return plan_outcome({action::Quit{}});
}

ReaderOutcome home_sentence(Words words) {
  if (!has_word_of(words, kHomeTargets)) return std::nullopt;
  const bool all_home_words =
      std::all_of(words.begin(), words.end(), [](const SentenceWord& w) { return is_one_of(kHomeWords, w.lower); });
  if (!all_home_words) return std::nullopt;
  // "start" alone more often begins a recording or a computation than asks
  // for the home page.
  if (words.size() == 1 && words[0].lower == "start") return std::nullopt;
  return plan_outcome({action::Home{}});
}

// [SECTION] Navigation panel and theme

namespace {

constexpr std::array kPanelWords{"nav"sv,  "menu"sv,   "pane"sv,    "side"sv,
                                 "panel"sv, "drawer"sv, "sidebar"sv, "navigation"sv};
constexpr std::array kPanelExclusions{"theme"sv, "figure"sv};
constexpr std::array kShowWords{"show"sv, "open"sv, "bring"sv, "reveal"sv, "expand"sv, "unhide"sv, "display"sv};
constexpr std::array kHideWords{"hide"sv, "close"sv, "dismiss"sv, "collapse"sv, "minimize"sv};
constexpr std::array kFlipWords{"flip"sv, "toggle"sv, "switch"sv};

constexpr std::array kDarkWords{"dark"sv, "night"sv, "black"sv, "darker"sv};
constexpr std::array kLightWords{"day"sv, "light"sv, "white"sv, "bright"sv, "lighter"sv, "brighter"sv};
constexpr std::array kThemeWords{"mode"sv,   "modes"sv,   "theme"sv,  "themes"sv,     "color"sv,     "colors"sv,
                                 "colour"sv, "colours"sv, "scheme"sv, "background"sv, "appearance"sv};
constexpr std::array kSwitchWords{"go"sv,   "use"sv,    "set"sv,    "put"sv,    "turn"sv,   "make"sv,
                                  "flip"sv, "switch"sv, "change"sv, "toggle"sv, "enable"sv, "activate"sv};
constexpr std::array kOffWords{"off"sv, "exit"sv, "leave"sv, "disable"sv, "deactivate"sv};
constexpr std::array kOtherWords{"opposite"sv, "other"sv};
constexpr std::array kFigureWords{"graph"sv, "figure"sv};

// Short clauses ("dark", "go dark") name the theme without a theme word.
constexpr std::size_t kBareThemeWords = 2;

} // namespace

ReaderOutcome nav_sentence(Words words) {
  if (!has_word_of(words, kPanelWords) || has_word_of(words, kPanelExclusions)) return std::nullopt;
  const bool show = has_word_of(words, kShowWords);
  const bool hide = has_word_of(words, kHideWords);
  if (hide && !show) return plan_outcome({action::Nav{action::NavChoice::Hide}});
  if (show && !hide) return plan_outcome({action::Nav{action::NavChoice::Show}});
  // "open or close the menu" says both and chooses neither.
  if (has_word_of(words, kFlipWords)) return plan_outcome({action::Nav{action::NavChoice::Toggle}});
  return std::nullopt;
}

ReaderOutcome theme_sentence(Words words) {
  const bool dark = has_word_of(words, kDarkWords);
  const bool light = has_word_of(words, kLightWords);
  const bool theme = has_word_of(words, kThemeWords);
  const bool switching = has_word_of(words, kSwitchWords);
  // "light or dark" asks for neither.
  if (dark && light) return std::nullopt;
  // Without a theme or switch word a longer clause ("the night sky looks
  // great") only happens to hold a colour word.
  if (dark || light) {
    if (!theme && !switching && words.size() > kBareThemeWords) return std::nullopt;
    const bool off = has_word_of(words, kOffWords);
    const bool want_dark = dark != off;  // "turn off dark mode" is the light theme
    return plan_outcome({action::Theme{want_dark ? action::ThemeChoice::Dark : action::ThemeChoice::Light}});
  }
  // Switching without a colour named flips the theme. "other colour scheme
  // for the graph" is about the figure's colours.
  if (theme && (switching || has_word_of(words, kOtherWords)) && !has_word_of(words, kFigureWords))
    return plan_outcome({action::Theme{action::ThemeChoice::Toggle}});
  return std::nullopt;
}

// [SECTION] About, version and copy

namespace {

constexpr std::array kAboutPhrases{
    "about"sv,         "about box"sv,          "show about"sv,         "open about"sv,         "about the app"sv,
    "about this app"sv, "show the about box"sv, "open the about box"sv, "show about this app"sv,
};

constexpr std::array kVersionAsks{"which"sv, "what"sv, "show"sv, "tell"sv};

} // namespace

ReaderOutcome about_sentence(Words words, const SentenceContext& context) {
  if (clause_is_one_of(words, kAboutPhrases)) return plan_outcome({action::About{}});
  const bool version = std::any_of(words.begin(), words.end(), [](const SentenceWord& w) { return w.lower == "version"; });
  const bool asks = version && (has_word_of(words, kVersionAsks) || words.size() == 1);
  if (!asks) return std::nullopt;
  return plan_outcome({}, fmt::format("This is ZUMIRA {}.", context.app_version));
}

ReaderOutcome copy_sentence(Words words, const SentenceContext& context) {
  constexpr std::array kCopy{"copy"sv};
  if (!has_word_of(words, kCopy)) return std::nullopt;
  if (context.view != "capability") return message_outcome("there is no answer to copy (open a capability first)");
  return plan_outcome({action::CopyAnswer{}});
}

// [SECTION] Close and back

namespace {

constexpr std::array kClosePhrases{
    "esc"sv,
    "done"sv,
    "back"sv,
    "close"sv,
    "escape"sv,
    "dismiss"sv,
    "go back"sv,
    "close it"sv,
    "close this"sv,
    "close that"sv,
    "dismiss it"sv,
    "normal size"sv,
    "close about"sv,
    "back to normal"sv,
    "shrink it back"sv,
    "make it normal"sv,
    "close the plot"sv,
    "exit fullscreen"sv,
    "close the popup"sv,
    "close the image"sv,
    "close the graph"sv,
    "close the figure"sv,
    "exit full screen"sv,
    "close the picture"sv,
    "leave full screen"sv,
    "close the about box"sv,
    "close the enlarged figure"sv,
};

constexpr std::array kBannerPhrases{
    "hide the banner"sv,    "close the banner"sv,  "hide the reading"sv,   "close the reading"sv,
    "close the message"sv,  "close the question"sv, "dismiss the banner"sv, "dismiss the message"sv,
};

constexpr std::array kBackPhrases{"back"sv, "go back"sv};

bool something_enlarged_or_about(const SentenceContext& c) { return c.enlarged_figure.has_value() || c.about_open; }

// What is left to close once no figure is enlarged and no About box is open.
SentenceOutcome close_banner_or_nothing(const SentenceContext& c) {
  if (c.reading_shown) return plan_outcome({action::CloseReading{}});
  return message_outcome("nothing to close: no figure is enlarged and the About box is not open");
}

// One page up: from the model overview home, from a capability its model.
SentenceOutcome go_back(const SentenceContext& c) {
  if (c.view == "model") return plan_outcome({action::Home{}});
  if (c.view == "capability" && c.model_id) return plan_outcome({action::Open{*c.model_id, std::nullopt}});
  return plan_outcome({}, "This is the home page already.");
}

} // namespace

ReaderOutcome close_sentence(Words words, const SentenceContext& context) {
  const std::string text = clause_text(words);
  // "close" shuts an enlarged figure or the about page first, else goes
  // back or closes the question's banner.
  if (is_one_of(kClosePhrases, text)) {
    if (something_enlarged_or_about(context)) return plan_outcome({action::Close{}});
    if (is_one_of(kBackPhrases, text)) return go_back(context);
    return close_banner_or_nothing(context);
  }
  if (is_one_of(kBannerPhrases, text)) {
    if (context.reading_shown) return plan_outcome({action::CloseReading{}});
    return message_outcome("no question's banner is on screen");
  }
  if (text == "never mind") {
    if (something_enlarged_or_about(context)) return plan_outcome({action::Close{}});
    return close_banner_or_nothing(context);
  }
  return std::nullopt;
}

} // namespace zu::desktop::intent
