//===- regions.cpp - Which named screen region an action acts on ----------===//

#include "automation/regions.h"

#include <fmt/format.h>

#include "app/apply_action.h"
#include "zu/base/overloaded.h"
#include "zu/base/text.h"

namespace zu::desktop {

namespace {

using namespace action;

using Candidate = std::optional<std::string>;

// The number (from 1) of a figure among those of the open page, as the
// figure actions find it.
std::optional<std::size_t> figure_number(const DesktopApp& app, const ItemRef& item) {
  const CapabilityPage* page = app.page();
  if (page == nullptr || page->figures.empty()) return std::nullopt;
  std::vector<std::string> titles;
  titles.reserve(page->figures.size());
  for (const PageFigure& f : page->figures) titles.push_back(f.title);
  const TextResult<std::size_t> i = find_on_screen(item, titles);
  if (!i.ok()) return std::nullopt;
  return i.value() + 1;
}

// The input region as the model writes the symbol: the symbol as written
// first (t and T can both be inputs), else ASCII case ignored; the name as
// asked when no recorded input matches.
std::string input_region(const ScreenReport& shown, std::string_view symbol) {
  constexpr std::string_view kPrefix = "input:";
  std::string exact = fmt::format("input:{}", symbol);
  if (shown.regions.contains(exact)) return exact;
  // The map is sorted by name, so the inputs form one run.
  for (auto it = shown.regions.lower_bound(std::string(kPrefix)); it != shown.regions.end(); ++it) {
    const std::string_view name = it->first;
    if (!name.starts_with(kPrefix)) break;
    if (zu::equals_ignoring_ascii_case(name.substr(kPrefix.size()), symbol)) return it->first;
  }
  return exact;
}

Candidate candidate_of(const DesktopApp& app, const Action& action) {
  const ScreenReport& shown = app.last_screen;
  return std::visit(
      Overloaded{
          [](const Home&) -> Candidate { return "home_button"; },
          [](const Search&) -> Candidate { return "search_box"; },
          [](const Choose& a) -> Candidate { return fmt::format("result:{}", a.number); },
          [](const Open& a) -> Candidate {
            if (!a.capability) return std::nullopt;
            const TextResult<std::string> model = find_model(a.model);
            if (!model.ok()) return std::nullopt;
            const TextResult<std::string> key = find_model_capability(model.value(), *a.capability);
            if (!key.ok()) return std::nullopt;
            return fmt::format("capability:{}", key.value());
          },
          [](const Ask&) -> Candidate { return "ask_box"; },
          [&](const Set& a) -> Candidate { return input_region(shown, a.input); },
          [](const Find&) -> Candidate { return "find"; },
          [](const Compute&) -> Candidate { return "compute_button"; },
          // "undo" has no button of its own: the Reset button is the worked example's.
          [](const Reset& a) -> Candidate {
            if (a.to != ResetTo::WorkedExample) return std::nullopt;
            return "reset_button";
          },
          [](const Tab& a) -> Candidate {
            switch (a.tab) {
            case TabChoice::Inputs: return "tab:inputs";
            case TabChoice::Figures: return "tab:figures";
            case TabChoice::Explanation: return "tab:explanation";
            }
            return std::nullopt;
          },
          [&](const Figure& a) -> Candidate {
            const std::optional<std::size_t> n = figure_number(app, a.item);
            if (!n) return std::nullopt;
            return fmt::format("figure_tab:{}", *n);
          },
          [&](const Enlarge& a) -> Candidate {
            const std::optional<std::size_t> n = figure_number(app, a.item);
            if (!n) return std::nullopt;
            return fmt::format("figure:{}", *n);
          },
          [](const NextFigure&) -> Candidate { return "next_button"; },
          [](const PreviousFigure&) -> Candidate { return "previous_button"; },
          [&](const ReadingChoice& a) -> Candidate {
            const auto* n = std::get_if<std::uint64_t>(&a.item);
            if (n == nullptr) return std::nullopt;
            std::string closest = fmt::format("closest:{}", *n);
            if (shown.regions.contains(closest)) return closest;
            return fmt::format("reading:{}", *n);
          },
          [](const Close&) -> Candidate { return "close_button"; },
          [](const About&) -> Candidate { return "about_button"; },
          [](const Theme&) -> Candidate { return "theme_button"; },
          [](const Nav&) -> Candidate { return "nav_button"; },
          [](const CopyAnswer&) -> Candidate { return "copy_button"; },
          [](const auto&) -> Candidate { return std::nullopt; },
      },
      action);
}

} // namespace

std::optional<std::string> region_id(const DesktopApp& app, const Action& action) {
  Candidate name = candidate_of(app, action);
  if (!name || !app.last_screen.regions.contains(*name)) return std::nullopt;
  return name;
}

} // namespace zu::desktop
