//===- fuzz_texts.h - Deterministic random texts for the reader's fuzz tests --===//
//
// Texts built from fragments that reach every branch of the tokenizer, the
// unit reader and the list readers (signs, exponents, brackets, unit marks,
// typographic characters, ill-formed UTF-8, control characters), plus
// stretches of raw random bytes. A fixed seed gives the same texts on every
// machine: the generator and the fragment choice use only the engine's raw
// 64-bit output, never a library distribution.
//
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace zu::test {

class ReaderTextGenerator {
 public:
  explicit ReaderTextGenerator(std::uint64_t seed) : rng_(seed) {}

  std::string next() {
    std::string out;
    const std::uint64_t mode = below(128);
    if (mode < 8) {  // raw bytes
      const std::uint64_t n = below(80);
      for (std::uint64_t i = 0; i < n; ++i) out += static_cast<char>(rng_() & 0xFF);
      return out;
    }
    const std::uint64_t n = mode == 1 ? 200 + below(600) : below(40);
    for (std::uint64_t i = 0; i < n; ++i) out += kFragments[below(kFragments.size())];
    return out;
  }

  std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : rng_() % n; }

 private:
  static constexpr std::array<std::string_view, 110> kFragments = {
      // ASCII pieces of words, numbers and marks
      "a", "Q", "x", "m", "s", "kN", "e", "E", "ies", "_", "'", "-", ".", ",", " ", " ", " ", "  ", "\t", "\n",
      "0", "1", "2", "9", "000", ".5", "5.", "1e5", "2e-3", "1E+2", "+", "=", "(", ")", "[", "]", "{", "}", "^",
      "/", "*", "%", "<", ">", ";", ":", "?", "!", "\"", "'s", "e5m",
      // typographic and other Unicode characters
      "\u00B0", "\u2212", "\u00D7", "\u00B7", "\u22C5", "\u2013", "\u2264", "\u2265", "\u00A0", "\u2019",
      "\u201C", "\u00B2", "\u00B3", "\u03BC", "\u00B5", "\u03A3", "\u03C2", "\u0394", "\u00E9", "\u00DF",
      "\u0130", "\u2028", "\u3000", "\u0663", "\u216B", "\U0001D400", "\u0301", "\uFFFD",
      // ill-formed UTF-8 and control characters
      "\xFF", "\xC3", "\xE2\x88", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xC0\xAF", std::string_view("\0", 1),
      "\x01", "\x1B", "\x1C", "\x7F",
      // whole words, units and lists
      "what", "is", "the", "find", "please", "what's", "flow-rate", "m^3/s", "kN/m\u00B2", "degC", "(1, 2)",
      "(1,2 ,3)", "[1, [2, 3]]", "[+1, .5,]", "[[[[1]]]]", "1,000", "10^-3", " = ", "m/s^2"};

  std::mt19937_64 rng_;
};

} // namespace zu::test
