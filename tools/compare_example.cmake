# Writes the sample calendar afresh and compares it with the committed one.
execute_process(COMMAND ${TOOL} ${ACTUAL} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_example_calendar failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${ACTUAL} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "examples/PERSONAL.APP is not what tools/make_example_calendar writes")
endif()
