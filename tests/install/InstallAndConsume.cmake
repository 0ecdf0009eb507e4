# Installs the build into a scratch prefix, then builds and runs, against that prefix only:
#   - the consumer application, with find_package(Arborix) and with pkg-config, compiling every
#     installed header;
#   - the example, with find_package(Arborix) and with pkg-config, checking what it prints.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DEXAMPLE_DIR=... -DCXX=... -P InstallAndConsume.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ExpectOutput.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "installing into ${prefix} failed")
endif()

# Every installed header, included on its own line of one source, so that a public header that
# includes a header left out of the installation fails the build.
file(GLOB installed_headers RELATIVE ${prefix}/include/arborix ${prefix}/include/arborix/*.h)
set(every_header "")
foreach(header ${installed_headers})
  string(APPEND every_header "#include \"${header}\"\n")
endforeach()
file(WRITE ${WORK_DIR}/every_header.cpp "${every_header}")

function(consume application how)
  get_filename_component(name ${application} NAME)
  set(binary ${WORK_DIR}/${name}-${how})
  set(options -DCMAKE_PREFIX_PATH=${prefix} -DARBORIX_EVERY_HEADER=${WORK_DIR}/every_header.cpp)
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
  execute_process(COMMAND ${binary}/${name} RESULT_VARIABLE ran)
  if(NOT ran EQUAL 0)
    message(FATAL_ERROR "${name} built against the installed package (${how}) did not run: ${ran}")
  endif()
endfunction()

consume(${SOURCE_DIR} package)
consume(${SOURCE_DIR} pkgconfig)

execute_process(COMMAND ${CMAKE_COMMAND} -S ${EXAMPLE_DIR} -B ${WORK_DIR}/example -DCMAKE_PREFIX_PATH=${prefix}
                RESULT_VARIABLE configured OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/example RESULT_VARIABLE built)
if(NOT configured EQUAL 0 OR NOT built EQUAL 0)
  message(FATAL_ERROR "the example did not build with find_package(Arborix)")
endif()
arborix_expect_output("the example built with find_package" ${EXAMPLE_DIR}/garden.expected ${WORK_DIR}/example/arborix_garden)

file(GLOB_RECURSE pc_files ${prefix}/arborix.pc)
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir ${pc_file} DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} pkg-config --cflags --libs arborix
                RESULT_VARIABLE found OUTPUT_VARIABLE pc_flags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pc_dir} pkg-config --variable=libdir arborix
                OUTPUT_VARIABLE pc_libdir OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT found EQUAL 0)
  message(FATAL_ERROR "pkg-config does not find the installed arborix.pc")
endif()
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
execute_process(COMMAND ${CXX} -std=c++17 ${EXAMPLE_DIR}/garden.cpp ${pc_flags} -o ${WORK_DIR}/garden-pkg-config
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the example did not build with pkg-config")
endif()
arborix_expect_output("the example built with pkg-config" ${EXAMPLE_DIR}/garden.expected
                      ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${pc_libdir} ${WORK_DIR}/garden-pkg-config)
