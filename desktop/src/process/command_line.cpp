//===- command_line.cpp - Reading the program's arguments -----------------===//

#include "process/command_line.h"

#include <algorithm>
#include <charconv>

#include "zu/base/text.h"

namespace zu::desktop::process {

std::optional<std::string> option_value(const std::vector<std::string>& args, std::string_view name) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == name) {
      if (i + 1 < args.size()) return args[i + 1];
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::string> command_line_fault(const std::vector<std::string>& args) {
  // The views point into the strings of args, which stay unchanged for the whole call.
  std::vector<std::pair<std::string_view, std::string_view>> given;  // option, its value
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool single = std::find(std::begin(kSingleValueOptions), std::end(kSingleValueOptions), arg) !=
                        std::end(kSingleValueOptions);
    if (!single) {
      // The value of "--only" is stepped over unread, so "--only --fps" doesn't count "--fps" as
      // an option. When "--only" comes last, the extra step just ends the loop.
      if (arg == "--only") ++i;
      continue;
    }
    if (i + 1 >= args.size()) return std::string(arg) + " needs a value";
    // Taking the value here moves i past it: in "--out --fps", "--fps" is the value of "--out" and
    // isn't looked up as an option on the next turn.
    const std::string_view value = args[++i];
    for (const auto& [option, first] : given) {
      if (option == arg)
        return std::string(arg) + " is given twice (" + std::string(first) + " and " + std::string(value) +
               "); a run takes one";
    }
    given.emplace_back(arg, value);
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

std::optional<float> parse_float(std::string_view s) {
  // A float as the command line reads one: an optional sign, then a plain,
  // decimal or exponent form (from_chars takes no "+").
  if (s.starts_with('+')) s.remove_prefix(1);
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  // from_chars stops at the first character it can't use and still reports success, so the end
  // check is what refuses "1.5x". It also accepts "inf" and "nan", so a caller that needs a range
  // must test for it, as parse_scale does.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// An optional "+" then one or more decimal digits, within the type's range.
template <typename T>
std::optional<T> parse_unsigned(std::string_view s) {
  if (s.starts_with('+')) s.remove_prefix(1);
  if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  T value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The text is all digits by now, so what fails here is overflow: "4294967296" as a 32-bit value
  // gives none, and parse_fps then falls back to 30.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

} // namespace

std::optional<std::pair<float, float>> parse_size(std::string_view text) {
  // "1280x720" splits at index 4 into 1280 and 720. With a second x, as in "1x2x3", the right side
  // is "2x3", which parse_float refuses.
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = parse_float(trim_white_space(text.substr(0, x)));
  const auto h = parse_float(trim_white_space(text.substr(x + 1)));
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

std::uint32_t parse_fps(const std::optional<std::string>& text) {
  if (!text) return 30;
  const std::optional<std::uint32_t> fps = parse_unsigned<std::uint32_t>(*text);
  return fps && *fps >= 1 && *fps <= 120 ? *fps : 30;
}

std::optional<float> parse_scale(std::string_view text) {
  const std::optional<float> scale = parse_float(text);
  // Written as a negated range test so that NaN, for which both comparisons are false, is refused
  // too.
  if (!scale || !(*scale >= 0.5f && *scale <= 4.0f)) return std::nullopt;
  return scale;
}

std::optional<std::uint64_t> parse_enlarge(std::string_view text) { return parse_unsigned<std::uint64_t>(text); }

} // namespace zu::desktop::process
