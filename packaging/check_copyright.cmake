# SPDX-License-Identifier: MIT
# debian/copyright states the licence of LICENSE in the machine-readable format: the same
# holder and the same text, so that the two cannot drift apart.
# -DLICENSE, -DCOPYRIGHT
cmake_minimum_required(VERSION 3.25)

file(READ ${LICENSE} license)
if(NOT license MATCHES "\nCopyright \\(c\\) ([0-9]+) ([^\n]+)\n+(.+[^\n])\n*$")
  message(FATAL_ERROR "${LICENSE} has no \"Copyright (c) YEAR HOLDER\" line followed by the licence")
endif()
set(holder "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
# DEP-5: the text indented by one blank, an empty line written as " .".
string(REPLACE "\n\n" "\n.\n" text "${CMAKE_MATCH_3}")
string(REPLACE "\n" "\n " text " ${text}")

file(READ ${COPYRIGHT} copyright)
set(failures)
if(NOT copyright MATCHES "^Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/\n")
  list(APPEND failures "it is not in the machine-readable format")
endif()
string(FIND "${copyright}" "\nFiles: *\nCopyright: ${holder}\nLicense: Expat\n" at)
if(at EQUAL -1)
  list(APPEND failures
       "it has no \"Files: *\" paragraph with \"Copyright: ${holder}\" and \"License: Expat\"")
endif()
string(FIND "${copyright}" "\nLicense: Expat\n${text}\n" at)
if(at EQUAL -1)
  list(APPEND failures "its \"License: Expat\" paragraph is not the text of ${LICENSE}")
endif()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${COPYRIGHT} does not match ${LICENSE}:\n  ${text}")
endif()
message(STATUS "${COPYRIGHT} carries the licence of ${LICENSE}")
