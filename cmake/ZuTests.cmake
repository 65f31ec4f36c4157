# zu_gtest_tests(<target> [SHARDS n] [ENVIRONMENT var=value ...])
# Registers a GoogleTest binary with CTest.
#
# The normal build lists every test as its own CTest entry, so a failure
# names its test. Under the sanitizers a process start of a large
# instrumented binary costs seconds, and one process per test made the pass
# take over an hour on two cores: there the binary runs as n shards (one
# process each, GoogleTest's own sharding), which still spreads the work over
# the cores and keeps every test in the pass.
function(zu_gtest_tests target)
  cmake_parse_arguments(ARG "" "SHARDS" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 2)
  endif()
  if(NOT ZU_SANITIZE)
    if(ARG_ENVIRONMENT)
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    else()
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120)
    endif()
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    set(name ${target}.shard${index})
    add_test(NAME ${name} COMMAND $<TARGET_FILE:${target}> --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index};${ARG_ENVIRONMENT}"
      # Bounds a hang only: a shard under load on two cores takes minutes.
      TIMEOUT 3000)
  endforeach()
endfunction()

# zu_test_code(<target>)
# A test program's own code is built without optimisation: it runs once a
# pass, while its generated tables and assertion macros took most of the
# build's compile time at -O2 (about three times the -O0 cost). The code
# under test is in the libraries, built with the build's own flags.
function(zu_test_code target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()
