# SPDX-License-Identifier: MIT
# Runs lintian on the package that the deb_package test made; any error or warning fails.
# -DLINTIAN, -DWORK_DIR
cmake_minimum_required(VERSION 3.25)

file(GLOB packages ${WORK_DIR}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "Expected one package in ${WORK_DIR}, found ${count}")
endif()
# --display-info shows the hints that do not fail, so they are seen when the test is read.
execute_process(COMMAND ${LINTIAN} --fail-on error,warning --display-info ${packages}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
if(NOT result EQUAL 0 OR output MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian ${packages} (${result}):\n${output}${errors}")
endif()
message(STATUS "lintian: no error and no warning for ${packages}")
