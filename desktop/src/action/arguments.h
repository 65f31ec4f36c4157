//===- arguments.h - Readers of the arguments of the action language --------===//
//
// Each reader turns the argument text of one action into a typed value or a
// message for the person who wrote it. They are pure: nothing is changed,
// nothing panics, and every loop is bounded by the length of the text.
//
// Shared conventions: trimming removes Unicode white space at both ends;
// lower-casing touches the ASCII letters only; a message quotes the argument
// as it was passed unless it says it quotes the lowered text.
//
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "zu/base/text_result.h"
#include "zu/base/text.h"

namespace zu::desktop::action {

enum class TabChoice : std::uint8_t { Inputs, Figures, Explanation };
enum class ThemeChoice : std::uint8_t { Light, Dark, Toggle };
enum class NavChoice : std::uint8_t { Hide, Show, Toggle };

// Points scrolled (positive scrolls down), or one of the two ends.
struct ScrollPoints {
  float points = 0.0f;
  bool operator==(const ScrollPoints&) const = default;
};
struct ScrollTop {
  bool operator==(const ScrollTop&) const = default;
};
struct ScrollBottom {
  bool operator==(const ScrollBottom&) const = default;
};
using ScrollAmount = std::variant<ScrollPoints, ScrollTop, ScrollBottom>;

// An item on screen: a number counted from 1, or words of its title.
using ItemRef = std::variant<std::uint64_t, std::string>;

struct Size {
  float width = 0.0f;
  float height = 0.0f;
  bool operator==(const Size&) const = default;
};

struct TextAndTime {
  std::string text;
  std::optional<float> seconds;
};

// The text without Unicode white space at either end.
std::string_view trim(std::string_view text);
// ASCII letters lowered, every other byte kept.
using zu::ascii_lower;

// The first word (a phrase in double quotes, or the text up to the first
// white space) and what follows it with its start trimmed.
std::pair<std::string, std::string> arg_words(std::string_view text);

// The trimmed text, or "give {what}" when nothing is left.
TextResult<std::string> missing_argument(std::string_view text, std::string_view what);

// A time such as 3s or 1500ms, from 0 to 600 seconds; none for anything else
// (a bare number is not a time here).
std::optional<float> parse_seconds(std::string_view text);

// A text with an optional trailing time ("Pipe flow 3s"), or a quoted text
// with an optional time after the closing quote.
TextResult<TextAndTime> parse_text_or_time(std::string_view text);

// Frames a second, 1 to 120 ("30", "30fps", "30 fps").
TextResult<std::uint32_t> parse_fps(std::string_view text);

// WIDTHxHEIGHT within 640x480 to 7680x4320.
TextResult<Size> parse_size(std::string_view text);

// Milliseconds: "500", "500ms", "2s", "2 s"; at most 600000.
TextResult<std::uint64_t> parse_wait(std::string_view text);

TextResult<TabChoice> parse_tab(std::string_view text);
TextResult<ThemeChoice> parse_theme_choice(std::string_view text);
TextResult<NavChoice> parse_show_hide(std::string_view text);

// One of the scroll areas' names, lowered.
TextResult<std::string> parse_scroll_target(std::string_view text);
TextResult<ScrollAmount> parse_scroll_amount(std::string_view text);

TextResult<ItemRef> parse_item_ref(std::string_view text);

// [SECTION] Number texts shared with the action reader

// An optional "+" and one or more ASCII digits, within 64 bits.
std::optional<std::uint64_t> read_unsigned_decimal(std::string_view text);
// A decimal float as Rust's standard reader takes one: an optional sign,
// digits with an optional fraction and exponent, or inf, infinity, nan in
// any case; nothing else (no white space). Too large gives an infinity.
std::optional<double> read_decimal_f64(std::string_view text);
std::optional<float> read_decimal_f32(std::string_view text);
// The shortest decimal text that reads back as the same 32-bit value, never
// in exponent form (1600, 2.5, 0.25).
std::string float_text(float x);

} // namespace zu::desktop::action
