# Pipes REQUESTS through the solve driver with MODEL and compares its standard
# output with EXPECTED, line for line.
execute_process(COMMAND ${DRIVER} ${MODEL}
                INPUT_FILE ${REQUESTS}
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zu-solve ended with ${rc}: ${err}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  file(WRITE ${OUT} "${out}")
  message(FATAL_ERROR "answers differ from ${EXPECTED}; got (also in ${OUT}):\n${out}")
endif()
