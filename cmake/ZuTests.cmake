# zu_gtest_tests(<target> [SHARDS n] [COST c] [ENVIRONMENT var=value ...])
# Registers a GoogleTest binary with CTest as n shards, one process each
# (GoogleTest's own sharding), which spreads the work over the cores.
#
# One process per test cost more than the tests themselves: a start of a
# large test binary takes about 0.15 s of CPU, several seconds under the
# sanitizers, and with 1,900 tests the sanitizer pass ran for over an hour
# on two cores. A shard prints only its failures (--gtest_brief), each
# under its test's name.
function(zu_gtest_tests target)
  cmake_parse_arguments(ARG "" "SHARDS;COST" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 2)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    set(name ${target}.shard${index})
    add_test(NAME ${name} COMMAND $<TARGET_FILE:${target}> --gtest_brief=1)
    set(environment GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${index} ${ARG_ENVIRONMENT})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${environment}"
      # A clean tree has no timings yet: the long shards start first.
      COST ${ARG_COST}
      # Bounds a hang only: under the sanitizers on two busy cores a shard
      # takes many minutes.
      TIMEOUT 3000)
  endforeach()
endfunction()

# zu_test_code(<target>)
# A test program's own code is built without optimisation: it runs once a
# pass, while its generated tables and assertion macros took most of the
# build's compile time at -O2 (about three times the -O0 cost). The code
# under test is in the libraries, built with the build's own flags.
#
# Under the sanitizers the test program's own code keeps AddressSanitizer
# but not UBSan: UBSan's checks on the assertion macros and tables nearly
# doubled a test file's compile time and look at nothing under test.
#
# The test framework and the standard headers nearly every test file reads
# are parsed once a pass, into one precompiled header that every test
# program shares: parsing them was a fifth of a test file's compile time (a
# third for the engine's small test files), and building the header for
# each program cost 11 s of CPU each. Only headers that never change with
# the tree, so an edit rebuilds no more than it did. Every test program
# compiles with -pthread (the framework runs threads anyway), so that one
# header suits them all.
function(zu_test_code target)
  zu_test_options(${target})
  zu_test_pch()
  target_precompile_headers(${target} REUSE_FROM zu-test-pch)
endfunction()

# In a g++ build the test programs' own code is compiled with clang when it
# is there (scripts/setup installs it): the libraries, the program, the
# tools and the benchmarks keep g++, so the code under test and the program
# the window tests drive are g++'s, warnings as errors included. The test
# programs' own code was over half of a cold normal pass's compile time:
# at -O0 with the shared header, clang built all of it with 630 s of CPU
# where g++ took 1,143 (on two quiet cores).
# The two compilers share the C++ ABI and the standard library, and the
# headers declare the same types for both (see zu/base/panic.h); the
# sanitizer pass builds everything with clang anyway. (Sanitized code is
# never mixed: each compiler has its own sanitizer run-time.)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT ZU_SANITIZE)
  find_program(ZU_TEST_CLANG clang++)
endif()

# The options a test program's own code and the shared header are built with.
function(zu_test_options target)
  target_link_libraries(${target} PRIVATE GTest::gtest)
  target_compile_options(${target} PRIVATE -O0 -pthread)
  target_link_options(${target} PRIVATE -pthread)
  if(ZU_TEST_CLANG)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "bash;${CMAKE_SOURCE_DIR}/cmake/test-compiler;${ZU_TEST_CLANG};${CMAKE_CXX_COMPILER_LAUNCHER};--")
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR ZU_TEST_CLANG)
    zu_pch_cacheable(${target})
  endif()
  if(ZU_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# The target that owns the shared precompiled header, made the first time a
# test program asks for it: a program that does nothing, not a library,
# since every test program depends on it and the layer check takes a
# library a program depends on for one it links (whose code would then run
# the framework's start-up in every program of the tree).
function(zu_test_pch)
  if(TARGET zu-test-pch)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/zu_test_pch.cpp)
  file(CONFIGURE OUTPUT ${source}
       CONTENT "// Generated: the owner of the test programs' precompiled header.\nint main() { return 0; }\n")
  add_executable(zu-test-pch ${source})
  zu_test_options(zu-test-pch)
  target_precompile_headers(zu-test-pch PRIVATE <gtest/gtest.h> ${ZU_PCH_STANDARD_HEADERS} <chrono> <sstream>)
endfunction()
