# Configures (once) and builds the fuzz project with clang; run as
#   cmake -DSOURCE=<repo>/fuzz -DBINARY=<dir> -P build.cmake
# by the main build's fuzz.build test, so that one configure of the main build stays enough.
find_program(CLANGXX NAMES clang++ clang++-14)
if(NOT CLANGXX)
  message(FATAL_ERROR "clang++ not found: run scripts/install-deps (packages clang, libfuzzer-14-dev)")
endif()
if(NOT EXISTS ${BINARY}/build.ninja)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja
                          -DCMAKE_CXX_COMPILER=${CLANGXX} -DCMAKE_BUILD_TYPE=
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring the fuzzers failed")
  endif()
endif()
# Two jobs: the unit tests run beside this build.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} -j 2 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the fuzzers failed")
endif()
include(${SOURCE}/../cmake/Parsers.cmake)
foreach(target ${RAMYARD_FUZZ_TARGETS})
  file(MAKE_DIRECTORY ${BINARY}/found/${target} ${BINARY}/crashes)
endforeach()
