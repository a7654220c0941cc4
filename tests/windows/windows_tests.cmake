# SPDX-License-Identifier: MIT
# The tests of the packed Windows program, registered by the cross build itself and by the
# Linux build that cross-builds it (tests/windows/): the game played under Wine on a private
# Xvfb server, the icon read back out of battleships.exe, and the installer (made beside the
# zip) installing, played and uninstalling in a Wine prefix of its own. Each exits with 77
# (skipped, with the reason) while there is no zip or installer.
function(battleships_windows_tests)
  cmake_parse_arguments(arg "" "ZIP;WINEPREFIX;FIXTURE" "" ${ARGN})
  set(here ${PROJECT_SOURCE_DIR}/tests/windows)
  add_test(NAME windows_played_test
           COMMAND python3 ${here}/played_test.py ${arg_WINEPREFIX} ${arg_ZIP})
  add_test(NAME windows_icon_test
           COMMAND python3 ${here}/icon_test.py ${arg_ZIP} ${PROJECT_SOURCE_DIR}/resources/icon.xpm)
  # The played test stops itself after 200 s, making the Wine prefix may take 240 s more.
  set_tests_properties(windows_played_test PROPERTIES TIMEOUT 480 RESOURCE_LOCK wine-prefix)
  set_tests_properties(windows_played_test PROPERTIES LABELS "windows;e2e")
  set_tests_properties(windows_icon_test PROPERTIES TIMEOUT 60)
  set_tests_properties(windows_icon_test PROPERTIES LABELS windows)
  string(REGEX REPLACE "\\.zip$" "-setup.exe" setup "${arg_ZIP}")
  add_test(NAME windows_installer_test
           COMMAND python3 ${here}/installer_test.py ${setup} ${arg_ZIP}
                   ${CMAKE_CURRENT_BINARY_DIR}/installer-test)
  # Making its prefix may take 240 s, the test itself stops after 360 s.
  set_tests_properties(windows_installer_test PROPERTIES TIMEOUT 660 LABELS "windows;e2e")
  set(tests windows_played_test windows_icon_test windows_installer_test)
  set_tests_properties(${tests} PROPERTIES SKIP_RETURN_CODE 77)
  if(arg_FIXTURE)
    set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED ${arg_FIXTURE})
  endif()
endfunction()
