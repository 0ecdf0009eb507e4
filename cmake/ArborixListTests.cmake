# Run after a test program is built: asks it for its tests and writes one CTest entry per test.
#   cmake -D PROGRAM=<test program> -D OUTPUT=<file to write> -D LIST_NAME=<variable>
#         [-D UNLISTED_SUITES=<suite;...>] -P ArborixListTests.cmake
# Tests named DISABLED_ are left out, and so are the suites named in UNLISTED_SUITES.
cmake_policy(SET CMP0057 NEW)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${listed}):\n${listing}")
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
    if(NOT name MATCHES "(^|[./])DISABLED_" AND NOT suite IN_LIST UNLISTED_SUITES)
      string(APPEND entries "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${name}]==])\n")
      string(APPEND names " [==[${name}]==]")
    endif()
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${entries}set(${LIST_NAME}${names})\n")
