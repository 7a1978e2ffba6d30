# What a Windows program of the project carries and needs beside it.

# Every source that includes <windows.h> gets it without the min and max
# macros and without the parts the project never uses.
if(WIN32)
  add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)
endif()

# The icon and the version details, as a resource compiled into PROGRAM.
function(tessaline_windows_resource program description)
  if(NOT WIN32)
    return()
  endif()
  set(TESSALINE_ICO ${PROJECT_SOURCE_DIR}/packaging/windows/tessaline.ico)
  set(TESSALINE_RC_NAME ${program})
  set(TESSALINE_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${program} PRIVATE ${rc})
endfunction()

# The Qt DLLs, the platform and style plug-ins and the compiler's run-time
# DLLs the desktop program loads: copied beside PROGRAM in the build tree, so
# that it starts from there (the tests run it so), and installed beside it.
function(tessaline_windows_deploy program)
  if(NOT WIN32 OR MSVC)
    return()
  endif()
  get_target_property(core Qt6::Core IMPORTED_LOCATION_RELEASE)
  if(NOT core)
    get_target_property(core Qt6::Core IMPORTED_LOCATION)
  endif()
  get_filename_component(qt_bin ${core} DIRECTORY)
  get_filename_component(qt_prefix ${qt_bin} DIRECTORY)
  set(dlls ${qt_bin}/Qt6Core.dll ${qt_bin}/Qt6Gui.dll ${qt_bin}/Qt6Widgets.dll)
  set(platforms ${qt_prefix}/plugins/platforms/qwindows.dll)
  file(GLOB styles ${qt_prefix}/plugins/styles/*.dll)
  foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "The run-time DLL ${runtime} was not found")
    endif()
    list(APPEND dlls ${path})
  endforeach()
  foreach(file IN LISTS dlls platforms styles)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "Qt for Windows lacks ${file}")
    endif()
  endforeach()

  add_custom_command(TARGET ${program} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${program}>/platforms
            $<TARGET_FILE_DIR:${program}>/styles
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dlls} $<TARGET_FILE_DIR:${program}>
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${platforms} $<TARGET_FILE_DIR:${program}>/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${styles} $<TARGET_FILE_DIR:${program}>/styles
    VERBATIM)
  install(FILES ${dlls} DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${platforms} DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
  install(FILES ${styles} DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)
endfunction()
