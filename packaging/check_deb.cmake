# SPDX-License-Identifier: MIT
# Makes the Debian package with cpack into a scratch directory and checks its layout: the game in
# /usr/games and not in /usr/bin, the compressed manual page, the copyright file and changelog,
# and everything a desktop needs, as `cmake --install` puts it.
# -DCPACK, -DDPKG_DEB, -DBUILD_DIR, -DCONFIG, -DWORK_DIR, -DAPP_ID, -DICON_SIZES=32,48,...,
# -DDATADIR, -DMANDIR, -DDOCDIR
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
set(config_args)
if(CONFIG)
  set(config_args -C ${CONFIG})
endif()
execute_process(
  COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR} ${config_args}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB packages ${WORK_DIR}/*.deb)
list(LENGTH packages count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack -G DEB failed (${result}, ${count} packages):\n${output}")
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

set(expected usr/games/battleships
             usr/${DATADIR}/applications/${APP_ID}.desktop
             usr/${DATADIR}/metainfo/${APP_ID}.metainfo.xml
             usr/${MANDIR}/man6/battleships.6.gz
             usr/${DOCDIR}/copyright
             usr/${DOCDIR}/changelog.gz)
string(REPLACE "," ";" sizes "${ICON_SIZES}")
foreach(size IN LISTS sizes)
  list(APPEND expected usr/${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()

set(failures)
foreach(path IN LISTS expected)
  if(NOT path IN_LIST paths)
    list(APPEND failures "missing /${path}")
  endif()
endforeach()
foreach(path IN ITEMS usr/bin usr/bin/battleships usr/${MANDIR}/man6/battleships.6
                      usr/${DOCDIR}/LICENSE)
  if(path IN_LIST paths)
    list(APPEND failures "/${path} should not be in the package")
  endif()
endforeach()

# The copyright file must be the machine-readable format, not a copy of LICENSE.
execute_process(COMMAND ${DPKG_DEB} --extract ${packages} ${WORK_DIR}/tree
                RESULT_VARIABLE result ERROR_VARIABLE errors)
set(copyright ${WORK_DIR}/tree/usr/${DOCDIR}/copyright)
if(EXISTS ${copyright})
  file(READ ${copyright} text)
  if(NOT text MATCHES "^Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/\n")
    list(APPEND failures "the copyright file is not in the machine-readable format")
  endif()
  if(NOT text MATCHES "\nFiles: \\*\nCopyright: [^\n]+\nLicense: Expat\n")
    list(APPEND failures "the copyright file has no Expat paragraph for every file")
  endif()
elseif("usr/${DOCDIR}/copyright" IN_LIST paths)
  list(APPEND failures "could not unpack the copyright file (${result}): ${errors}")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The Debian package ${packages} is wrong:\n  ${text}\n"
                      "Its contents:\n${listing}")
endif()
message(STATUS "${packages} has the Debian layout")
