//===- reader_fuzz.cpp - The zu-reader-fuzz program: the reader's fuzz checks --===//
//
// zu-reader-fuzz: the reader's fuzz checks for as long as one likes.
//
//   zu-reader-fuzz [COUNT [SEED]]   COUNT random texts (default 10,000,000)
//   zu-reader-fuzz FILE...          each file's bytes as one text
//
// Prints the first text that breaks a property, as hex, and exits with 1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "reader/fuzz_checks.h"

namespace {

bool is_count(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

int report(const std::string& text, const std::string& failure) {
  std::fprintf(stderr, "%s; the text (%zu bytes):\n", failure.c_str(), text.size());
  for (unsigned char c : text) std::fprintf(stderr, "%02x", c);
  std::fprintf(stderr, "\n");
  return 1;
}

} // namespace

int main(int argc, char** argv) {
  zu::test::ReaderFuzzChecks checks;
  zu::test::ReaderTextGenerator gen(argc > 2 && is_count(argv[2]) ? std::strtoull(argv[2], nullptr, 10) : 1);
  if (argc > 1 && !is_count(argv[1])) {
    for (int i = 1; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (const std::string f = checks.run(text, gen); !f.empty()) return report(text, f);
    }
    std::printf("%d files passed\n", argc - 1);
    return 0;
  }
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000000;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::string text = gen.next();
    if (const std::string f = checks.run(text, gen); !f.empty()) return report(text, f);
    if ((i + 1) % 1000000 == 0) std::printf("%llu texts\n", static_cast<unsigned long long>(i + 1));
  }
  std::printf("%llu texts passed\n", static_cast<unsigned long long>(count));
  return 0;
}
