; File associations of the installer: column data files open in the viewer,
; DWSIM flowsheets start a conversion. Every extension lists our program among
; its "open with" choices; it becomes the default only where nothing else
; claims the extension, so an installed DWSIM keeps its own flowsheets. The
; uninstaller takes away exactly what the installer added.

!macro TessalineProgId PROGID DESCRIPTION
  WriteRegStr HKCR "${PROGID}" "" "${DESCRIPTION}"
  WriteRegStr HKCR "${PROGID}\DefaultIcon" "" "$INSTDIR\bin\tessaline.exe,0"
  WriteRegStr HKCR "${PROGID}\shell\open\command" "" '"$INSTDIR\bin\tessaline.exe" "%1"'
!macroend

!macro TessalineClaim EXT PROGID
  WriteRegStr HKCR "${EXT}\OpenWithProgids" "${PROGID}" ""
  ReadRegStr $0 HKCR "${EXT}" ""
  StrCmp $0 "" 0 +2
    WriteRegStr HKCR "${EXT}" "" "${PROGID}"
!macroend

!macro TessalineRelease EXT PROGID
  DeleteRegValue HKCR "${EXT}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCR "${EXT}\OpenWithProgids"
  ReadRegStr $0 HKCR "${EXT}" ""
  StrCmp $0 "${PROGID}" 0 +2
    DeleteRegValue HKCR "${EXT}" ""
  DeleteRegKey /ifempty HKCR "${EXT}"
!macroend

!macro TessalineAssociate
  !insertmacro TessalineProgId "Tessaline.ColumnFile" "ZORVA column data file"
  !insertmacro TessalineProgId "Tessaline.Flowsheet" "DWSIM flowsheet"
  !insertmacro TessalineClaim ".COL" "Tessaline.ColumnFile"
  !insertmacro TessalineClaim ".dwxmz" "Tessaline.Flowsheet"
  !insertmacro TessalineClaim ".dwxml" "Tessaline.Flowsheet"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

!macro TessalineDissociate
  !insertmacro TessalineRelease ".COL" "Tessaline.ColumnFile"
  !insertmacro TessalineRelease ".dwxmz" "Tessaline.Flowsheet"
  !insertmacro TessalineRelease ".dwxml" "Tessaline.Flowsheet"
  DeleteRegKey HKCR "Tessaline.ColumnFile"
  DeleteRegKey HKCR "Tessaline.Flowsheet"
  ; The program's own settings (the last folders and the data directory).
  DeleteRegKey HKCU "Software\Kelvask\Tessaline"
  DeleteRegKey /ifempty HKCU "Software\Kelvask"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend
