# SPDX-License-Identifier: MIT
# The program in the package that tools/deb-build made is hardened as Debian's flags make it:
# hardening-check finds PIE, the stack protector, fortified functions, read-only relocations and
# immediate binding; it has no RUNPATH or RPATH; and blhc finds no compile or link line in the
# build log that lacks a hardening flag.
# -DHARDENING_CHECK, -DBLHC, -DREADELF, -DDPKG_DEB, -DCXX (for its start files), -DBUILD
cmake_minimum_required(VERSION 3.25)

file(STRINGS ${BUILD}/changes changes LIMIT_COUNT 1)
get_filename_component(dist ${changes} DIRECTORY)
file(GLOB packages ${dist}/battleships_*.deb)
set(tree ${BUILD}/hardening-tree)
file(REMOVE_RECURSE ${tree})
execute_process(COMMAND ${DPKG_DEB} --extract ${packages} ${tree} RESULT_VARIABLE result)
set(program ${tree}/usr/games/battleships)
if(NOT result EQUAL 0 OR NOT EXISTS ${program})
  message(FATAL_ERROR "Could not unpack usr/games/battleships from ${packages} (${result})")
endif()
set(failures)

# Control-flow protection is marked on a program only when every object linked into it is
# marked, the C library's start files too; Debian 12's are not, so no program there has it.
set(options)
execute_process(COMMAND ${CXX} -print-file-name=Scrt1.o OUTPUT_VARIABLE start_file
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${READELF} -n ${start_file} OUTPUT_VARIABLE notes)
if(NOT notes MATCHES "IBT")
  message(STATUS "${start_file} has no IBT mark: control-flow protection is not asked for")
  list(APPEND options --nocfprotection)
endif()
execute_process(COMMAND ${HARDENING_CHECK} ${options} ${program}
                RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
message("${report}")
if(NOT result EQUAL 0)
  list(APPEND failures "hardening-check ${options} failed (${result})")
endif()
foreach(item IN ITEMS "Position Independent Executable" "Stack protected"
                      "Fortify Source functions" "Read-only relocations" "Immediate binding")
  if(NOT report MATCHES "\n ${item}: yes")
    list(APPEND failures "hardening-check does not report \"${item}: yes\"")
  endif()
endforeach()

execute_process(COMMAND ${READELF} --dynamic ${program} OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "\\((RUNPATH|RPATH)\\)[^\n]*")
  list(APPEND failures "the program has ${CMAKE_MATCH_0}")
endif()

# --bindnow, as debian/rules asks for hardening=+all; PIE is the compiler's default in Debian,
# which blhc knows.
execute_process(COMMAND ${BLHC} --bindnow ${BUILD}/build.log
                RESULT_VARIABLE result OUTPUT_VARIABLE missing ERROR_VARIABLE missing)
if(NOT result EQUAL 0 OR missing)
  list(APPEND failures "blhc ${BUILD}/build.log (${result}):\n${missing}")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The packaged program is not hardened as it should be:\n  ${text}")
endif()
message(STATUS "${packages}: hardened, no RUNPATH, every flag in the build log")
