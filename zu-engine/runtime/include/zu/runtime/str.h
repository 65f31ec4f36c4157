//===- str.h - The methods of str values, as Python's with Unicode classes -----===//
//
// Every position, width and count a method takes or returns is counted in
// characters (Unicode scalar values), never in bytes. Character classes come
// from the Unicode Character Database and case conversion uses the full case
// mappings (one character may become several: "ß".upper() is "SS").
// strip, split and isspace take white space as Python's str.isspace() does
// (is_str_space: White_Space and U+001C..U+001F).
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "zu/runtime/value.h"

namespace zu {

// Calls the str method `name` on `self` (a str value) with the positional
// arguments. The vocabulary is upper, lower, title, strip, lstrip, rstrip,
// split, join, replace, find, index, count, zfill, center, ljust, rjust,
// isdigit, isascii, isalpha, isupper, islower, isspace; any other name fails
// with Unsupported "str.NAME". Arguments beyond those a method reads are
// ignored.
PyResult str_method(const PyValue& self, std::string_view name, std::span<const PyValue> args);

// The text argument at `index`: Type "missing argument" when there is none,
// Type "a str is required" when it is of another kind.
Result<std::string_view> str_arg(std::span<const PyValue> args, std::size_t index);

// [SECTION] Methods, callable directly

std::string str_upper(std::string_view s);
std::string str_lower(std::string_view s);
// Words are separated by single spaces only; see str_method.
std::string str_title(std::string_view s);

// [SECTION] UTF-8 positions
//
// Characters as zu/base/utf8.h reads them: an ill-formed sequence is one
// character (U+FFFD) per maximal subpart.

// Byte length of the character that starts at byte `at` (1 to 4, so a walk
// over any bytes always advances).
std::size_t utf8_char_width(std::string_view s, std::size_t at);
// Byte offset of character `index`, clamped into 0..length.
std::size_t utf8_offset_of_char(std::string_view s, std::int64_t index);
// Number of characters before byte `offset`.
std::int64_t utf8_chars_before(std::string_view s, std::size_t offset);

} // namespace zu
