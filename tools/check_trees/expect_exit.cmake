# Runs CHECKER on FOLDER and requires exit status EXPECTED_STATUS and, when
# given, the text EXPECTED_TEXT in its output.
execute_process(COMMAND ${CHECKER} ${FOLDER} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT status STREQUAL EXPECTED_STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECTED_STATUS}")
endif()
if(DEFINED EXPECTED_TEXT)
  string(FIND "${output}" "${EXPECTED_TEXT}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the output lacks: ${EXPECTED_TEXT}")
  endif()
endif()
