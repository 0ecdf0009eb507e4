# Installs the build into a scratch prefix, then builds and runs, against that prefix only:
#   - the consumer application, found with find_package(Arborix), compiling each public header
#     alone;
#   - the same application, found through pkg-config (arborix.pc);
#   - each example (a folder of EXAMPLES_DIR), both ways too.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DEXAMPLES_DIR=... -P InstallAndConsume.cmake
# Each application is a CMake project folder that uses find_package(Arborix) or, with
# -DARBORIX_WITH_PKGCONFIG=ON, pkg-config, and makes an executable named after its folder. When the
# folder holds <name>.expected, the program must print exactly that.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectOutput.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "installing into ${prefix} failed")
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

set(applications ${SOURCE_DIR})
file(GLOB entries ${EXAMPLES_DIR}/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${entry})
    list(APPEND applications ${entry})
  endif()
endforeach()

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
  if(EXISTS ${application}/${name}.expected)
    arborix_expect_output("${name} built against the installed package (${how})" ${application}/${name}.expected
                          ${binary}/${name})
    return()
  endif()
  execute_process(COMMAND ${binary}/${name} RESULT_VARIABLE ran)
  if(NOT ran EQUAL 0)
    message(FATAL_ERROR "${name} built against the installed package (${how}) did not run: ${ran}")
  endif()
endfunction()

foreach(application ${applications})
  consume(${application} package)
  consume(${application} pkgconfig)
endforeach()
