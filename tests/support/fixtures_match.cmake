# Writes a folder of fixtures again with their generator and compares them
# with the committed ones byte for byte: the committed files are what the
# generator writes, on every build.
#   cmake -DGENERATOR=... -DCOMMITTED=... -DOUT=... [-DPATTERNS=*.a;*.b] -P fixtures_match.cmake
# PATTERNS names the committed files the generator owns (default: all).
if(NOT PATTERNS)
  set(PATTERNS "*")
endif()
get_filename_component(generator_name ${GENERATOR} NAME_WE)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${GENERATOR} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${generator_name} failed: ${status}")
endif()
file(GLOB written RELATIVE ${OUT} ${OUT}/*)
set(globs)
foreach(pattern IN LISTS PATTERNS)
  list(APPEND globs ${COMMITTED}/${pattern})
endforeach()
file(GLOB committed RELATIVE ${COMMITTED} ${globs})
list(SORT written)
list(SORT committed)
if(NOT written STREQUAL committed)
  message(FATAL_ERROR "the generator writes ${written}, the folder holds ${committed}")
endif()
foreach(name IN LISTS written)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${COMMITTED}/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${name} is not what ${generator_name} writes")
  endif()
endforeach()
