# Installs the build into a scratch prefix, then builds and runs, against that prefix only:
#   - the consumer application, found with find_package(Arborix), compiling each public header
#     alone;
#   - the same application, found through pkg-config (arborix.pc);
#   - each example folder of EXAMPLES (a list), both ways too.
#   - given -DBROWSE_EXPECTED=<file> (the demo was built), the installed arborix-browse, started
#     from the prefix without LD_LIBRARY_PATH, on BROWSE_FOLDER, and again once the prefix has
#     been moved; its manual page must be installed too;
#   - the consumer built with the compiler CXX and pkg-config's flags alone, run as it is;
#   - the libraries' version and soname (-DVERSION=... -DSOVERSION=...), in LIBDIR; the manual in MANDIR.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... "-DEXAMPLES=folder;..." -P InstallAndConsume.cmake
# Each application is a CMake project folder that uses find_package(Arborix) or, with
# -DARBORIX_WITH_PKGCONFIG=ON, pkg-config, and makes an executable named after its folder, or the
# programs its <program>.expected files name, which must print exactly what those files hold.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectOutput.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "installing into ${prefix} failed")
endif()

# Each library is installed as libNAME.so.VERSION with its soname link libNAME.so.SOVERSION and the
# link libNAME.so that linkers look for, and its soname says the soname version.
foreach(library kelplatform arborix arborix_textview)
  set(file ${prefix}/${LIBDIR}/lib${library}.so)
  foreach(name ${file}.${VERSION} ${file}.${SOVERSION} ${file})
    if(NOT EXISTS ${name})
      message(FATAL_ERROR "the installation has no ${name}")
    endif()
  endforeach()
  execute_process(COMMAND objdump -p ${file}.${VERSION} OUTPUT_VARIABLE headers)
  if(NOT headers MATCHES "SONAME +lib${library}\\.so\\.${SOVERSION}\n")
    message(FATAL_ERROR "lib${library}.so.${VERSION} does not have the soname lib${library}.so.${SOVERSION}:\n${headers}")
  endif()
endforeach()

# The installed program finds its libraries by itself, wherever the prefix is.
function(run_installed_browser where)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH LC_ALL=C
                          ${where}/bin/arborix-browse --print -L 2 ${BROWSE_FOLDER}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  file(READ ${BROWSE_EXPECTED} wanted)
  string(REPLACE "@FOLDER@" "${BROWSE_FOLDER}" wanted "${wanted}")
  if(NOT code EQUAL 0 OR NOT output STREQUAL wanted)
    message(FATAL_ERROR "the installed arborix-browse in ${where} ended with ${code}:\n${output}${errors}\ninstead of:\n${wanted}")
  endif()
endfunction()
if(BROWSE_EXPECTED)
  if(NOT EXISTS ${prefix}/${MANDIR}/man1/arborix-browse.1)
    message(FATAL_ERROR "the installation has no manual page ${MANDIR}/man1/arborix-browse.1")
  endif()
  run_installed_browser(${prefix})
  file(RENAME ${prefix} ${WORK_DIR}/moved)
  run_installed_browser(${WORK_DIR}/moved)
  file(RENAME ${WORK_DIR}/moved ${prefix})
endif()

# One source per installed header, holding only that header, so that a public header that
# includes a header left out of the installation, or leans on another being included first,
# fails the build.
file(GLOB installed_headers RELATIVE ${prefix}/include/arborix ${prefix}/include/arborix/*.h)
set(header_sources ${WORK_DIR}/header_sources)
foreach(header ${installed_headers})
  get_filename_component(stem ${header} NAME_WE)
  file(WRITE ${header_sources}/${stem}.cpp "#include \"${header}\"\n")
endforeach()

set(applications ${SOURCE_DIR} ${EXAMPLES})

function(consume application how)
  get_filename_component(name ${application} NAME)
  set(binary ${WORK_DIR}/${name}-${how})
  set(options -DCMAKE_PREFIX_PATH=${prefix} -DARBORIX_HEADER_SOURCES=${header_sources})
  if(how STREQUAL "pkgconfig")
    list(APPEND options -DARBORIX_WITH_PKGCONFIG=ON)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${application} -B ${binary} ${options} RESULT_VARIABLE configured)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "${name} did not find the installed package (${how})")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${binary} RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "${name} did not build against the installed package (${how})")
  endif()
  # Each <program>.expected in the folder names a program that must print exactly that.
  file(GLOB expectations ${application}/*.expected)
  foreach(expected ${expectations})
    get_filename_component(program ${expected} NAME_WE)
    arborix_expect_output("${program} built against the installed package (${how})" ${expected} ${binary}/${program})
  endforeach()
  if(expectations)
    return()
  endif()
  execute_process(COMMAND ${binary}/${name} RESULT_VARIABLE ran)
  if(NOT ran EQUAL 0)
    message(FATAL_ERROR "${name} built against the installed package (${how}) did not run: ${ran}")
  endif()
endfunction()

# A program built with nothing but pkg-config's flags, as a Makefile would, runs as it is.
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig pkg-config --cflags --libs arborix
                OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE found)
if(NOT found EQUAL 0)
  message(FATAL_ERROR "pkg-config does not find the installed arborix.pc")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND ${CXX} -std=c++17 ${SOURCE_DIR}/consumer.cpp ${flags} -o ${WORK_DIR}/consumer-flags
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the consumer does not build with pkg-config's flags alone")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${WORK_DIR}/consumer-flags
                RESULT_VARIABLE ran OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the consumer built with pkg-config's flags does not run (${ran}): ${output}${errors}")
endif()

foreach(application ${applications})
  consume(${application} package)
  consume(${application} pkgconfig)
endforeach()
