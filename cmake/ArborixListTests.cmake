# Run after a test program is built: asks it for its tests and writes one CTest entry per test.
#   cmake -D PROGRAM=<test program> -D OUTPUT=<file to write> -D LIST_NAME=<variable>
#         [-D LISTING_SECONDS=<limit, 60 by default>] -P ArborixListTests.cmake
# A test named DISABLED_ is listed too: its entry runs no test, and so fails.
# A program that hangs at start must not hang the build: listing takes well under a second, so a
# minute means it is stuck.
if(NOT DEFINED LISTING_SECONDS)
  set(LISTING_SECONDS 60)
endif()
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors
                RESULT_VARIABLE listed TIMEOUT ${LISTING_SECONDS})
if(listed MATCHES "timeout")
  message(FATAL_ERROR "${PROGRAM} did not list its tests within ${LISTING_SECONDS} s: it hangs at start. "
                      "Run it with --gtest_list_tests under a debugger to see where.")
elseif(NOT listed EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${listed}):\n${listing}${listing_errors}")
endif()
# Parameter comments may hold list separators; tests are one word per line before the comment.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(entries "")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$")
    set(name "${suite}.${CMAKE_MATCH_1}")
    string(APPEND entries "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${name}]==])\n")
    string(APPEND names " [==[${name}]==]")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${entries}set(${LIST_NAME}${names})\n")
