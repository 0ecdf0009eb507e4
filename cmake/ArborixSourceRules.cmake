# Rules the compiler cannot check, run over the sources as a test:
#   cmake -D SOURCE_DIR=<project folder> -P ArborixSourceRules.cmake
#
# A component starts with one reference, and a handle built from a raw pointer adds one, so
# `KelBaseUnknown_var v(new T)` leaks an object while it reads as correct. Components are made with
# KelMake<T>(args...), which hands the first reference to the handle it returns; a handle built
# from `new`, and the hand-written `Adopt(new ...)`, are refused.
cmake_policy(SET CMP0057 NEW)
set(folders platform interfaces KelArxMain.m/src KelArxExt.m/src redraw diagnostics view qtview apps examples bench tests)
# The one place that may: KelMake itself.
set(allowed platform/KelVar.h)

set(adopt_new "Adopt[ \t]*\\([ \t]*new[ \t(]")
set(handle_from_new "(_var|KelVar<[^>]*>)([ \t]+[A-Za-z0-9_]+)?[ \t]*[({][ \t]*new[ \t(]")

set(faults "")
foreach(folder ${folders})
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
    if(shown IN_LIST allowed)
      continue()
    endif()
    file(READ ${source} text)
    if(NOT text MATCHES "${adopt_new}|${handle_from_new}")
      continue()
    endif()
    file(STRINGS ${source} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "${adopt_new}")
        string(APPEND faults "${shown}:${number}: make the component with KelMake<T>(...), not Adopt(new ...)\n")
      elseif(line MATCHES "${handle_from_new}")
        string(APPEND faults "${shown}:${number}: a handle built from new holds a second reference and leaks; use KelMake<T>(...)\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "\n${faults}")
endif()
