# Read by ctest before it runs the tests (see zint_test_suite): lists the
# GoogleTest suites of a test program and registers one test per suite, named
# PREFIX.Suite (two programs may have suites of one name), which runs the
# suite's tests in one process of the program. A process of a
# sanitizer program costs a good part of a second to start and end (the
# libraries' loading, the allocator's first pages, the leak check), more than
# most tests take; a suite shares it.
#
#   zint_register_suites(PROGRAM exe PREFIX name WORKING_DIRECTORY dir OUTPUT file TIMEOUT s LABELS labels...)
#
# writes the add_test and set_tests_properties commands into OUTPUT, which the
# caller includes. A suite whose every test was skipped ends with status 77
# (tests/support/suite_status.cpp), which ctest reports as skipped.
function(zint_register_suites)
  cmake_parse_arguments(ARG "" "PROGRAM;PREFIX;OUTPUT;TIMEOUT;WORKING_DIRECTORY" "LABELS" ${ARGN})
  execute_process(COMMAND "${ARG_PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
                  TIMEOUT 60
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARG_PROGRAM} --gtest_list_tests failed (${status}):\n${listing}\n${errors}")
  endif()
  # One line a suite ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."), its
  # tests under it indented by two spaces.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ #]+)" AND NOT suite STREQUAL "" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_"
           AND NOT suite MATCHES "^DISABLED_")
      if(NOT DEFINED count_${suite})
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
      endif()
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endforeach()
  set(script "")
  foreach(suite IN LISTS suites)
    # Names with brackets would break the commands below; GoogleTest's names
    # hold none.
    if(suite MATCHES "[][]")
      message(FATAL_ERROR "${ARG_PROGRAM}: suite name ${suite} holds a bracket")
    endif()
    # A test's bound, and a minute more for each further test of the suite.
    # Its number of tests is its cost until ctest has timed it: a fresh build
    # starts the largest suites first, rather than last beside idle cores.
    math(EXPR timeout "${ARG_TIMEOUT} + 60 * (${count_${suite}} - 1)")
    string(APPEND script
           "add_test([==[${ARG_PREFIX}.${suite}]==] [==[${ARG_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
           "set_tests_properties([==[${ARG_PREFIX}.${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==]"
           " LABELS [==[${ARG_LABELS}]==] TIMEOUT ${timeout} COST ${count_${suite}} SKIP_RETURN_CODE 77)\n")
  endforeach()
  file(WRITE "${ARG_OUTPUT}" "${script}")
endfunction()
