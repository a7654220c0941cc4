# SPDX-License-Identifier: MIT
# For a Windows build with MinGW: where the compiler's runtime DLLs lie
# (BATTLESHIPS_MINGW_DLL_DIRS), and, when cross-compiling, Wine as the emulator that runs the
# test programs, in a Wine prefix of this build's own.
set(BATTLESHIPS_MINGW_DLL_DIRS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
      get_filename_component(dir "${path}" DIRECTORY)
      get_filename_component(dir "${dir}" REALPATH)
      list(APPEND BATTLESHIPS_MINGW_DLL_DIRS ${dir})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES BATTLESHIPS_MINGW_DLL_DIRS)
endif()

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  include(${CMAKE_CURRENT_LIST_DIR}/WinePrefix.cmake)
  set(emulator ${PROJECT_SOURCE_DIR}/tests/windows/wine-run --prefix ${BATTLESHIPS_WINEPREFIX})
  foreach(dir IN LISTS BATTLESHIPS_MINGW_DLL_DIRS)
    list(APPEND emulator --dll-dir ${dir})
  endforeach()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator})
endif()
