//===- text_util.h - White space and case of texts for the engine's readers ---===//
//
// Encoding and decoding live in zu/utf8.h; these are the character-class
// steps the model loader and input coercion share.
#pragma once

#include <string>
#include <string_view>

namespace zu {

// Decodes the character at s[i] and advances i past it. A malformed or cut
// sequence reads its first byte as U+FFFD (never white space, never a
// letter), so no input stops the reader.
char32_t utf8_next(std::string_view s, std::size_t& i);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// `s` without White_Space characters at either end.
std::string_view trim_white_space(std::string_view s);

// Unicode full lower-case mapping of the whole text (as Python's str.lower()).
std::string unicode_lower(std::string_view s);

} // namespace zu
