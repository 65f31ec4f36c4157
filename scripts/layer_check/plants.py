"""The self-test's plants: every form of a wrong dependency, and the right
forms beside them.

A plant is a file written into a scratch copy of the tree (a row: path, its
text, then each reason its refusal must hold, the refusal's line starting
"path:"), or a statement added to (or changed in) a CMake file or the map,
whose refusals start "file:LINE:" (LINE found by the statement's first line,
or by the text given with the reason; "*" for the file; "=WHERE" for a
refusal CMake gives no place: a target's name, or a file configuring wrote).
A group's C++ sources are compiled with the build's compilers when it says
"compiles" (or "fails": a wall must stop them); a "kept" group must draw no
refusal; CMake must refuse to configure a tree with a "configure" plant,
saying so. Which rule refuses each plant, the self-test tells."""


def files(rows, compile=None, kept=False):
    return [{'path': row[0], 'text': row[1], 'refusals': [('@', r) for r in row[2:]], 'kept': kept,
             'compile': compile if row[0].endswith('.cpp') else None} for row in rows]


def cmake(path, statement, *refusals, after=None, replace=None):
    """A statement added to a CMake file (after a line holding AFTER, else at
    its end), or REPLACE changed into it."""
    return {'cmake': path, 'statement': statement, 'after': after, 'replace': replace,
            'refusals': [r if isinstance(r, tuple) else ('@', r) for r in refusals]}


# The include forms of the earlier rounds, in every spelling of a path, each
# refused for what it names.
INCLUDES = files([
    ('zu-engine/base/src/bad.cpp', '#include "zu/runtime/value.h"', 'of layer runtime'),
    ('zu-engine/tests/runtime/bad_test.cpp', '#include "zu/engine/model.h"', 'of layer engine'),
    ('zu-engine/runtime/src/bad.cpp', '#  include <zu/civil/model.h>', 'of model civil'),
    ('zu-engine/runtime/src/bad2.cpp', '#include "zu/figure_helpers/kit.h"', 'of library figure-helpers'),
    ('zu-engine/base/src/bad2.cpp', '#include "../../runtime/include/zu/runtime/value.h"', 'of layer runtime'),
    ('zu-engine/symbolic/src/bad.cpp', '#include "../../engine/src/model_read.h"', 'a private header of layer engine'),
    ('zu-engine/base/src/bad3.hpp', '#include <zu/symbolic/expr.h>', 'of layer symbolic'),
    ('zu-engine/engine/src/bad_desktop.cpp', '#include "app/app_state.h"', 'of floor app'),
    ('zu-engine/base/src/bad_relative.cpp', '#include "../../../desktop/src/process/time_limits.h"', 'of floor process'),
    ('zu-engine/base/src/bad4.cpp', '#include "zu/base/../runtime/value.h"', 'of layer runtime'),
    ('zu-engine/runtime/src/bad.inl', '#include "zu/engine/model.h"', 'of layer engine'),
    ('zu-engine/tests/figures/bad_test.cpp', '#include "zu/civil/model.h"', 'of model civil'),
    ('zu-engine/figures/src/bad.cpp', '#include "figures/svg_check.h"', 'code outside the tests includes the test file'),
    ('figure-helpers/src/bad.cpp', '#include "zu/civil/model.h"', 'of model civil'),
    ('figure-helpers/src/bad2.cpp', '#include "procedures/core/common.h"', 'procedures/core'),
    ('figure-helpers/src/bad3.cpp', '#include "../../civil-engineering/src/figures/core/shapes.h"', 'figures/core'),
    ('figure-helpers/src/bad4.cpp', '#include "zu/figure_helpers/../civil/model.h"', 'of model civil'),
    ('civil-engineering/src/procedures/pipes/bad.cpp', '#include "procedures/hydraulics/manning.h"',
     'of topic procedures/hydraulics'),
    ('civil-engineering/src/procedures/pipes/bad2.cpp', '#include "zu/engine/model.h"', 'of layer engine'),
    ('civil-engineering/src/procedures/pipes/bad3.cpp', '#include "zu/figure_helpers/kit.h"', 'of library figure-helpers'),
    ('civil-engineering/src/procedures/pipes/bad4.cpp', '#include "../hydraulics/manning.h"', 'of topic procedures/hydraulics'),
    ('civil-engineering/src/procedures/pipes/bad5.cpp', '#include "figures/hydraulics/drawing.h"',
     'of topic figures/hydraulics'),
    ('civil-engineering/src/procedures/pipes/bad6.cpp', '#include "dispatch.h"', 'of model civil'),
    ('civil-engineering/src/procedures/pipes/bad7.cpp', '#include "../../figures/soils/mohr.h"', 'of topic figures/soils'),
    ('civil-engineering/src/procedures/pipes/bad8.hpp', '#include "zu/engine/model.h"', 'of layer engine'),
    ('civil-engineering/src/procedures/pipes/bad9.cpp', '#include "window/shell.h"', 'of floor window'),
    ('civil-engineering/src/procedures/pipes/bad10.cpp', '#include "procedures/pipes/../hydraulics/manning.h"',
     'of topic procedures/hydraulics'),
    ('civil-engineering/src/procedures/core/bad.cpp', '#include "zu/figures/figure.h"', 'of layer figures'),
    ('civil-engineering/src/figures/soils/bad.cpp', '#include "figures/surveying/traverse.h"', 'of topic figures/surveying'),
    ('civil-engineering/src/figures/soils/bad2.cpp', '#include "figures/figures.h"', 'of topic figures/hook'),
    ('civil-engineering/src/figures/soils/bad3.cpp', '#include "procedures/hydraulics/manning.h"',
     'of topic procedures/hydraulics'),
    ('civil-engineering/src/figures/soils/bad4.cc', '#include "../../dispatch.h"', 'of model civil'),
    ('civil-engineering/src/figures/soils/bad5.cpp', '#include "figures/soils/../hydraulics/drawing.h"',
     'of topic figures/hydraulics'),
    ('civil-engineering/src/figures/hydrology/bad.cpp', '#include <figures/soils/mohr.h>', 'of topic figures/soils'),
    ('civil-engineering/src/figures/surveying/bad.cpp', '#include "../soils/phase.h"', 'of topic figures/soils'),
    ('civil-engineering/src/figures/core/bad.cpp', '#include "figures/hydraulics/drawing.h"', 'of topic figures/hydraulics'),
    ('civil-engineering/src/bad_registration.cpp', '#include "app/app_state.h"', 'of floor app'),
    ('civil-engineering/src/bad.cpp', '#include "../../desktop/src/main/entry.h"', 'of floor main'),
    ('civil-engineering/tests/bad_test.cpp', '#include "intent/words.h"', 'of floor intent'),
    ('civil-engineering/tests/bad2_test.cpp', '#include <compute/rasterize.h>', 'of floor compute'),
    ('desktop/src/app/bad.cpp', '#include "automation/runner.h"', 'of floor automation, above it'),
    ('desktop/src/app/bad2.cpp', '#include "main/launcher.h"', 'of floor main, above it'),
    ('desktop/src/app/bad3.cpp', '#include "../automation/runner.h"', 'of floor automation, above it'),
    ('desktop/src/app/bad4.cpp', '#include "app/../main/entry.h"', 'of floor main, above it'),
    ('desktop/src/app/bad5.inl', '#include "record/recorder.h"', 'of floor record, above it'),
    ('desktop/src/app/bad_leaf.cpp', '#include "../intent/chars.h"', 'of floor intent, above it'),
    ('desktop/src/compute/bad.cpp', '#include <app/app_state.h>', 'of floor app, above it'),
    ('desktop/src/window/bad.cpp', '#  include "main/launcher.h"', 'of floor main, above it'),
    ('desktop/src/record/bad.cpp', '#include "course/names.h"', 'of floor course, above it'),
    ('desktop/src/intent/bad.cpp', '#include "automation/state_report.h"', 'of floor automation, which it does not stand on'),
    ('desktop/src/process/bad.cpp', '#include "data/model_card.h"', 'of floor data, which it does not stand on'),
    ('desktop/src/nowhere/bad.cpp', '#include "data/model_card.h"', 'on no layer, floor, topic'),
    ('desktop/tests/search/bad_test.cpp', '#  include <intent/words.h>', 'of floor intent, above'),
    ('desktop/tests/process/bad_test.cpp', '#include "data/model_card.h"', 'of floor data, which it does not stand on'),
    ('desktop/tests/window_unit/bad_test.cpp', '#include "app/app_state.h"', 'of floor app, above'),
    ('desktop/tests/app/bad_test.cpp', '#include "intent/words.h"', 'of floor intent, above'),
    ('desktop/tools/bad.cpp', '#include "support/record_support.h"', 'code outside the tests includes the test file'),
    ('desktop/tools/bad2.cpp', '#include "../../bench/program_run.h"', 'of bench'),
    # The forms only the compiler reads: a macro, a stringized argument, a
    # comment inside the directive, a continued line, a digraph.
    ('zu-engine/base/src/bad_macro.cpp', '#define H "zu/runtime/value.h"\n#include H', 'of layer runtime'),
    ('zu-engine/base/src/bad_stringized.cpp', '#define NAME(x) #x\n#include NAME(zu/runtime/value.h)', 'of layer runtime'),
    ('zu-engine/tests/base/bad_macro_test.cpp', '#define H <zu/reader/tokens.h>\n#include H', 'of layer reader'),
    ('civil-engineering/src/procedures/pipes/bad_comment.cpp', '#include /**/ "procedures/hydraulics/manning.h"',
     'of topic procedures/hydraulics'),
    ('civil-engineering/src/procedures/pipes/bad_comment2.cpp', '# /* a comment */ include "procedures/hydraulics/manning.h"',
     'of topic procedures/hydraulics'),
    ('zu-engine/base/src/bad_continued.cpp', '#include \\\n"zu/runtime/value.h"', 'of layer runtime'),
    ('zu-engine/base/src/bad_digraph.cpp', '%:include "zu/runtime/value.h"', 'of layer runtime'),
    # Parts of any name, each refused for what it includes (the file of the
    # right name that includes them, parts.cpp below, the compiler stops).
    ('zu-engine/base/src/part_up.def', '#include "zu/runtime/value.h"', 'of layer runtime'),
    ('zu-engine/base/src/part_up.h++', '#include "zu/engine/model.h"', 'of layer engine'),
    ('zu-engine/base/src/part_up.H', '#include "zu/symbolic/expr.h"', 'of layer symbolic'),
    ('zu-engine/base/src/part_up.frag', '#include "zu/reader/tokens.h"', 'of layer reader'),
    # An absolute path, to the file's own layer or to another.
    ('zu-engine/base/src/bad_absolute.cpp', '#include "@TREE@/zu-engine/base/include/zu/base/json.h"', 'by an absolute path'),
    ('zu-engine/base/src/bad_absolute2.cpp', '#include "@TREE@/zu-engine/runtime/include/zu/runtime/value.h"',
     'of layer runtime'),
    # Another library's private header.
    ('desktop/src/app/bad_private.cpp', '#include "../../../zu-engine/engine/src/model_read.h"',
     'a private header of layer engine'),
    ('civil-engineering/src/procedures/core/bad_private.cpp', '#include "../../../../zu-engine/figures/src/plain_sort.h"',
     'a private header of layer figures'),
    # In a branch the preprocessor skips here (a sanitizer build's): judged as written.
    ('zu-engine/base/src/bad_sanitized.cpp', '#ifdef ZU_SANITIZED_BUILD\n#include "zu/runtime/value.h"\n#endif',
     'of layer runtime'),
    # Through symbolic links (planted beside: app/auto -> ../automation,
    # app/linked_plan.h -> ../automation/plan.h).
    ('desktop/src/app/bad_linked_folder.cpp', '#include "auto/plan.h"', 'of floor automation'),
    ('desktop/src/app/bad_linked_folder2.cpp', '#include "app/auto/plan.h"', 'of floor automation'),
    ('desktop/src/app/bad_linked_header.cpp', '#include "app/linked_plan.h"', 'of floor automation'),
]) + files([('zu-engine/base/src/parts.cpp',
             '#include "part_up.def"\n#include "part_up.h++"\n#include "part_up.H"\n#include "part_up.frag"')], 'fails')

LINKED = [('desktop/src/app/auto', '../automation'), ('desktop/src/app/linked_plan.h', '../automation/plan.h')]

# The right forms beside them, never refused.
KEPT = files([
    ('zu-engine/base/src/ok_plain.cpp', '#include "zu/base/num.h"\n#include <string>'),
    ('zu-engine/base/src/ok_macro.cpp',
     '#define OWN "zu/base/json.h"\n#include OWN\n%:include "zu/base/text.h"\n#include /**/ <zu/base/utf8.h>'),
    ('zu-engine/runtime/src/ok.cpp', '#include "zu/symbolic/expr.h"\n#include "zu/runtime/value.h"'),
    ('zu-engine/runtime/src/ok.inl', '#include "zu/runtime/value.h"\n#include "zu/base/../base/num.h"'),
    ('zu-engine/tests/figures/ok_test.cpp', '#include "figures/svg_check.h"\n#include "zu/figures/figure.h"'),
    ('zu-engine/tests/engine/ok_test.cpp', '#include "model_read.h"\n#include "zu/engine/model.h"'),
    ('figure-helpers/src/ok.cpp', '#include "zu/figures/figure.h"\n#include "zu/figure_helpers/kit.h"'),
    ('civil-engineering/src/procedures/pipes/ok.cpp', '#include "procedures/core/common.h"\n#include '
     '"procedures/pipes/pipes.h"\n#include "pipes.h"\n#include "../core/finish.h"\n#include "zu/runtime/value.h"'),
    ('civil-engineering/src/procedures/core/ok.cpp',
     '#include "zu/engine/model.h"\n#include "zu/base/num.h"\n#include <unicode/uchar.h>'),
    ('civil-engineering/src/ok_registration.cpp', '#include "dispatch.h"\n#include "procedures/pipes/pipes.h"\n'
     '#include "figures/figures.h"\n#include "zu/civil/model.h"'),
    ('civil-engineering/src/figures/soils/ok.cpp', '#include "figures/soils/mohr.h"\n#include "figures/core/reading.h"\n'
     '#include "../core/samplers.h"\n#include "procedures/core/common.h"\n#include <optional>'),
    ('civil-engineering/src/figures/core/ok.cpp', '#include "figures/core/key_figures.h"\n#include "zu/figures/figure.h"'),
    ('civil-engineering/src/figures/ok_hook.cpp', '#include "figures/figures.h"\n#include "figures/soils/soil_figures.h"'),
    ('civil-engineering/tests/ok_test.cpp',
     '#include "figures/svg_check.h"\n#include "procedures/pipes/pipes.h"\n#include "zu/civil/model.h"'),
    ('desktop/src/app/ok.cpp', '#include "app/frame.h"\n#include "window/renderer.h"\n#include "search/capability_search.h"\n'
     '#include "zu/civil/model_info.h"\n#include <imgui.h>'),
    ('desktop/src/window/ok.cpp', '#include "math/math_fonts.h"\n#include "window/shell.h"'),
    ('desktop/src/record/ok.cpp', '#include "automation/runner.h"\n#include <narrate/wav.h>\n#include <sys/stat.h>'),
    ('desktop/src/ok_main.cpp', '#include "main/entry.h"'),
    ('desktop/tests/app/ok_test.cpp', '#include "app/frame.h"\n#include "support/record_support.h"\n#include "data/values.inc"'),
    ('desktop/tests/window/ok_test.cpp', '#include "main/entry.h"\n#include "../support/process_util.h"'),
    ('desktop/tests/window_unit/ok_test.cpp', '#include "window/renderer.h"\n#include "data/model_card.h"'),
    ('desktop/tests/process/data/ok_table.inc', ''),
    ('desktop/tests/process/ok_test.cpp', '#include "process/write_file.h"\n#include "data/ok_table.inc"'),
    ('desktop/tools/ok.cpp', '#include "math/typeset.h"\n#include "data/model_card.h"\n#include "zu/base/json.h"'),
    ('bench/ok_bench.cpp', '#include "procedures/core/common.h"\n#include "app/app_state.h"\n#include "zu/civil/model.h"'),
], kept=True)

# The link lines of an earlier round, written in the house's own functions.
OLD_LINKS = [
    cmake('zu-engine/CMakeLists.txt', 'zu_layer(zu-base base PkgConfig::ZU_ICU zu-runtime)',
          'zu-base (layer base) links libzu-runtime.a of zu-runtime (layer runtime)',
          replace='zu_layer(zu-base base PkgConfig::ZU_ICU)'),
    cmake('zu-engine/CMakeLists.txt', 'zu_layer(zu-reader reader zu-capability-engine zu-figures)',
          'zu-reader (layer reader) links libzu-figures.a of zu-figures (layer figures)',
          replace='zu_layer(zu-reader reader zu-capability-engine)'),
    cmake('desktop/CMakeLists.txt', 'desktop_library(app app desktop-automation desktop-action ',
          'desktop-app (floor app) links libdesktop-automation.a of desktop-automation (floor automation)',
          replace='desktop_library(app app desktop-action '),
    cmake('desktop/CMakeLists.txt', 'desktop_library(intent intent desktop-automation desktop-action ',
          'desktop-intent (floor intent) links libdesktop-automation.a of desktop-automation (floor automation)',
          replace='desktop_library(intent intent desktop-action '),
    cmake('civil-engineering/CMakeLists.txt', 'target_link_libraries(civil-engineering PUBLIC desktop-app zu-capability-engine ',
          'civil-engineering (model civil) links libdesktop-app.a of desktop-app (floor app)',
          replace='target_link_libraries(civil-engineering PUBLIC zu-capability-engine '),
    cmake('figure-helpers/CMakeLists.txt', 'target_link_libraries(figure-helpers PUBLIC zu-figures civil-engineering)',
          'figure-helpers (library figure-helpers) links libcivil-engineering.a of civil-engineering (model civil)',
          replace='target_link_libraries(figure-helpers PUBLIC zu-figures)'),
]

# The symbols of an earlier round, each in a unit's folder, linked with its
# unit alone: a use of a unit above or beside is left undefined.
OLD_SYMBOLS = files([
    ('zu-engine/base/src/symbols_ok.cpp', 'namespace zu { int base_thing() { return 1; } }'),
    ('zu-engine/runtime/src/symbols_ok.cpp',
     'namespace zu { int base_thing(); int value_repr_sample(int x) { return x + base_thing(); } }'),
    ('zu-engine/base/src/symbols_bad.cpp',
     'namespace zu { int value_repr_sample(int); int (*keep_sample)(int) = &value_repr_sample; }',
     'layer base uses zu::value_repr_sample(int), which neither it nor a unit it stands on defines'),
    ('civil-engineering/src/procedures/core/symbols_ok.cpp', 'int core_check() { return 2; }'),
    ('civil-engineering/src/procedures/hydraulics/symbols_manning.cpp', 'double manning_velocity_sample(double s) { return s; }'),
    ('civil-engineering/src/procedures/pipes/symbols_ok.cpp', 'int core_check();\nnamespace zu { int value_repr_sample(int); }\n'
     'int pipe_ok() { return core_check() + zu::value_repr_sample(1); }'),
    ('civil-engineering/src/procedures/pipes/symbols_bad.cpp',
     'double manning_velocity_sample(double);\ndouble pipe_speed() { return manning_velocity_sample(1.0); }',
     'topic procedures/pipes uses manning_velocity_sample(double), which neither it nor a unit it stands on defines (it '
     'is defined in civil-engineering/src/procedures/hydraulics/symbols_manning.cpp)'),
    ('civil-engineering/src/procedures/pipes/symbols_bad2.cpp', 'int window_thing();\nint pipe_window() { return window_thing(); }',
     'topic procedures/pipes uses window_thing(), which neither it nor a unit it stands on defines (it is defined in '
     'desktop/src/window/symbols_ok.cpp)'),
    ('desktop/src/window/symbols_ok.cpp', 'int window_thing() { return 3; }\nint core_check();\nint window_uses() { return core_check(); }'),
    ('desktop/src/automation/symbols_step.cpp', 'int automation_step() { return 4; }'),
    ('desktop/src/app/symbols_ok.cpp', 'int window_thing();\nint app_ok() { return window_thing(); }'),
    ('desktop/src/app/symbols_bad.cpp', 'int automation_step();\nint app_bad() { return automation_step(); }',
     'floor app uses automation_step(), which neither it nor a unit it stands on defines'),
    ('desktop/src/intent/symbols_bad.cpp', 'int automation_step();\nint intent_bad() { return automation_step(); }',
     'floor intent uses automation_step(), which neither it nor a unit it stands on defines'),
], 'compiles')

# The forms that passed a check reading the CMake files as text: every
# spelling of a link.
LINK_FORMS = [
    cmake('zu-engine/CMakeLists.txt', 'TARGET_LINK_LIBRARIES(zu-capability-engine PUBLIC zu-reader)',
          'zu-capability-engine (layer engine) links libzu-reader.a of zu-reader (layer reader)'),
    cmake('zu-engine/CMakeLists.txt', 'target_link_libraries(zu-symbolic PUBLIC "zu-runtime")',
          'zu-symbolic (layer symbolic) links libzu-runtime.a of zu-runtime (layer runtime)'),
    cmake('zu-engine/CMakeLists.txt', 'target_link_libraries(zu-base PUBLIC $<LINK_ONLY:zu-symbolic>)',
          'zu-base (layer base) links libzu-symbolic.a of zu-symbolic (layer symbolic)'),
    cmake('zu-engine/CMakeLists.txt', 'add_library(zu-planted-bridge INTERFACE)\ntarget_link_libraries(zu-planted-bridge '
          'INTERFACE zu-figures)\ntarget_link_libraries(zu-capability-engine PUBLIC zu-planted-bridge)',
          ('target_link_libraries(zu-planted-bridge INTERFACE zu-figures)',
           'zu-capability-engine (layer engine) links libzu-figures.a of zu-figures (layer figures)')),
    cmake('zu-engine/CMakeLists.txt', 'add_library(zu-planted-reader-parts OBJECT reader/src/assignment.cpp)',
          after='zu_layer(zu-reader reader'),
    cmake('zu-engine/CMakeLists.txt', 'target_link_libraries(zu-figures PRIVATE zu-planted-reader-parts)',
          'zu-figures (layer figures) links zu-planted-reader-parts (layer reader)'),
    cmake('zu-engine/CMakeLists.txt', 'set_property(TARGET zu-runtime APPEND PROPERTY INTERFACE_LINK_LIBRARIES '
          'zu-capability-engine)', 'zu-runtime (layer runtime) links libzu-capability-engine.a of zu-capability-engine (layer engine)'),
    cmake('desktop/CMakeLists.txt', 'function(zu_planted_attach target)\n  target_link_libraries(${target} PUBLIC ${ARGN})\n'
          'endfunction()\nzu_planted_attach(desktop-process desktop-app)', ('zu_planted_attach(desktop-process desktop-app)',
          'desktop-process (floor process) links libdesktop-app.a of desktop-app (floor app)')),
    cmake('desktop/CMakeLists.txt', 'target_link_libraries(desktop-data PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/libdesktop-window.a)',
          'desktop-data (floor data) links libdesktop-window.a of desktop-window (floor window)'),
    cmake('zu-engine/CMakeLists.txt', 'link_libraries(zu-reader)\nzu_layer(zu-figures figures zu-capability-engine)',
          ('zu_layer(zu-figures', 'zu-figures (layer figures) links libzu-reader.a of zu-reader (layer reader)'),
          replace='zu_layer(zu-figures figures zu-capability-engine)'),
    # A layer's objects compiled into a lower layer's library.
    cmake('zu-engine/CMakeLists.txt', 'target_sources(zu-symbolic PRIVATE $<TARGET_OBJECTS:zu-figures>)',
          'zu-symbolic (layer symbolic) links zu-figures (layer figures)'),
    # What the engine's test driver then links.
    cmake('zu-engine/CMakeLists.txt', None, ('*', 'zu-solve (the tests of layer engine) links libzu-reader.a of zu-reader')),
    cmake('zu-engine/CMakeLists.txt', None, ('*', 'zu-solve (the tests of layer engine) links libzu-figures.a of zu-figures')),
]

# Raw link items (each passed whole into a unit's link, where a link to a
# library of the tree would be judged), a MODULE library, and a source a
# command makes for base from a floor's file.
LINK_ITEMS = [
    cmake('zu-engine/CMakeLists.txt', 'target_link_libraries(zu-base PUBLIC -Wl,--whole-archive '
          '${CMAKE_CURRENT_SOURCE_DIR}/base/planted/libplanted.a -Wl,--no-whole-archive)',
          'zu-base (layer base) is given the raw link item -Wl,--whole-archive, which the map does not list',
          'is given the raw link item zu-engine/base/planted/libplanted.a'),
    cmake('zu-engine/CMakeLists.txt', 'target_link_libraries(zu-symbolic PUBLIC -L${CMAKE_CURRENT_SOURCE_DIR}/base/planted '
          '-lplanted)', 'zu-symbolic (layer symbolic) is given the raw link item -L', 'is given the raw link item -lplanted'),
    cmake('zu-engine/CMakeLists.txt', 'target_link_directories(zu-runtime INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/runtime/planted)',
          ('=zu-runtime', 'zu-runtime (layer runtime) is given the raw link item -L')),
    cmake('zu-engine/CMakeLists.txt', 'target_link_options(zu-base INTERFACE -Wl,-u,planted_app_registrar)',
          ('=zu-base', 'zu-base (layer base) is given the raw link item -Wl,-u,planted_app_registrar')),
    cmake('zu-engine/CMakeLists.txt', 'add_library(zu-planted-module MODULE base/module/planted_module.cpp)\n'
          'target_link_libraries(zu-planted-module PRIVATE zu-reader)',
          ('target_link_libraries(zu-planted-module', 'zu-planted-module (layer base) links libzu-reader.a of zu-reader')),
    cmake('zu-engine/CMakeLists.txt', 'add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/planted_copy.cpp COMMAND '
          '${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/desktop/src/app/planted_copied.cpp planted_copy.cpp)\n'
          'target_sources(zu-base PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/planted_copy.cpp)',
          ('target_sources(zu-base', 'zu-base (layer base) compiles <build>/zu-engine/planted_copy.cpp, made by a command '
           'from desktop/src/app/planted_copied.cpp, of floor app')),
    # A build step writing into another part of the build, or into the
    # sources past what it declares; a configure step CMake lets write.
    cmake('desktop/CMakeLists.txt', 'add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/zu-engine/base/src/planted_made.cpp '
          'COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/src/app/planted_copied.cpp '
          '${CMAKE_BINARY_DIR}/zu-engine/base/src/planted_made.cpp DEPENDS src/app/planted_copied.cpp)\n'
          'add_custom_target(zu-planted-made ALL DEPENDS ${CMAKE_BINARY_DIR}/zu-engine/base/src/planted_made.cpp)',
          ('*', 'a command writes <build>/zu-engine/base/src/planted_made.cpp, outside <build>/desktop')),
    cmake('desktop/CMakeLists.txt', 'add_custom_command(OUTPUT planted_stamp COMMAND ${CMAKE_COMMAND} -E copy '
          '${CMAKE_CURRENT_SOURCE_DIR}/src/app/planted_copied.cpp ${PROJECT_SOURCE_DIR}/zu-engine/base/src/planted_quiet.cpp '
          'COMMAND ${CMAKE_COMMAND} -E touch planted_stamp DEPENDS src/app/planted_copied.cpp)\n'
          'add_custom_target(zu-planted-quiet ALL DEPENDS planted_stamp)',
          ('*', 'a command names zu-engine/base/src/planted_quiet.cpp, in the sources, which is none of its inputs')),
    cmake('zu-engine/CMakeLists.txt', 'file(GENERATE OUTPUT ${CMAKE_CURRENT_SOURCE_DIR}/runtime/src/planted_generated.h '
          'CONTENT "#include <zu/reader/tokens.h>\\n")',
          ('=zu-engine/runtime/src/planted_generated.h', 'configuring the tree wrote it into the sources')),
] + files([
    ('zu-engine/base/module/planted_module.cpp',
     'namespace zu { int planted_reader_value(); int planted_module() { return planted_reader_value(); } }',
     'layer base uses zu::planted_reader_value(), which neither it nor a unit it stands on defines (it is defined in '
     'zu-engine/reader/src/planted_reader_value.cpp)'),
    ('zu-engine/reader/src/planted_reader_value.cpp', 'namespace zu { int planted_reader_value() { return 6; } }'),
    ('desktop/src/app/planted_copied.cpp', 'int planted_app_copied() { return 5; }'),
], 'compiles')

TINY = '#pragma once\ninline int %s() { return 1; }'

# Every way CMake adds an include folder (for the engine's layers, the civil
# topics and the desktop's floors alike); the headers reached are small ones
# planted in their folders, so that each plant compiles in a moment.
FOLDER_FORMS = [
    # Another library's private folder, a file made for another target.
    cmake('zu-engine/CMakeLists.txt', 'target_include_directories(zu-reader PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/engine/src)'),
    cmake('desktop/CMakeLists.txt', 'file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/desktop-app.dir/'
          'planted_made.h CONTENT "#pragma once\\n")'),
    cmake('zu-engine/CMakeLists.txt', 'target_compile_options(zu-figures PRIVATE '
          '-include ${CMAKE_BINARY_DIR}/desktop/CMakeFiles/desktop-app.dir/planted_made.h)'),
    cmake('CMakeLists.txt', 'include_directories(${PROJECT_SOURCE_DIR}/desktop/src/process)', after='include(LayerMap)'),
    cmake('zu-engine/CMakeLists.txt',
          'target_include_directories(zu-base PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/runtime/include/zu)'),
    cmake('zu-engine/CMakeLists.txt', 'add_compile_definitions('
          'ZU_PLANTED_HEADER="${CMAKE_CURRENT_SOURCE_DIR}/runtime/include/zu/runtime/planted_limits.h")'),
    cmake('zu-engine/CMakeLists.txt', 'configure_file(${CMAKE_CURRENT_SOURCE_DIR}/base/src/planted_bridge.h.in '
          '${CMAKE_CURRENT_BINARY_DIR}/generated/planted_bridge.h)\n'
          'target_include_directories(zu-base PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)'),
    cmake('zu-engine/CMakeLists.txt', 'target_compile_options(zu-symbolic PRIVATE '
          '-include ${CMAKE_CURRENT_SOURCE_DIR}/engine/include/zu/engine/planted_forced.h)'),
    cmake('CMakeLists.txt', 'include_directories(${PROJECT_SOURCE_DIR}/civil-engineering/src/procedures/hydrology)',
          after='include(LayerMap)'),
    cmake('civil-engineering/CMakeLists.txt',
          'target_include_directories(civil-engineering PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src/procedures/hydraulics)'),
    cmake('civil-engineering/CMakeLists.txt',
          'add_compile_definitions(ZU_PLANTED_TOPIC="${CMAKE_CURRENT_SOURCE_DIR}/src/procedures/surveying/planted_curves.h")'),
    cmake('civil-engineering/CMakeLists.txt', 'configure_file(${CMAKE_CURRENT_SOURCE_DIR}/src/procedures/core/planted_topic.h.in '
          '${CMAKE_CURRENT_BINARY_DIR}/generated/planted_topic.h)\n'
          'target_include_directories(civil-engineering PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)'),
    cmake('CMakeLists.txt', 'include_directories(${PROJECT_SOURCE_DIR}/desktop/src/record)', after='include(LayerMap)'),
    cmake('desktop/CMakeLists.txt', 'target_include_directories(desktop-process PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src/app)'),
    cmake('desktop/CMakeLists.txt',
          'add_compile_definitions(ZU_PLANTED_FLOOR="${CMAKE_CURRENT_SOURCE_DIR}/src/record/planted_cues.h")'),
    cmake('desktop/CMakeLists.txt', 'configure_file(${CMAKE_CURRENT_SOURCE_DIR}/src/data/planted_floor.h.in '
          '${CMAKE_CURRENT_BINARY_DIR}/generated/planted_floor.h)\n'
          'target_include_directories(desktop-data PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)'),
] + files([
    ('zu-engine/engine/src/planted_private.h', TINY % 'planted_private'),
    ('zu-engine/reader/src/planted_private.cpp', '#include "planted_private.h"',
     'opens zu-engine/engine/src/planted_private.h, a private folder of layer engine'),
    ('zu-engine/figures/src/planted_made_for.cpp', 'int planted_made_for() { return 1; }',
     'opens <build>/desktop/CMakeFiles/desktop-app.dir/planted_made.h, made for desktop-app (floor app)'),
    ('zu-engine/runtime/include/zu/runtime/planted_limits.h', TINY % 'planted_limit'),
    ('zu-engine/base/src/planted_root_folder.cpp', '#include <time_limits.h>',
     'opens desktop/src/process/time_limits.h, of floor process, above layer base'),
    ('zu-engine/base/src/planted_target_folder.cpp', '#include "runtime/planted_limits.h"',
     'opens zu-engine/runtime/include/zu/runtime/planted_limits.h, of layer runtime, above layer base'),
    ('zu-engine/base/src/planted_definition.cpp', '#include ZU_PLANTED_HEADER',
     'opens zu-engine/runtime/include/zu/runtime/planted_limits.h, of layer runtime, above layer base'),
    ('zu-engine/base/src/planted_bridge.h.in', '#include "@PROJECT_SOURCE_DIR@/zu-engine/runtime/include/zu/runtime/planted_limits.h"'),
    ('zu-engine/base/src/planted_generated.cpp', '#include "planted_bridge.h"',
     'opens <build>/zu-engine/generated/planted_bridge.h, on no unit of the map',
     'opens zu-engine/runtime/include/zu/runtime/planted_limits.h'),
    ('zu-engine/engine/include/zu/engine/planted_forced.h', TINY % 'planted_forced'),
    ('zu-engine/symbolic/src/planted_forced.cpp', 'namespace zu { int planted_forced_use() { return planted_forced(); } }',
     'opens zu-engine/engine/include/zu/engine/planted_forced.h, of layer engine, above layer symbolic'),
    ('civil-engineering/src/procedures/hydrology/planted_runoff.h', TINY % 'planted_runoff'),
    ('civil-engineering/src/procedures/surveying/planted_root_folder.cpp', '#include <planted_runoff.h>',
     'opens civil-engineering/src/procedures/hydrology/planted_runoff.h, of topic procedures/hydrology, which'),
    ('civil-engineering/src/procedures/pipes/planted_target_folder.cpp', '#include <channels.h>',
     'opens civil-engineering/src/procedures/hydraulics/channels.h, of topic procedures/hydraulics, which'),
    ('civil-engineering/src/procedures/surveying/planted_curves.h', TINY % 'planted_curves'),
    ('civil-engineering/src/procedures/groundwater/planted_definition.cpp', '#include ZU_PLANTED_TOPIC',
     'opens civil-engineering/src/procedures/surveying/planted_curves.h, of topic procedures/surveying, which'),
    ('civil-engineering/src/procedures/soils/planted_soils.h', TINY % 'planted_soils'),
    ('civil-engineering/src/procedures/core/planted_topic.h.in',
     '#include "@CMAKE_CURRENT_SOURCE_DIR@/src/procedures/soils/planted_soils.h"'),
    ('civil-engineering/src/procedures/foundations/planted_generated.cpp', '#include "planted_topic.h"',
     'opens <build>/civil-engineering/generated/planted_topic.h, on no unit of the map',
     'opens civil-engineering/src/procedures/soils/planted_soils.h'),
    ('desktop/src/record/planted_cues.h', TINY % 'planted_cues'),
    ('desktop/src/narrate/planted_root_folder.cpp', '#include <planted_cues.h>',
     'opens desktop/src/record/planted_cues.h, of floor record, above floor narrate'),
    ('desktop/src/app/planted_palette.h', TINY % 'planted_palette'),
    ('desktop/src/process/planted_target_folder.cpp', '#include "planted_palette.h"',
     'opens desktop/src/app/planted_palette.h, of floor app, above floor process'),
    ('desktop/src/math/planted_definition.cpp', '#include ZU_PLANTED_FLOOR',
     'opens desktop/src/record/planted_cues.h, of floor record, above floor math'),
    ('desktop/src/course/planted_names.h', TINY % 'planted_names'),
    ('desktop/src/data/planted_floor.h.in', '#include "@CMAKE_CURRENT_SOURCE_DIR@/src/course/planted_names.h"'),
    ('desktop/src/data/planted_generated.cpp', '#include "planted_floor.h"',
     'opens <build>/desktop/generated/planted_floor.h, on no unit of the map', 'opens desktop/src/course/planted_names.h'),
], 'compiles')

# Folders on no unit, bridging a layer to one above.
NOWHERE_FORMS = files([
    ('zu-engine/common/bridge.h', '#include "../runtime/include/zu/runtime/messages.h"',
     'on no layer, floor, topic, test, tool or bench folder of the map'),
    ('zu-engine/base/src/planted_common.cpp', '#include "../../common/bridge.h"', 'which is on no unit of the map'),
    ('shared/bridge.h', '#include "../desktop/src/process/time_limits.h"',
     'on no layer, floor, topic, test, tool or bench folder of the map'),
    ('zu-engine/base/src/planted_shared.cpp', '#include "../../../shared/bridge.h"', 'opens desktop/src/process/time_limits.h'),
], 'compiles')

# Symbols no link shows: a weak default, a weak reference, code before main
# (a registrar storing into another file's data, calling a function, calling
# its own helper, calling through a pointer), a lookup by name, a hook only
# the program or a test defines, a strong symbol two layers define (base's
# call then returns runtime's value) and an inline function with a body in
# each of two layers.
SYMBOL_FORMS = files([
    ('zu-engine/base/src/planted_weak.cpp', 'namespace zu {\n__attribute__((weak)) int planted_rounding_mode() { return 0; }\n'
     'int planted_rounding() { return planted_rounding_mode(); }\n}', 'defines zu::planted_rounding_mode() weak'),
    ('zu-engine/runtime/src/planted_weak_override.cpp', 'namespace zu { int planted_rounding_mode() { return 1; } }'),
    ('zu-engine/base/src/planted_weak_reference.cpp', 'extern "C" int zu_planted_optional_hook() __attribute__((weak));\n'
     'namespace zu { int planted_optional() { return zu_planted_optional_hook ? zu_planted_optional_hook() : 0; } }',
     'refers to zu_planted_optional_hook weakly'),
    ('zu-engine/base/src/planted_registry.cpp', 'namespace zu {\nint planted_registered = 0;\nconst char* planted_last_registered '
     '= nullptr;\nbool planted_register(int x) { planted_registered += x; return true; }\n}'),
    ('zu-engine/runtime/src/planted_registrar_store.cpp', 'namespace zu {\nextern const char* planted_last_registered;\n'
     'namespace { struct Registrar { Registrar() { planted_last_registered = "runtime"; } } registrar; }\n}',
     'runs code before main or at the exit for a declaration'),
    ('zu-engine/runtime/src/planted_registrar.cpp', 'namespace zu {\nbool planted_register(int);\n'
     'namespace { [[maybe_unused]] const bool registered = planted_register(1); }\n}', 'runs code before main or at the exit for a declaration'),
    ('zu-engine/runtime/src/planted_registrar_helper.cpp', 'namespace zu {\nextern int planted_registered;\nnamespace {\n'
     'void count() { planted_registered += 10; }\nstruct Counter { Counter() { count(); } } counter;\n}\n}',
     'runs code before main or at the exit for a declaration'),
    ('zu-engine/runtime/src/planted_registrar_pointer.cpp', 'namespace zu {\nbool planted_register(int);\nnamespace {\n'
     'bool (*volatile registers)(int) = &planted_register;\n[[maybe_unused]] const bool by_pointer = registers(3);\n}\n}',
     'runs code before main or at the exit for a declaration'),
    ('zu-engine/base/src/planted_lookup.cpp', '#include <dlfcn.h>\nnamespace zu { bool planted_lookup() { return '
     'dlsym(RTLD_DEFAULT, "zu_planted_hook") != nullptr; } }', 'calls dlsym, which finds code by name at run time'),
    ('desktop/src/main.cpp', 'extern "C" int zu_planted_program_hook() { return 7; }\nint main() { return zu_planted_program_hook(); }'),
    ('zu-engine/base/src/planted_program_hook.cpp', 'extern "C" int zu_planted_program_hook();\n'
     'namespace zu { int planted_program_value() { return zu_planted_program_hook(); } }',
     'layer base uses zu_planted_program_hook, which neither it nor a unit it stands on defines (it is defined in '
     'desktop/src/main.cpp)'),
    ('zu-engine/tests/engine/zu_solve.cpp', 'extern "C" int zu_planted_test_hook() { return 3; }\n'
     'int main() { return zu_planted_test_hook(); }'),
    ('zu-engine/symbolic/src/planted_test_hook.cpp', 'extern "C" int zu_planted_test_hook();\n'
     'namespace zu { int planted_test_value() { return zu_planted_test_hook(); } }',
     'layer symbolic uses zu_planted_test_hook, which neither it nor a unit it stands on defines'),
    ('zu-engine/base/src/planted_interposed.cpp', 'namespace zu { int planted_mode() { return 0; } }',
     'layer base defines zu::planted_mode(), which layer runtime defines too'),
    ('zu-engine/base/src/planted_interposed_use.cpp', 'namespace zu { int planted_mode(); int planted_base_mode() '
     '{ return planted_mode(); } }'),
    ('zu-engine/runtime/src/planted_interposer.cpp', 'namespace zu { int planted_mode() { return 1; } }',
     'layer runtime defines zu::planted_mode(), which layer base defines too'),
    ('zu-engine/base/src/planted_inline.cpp', 'namespace zu {\ninline __attribute__((noinline)) int planted_scale() '
     '{ return 1; }\nint planted_base_scaled() { return planted_scale(); }\n}',
     'layer base defines zu::planted_scale() (written in zu-engine/base/src/planted_inline.cpp, '
     'zu-engine/runtime/src/planted_inline.cpp), which layer runtime defines too'),
    ('zu-engine/runtime/src/planted_inline.cpp', 'namespace zu {\ninline __attribute__((noinline)) int planted_scale() '
     '{ return 2; }\nint planted_runtime_scaled() { return planted_scale(); }\n}',
     'layer runtime defines zu::planted_scale() (written in'),
    # The same inlined wherever it is called, leaving no symbol: two bodies
    # in two headers, each called from its own layer's file.
    ('zu-engine/base/src/planted_halve.h', '#pragma once\nnamespace zu { inline int planted_halve(int x) { return x / 2; } }',
     'layer base defines zu::planted_halve(int) (written in zu-engine/base/src/planted_halve.h, '
     'zu-engine/runtime/src/planted_halve.h), which layer runtime defines too'),
    ('zu-engine/runtime/src/planted_halve.h', '#pragma once\nnamespace zu { inline int planted_halve(int x) { return x >> 1; } }',
     'layer runtime defines zu::planted_halve(int) (written in'),
    ('zu-engine/base/src/planted_halve_use.cpp',
     '#include "planted_halve.h"\nnamespace zu { int planted_base_half(int x) { return planted_halve(x); } }'),
    ('zu-engine/runtime/src/planted_halve_use.cpp',
     '#include "planted_halve.h"\nnamespace zu { int planted_runtime_half(int x) { return planted_halve(x); } }'),
    # Code before main no declaration asks for: a constructor function, a pointer placed in the init array.
    ('zu-engine/runtime/src/planted_constructor.cpp', 'namespace zu {\nint planted_early_count = 0;\n'
     '__attribute__((constructor)) static void planted_early() { planted_early_count = 1; }\n}',
     'places 1 function(s) in its init or fini array'),
    ('zu-engine/runtime/src/planted_init_entry.cpp', 'namespace zu {\nint planted_entry_count = 0;\n'
     'static void planted_entry() { planted_entry_count = 2; }\n__attribute__((section(".init_array"), used)) '
     'static void (*planted_entry_pointer)() = planted_entry;\n}', 'places 1 function(s) in its init or fini array'),
    ('desktop/src/app/planted_app_registrar.cpp', 'extern "C" { bool planted_app_registrar = true; }\n'
     'namespace { struct Note { Note() { planted_app_registrar = false; } } note; }', 'runs code before main or at the exit for a declaration'),
    # A file's own table, its initializer calling out, or with none: its
    # destructor runs at the exit all the same.
    ('desktop/src/process/planted_seeded.cpp', 'int planted_seed();\nnamespace { int g_planted = planted_seed(); }\n'
     'int planted_seeded() { return g_planted; }', 'runs code before main or at the exit for a declaration'),
    ('zu-engine/runtime/src/planted_own_table.cpp', 'namespace zu {\nstruct PlantedTable { ~PlantedTable() {} };\n'
     'PlantedTable planted_own_table;\n}', 'runs code before main or at the exit for a declaration'),
    # Code the C library runs before main past the arrays: a fragment of
    # .init, a resolver of an indirect function.
    ('zu-engine/runtime/src/planted_init_section.cpp', 'extern "C" { int planted_init_count = 0;\n'
     'void planted_init_hook() { planted_init_count = 3; } }\n'
     '__asm__(".section .init,\\"ax\\",@progbits\\n\\tcall planted_init_hook@PLT\\n\\t.previous");',
     'places code in the .init section'),
    ('zu-engine/runtime/src/planted_indirect.cpp', 'extern "C" {\nint planted_resolved = 0;\n'
     'static int planted_fast() { return 1; }\nstatic int (*planted_resolve())() { planted_resolved = 1; '
     'return planted_fast; }\nint planted_pick() __attribute__((ifunc("planted_resolve")));\n}',
     'defines planted_pick as an indirect function'),
    # A test reaching above its layer by a declaration of its own, its
    # file compiled as the build compiles the tests (clang, their shared
    # precompiled header).
    ('zu-engine/tests/base/planted_reach_test.cpp', 'namespace zu { int planted_reader_value(); }\n'
     'int planted_base_test_reach() { return zu::planted_reader_value(); }',
     'the tests of layer base use zu::planted_reader_value(), which neither they nor a unit they stand on define (it '
     'is defined in zu-engine/reader/src/planted_reader_value.cpp)'),
], 'compiles') + files([
    # The right forms: one inline body of a base header, its copies in two
    # layers' objects; a test reaching what its layer stands on.
    ('zu-engine/tests/reader/planted_reach_test.cpp', 'namespace zu { int planted_reader_value(); }\n'
     'int planted_reader_test_reach() { return zu::planted_reader_value(); }'),
    ('zu-engine/base/include/zu/base/planted_shared.h',
     '#pragma once\nnamespace zu { inline __attribute__((noinline)) int planted_shared() { return 3; } }'),
    ('zu-engine/base/src/planted_shared_use.cpp',
     '#include "zu/base/planted_shared.h"\nnamespace zu { int planted_base_shared() { return planted_shared(); } }'),
    ('zu-engine/runtime/src/planted_shared_use.cpp',
     '#include "zu/base/planted_shared.h"\nnamespace zu { int planted_runtime_shared() { return planted_shared() + 1; } }'),
], 'compiles', kept=True)

# A topic's or a floor's subfolder behind its wall: the compiler stops it,
# and the check refuses it.
WALL_FORMS = files([
    ('civil-engineering/src/procedures/pipes/sub/planted_wall.cpp', '#include "procedures/hydraulics/channels.h"',
     'topic procedures/pipes includes procedures/hydraulics/channels.h'),
    ('civil-engineering/src/figures/soils/sub/planted_wall.cpp', '#include "figures/surveying/levelling.h"',
     'topic figures/soils includes figures/surveying/levelling.h'),
    ('desktop/src/process/sub/planted_wall.cpp', '#include "course/names.h"', 'floor process includes course/names.h'),
], 'fails')

# Three scratch trees: the files planted in a tree whose CMake files are the
# tree's own but for raw link items (so that the right files beside them are
# judged as the build gives them); the old link lines and the include folders
# with the files that show them; the spellings of a link apart from the old,
# so that no link is brought in by another plant before its own.
# Steps writing into the sources, which CMake refuses: one at configure time
# (it stops there), one a build command declares (refused as the build files
# are written: the tree's own statements after it are left out, to be quick).
CONFIGURE_FORMS = [
    dict(cmake('CMakeLists.txt', 'file(WRITE ${PROJECT_SOURCE_DIR}/zu-engine/runtime/src/planted_reader.h '
               '"#include <zu/reader/tokens.h>\\n")', after='set(CMAKE_DISABLE_SOURCE_CHANGES ON)'),
         configure='zu-engine/runtime/src/planted_reader.h into a source directory'),
]
COMMAND_FORMS = [
    dict(cmake('CMakeLists.txt', 'add_custom_command(OUTPUT ${PROJECT_SOURCE_DIR}/zu-engine/base/src/planted_copy.cpp '
               'COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/desktop/src/app/app_state.cpp '
               '${PROJECT_SOURCE_DIR}/zu-engine/base/src/planted_copy.cpp)\nadd_custom_target(zu-planted-copy ALL DEPENDS '
               '${PROJECT_SOURCE_DIR}/zu-engine/base/src/planted_copy.cpp)\nreturn()',
               after='set(CMAKE_DISABLE_SOURCE_CHANGES ON)'),
         configure='zu-engine/base/src/planted_copy.cpp in a source directory as an output of custom command'),
]

PHASES = (
    (('includes of the earlier rounds', INCLUDES + KEPT), ('symbols of an earlier round', OLD_SYMBOLS),
     ('files on no unit', NOWHERE_FORMS), ('symbols no link shows', SYMBOL_FORMS), ('subfolders behind a wall', WALL_FORMS),
     ('raw link items, libraries of every kind and made sources', LINK_ITEMS)),
    (('link lines of an earlier round', OLD_LINKS),
     ('include folders, definitions, forced includes and generated headers', FOLDER_FORMS)),
    (('spellings of a link', LINK_FORMS),),
    (('configure steps writing into the sources', CONFIGURE_FORMS),),
    (('build commands writing into the sources', COMMAND_FORMS),),
)
