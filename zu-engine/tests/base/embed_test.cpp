//===- embed_test.cpp - Tests that an embedded data file keeps its bytes --===//

#include <gtest/gtest.h>

#include <string_view>

namespace zu::embedded {
std::string_view test_fixture();
}

// The build compiles a data file into the program byte for byte.
TEST(Embed, HoldsTheFileBytes) { EXPECT_EQ(zu::embedded::test_fixture(), "embedded bytes\n"); }
