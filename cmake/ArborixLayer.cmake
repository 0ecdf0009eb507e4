# Layers of the engine. A layer is an object library built from the *.cpp files of its folders; it
# sees its own folders and the layers it is given as below it, nothing else, so an include that
# reaches upwards fails to compile. Files that appear in a folder join its layer on the next
# configure. The layers are linked together into libarborix.so.
#
#   arborix_add_layer(<name> FOLDERS <folder>... [BELOW <layer or target>...])
#
# Example: arborix_add_layer(arborix_core FOLDERS KelArxMain.m/src diagnostics BELOW arborix_interfaces)
function(arborix_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "FOLDERS;BELOW")
  set(sources)
  set(includes)
  foreach(folder ${layer_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
    list(APPEND includes $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/${folder}>)
  endforeach()
  # A layer whose folders hold no source yet still passes its folders and the layers below on.
  if(sources)
    add_library(${name} OBJECT ${sources})
    target_include_directories(${name} PUBLIC ${includes})
    target_link_libraries(${name} PUBLIC ${layer_BELOW})
    target_compile_options(${name} PRIVATE ${ARBORIX_WARNINGS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${includes})
    target_link_libraries(${name} INTERFACE ${layer_BELOW})
  endif()
endfunction()
