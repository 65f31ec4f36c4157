# Runs the model-card assembler on the fixture sources. Without FROM it
# compares both outputs with the expected texts byte for byte; with FROM and
# TO it first replaces FROM by TO in the topic file, and then requires the
# assembler to refuse the sources with a message containing EXPECT_FAILURE
# and to leave no output behind.
#   cmake -DTOOL=... -DDATA=fixture dir -DOUT=scratch dir [-DFROM=.. -DTO=.. -DEXPECT_FAILURE=..] -P this
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(READ ${DATA}/topic.json topic)
if(DEFINED FROM)
  string(FIND "${topic}" "${FROM}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the fixture does not hold the text to replace: ${FROM}")
  endif()
  string(REPLACE "${FROM}" "${TO}" topic "${topic}")
endif()
file(WRITE ${OUT}/topic.json "${topic}")
execute_process(COMMAND ${TOOL} ${OUT}/card.json ${OUT}/index.json
                        --model ${DATA}/model_kinds.json ${DATA}/model_capabilities.json
                        --card ${DATA}/header.json ${OUT}/topic.json
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(DEFINED FROM)
  if(rc EQUAL 0)
    message(FATAL_ERROR "the assembler accepted a card it should refuse")
  endif()
  string(FIND "${err}" "${EXPECT_FAILURE}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "refused for another reason: ${err}")
  endif()
  if(EXISTS ${OUT}/card.json OR EXISTS ${OUT}/index.json)
    message(FATAL_ERROR "a refused assembly left output behind")
  endif()
  return()
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the assembler failed: ${err}")
endif()
foreach(doc card index)
  file(READ ${OUT}/${doc}.json got)
  file(READ ${DATA}/expected_${doc}.json want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "the assembled ${doc} differs:\n got: ${got}\nwant: ${want}")
  endif()
endforeach()
