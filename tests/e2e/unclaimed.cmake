# Fails where the real-window test program holds a test that no journey's filter names
# (run by the e2e.every_suite_in_a_journey test with PROGRAM and EXCLUDE, the journeys' filters).
execute_process(COMMAND ${PROGRAM} --gtest_list_tests --gtest_filter=-${EXCLUDE}
                OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (status ${status})")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listed}")
if(lines)
  message(FATAL_ERROR "tests that no e2e_journey() in tests/e2e/CMakeLists.txt runs:\n${listed}")
endif()
