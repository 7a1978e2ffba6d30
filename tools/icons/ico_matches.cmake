# Checks that the kept Windows icon is what tessaline-icons draws, pixel by
# pixel within the tolerance of the tool's --check-ico.
execute_process(COMMAND ${TOOL} --check-ico ${KEPT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${KEPT} is not what tessaline-icons draws; renew it with: tessaline-icons --ico ${KEPT}")
endif()
