# SPDX-License-Identifier: MIT
# Keyboard-only play, and what a screen reader reads over AT-SPI, each on a private Xvfb server
# (the screen-reader test also on a private D-Bus session with its own AT-SPI bus). Set
# E2E_SHOTS_DIR to keep the screenshots.

# pyatspi and gi come as Debian packages, so the screen-reader test runs under Debian's own
# interpreter even when another python3 comes first in PATH.
find_program(BATTLESHIPS_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT BATTLESHIPS_DEBIAN_PYTHON3)
  set(BATTLESHIPS_DEBIAN_PYTHON3 python3)
endif()

add_test(NAME accessibility_test
         COMMAND ${BATTLESHIPS_DEBIAN_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/accessibility_test.py
                 $<TARGET_FILE:battleships>)
add_test(NAME keyboard_game_test
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/keyboard_game_test.py
                 $<TARGET_FILE:battleships>)
# Each script stops itself after 150 s and cleans up; these are the last resort.
set_tests_properties(accessibility_test keyboard_game_test PROPERTIES TIMEOUT 180 LABELS e2e)

# The game played through Orca, judged by what it says. Orca and speech-dispatcher are Debian
# packages; where they are missing the test says so and is skipped.
add_test(NAME orca_test
         COMMAND ${BATTLESHIPS_DEBIAN_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/orca_test.py
                 $<TARGET_FILE:battleships>)
# The script stops itself after 240 s and cleans up; this is the last resort.
set_tests_properties(orca_test PROPERTIES TIMEOUT 270 LABELS e2e SKIP_RETURN_CODE 77)
