#include "main/entry.h"

#include <charconv>
#include <cstdio>

#include <fmt/format.h>

#include "main/app_info.h"
#include "main/datafolder.h"
#include "main/empty_app.h"
#include "main/headless.h"
#include "main/launcher.h"
#include "zu/base/panic.h"

namespace zu::desktop {

std::atomic<int> exit_status{0};

std::optional<std::string> option_value(const std::vector<std::string>& args, std::string_view name) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == name) {
      if (i + 1 < args.size()) return args[i + 1];
      return std::nullopt;
    }
  }
  return std::nullopt;
}

bool has_flag(const std::vector<std::string>& args, std::string_view name) {
  for (const auto& a : args) {
    if (a == name) return true;
  }
  return false;
}

namespace {

std::string_view trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<float> parse_float(std::string_view s) {
  // from_chars takes no leading "+", as a float reader of the command line would.
  if (s.starts_with('+')) s.remove_prefix(1);
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

} // namespace

std::optional<std::pair<float, float>> parse_size(std::string_view text) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = parse_float(trim(text.substr(0, x)));
  const auto h = parse_float(trim(text.substr(x + 1)));
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

int run_main(const std::vector<std::string>& args) {
  // The version comes first: it needs no display, no window and no crash reports.
  if (has_flag(args, "-V") || has_flag(args, "--version")) {
    std::printf("%s\n", version_line().c_str());
    return 0;
  }
  // A headless automated run without a display starts over under xvfb-run.
  const bool automated = option_value(args, "--script") || has_flag(args, "--control") ||
                         option_value(args, "--screenshot") || option_value(args, "--do");
  if (automated && has_flag(args, "--headless")) reexec_under_xvfb(args);

  // Everything before this point runs without crash reports.
  install_panic_hook();

  // Window options.
  // FIXME: --scale, --open, --ask, --enlarge and the automation join these
  // when the panels and scripts exist.
  LaunchOptions options;
  if (auto size = option_value(args, "--size")) options.size = parse_size(*size);
  options.theme = option_value(args, "--theme");
  options.renderer = option_value(args, "--renderer");

  if (auto error = launch_with_renderer(options, create_app)) {
    log_line(fmt::format("the window could not open: {}", *error));
    std::fprintf(stderr, "ZUMIRA could not open its window: %s\n", error->c_str());
    return 1;
  }
  return exit_status.load();
}

int run_main_guarded(const std::function<int()>& main_fn) {
  try {
    return main_fn();
  } catch (const zu::PanicUnwind&) {
    // The hooks have reported it already.
    return 101;
  }
}

} // namespace zu::desktop
