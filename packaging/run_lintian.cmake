# SPDX-License-Identifier: MIT
# Runs lintian on the .changes that tools/deb-build made: the source package, the binary one and
# the debug symbols; any error or warning fails.
# -DLINTIAN, -DBUILD (tools/deb-build's OUT_DIR)
cmake_minimum_required(VERSION 3.25)

file(STRINGS ${BUILD}/changes changes LIMIT_COUNT 1)
# --display-info shows the hints that do not fail, so they are seen when the test is read.
execute_process(COMMAND ${LINTIAN} --fail-on error,warning --display-info ${changes}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
if(NOT result EQUAL 0 OR output MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian ${changes} (${result}):\n${output}${errors}")
endif()
message(STATUS "lintian: no error and no warning for ${changes}")
