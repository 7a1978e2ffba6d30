# Warnings for every target of the project.
function(tessaline_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${TESSALINE_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
      -Wno-sign-conversion $<$<BOOL:${TESSALINE_WERROR}>:-Werror>)
    # GCC 12 at -O2 and above reports overlapping copies inside libstdc++'s
    # own std::string concatenation that cannot happen (GCC bug 105329).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
  endif()
endfunction()

# Qt's meta-object compiler for a target that uses Qt's signals and slots,
# and for no other.
function(tessaline_qt target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()
