# Writes the Aspen Plus fixtures again with their generator and compares them
# with the committed ones byte for byte.
#   cmake -DGENERATOR=... -DCOMMITTED=... -DOUT=... -P fixtures_match.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${GENERATOR} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make-aspen-fixtures failed: ${status}")
endif()
file(GLOB written RELATIVE ${OUT} ${OUT}/*)
file(GLOB committed RELATIVE ${COMMITTED} ${COMMITTED}/*)
if(NOT written STREQUAL committed)
  message(FATAL_ERROR "the generator writes ${written}, the folder holds ${committed}")
endif()
foreach(name IN LISTS written)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${COMMITTED}/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${name} is not what make-aspen-fixtures writes")
  endif()
endforeach()
