# SPDX-License-Identifier: MIT
# Installs the build into a scratch DESTDIR, as a package build does, and checks that the
# program, the desktop entry, the AppStream metadata, every icon and the manual page land where
# desktops and man look, and that the icon the desktop entry names is among them.
# -DBUILD_DIR, -DCONFIG, -DWORK_DIR, -DAPP_ID, -DICON_SIZES=32,48,..., -DBINDIR, -DDATADIR,
# -DMANDIR, and -DMAN (the man program, to render the page; optional)
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
set(config_args)
if(CONFIG)
  set(config_args --config ${CONFIG})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${WORK_DIR}
          ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr ${config_args}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(root ${WORK_DIR}/usr)
set(failures)
macro(fail text)
  list(APPEND failures "${text}")
endmacro()

foreach(path IN ITEMS ${BINDIR}/battleships
                      ${DATADIR}/applications/${APP_ID}.desktop
                      ${DATADIR}/metainfo/${APP_ID}.metainfo.xml
                      ${MANDIR}/man6/battleships.6)
  if(NOT EXISTS ${root}/${path} OR IS_DIRECTORY ${root}/${path})
    fail("missing ${path}")
  endif()
endforeach()

# The program names its desktop entry (QStringLiteral keeps it as UTF-16), so the window
# matches the installed entry and icon; a rename on one side only breaks that quietly.
if(EXISTS ${root}/${BINDIR}/battleships)
  string(HEX "${APP_ID}" id_hex)
  string(REGEX REPLACE "(..)" "\\100" id_utf16_hex "${id_hex}")
  file(READ ${root}/${BINDIR}/battleships program_hex HEX)
  string(FIND "${program_hex}" "${id_utf16_hex}" at)
  if(at EQUAL -1)
    fail("the program does not set the desktop file name ${APP_ID}")
  endif()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/desktop_icon.cmake)
check_desktop_icon(${root} ${DATADIR} ${APP_ID} failures)

# A PNG starts with an 8-byte signature, then the IHDR chunk: length, "IHDR", width, height.
string(REPLACE "," ";" sizes "${ICON_SIZES}")
foreach(size IN LISTS sizes)
  set(icon ${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
  if(NOT EXISTS ${root}/${icon})
    fail("missing ${icon}")
    continue()
  endif()
  file(READ ${root}/${icon} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 32 signature)
  string(SUBSTRING "${head}" 32 8 width_hex)
  string(SUBSTRING "${head}" 40 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT signature STREQUAL "89504e470d0a1a0a0000000d49484452")
    fail("${icon} is not a PNG")
  elseif(NOT width EQUAL size OR NOT height EQUAL size)
    fail("${icon} is ${width}x${height}")
  endif()
endforeach()

# The manual page: the game's own, in section 6, and free of roff mistakes (man reports them on
# its error output, as lintian would in the package).
set(manual ${root}/${MANDIR}/man6/battleships.6)
if(EXISTS ${manual})
  file(STRINGS ${manual} title REGEX "^\\.TH ")
  if(NOT title MATCHES "^\\.TH BATTLESHIPS 6 ")
    fail("${MANDIR}/man6/battleships.6 has the title line \"${title}\"")
  endif()
  if(MAN)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80
              ${MAN} --warnings -E UTF-8 -l ${manual}
      RESULT_VARIABLE result OUTPUT_VARIABLE rendered ERROR_VARIABLE warnings)
    if(NOT result EQUAL 0 OR warnings)
      fail("man -l ${MANDIR}/man6/battleships.6 (${result}): ${warnings}")
    elseif(NOT rendered MATCHES "NAME\n[ \n]*battleships +- +find")
      fail("the rendered manual page has no NAME line for battleships:\n${rendered}")
    endif()
  endif()
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The installed tree is wrong:\n  ${text}")
endif()
message(STATUS "Installed tree under ${WORK_DIR} is complete")
