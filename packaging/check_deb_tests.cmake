# SPDX-License-Identifier: MIT
# Checks that the package build of tools/deb-build ran the tests debian/rules promises: its log
# must hold ctest's summary with every test passed and both labels, the core and the windows on
# Qt's offscreen platform (ui), each with tests. A debian/rules that configures without
# BUILD_TESTING, or runs another selection, gives a package whose other checks all pass.
# -DBUILD (tools/deb-build's OUT_DIR)
cmake_minimum_required(VERSION 3.25)

file(READ ${BUILD}/build.log log)
set(failures)
if(NOT log MATCHES "\n100% tests passed, 0 tests failed out of ([0-9]+)\n")
  list(APPEND failures "no ctest summary with every test passed")
elseif(CMAKE_MATCH_1 EQUAL 0)
  list(APPEND failures "ctest ran no test")
endif()
foreach(label IN ITEMS core ui)
  if(NOT log MATCHES "\n${label} +=[^\n]*\\(([0-9]+) tests?\\)\n")
    list(APPEND failures "no test labelled ${label} ran")
  elseif(CMAKE_MATCH_1 EQUAL 0)
    list(APPEND failures "no test labelled ${label} ran")
  endif()
endforeach()
if(failures)
  list(JOIN failures "; " text)
  message(FATAL_ERROR "The package build in ${BUILD} did not run its tests: ${text} "
                      "(its log: ${BUILD}/build.log)")
endif()
message(STATUS "The package build ran its core and window tests")
