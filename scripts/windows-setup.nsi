; The KYR setup program for 64-bit Windows, made by scripts/windows with Debian's makensis:
;   makensis -DVERSION=x.y.z -DFILES=<folder of the two lists> -DICON=<.ico> -DOUTFILE=<setup.exe>
; A per-user install, without administrator rights, into the user's own programs folder; Start
; menu entries; an optional desktop shortcut; an optional (unticked) association of .asm files
; with DebugKYR; an uninstaller among the installed applications. FILES names each installed
; file once (install-files.nsh: File lines, uninstall-files.nsh: Delete lines), so that the
; uninstaller removes exactly those and leaves what the user saved beside them.
Unicode true
Target amd64-unicode

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KYR"
!define ASM_TYPE "KYR.asm"

Name "KYR ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\KYR"
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestSupportedOS all

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=3082 "ProductName" "KYR"
VIAddVersionKey /LANG=3082 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=3082 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=3082 "FileDescription" "Instalación de KYR"
VIAddVersionKey /LANG=3082 "LegalCopyright" "Los autores de KYR"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\DebugKYR.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Abrir DebugKYR"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\LEEME.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Mostrar LEEME.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

Section "KYR: DebugKYR, kyrasm, kyrdis, kyrrun, kyrdap y los ejemplos" SecPrograms
  SectionIn RO
  !include "${FILES}/install-files.nsh"
  WriteUninstaller "$INSTDIR\Desinstalar.exe"

  ; Shortcuts start in the programs' folder.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\KYR"
  CreateShortcut "$SMPROGRAMS\KYR\DebugKYR.lnk" "$INSTDIR\DebugKYR.exe"
  CreateShortcut "$SMPROGRAMS\KYR\Ejemplos.lnk" "$INSTDIR\examples"
  CreateShortcut "$SMPROGRAMS\KYR\LEEME.lnk" "$INSTDIR\LEEME.txt"
  CreateShortcut "$SMPROGRAMS\KYR\Desinstalar KYR.lnk" "$INSTDIR\Desinstalar.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "KYR ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\DebugKYR.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Desinstalar.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Desinstalar.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Acceso directo en el escritorio" SecDesktop
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\DebugKYR.lnk" "$INSTDIR\DebugKYR.exe"
SectionEnd

Section /o "Abrir los archivos .asm con DebugKYR" SecAssociation
  WriteRegStr HKCU "Software\Classes\.asm" "" "${ASM_TYPE}"
  WriteRegStr HKCU "Software\Classes\${ASM_TYPE}" "" "Programa en ensamblador de KYR"
  WriteRegStr HKCU "Software\Classes\${ASM_TYPE}\DefaultIcon" "" "$INSTDIR\DebugKYR.exe,0"
  WriteRegStr HKCU "Software\Classes\${ASM_TYPE}\shell\open\command" "" '"$INSTDIR\DebugKYR.exe" "%1"'
  ; SHCNE_ASSOCCHANGED: the desktop shows the new icon and action at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  !include "${FILES}/uninstall-files.nsh"
  Delete "$INSTDIR\Desinstalar.exe"
  ; Left in place when the user keeps files of their own there.
  RMDir "$INSTDIR\examples"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\KYR\DebugKYR.lnk"
  Delete "$SMPROGRAMS\KYR\Ejemplos.lnk"
  Delete "$SMPROGRAMS\KYR\LEEME.lnk"
  Delete "$SMPROGRAMS\KYR\Desinstalar KYR.lnk"
  RMDir "$SMPROGRAMS\KYR"
  Delete "$DESKTOP\DebugKYR.lnk"

  ; The .asm files go back to no program only if they were still ours.
  ReadRegStr $0 HKCU "Software\Classes\.asm" ""
  ${If} $0 == "${ASM_TYPE}"
    DeleteRegValue HKCU "Software\Classes\.asm" ""
    DeleteRegKey /ifempty HKCU "Software\Classes\.asm"
  ${EndIf}
  DeleteRegKey HKCU "Software\Classes\${ASM_TYPE}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
