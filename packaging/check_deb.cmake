# SPDX-License-Identifier: MIT
# Checks the layout of the binary package that tools/deb-build made: the game in /usr/games and
# not in /usr/bin, the compressed manual page, the machine-readable copyright file and Debian's
# changelog, everything a desktop needs as `cmake --install` puts it, the icon the desktop entry
# names, and no second licence file.
# -DDPKG_DEB, -DBUILD (tools/deb-build's OUT_DIR), -DAPP_ID, -DICON_SIZES=32,48,...
cmake_minimum_required(VERSION 3.25)

file(STRINGS ${BUILD}/changes changes LIMIT_COUNT 1)
get_filename_component(dist ${changes} DIRECTORY)
file(GLOB packages ${dist}/battleships_*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "Expected one battleships_*.deb beside ${changes}, found ${count}")
endif()

execute_process(COMMAND ${DPKG_DEB} --contents ${packages}
                RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --contents failed (${result}): ${errors}")
endif()
# Lines of "mode owner size date time ./path"; keep the paths, without the leading "./".
string(REGEX MATCHALL "\\./[^\n]*" entries "${listing}")
set(paths)
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^\\./(.*[^/])/?$" "\\1" path "${entry}")
  list(APPEND paths "${path}")
endforeach()

set(doc usr/share/doc/battleships)
set(expected usr/games/battleships
             usr/share/applications/${APP_ID}.desktop
             usr/share/metainfo/${APP_ID}.metainfo.xml
             usr/share/man/man6/battleships.6.gz
             ${doc}/copyright
             ${doc}/changelog.Debian.gz)
string(REPLACE "," ";" sizes "${ICON_SIZES}")
foreach(size IN LISTS sizes)
  list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()

set(failures)
foreach(path IN LISTS expected)
  if(NOT path IN_LIST paths)
    list(APPEND failures "missing /${path}")
  endif()
endforeach()
foreach(path IN ITEMS usr/bin usr/share/man/man6/battleships.6 ${doc}/LICENSE)
  if(path IN_LIST paths)
    list(APPEND failures "/${path} should not be in the package")
  endif()
endforeach()

set(tree ${BUILD}/layout-tree)
file(REMOVE_RECURSE ${tree})
execute_process(COMMAND ${DPKG_DEB} --extract ${packages} ${tree}
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --extract failed (${result}): ${errors}")
endif()

# The copyright file must be the machine-readable format, not a copy of LICENSE.
set(copyright ${tree}/${doc}/copyright)
if(EXISTS ${copyright})
  file(READ ${copyright} text)
  if(NOT text MATCHES "^Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/\n")
    list(APPEND failures "the copyright file is not in the machine-readable format")
  endif()
  if(NOT text MATCHES "\nFiles: \\*\nCopyright: [^\n]+\nLicense: Expat\n")
    list(APPEND failures "the copyright file has no Expat paragraph for every file")
  endif()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/desktop_icon.cmake)
check_desktop_icon(${tree} usr/share ${APP_ID} failures)

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The Debian package ${packages} is wrong:\n  ${text}\n"
                      "Its contents:\n${listing}")
endif()
message(STATUS "${packages} has the Debian layout")
