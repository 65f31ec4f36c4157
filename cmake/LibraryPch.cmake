# The standard headers nearly every source of the tree reads: the libraries'
# precompiled headers and the test programs' shared one.
set(ZU_PCH_STANDARD_HEADERS
    <algorithm> <cmath> <cstdint> <functional> <map> <memory> <optional> <set> <string> <string_view>
    <unordered_map> <utility> <variant> <vector>)

# zu_pch_cacheable(<target>)
# Without its time stamp clang's precompiled header can be cached.
function(zu_pch_cacheable target)
  target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
endfunction()

# zu_library_pch(<target>)
# The standard headers nearly every source of a library reads, parsed once a
# library into a precompiled header of its own rather than once a source: in
# the sanitizer build clang spent about 1.4 s of a library file's 3 to 7 s
# on them. A header of the library's own, built with its own flags, so every
# source can use it, and only headers that never change with the tree, so an
# edit rebuilds no more than it did. A library of a few sources builds
# without one: making the header costs about what it saves five sources.
#
# clang only: through a precompiled header g++ 12 reports its known false
# -Warray-bounds on std::string's inlined copies (bug-free code it would
# pass without the header), and the normal build treats warnings as errors.
function(zu_library_pch target)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  if(count LESS 6)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${ZU_PCH_STANDARD_HEADERS})
  zu_pch_cacheable(${target})
endfunction()
