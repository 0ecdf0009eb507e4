# How the suites become test programs and CTest entries.
#
# The library reads its switches (environment variables) once, when it is loaded, so a test of a
# switch needs a process of its own where the switch is set. A suite folder therefore holds two
# kinds of files:
#   <folder>/test_*.cpp      the plain tests: one program, <name>; every test is its own CTest
#                            entry, run with every switch unset;
#   <folder>/*.cpp (others)  fixtures and helpers, built once and linked into both programs;
#   <folder>/switches/*.cpp  the switch-bound suites: one program, <name>_switches, whose tests are
#                            not listed as entries; each runs only from an entry that sets its
#                            switches (arborix_own_process_test). Their fixtures assert that their
#                            variable is set rather than skip, so a mis-wired entry fails.
# Every entry fails when its process skips a test or runs none.
#
#   arborix_add_suite(<name> <folder> <library>...)
#     e.g. arborix_add_suite(redraw_tests redraw arborix_testkit arborix)
#          builds redraw_tests from tests/redraw/test_*.cpp (with the folder's other files as
#          redraw_tests_support) and, when tests/redraw/switches/ holds
#          files, redraw_tests_switches from those.
#
#   arborix_own_process_test(<program> <entry name> <gtest filter> [VARIABLE=VALUE ...])
#     runs the tests of <program> that match the filter in a process of its own, in a working
#     folder of its own under ${ARBORIX_OWN_PROCESS_SCRATCH}, with the given variables set and
#     every other switch of ARBORIX_SWITCHES unset.
#     e.g. arborix_own_process_test(redraw_tests_switches redraw_visual_synchro "VisualSynchro.*"
#                                   "ARX_REDRAW_NODE_VISU_SYNCHRO=1")
#     and in tests/redraw/switches/test_visual_synchro.cpp:
#          class VisualSynchro : public ::testing::Test {
#           protected:
#            void SetUp() override { ASSERT_SWITCH_SET("ARX_REDRAW_NODE_VISU_SYNCHRO"); }
#          };
#     (ASSERT_SWITCH_SET comes from tests/kit/KitSwitch.h.)

# Every variable the libraries read at load or first use. Entries unset those they do not set.
set(ARBORIX_SWITCHES KelARXTracesLevel KelARXTracesInst KelTraceDir KelARXRedrawLock KelARXCreateNodeUpdateElem
    ARX_FORCE_INSTANCE_PATH_LOAD ARX_TRACES NO_ARX_FAST_EXPANDED_NODE_LOOKUP NO_ARX_NEW_PATH_MANAGEMENT
    ARX_REDRAW_NODE_VISU_SYNCHRO ARBORIX_DEVELOPMENT ARBORIX_LEAK_REPORT)
set(ARBORIX_OWN_PROCESS_SCRATCH ${CMAKE_CURRENT_BINARY_DIR}/own_process_scratch)
set(ARBORIX_TEST_SETTINGS_DIR ${CMAKE_CURRENT_BINARY_DIR}/settings)
# gtest prints these for a skipped test and for a run that matched no test.
set(ARBORIX_NOT_RUN_OUTPUT "\\[  SKIPPED \\]|\\[==========\\] 0 tests from")
# Qt Test prints these for a skipped function and for a run that passed none.
set(ARBORIX_QT_NOT_RUN_OUTPUT "\nSKIP   :|Totals: 0 passed|Totals: [0-9]+ passed, [0-9]+ failed, [1-9]")
# What a program that starts Qt offscreen runs with. Under the sanitizers, the leak checker leaves
# out Qt's own allocations (cmake/ArborixQtLeaks.supp); it needs whole stacks to tell them apart,
# as Qt's libraries keep no frame pointers.
set(ARBORIX_QT_ENVIRONMENT QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/xdg_runtime)
if(ARBORIX_SANITIZE)
  list(APPEND ARBORIX_QT_ENVIRONMENT
       LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/ArborixQtLeaks.supp:fast_unwind_on_malloc=0)
endif()
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/xdg_runtime)
file(CHMOD ${CMAKE_CURRENT_BINARY_DIR}/xdg_runtime PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(arborix_add_suite name folder)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/test_*.cpp)
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB switch_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/switches/*.cpp)
  # The folder's other files (fixtures, test elements) serve both programs.
  set(support_sources ${all_sources})
  if(test_sources)
    list(REMOVE_ITEM support_sources ${test_sources})
  endif()
  set(libraries ${ARGN})
  if(support_sources)
    add_library(${name}_support STATIC ${support_sources})
    target_link_libraries(${name}_support PUBLIC ${ARGN} GTest::gtest GTest::gmock)
    target_include_directories(${name}_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
    target_compile_options(${name}_support PRIVATE ${ARBORIX_WARNINGS})
    set(libraries ${name}_support)
  endif()
  if(test_sources)
    arborix_add_test_program(${name} "${test_sources}" ${libraries})
    arborix_list_plain_tests(${name})
  endif()
  if(switch_sources)
    arborix_add_test_program(${name}_switches "${switch_sources}" ${libraries})
    target_include_directories(${name}_switches PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
    # A deferred call reads its arguments when it runs: the program's name is written in now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL arborix_check_every_switch_test_runs [[${name}_switches]])")
  endif()
endfunction()

function(arborix_add_test_program name sources)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_options(${name} PRIVATE ${ARBORIX_WARNINGS})
endfunction()

# One CTest entry per test, listed by the program itself after each build. (The listing of
# GoogleTest's CMake module marks a skipped test as not run, which would let a skip pass.)
function(arborix_list_plain_tests name)
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${name}_entries.cmake)
  add_custom_command(TARGET ${name} POST_BUILD BYPRODUCTS ${listing}
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D OUTPUT=${listing} -D LIST_NAME=${name}_ENTRIES
            -P ${PROJECT_SOURCE_DIR}/cmake/ArborixListTests.cmake
    VERBATIM)
  arborix_include_listed_entries(${name} ${listing} "ARBORIX_SETTINGS_DIR=${ARBORIX_TEST_SETTINGS_DIR}"
                                 "${ARBORIX_NOT_RUN_OUTPUT}")
endfunction()

# Makes CTest read the entries a program listed (in `listing`) when the tests run, each with the
# given environment, every switch unset and failing on `not_run` in its output; an entry that
# fails at once stands for a program that was not built yet.
function(arborix_include_listed_entries name listing environment not_run)
  arborix_unset_switches(unset_switches)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${listing}]==])\n"
    "  include([==[${listing}]==])\n"
    "  set_tests_properties(\${${name}_ENTRIES} PROPERTIES\n"
    "    ENVIRONMENT [==[${environment}]==]\n"
    "    ENVIRONMENT_MODIFICATION [==[${unset_switches}]==]\n"
    "    FAIL_REGULAR_EXPRESSION [==[${not_run}]==])\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# The ENVIRONMENT_MODIFICATION that unsets every switch not set by one of the settings given.
function(arborix_unset_switches result)
  set(unset)
  foreach(switch ${ARBORIX_SWITCHES})
    set(given FALSE)
    foreach(setting ${ARGN})
      if(setting MATCHES "^${switch}=")
        set(given TRUE)
      endif()
    endforeach()
    if(NOT given)
      list(APPEND unset "${switch}=unset:")
    endif()
  endforeach()
  set(${result} "${unset}" PARENT_SCOPE)
endfunction()

function(arborix_own_process_test program name filter)
  # The tests an entry runs: its filter's positive patterns.
  string(REGEX REPLACE "(^|:)-.*$" "" positive "${filter}")
  set_property(GLOBAL APPEND PROPERTY ${program}_ENTRY_FILTERS ${positive})
  arborix_unset_switches(unset_switches ${ARGN})
  file(MAKE_DIRECTORY ${ARBORIX_OWN_PROCESS_SCRATCH}/${name})
  add_test(NAME ${name} COMMAND ${program} --gtest_filter=${filter}
           WORKING_DIRECTORY ${ARBORIX_OWN_PROCESS_SCRATCH}/${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ARBORIX_DIAG_SCRATCH=${ARBORIX_OWN_PROCESS_SCRATCH};ARBORIX_SETTINGS_DIR=${ARBORIX_TEST_SETTINGS_DIR};${ARGN}"
    ENVIRONMENT_MODIFICATION "${unset_switches}"
    FAIL_REGULAR_EXPRESSION "${ARBORIX_NOT_RUN_OUTPUT}")
endfunction()

# Made once the folder is read: an entry that fails when a test of a switch-bound program is
# matched by no own-process entry, so that no such test is silently never run.
function(arborix_check_every_switch_test_runs program)
  get_property(filters GLOBAL PROPERTY ${program}_ENTRY_FILTERS)
  list(JOIN filters ":" covered)
  add_test(NAME ${program}_every_test_has_an_entry
           COMMAND ${program} --gtest_list_tests "--gtest_filter=-${covered}")
  set_tests_properties(${program}_every_test_has_an_entry PROPERTIES FAIL_REGULAR_EXPRESSION "\n  [^ ]")
endfunction()

# A Qt Test program: one CTest entry per test function, listed by the program itself after each
# build (-functions), run offscreen (ARBORIX_QT_ENVIRONMENT). An entry fails when its function is
# skipped or not found.
#   arborix_add_qt_test(<name> <source> <library>...)
function(arborix_add_qt_test name source)
  add_executable(${name} ${source})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARGN} Qt5::Test)
  target_compile_options(${name} PRIVATE ${ARBORIX_WARNINGS})
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${name}_entries.cmake)
  add_custom_command(TARGET ${name} POST_BUILD BYPRODUCTS ${listing}
    COMMAND ${CMAKE_COMMAND} -E env ${ARBORIX_QT_ENVIRONMENT}
            ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D OUTPUT=${listing} -D LIST_NAME=${name}_ENTRIES
            -P ${PROJECT_SOURCE_DIR}/cmake/ArborixListQtTests.cmake
    VERBATIM)
  arborix_include_listed_entries(${name} ${listing}
                                 "${ARBORIX_QT_ENVIRONMENT};ARBORIX_SETTINGS_DIR=${ARBORIX_TEST_SETTINGS_DIR}"
                                 "${ARBORIX_QT_NOT_RUN_OUTPUT}")
endfunction()
