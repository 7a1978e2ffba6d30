# The third-party notices: one text file naming everything of others that a
# build ships or compiles in, each with its licence and copyright notices as
# Debian's package of it states them (/usr/share/doc/PACKAGE/copyright). The
# packages install it beside the read-me and the desktop program shows it from
# its Help menu, so it is written at configure time into the build folder.
#
#   tessaline_third_party_notices(OUTPUT)   sets OUTPUT to the file's path

set(_tessaline_doc_root /usr/share/doc)

# Appends a heading between two rules.
function(_tessaline_heading file title)
  string(REPEAT "=" 78 rule)
  file(APPEND ${file} "\n${rule}\n${title}\n${rule}\n\n")
endfunction()

# Appends the text of `path`, or `otherwise` (with a warning) where it is missing.
function(_tessaline_append_text file path otherwise)
  if(EXISTS ${path})
    file(READ ${path} text)
    file(APPEND ${file} "${text}")
  else()
    message(WARNING "Third-party notices: ${path} not found")
    file(APPEND ${file} "${otherwise}\n")
  endif()
endfunction()

# Appends one component: a heading, how this build uses it, and the licence
# text of the Debian package named.
function(_tessaline_notice file name use package)
  _tessaline_heading(${file} "${name}")
  file(APPEND ${file} "${use}\n\nLicence and copyright notices (Debian package ${package}):\n\n")
  _tessaline_append_text(${file} ${_tessaline_doc_root}/${package}/copyright
                         "See the package ${package}.")
endfunction()

function(tessaline_third_party_notices out_var)
  set(file ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
  if(WIN32)
    set(where "the Windows installer")
  else()
    set(where "this package")
  endif()
  file(WRITE ${file}
"Tessaline ${PROJECT_VERSION}: third-party notices

Tessaline is built with the following software of others. Each part is used
under its own licence, whose text and copyright notices follow. Tessaline's
own licence is in the agreement with which it was supplied; nothing here
changes it.
")
  if(TESSALINE_GUI)
    if(WIN32)
      set(qt_use
"Qt's libraries (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and the platform and
style plugins beside tessaline.exe) are shipped by ${where} under the GNU
Lesser General Public License version 3 (LGPL-3). The program loads them as
separate libraries: you may replace them with your own build of the same Qt
version. Their corresponding source is Debian's qt6-base source package,
version ${Qt6_VERSION} (6.4.2+dfsg), built for Windows by the script
scripts/windows-qt of Tessaline's source with the options it lists; ask the
supplier of Tessaline for a copy of that source and script.")
    else()
      set(qt_use
"The desktop program links Qt's libraries from the system's own packages
(libqt6core6, libqt6gui6, libqt6widgets6 and libqt6svg6), version
${Qt6_VERSION}, under the GNU Lesser General Public License version 3
(LGPL-3). Their source is Debian's qt6-base and qt6-svg source packages.")
    endif()
    _tessaline_notice(${file} "Qt ${Qt6_VERSION} (qtbase)" "${qt_use}" libqt6core6)
    if(NOT WIN32)
      _tessaline_notice(${file} "Qt SVG ${Qt6_VERSION}"
        "Used from the system's package libqt6svg6 (LGPL-3) to export the viewer's pictures as SVG."
        libqt6svg6)
    endif()
  endif()
  if(TESSALINE_CLI)
    _tessaline_notice(${file} "CLI11"
      "Compiled into the command-line converter (a header-only library), under its BSD 3-clause licence."
      libcli11-dev)
  endif()
  if(WIN32)
    set(linked "compiled into the programs")
  else()
    set(linked "used from the system's package")
  endif()
  _tessaline_notice(${file} "pugixml"
    "Reads the XML of DWSIM flowsheets; ${linked}, under the MIT licence." libpugixml-dev)
  _tessaline_notice(${file} "minizip"
    "Opens zip archives (DWSIM flowsheets); ${linked}, under the zlib licence." libminizip-dev)
  _tessaline_notice(${file} "simdjson"
    "Reads the JSON of summary documents; ${linked}, under the Apache License 2.0."
    libsimdjson-dev)
  if(WIN32)
    _tessaline_notice(${file} "zlib"
      "Decompresses zip archives; compiled into the programs, under the zlib licence."
      libz-mingw-w64-dev)
    _tessaline_notice(${file} "GCC run-time libraries (libstdc++, libgcc)"
"The MinGW-w64 compiler's run-time libraries libstdc++-6.dll and
libgcc_s_seh-1.dll are shipped by ${where}. They are under the GNU General
Public License version 3 with the GCC Runtime Library Exception, which permits
their use in programs of any licence."
      gcc-mingw-w64-base)
    _tessaline_notice(${file} "MinGW-w64 run-time (libwinpthread and the C run-time start-up)"
      "libwinpthread-1.dll is shipped by ${where}; the start-up code is compiled in."
      mingw-w64-common)
  else()
    _tessaline_notice(${file} "zlib"
      "Decompresses zip archives; used from the system's package, under the zlib licence." zlib1g)
  endif()
  # The licences that the notices above name by reference only.
  if(TESSALINE_GUI OR WIN32)
    foreach(licence LGPL-3 GPL-3)
      _tessaline_heading(${file} "The full text of ${licence}")
      _tessaline_append_text(${file} /usr/share/common-licenses/${licence}
                             "See https://www.gnu.org/licenses/.")
    endforeach()
  endif()
  # simdjson's copyright notice names the Apache License by reference.
  _tessaline_heading(${file} "The full text of the Apache License 2.0")
  _tessaline_append_text(${file} /usr/share/common-licenses/Apache-2.0
                         "See https://www.apache.org/licenses/LICENSE-2.0.")
  set(${out_var} ${file} PARENT_SCOPE)
endfunction()
