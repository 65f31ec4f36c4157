//===- utf8.h - UTF-8 encoding and decoding of code points --------------------===//
//
// A leaf shared by the runtime, the JSON module and the unit reader.
//
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zu {

// Appends the UTF-8 bytes of one code point.
void append_utf8(std::string& out, char32_t cp);

// The code points of a text. A byte that does not start a well-formed
// sequence becomes U+FFFD on its own, so no input is ever skipped silently.
std::vector<char32_t> decode_utf8(std::string_view s);

// The UTF-8 text of code points [from, to).
std::string encode_utf8(const std::vector<char32_t>& cps, std::size_t from = 0,
                        std::size_t to = std::string::npos);

} // namespace zu
