# Draws the Windows icon anew and compares it with the kept one.
execute_process(COMMAND ${TOOL} --ico ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tessaline-icons --ico failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${KEPT} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${KEPT} is not what tessaline-icons draws; renew it with: tessaline-icons --ico ${KEPT}")
endif()
