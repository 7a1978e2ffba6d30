# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads),
# and running the results under Wine:
#   cmake -S . -B build-win -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTESSALINE_GUI=OFF
# (scripts/windows-build adds the desktop program against Qt for Windows).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

# The programs must start on a machine without the compiler's run-time DLLs
# (libstdc++, libgcc, winpthread).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Header-only libraries come from the build machine. Only they are made
# visible, through a folder of links, never the whole of /usr/include: the
# build machine's other headers are not Windows headers.
set(_host_headers ${CMAKE_BINARY_DIR}/host-headers)
foreach(_dir rapidjson CLI)
  if(EXISTS /usr/include/${_dir} AND NOT EXISTS ${_host_headers}/include/${_dir})
    file(MAKE_DIRECTORY ${_host_headers}/include)
    file(CREATE_LINK /usr/include/${_dir} ${_host_headers}/include/${_dir} SYMBOLIC)
  endif()
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${_triple} ${_host_headers})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Qt for Windows (scripts/windows-qt) is found through Qt6_DIR outside the
# root path, and its build tools (moc, rcc, uic) are the build machine's own,
# whose CMake packages are there too.
if(Qt6_DIR)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
else()
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endif()

# Tests and test discovery run the programs under Wine.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(TESSALINE_WINE NAMES wine64 wine)
  if(TESSALINE_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TESSALINE_WINE})
  endif()
endif()
