# The build's side of the tree's map (cmake/layers.map), which only the
# layer check's reader (scripts/layer_check/tree.py) reads: it makes the
# walls' include folders and writes the rest into layers.cmake here.
#
# zu_wall_view(<var> <path>)
#   The include folder of the walled unit whose folder holds <path> (a
#   source file or a unit's folder), or "".
# zu_library_rules()
#   Every library position-independent (the check links each unit on its
#   own as a shared library with -z defs) and, under clang, no code before
#   main (-Werror=global-constructors): the map lists none. For
#   the check (ZU_LAYER_PROBES), a program per library linking it alone,
#   whose link in CMake's file API is the library's resolved link, and one
#   linking none, with the build's own link options.

set(ZU_LAYER_MAP ${CMAKE_CURRENT_LIST_DIR}/layers.map)
find_program(ZU_PYTHON python3 REQUIRED)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${ZU_LAYER_MAP} ${CMAKE_SOURCE_DIR}/scripts/layer_check/tree.py)
execute_process(COMMAND ${ZU_PYTHON} -B -m layer_check.tree ${ZU_LAYER_MAP} ${CMAKE_BINARY_DIR}/layers.cmake
                WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/scripts RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "reading cmake/layers.map failed:\n${said}")
endif()
include(${CMAKE_BINARY_DIR}/layers.cmake)

function(zu_wall_view var path)
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${path})
  get_filename_component(parent ${dir} DIRECTORY)
  set(view "${ZU_VIEW_${parent}/.}")
  # The deepest folder of the map that holds the path is its unit's.
  while(NOT view AND dir)
    set(view "${ZU_VIEW_${dir}}")
    get_filename_component(dir ${dir} DIRECTORY)
  endwhile()
  set(${var} "${view}" PARENT_SCOPE)
endfunction()

# Every target of a directory and those beneath it.
function(_zu_targets_in dir var)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _zu_targets_in(${subdir} more)
    list(APPEND found ${more})
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

function(zu_library_rules)
  _zu_targets_in(${CMAKE_SOURCE_DIR} targets)
  set(probe ${CMAKE_BINARY_DIR}/layer-probes/probe.cpp)
  if(ZU_LAYER_PROBES)
    file(WRITE ${probe} "int main() { return 0; }\n")
    add_executable(zu-link-probe-- EXCLUDE_FROM_ALL ${probe})
  endif()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(ZU_LAYER_PROBES AND type MATCHES "^(STATIC|SHARED|OBJECT|INTERFACE)_LIBRARY$")
      add_executable(zu-link-probe--${target} EXCLUDE_FROM_ALL ${probe})
      target_link_libraries(zu-link-probe--${target} PRIVATE ${target})
    endif()
    if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      # Without interposition the code inlines as a program's does.
      set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      target_compile_options(${target} PRIVATE -fno-semantic-interposition
                             $<$<CXX_COMPILER_ID:Clang>:-Werror=global-constructors>)
    endif()
  endforeach()
endfunction()
