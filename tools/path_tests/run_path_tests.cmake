# Runs the headless path tester in a fresh folder made from the working folders
# of SOURCE (Maps and Tests copied, Assets and Source linked), checks its exit
# status and, when EXPECTED_RESULTS is given, that the one results file written
# equals it.
#   cmake -DRUNNER=... -DSOURCE=... -DWORK=... -DEXPECTED_STATUS=0 [options] -P run_path_tests.cmake
# Options (lists separated by "@SEP@", since patterns may hold "|"):
#   ARGS               arguments for the runner
#   REMOVE             paths under WORK removed before the run ("Maps/ring.json")
#   EXTRA              NAME=FILE: FILE copied to WORK/NAME before the run
#   LINKS              NAME=TARGET: symbolic link WORK/NAME to TARGET, replacing NAME
#   FOLDERS            NAME: an empty folder WORK/NAME
#   PIPES              NAME: a named pipe WORK/NAME (with mkfifo)
#   EXPECTED_OUTPUT    regular expressions the runner's output (standard output, then standard error) must match
#   UNEXPECTED_OUTPUT  regular expressions it must not match
#   EXPECTED_STDOUT    regular expressions its standard output alone must match
#   UNEXPECTED_STDOUT  regular expressions its standard output alone must not match
#   NO_OUTPUT_FILES    ON: nothing may be written to WORK/Output

foreach(list ARGS REMOVE EXTRA LINKS FOLDERS PIPES EXPECTED_OUTPUT UNEXPECTED_OUTPUT EXPECTED_STDOUT UNEXPECTED_STDOUT)
  if(DEFINED ${list})
    string(REPLACE "@SEP@" ";" ${list} "${${list}}")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${SOURCE}/Maps" "${SOURCE}/Tests" DESTINATION "${WORK}")
foreach(folder Assets Source)
  file(CREATE_LINK "${SOURCE}/${folder}" "${WORK}/${folder}" SYMBOLIC)
endforeach()
foreach(path IN LISTS REMOVE)
  file(REMOVE_RECURSE "${WORK}/${path}")
endforeach()
foreach(entry IN LISTS EXTRA)
  string(REGEX REPLACE "=.*" "" name "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" source "${entry}")
  file(COPY_FILE "${source}" "${WORK}/${name}")
endforeach()
foreach(entry IN LISTS LINKS)
  string(REGEX REPLACE "=.*" "" name "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" target "${entry}")
  file(REMOVE_RECURSE "${WORK}/${name}")
  file(CREATE_LINK "${target}" "${WORK}/${name}" SYMBOLIC)
endforeach()

foreach(name IN LISTS FOLDERS)
  file(MAKE_DIRECTORY "${WORK}/${name}")
endforeach()
foreach(name IN LISTS PIPES)
  execute_process(COMMAND mkfifo "${WORK}/${name}" RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "mkfifo ${WORK}/${name} failed")
  endif()
endforeach()

execute_process(COMMAND "${RUNNER}" ${ARGS} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE status
                OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
set(output "${stdout}\n${stderr}")
if(NOT status STREQUAL "${EXPECTED_STATUS}")
  message(FATAL_ERROR "tessaly_path_tests exited with ${status}, expected ${EXPECTED_STATUS}:\n${output}")
endif()
foreach(pattern IN LISTS EXPECTED_STDOUT)
  if(NOT stdout MATCHES "${pattern}")
    message(FATAL_ERROR "the standard output does not match '${pattern}':\n${stdout}")
  endif()
endforeach()
foreach(pattern IN LISTS UNEXPECTED_STDOUT)
  if(stdout MATCHES "${pattern}")
    message(FATAL_ERROR "the standard output matches '${pattern}':\n${stdout}")
  endif()
endforeach()
foreach(pattern IN LISTS EXPECTED_OUTPUT)
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "the output does not match '${pattern}':\n${output}")
  endif()
endforeach()
foreach(pattern IN LISTS UNEXPECTED_OUTPUT)
  if(output MATCHES "${pattern}")
    message(FATAL_ERROR "the output matches '${pattern}':\n${output}")
  endif()
endforeach()

if(NO_OUTPUT_FILES)
  file(GLOB written "${WORK}/Output/*")
  if(written)
    message(FATAL_ERROR "expected no files in ${WORK}/Output, found ${written}")
  endif()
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
