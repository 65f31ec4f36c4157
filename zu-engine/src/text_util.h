//===- text_util.h - UTF-8 helpers shared by the engine's text readers --------===//
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zu {

// Decodes the character at s[i] and advances i past it. A malformed or cut
// sequence reads its first byte as U+FFFD (never white space, never a
// letter), so no input stops the reader.
char32_t utf8_next(std::string_view s, std::size_t& i);

void utf8_append(std::string& out, char32_t c);

std::vector<char32_t> utf8_chars(std::string_view s);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// `s` without White_Space characters at either end.
std::string_view trim_white_space(std::string_view s);

// Unicode full lower-case mapping of the whole text (as Python's str.lower()).
std::string unicode_lower(std::string_view s);

} // namespace zu
