# Runs the headless path tester in a fresh folder that links to the working
# folders of SOURCE, checks its exit status and, when EXPECTED_RESULTS is
# given, that the one results file written equals it.
#   cmake -DRUNNER=... -DSOURCE=... -DWORK=... -DEXPECTED_STATUS=0 [-DEXPECTED_RESULTS=...] -P run_path_tests.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
foreach(folder Maps Tests Assets Source)
  file(CREATE_LINK "${SOURCE}/${folder}" "${WORK}/${folder}" SYMBOLIC)
endforeach()

execute_process(COMMAND "${RUNNER}" WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status)
if(NOT status STREQUAL "${EXPECTED_STATUS}")
  message(FATAL_ERROR "tessaly_path_tests exited with ${status}, expected ${EXPECTED_STATUS}")
endif()

if(DEFINED EXPECTED_RESULTS)
  file(GLOB written "${WORK}/Output/All_Tests_*.json")
  list(LENGTH written count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one results file in ${WORK}/Output, found ${count}")
  endif()
  file(READ "${written}" actual)
  file(READ "${EXPECTED_RESULTS}" expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${written} differs from ${EXPECTED_RESULTS}:\n${actual}")
  endif()
endif()
