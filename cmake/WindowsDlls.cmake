# SPDX-License-Identifier: MIT
# Install-time helper for a Windows build: copies the DLLs that the given programs and plugins
# load, and those that these DLLs load in turn, from the given directories (Qt's, the MinGW
# runtime's) to DESTINATION. A DLL found in none of them is taken for one of Windows' own,
# except Qt's and the runtime's (qt6*, lib*): missing, they fail the install. STRIP, if given,
# strips the copies.
#
# Used instead of file(GET_RUNTIME_DEPENDENCIES), which on a case-sensitive file system looks
# for the lower-cased names of the imports (qt6core.dll) and so finds none of Qt's DLLs.
cmake_policy(VERSION 3.25)

function(battleships_install_dlls)
  cmake_parse_arguments(arg "" "DESTINATION;OBJDUMP;STRIP" "FILES;DIRECTORIES" ${ARGN})
  set(available)
  foreach(dir IN LISTS arg_DIRECTORIES)
    file(GLOB dlls LIST_DIRECTORIES false "${dir}/*.dll")
    list(APPEND available ${dlls})
  endforeach()

  set(queue ${arg_FILES})
  set(seen)
  while(queue)
    list(POP_FRONT queue file)
    execute_process(COMMAND ${arg_OBJDUMP} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${arg_OBJDUMP} cannot read ${file}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
    foreach(import IN LISTS imports)
      string(REGEX REPLACE "^DLL Name: *" "" name "${import}")
      string(STRIP "${name}" name)
      string(TOLOWER "${name}" key)
      if(key IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${key})
      set(found)
      foreach(dll IN LISTS available)
        get_filename_component(candidate "${dll}" NAME)
        string(TOLOWER "${candidate}" candidate)
        if(candidate STREQUAL key)
          set(found ${dll})
          break()
        endif()
      endforeach()
      if(found)
        file(INSTALL DESTINATION "${arg_DESTINATION}" TYPE SHARED_LIBRARY FILES "${found}")
        if(arg_STRIP)
          # Debian's MinGW runtime DLLs carry their symbols, a tenfold of the code.
          get_filename_component(copy "${found}" NAME)
          execute_process(COMMAND ${arg_STRIP} --strip-unneeded "${arg_DESTINATION}/${copy}"
                          RESULT_VARIABLE rc)
          if(NOT rc EQUAL 0)
            message(FATAL_ERROR "${arg_STRIP} failed on ${copy}")
          endif()
        endif()
        list(APPEND queue "${found}")
      elseif(key MATCHES "^(qt6|lib)")
        message(FATAL_ERROR "${name}, needed by ${file}, is in none of: ${arg_DIRECTORIES}")
      endif()
    endforeach()
  endwhile()
endfunction()
