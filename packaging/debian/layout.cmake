# SPDX-License-Identifier: MIT
# Run by cpack between the install into its staging tree and the making of the package. Turns the
# GNU layout of `cmake --install` into the one Debian wants, as debhelper would: the game in
# /usr/games, the manual page and the changelog compressed with `gzip -9n`, and the machine-
# readable copyright file in place of the plain licence.
# Other generators get the tree as installed.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

string(REGEX REPLACE "^/" "" prefix "${CPACK_PACKAGING_INSTALL_PREFIX}")
set(root "${CPACK_TEMPORARY_DIRECTORY}/${prefix}")
set(doc "${root}/${CPACK_BATTLESHIPS_DOCDIR}")
set(program "${root}/${CPACK_BATTLESHIPS_BINDIR}/battleships")
set(manual "${root}/${CPACK_BATTLESHIPS_MANDIR}/man6/battleships.6")

foreach(file IN ITEMS "${program}" "${manual}" "${doc}/LICENSE")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "The staged tree lacks ${file}")
  endif()
endforeach()

find_program(GZIP gzip REQUIRED)
function(compress file)
  # -n leaves out the name and the time, so the same sources give the same package.
  execute_process(COMMAND "${GZIP}" -9nf "${file}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed (${result})")
  endif()
endfunction()

file(MAKE_DIRECTORY "${root}/games")
file(RENAME "${program}" "${root}/games/battleships")
# The program was the only thing in bin/; an empty directory in a package is a lintian warning.
file(GLOB left "${root}/${CPACK_BATTLESHIPS_BINDIR}/*")
if(NOT left)
  file(REMOVE_RECURSE "${root}/${CPACK_BATTLESHIPS_BINDIR}")
endif()

compress("${manual}")

file(REMOVE "${doc}/LICENSE")
file(COPY "${CPACK_BATTLESHIPS_DEBIAN_DIR}/copyright" "${CPACK_BATTLESHIPS_DEBIAN_DIR}/changelog"
     DESTINATION "${doc}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
compress("${doc}/changelog")
