# arborix_expect_output(WHAT EXPECTED_FILE COMMAND...): runs the command, which must end with
# code 0 and write exactly the expected file's text on its standard output.
function(arborix_expect_output what expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${what} ended with ${code}:\n${output}${errors}")
  endif()
  file(READ ${expected} wanted)
  if(NOT output STREQUAL wanted)
    message(FATAL_ERROR "${what} wrote:\n${output}\ninstead of:\n${wanted}")
  endif()
endfunction()

# Run as a script: cmake -DEXPECTED=file -DPROGRAM=path [-DARGUMENTS=a;b] -P ExpectOutput.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  arborix_expect_output(${PROGRAM} ${EXPECTED} ${PROGRAM} ${ARGUMENTS})
endif()
