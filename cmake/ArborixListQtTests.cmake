# Run after a Qt Test program is built: asks it for its test functions and writes one CTest entry
# per function.
#   cmake -D PROGRAM=<test program> -D OUTPUT=<file to write> -D LIST_NAME=<variable>
#         [-D LISTING_SECONDS=<limit, 60 by default>] -P ArborixListQtTests.cmake
# As for the GoogleTest programs, a program that hangs at start must not hang the build.
if(NOT DEFINED LISTING_SECONDS)
  set(LISTING_SECONDS 60)
endif()
execute_process(COMMAND "${PROGRAM}" -functions OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE listed
                TIMEOUT ${LISTING_SECONDS})
if(listed MATCHES "timeout")
  message(FATAL_ERROR "${PROGRAM} did not list its test functions within ${LISTING_SECONDS} s: it hangs at start. "
                      "Run it with -functions under a debugger to see where.")
elseif(NOT listed EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -functions failed (${listed}):\n${listing}${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(entries "")
set(names "")
get_filename_component(program_name "${PROGRAM}" NAME)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
    set(name "${program_name}.${CMAKE_MATCH_1}")
    string(APPEND entries "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[${CMAKE_MATCH_1}]==])\n")
    string(APPEND names " [==[${name}]==]")
  endif()
endforeach()
if(names STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} -functions listed no test function:\n${listing}")
endif()
file(WRITE "${OUTPUT}" "${entries}set(${LIST_NAME}${names})\n")
