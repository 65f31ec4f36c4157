# zu_embed(<target> <symbol> <file>)
# Compiles <file> into <target> as a byte array reachable through
#   zu::embedded::<symbol>()  ->  std::string_view
# The bytes are pulled in with the assembler's .incbin, so even a large data
# file costs one tiny translation unit of its own and compiles once.
function(zu_embed target symbol file)
  get_filename_component(abs "${file}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.cpp")
  set(content "// Generated: the bytes of ${abs}.\n#include <string_view>\n\n__asm__(\n  \".section .rodata\\n\"\n  \".balign 16\\n\"\n  \".global zu_embed_${symbol}_begin\\n\"\n  \"zu_embed_${symbol}_begin:\\n\"\n  \".incbin \\\"${abs}\\\"\\n\"\n  \".global zu_embed_${symbol}_end\\n\"\n  \"zu_embed_${symbol}_end:\\n\"\n  \".byte 0\\n\"\n  \".previous\\n\");\n\nextern \"C\" const char zu_embed_${symbol}_begin[];\nextern \"C\" const char zu_embed_${symbol}_end[];\n\nnamespace zu::embedded {\nstd::string_view ${symbol}() {\n  return std::string_view(zu_embed_${symbol}_begin,\n                          static_cast<std::size_t>(zu_embed_${symbol}_end - zu_embed_${symbol}_begin));\n}\n} // namespace zu::embedded\n")
  file(GENERATE OUTPUT "${out}" CONTENT "${content}")
  # .incbin is not seen by the dependency scanner: name the data file explicitly.
  # Its one header is all it reads: a library's precompiled header would cost
  # it more than it saves.
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${abs}" SKIP_PRECOMPILE_HEADERS ON)
  target_sources(${target} PRIVATE "${out}")
endfunction()
