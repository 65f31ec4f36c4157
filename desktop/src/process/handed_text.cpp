//===- handed_text.cpp - What a run hands its children in one variable ----===//

#include "process/handed_text.h"

namespace zu::desktop::process {

namespace {

// Turns raw bytes into lower-case hex and back, and takes apart the text such hex travels in.
// hex_of cannot fail, while bytes_of and whole_number answer none at the first character they do
// not accept, never a partial result. split_at returns views into its argument, so the caller's
// text must outlive the pieces.
constexpr std::string_view kHexDigits = "0123456789abcdef";

} // namespace

std::string hex_of(std::string_view bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // Where char is signed, a byte from 0x80 up is negative and would index outside the digits; as
    // unsigned, 0xc3 gives 'c' and '3'.
    const auto byte = static_cast<unsigned char>(c);
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 15];
  }
  return hex;
}

std::optional<std::string> bytes_of(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const std::size_t high = kHexDigits.find(hex[i]), low = kHexDigits.find(hex[i + 1]);
    // Upper-case digits are refused too, since only the lower-case ones are looked up.
    if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::optional<unsigned long long> whole_number(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  unsigned long long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned long long>(c - '0');
  }
  return n;
}

std::vector<std::string_view> split_at(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = text.find(separator);
    // Without a separator left, `at` is npos and the piece is the whole rest: "a,,b" gives "a", ""
    // and "b", and "a," ends with an empty piece.
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

} // namespace zu::desktop::process
