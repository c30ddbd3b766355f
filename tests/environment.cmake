# The environment every test runs in, whatever the developer's shell holds: a
# German LC_ALL, an LC_TIME or a COUNTRY there would change the toolkit's date and
# number formats, NO_COLOR the display, ESCDELAY the key decoder, and correct
# tests would fail. A test that is about one of these sets it itself.
set(QUINTARO_TEST_ENVIRONMENT
  "LANG=set:C.UTF-8"
  "TERM=set:xterm-256color"
  "LC_ALL=unset:"
  "LC_CTYPE=unset:"
  "LC_TIME=unset:"
  "LC_MESSAGES=unset:"
  "COUNTRY=unset:"
  "NO_COLOR=unset:"
  "COLORTERM=unset:"
  "ESCDELAY=unset:")

# Pins the environment of tests added with add_test.
function(quintaro_pin_test_environment)
  set_tests_properties(${ARGN} PROPERTIES ENVIRONMENT_MODIFICATION "${QUINTARO_TEST_ENVIRONMENT}")
endfunction()

# gtest_discover_tests for a GoogleTest program, each test with the environment
# above (further arguments go to gtest_discover_tests). The tests are found when
# ctest starts, and gtest_discover_tests cuts a list-valued property apart on the
# way, so the environment is set by a script of our own that ctest reads after
# the discovery's, over the list of tests the discovery leaves.
function(quintaro_discover_tests target)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_LIST ${target}_TESTS ${ARGN})
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
  file(WRITE "${script}"
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION\n"
    "    \"${QUINTARO_TEST_ENVIRONMENT}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
