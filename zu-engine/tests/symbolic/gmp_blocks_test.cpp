//===- gmp_blocks_test.cpp - Tests of the kept GMP blocks across sizes and threads --===//
//
// Kept GMP blocks: values stay right while blocks are reused at every size,
// grow past the kept sizes and shrink back, and are freed on other threads
// and as threads end. Expected values from data/gmp_blocks_expected.py.
#include <gtest/gtest.h>
#include <gmpxx.h>

#include <string>
#include <thread>
#include <vector>

#include "zu/symbolic/gmp_blocks.h"

namespace {

const char* const kFactorial150 =
    "57133839564458545904789328652610540031895535786011264182548375833179829124845398393126574488675311145377107878746"
    "854204162666250198684504466355949195922066574942592095735778929325357290444962472405416790722118445437122269675520"
    "000000000000000000000000000000000000";
const char* const kHarmonic100 =
    "14466636279520351160221518043104131447711/2788815009188499086581352357412492142272";

// Every factorial up to n, each kept: each one's limbs grow by
// reallocation through the sizes 1 to 8 and beyond.
std::vector<mpz_class> factorials(int n) {
  std::vector<mpz_class> out;
  mpz_class f = 1;
  for (int k = 1; k <= n; ++k) out.push_back(f *= k);
  return out;
}

mpq_class harmonic(int n) {
  mpq_class h = 0;
  for (int k = 1; k <= n; ++k) h += mpq_class(1, k);
  return h;
}

TEST(GmpBlocks, ValuesSurviveReuseAcrossSizesAndThreads) {
  zu::reuse_small_gmp_blocks();
  for (int round = 0; round < 3; ++round) {
    std::vector<mpz_class> f = factorials(150);
    EXPECT_EQ(f[19].get_str(), "2432902008176640000");
    EXPECT_EQ(f[59].get_str(), "8320987112741390144276341183223364380754172606361245952449277696409600000000000000");
    EXPECT_EQ(f[149].get_str(), kFactorial150);
    // Shrinking a value back into a kept size keeps its low limbs.
    mpz_class big = f[149];
    mpz_fdiv_r_2exp(big.get_mpz_t(), big.get_mpz_t(), 100);
    mpz_realloc2(big.get_mpz_t(), 128);
    mpz_class low = f[149] % (mpz_class(1) << 100);
    EXPECT_EQ(big, low);
    EXPECT_EQ(harmonic(100).get_str(), kHarmonic100);
  }
  // Values made on one thread are freed on another, and threads end with
  // blocks on their lists; each thread's values are right.
  std::vector<std::vector<mpz_class>> made(4);
  std::vector<std::string> sums(4);
  std::vector<std::thread> makers;
  for (int t = 0; t < 4; ++t)
    makers.emplace_back([&, t] {
      made[t] = factorials(150);
      sums[t] = harmonic(100).get_str();
    });
  for (std::thread& m : makers) m.join();
  std::vector<std::thread> freers;
  for (int t = 0; t < 4; ++t)
    freers.emplace_back([&, t] {
      EXPECT_EQ(made[t][149].get_str(), kFactorial150);
      made[t].clear();
      EXPECT_EQ(factorials(150)[149].get_str(), kFactorial150);
    });
  for (std::thread& f : freers) f.join();
  for (const std::string& s : sums) EXPECT_EQ(s, kHarmonic100);
}

} // namespace
