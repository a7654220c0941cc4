# SPDX-License-Identifier: MIT
# battleships_add_qt_test(NAME TIMEOUT seconds [COMMAND ...] [LABELS ...] [ENVIRONMENT ...])
# registers a Qt Test program as a ctest test with its time limit, and Qt Test's own limit for
# each test function (QTEST_FUNCTION_TIMEOUT) at half of it: a test function that hangs is then
# named by Qt Test, which prints the function and ends the program, where ctest would stop the
# program without a word. Half, as the functions before it take their time too. COMMAND is the
# program of the same name where not given.
function(battleships_add_qt_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "COMMAND;LABELS;ENVIRONMENT")
  if(NOT arg_TIMEOUT)
    message(FATAL_ERROR "battleships_add_qt_test(${name}): a TIMEOUT is needed")
  endif()
  if(NOT arg_COMMAND)
    set(arg_COMMAND ${name})
  endif()
  math(EXPR function_ms "${arg_TIMEOUT} * 1000 / 2")
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${arg_TIMEOUT} LABELS "${arg_LABELS}"
    ENVIRONMENT "${arg_ENVIRONMENT};QTEST_FUNCTION_TIMEOUT=${function_ms}")
endfunction()
