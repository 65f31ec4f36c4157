# The build's side of the tree's map (cmake/layers.map). The map is read by
# the layer check's own reader (scripts/layer_check/tree.py), which writes
# what the build needs into layers.cmake here: one reader, so the build's
# walls and the check cannot read it differently.
#
# zu_walls(<root>)
#   Makes the include folder of links each unit of the map beneath <root>
#   (e.g. desktop/src) gets, in this directory's build folder, as the map's
#   "wall" statement for <root> names it: links to its own folder and those
#   of the units it stands on beneath <root>, and nothing else of <root>.
# zu_wall_view(<var> <path>)
#   The include folder of links of the walled unit whose folder holds <path>
#   (a source file or a unit's folder), or "".
# zu_library_rules()
#   Holds every library of the tree, once all are made, to what the layer
#   check (scripts/check-layers) links and judges: position-independent
#   code, so that the check can link each unit on its own as a shared
#   library with -z defs against only the units it stands on; and, under
#   clang, no code before main (-Werror=global-constructors) but in the
#   files the map lists, which the check holds to their listed symbols.
# zu_link_probes()
#   One program per library, never built by default, that links that
#   library alone: its link line, in CMake's file API, is the library's whole
#   link as CMake resolves it; and one that links none, with the build's own
#   link options. Made only when the layer check configures the tree
#   (ZU_LAYER_PROBES).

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

function(zu_walls root)
  foreach(entry IN LISTS ZU_WALL_${root})
    string(REGEX REPLACE "^.*[|]" "" view "${entry}")
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${view})
    file(REMOVE_RECURSE ${dir})
    foreach(relative IN LISTS ZU_VIEW_${view})
      get_filename_component(parent ${dir}/${relative} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${root}/${relative} ${dir}/${relative} SYMBOLIC)
    endforeach()
  endforeach()
  set_property(GLOBAL PROPERTY ZU_WALL_DIR_${root} ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

function(zu_wall_view var path)
  get_filename_component(parent ${path} DIRECTORY)
  foreach(root IN LISTS ZU_WALLS)
    get_property(base GLOBAL PROPERTY ZU_WALL_DIR_${root})
    # Longest folder first: the first that holds the path is its unit's.
    foreach(entry IN LISTS ZU_WALL_${root})
      string(REPLACE "|" ";" parts "${entry}")
      list(GET parts 0 folder)
      list(GET parts 1 view)
      string(REGEX REPLACE "/[*]$" "" dir ${PROJECT_SOURCE_DIR}/${folder})
      string(FIND "${path}/" "${dir}/" at)
      if((folder MATCHES "/[*]$" AND (parent STREQUAL dir OR path STREQUAL dir)) OR
         (NOT folder MATCHES "/[*]$" AND at EQUAL 0))
        set(${var} ${base}/${view} PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${var} "" PARENT_SCOPE)
endfunction()

# Every library target of a directory and those beneath it.
function(_zu_libraries_in dir var)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(found "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "LIBRARY$")
      list(APPEND found ${target})
    endif()
  endforeach()
  foreach(subdir IN LISTS subdirs)
    _zu_libraries_in(${subdir} more)
    list(APPEND found ${more})
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

function(zu_library_rules)
  _zu_libraries_in(${CMAKE_SOURCE_DIR} libraries)
  list(TRANSFORM ZU_LISTED_INIT PREPEND ${PROJECT_SOURCE_DIR}/)
  foreach(library IN LISTS libraries)
    get_target_property(type ${library} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      # Without interposition the code inlines as a program's does.
      set_target_properties(${library} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      target_compile_options(${library} PRIVATE -fno-semantic-interposition
                             $<$<CXX_COMPILER_ID:Clang>:-Werror=global-constructors>)
      if(ZU_LISTED_INIT)
        set_property(SOURCE ${ZU_LISTED_INIT} TARGET_DIRECTORY ${library} APPEND PROPERTY
                     COMPILE_OPTIONS $<$<CXX_COMPILER_ID:Clang>:-Wno-global-constructors>)
      endif()
    endif()
  endforeach()
endfunction()

function(zu_link_probes)
  set(source ${CMAKE_BINARY_DIR}/layer-probes/probe.cpp)
  file(WRITE ${source} "int main() { return 0; }\n")
  _zu_libraries_in(${CMAKE_SOURCE_DIR} libraries)
  add_executable(zu-link-probe-- EXCLUDE_FROM_ALL ${source})
  foreach(library IN LISTS libraries)
    get_target_property(type ${library} TYPE)
    if(NOT type STREQUAL "MODULE_LIBRARY")
      add_executable(zu-link-probe--${library} EXCLUDE_FROM_ALL ${source})
      target_link_libraries(zu-link-probe--${library} PRIVATE ${library})
    endif()
  endforeach()
endfunction()
