# Warnings for every target of the project.
function(tessaline_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${TESSALINE_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
      -Wno-sign-conversion $<$<BOOL:${TESSALINE_WERROR}>:-Werror>)
  endif()
endfunction()

# Qt's meta-object compiler for a target that uses Qt's signals and slots,
# and for no other.
function(tessaline_qt target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()
