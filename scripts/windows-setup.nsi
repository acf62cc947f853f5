; The KYR setup program for 64-bit Windows, made by scripts/windows with Debian's makensis:
;   makensis -DVERSION=x.y.z -DFILES=<folder of the two lists> -DSTAGE=<the zip's folder>
;            -DICON=<.ico> -DSIDE_PICTURE=<164x314 .bmp> -DOUTFILE=<setup.exe>
; A per-user install, without administrator rights, into the user's own programs folder; Start
; menu entries (the console "Consola KYR" among them); an optional desktop shortcut; an optional
; (unticked) association of .asm files with DebugKYR; an optional (unticked) place for the tools
; in the user's PATH; the examples copied to Documents\KYR\Ejemplos, never over a file already
; there; an uninstaller among the installed applications. FILES names each installed file once
; (install-files.nsh: File lines, uninstall-files.nsh: Delete lines), so that the uninstaller
; removes exactly those and leaves what the user saved beside them.
;
; A second run finds the first install, offers its folder and its choices, and upgrades in place:
; the old version's uninstaller runs first, silently, where the old version is (so a program that
; a new version no longer brings goes too, and a move to another folder leaves one copy).
;
; For a silent run (/S), the choices on the command line: /ESCRITORIO=0|1, /ASOCIAR=0|1,
; /PATH=0|1 (otherwise those of the last install, or the defaults), /D=folder last. The
; uninstaller takes /BORRAR_AJUSTES to remove the settings and the work files as well.
Unicode true
Target amd64-unicode

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include StrFunc.nsh
!include WordFunc.nsh

${StrStr}

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KYR"
; DebugKYR's settings (the toolkit's configuration under the vendor's name).
!define SETTINGS_KEY "Software\KYR"
!define ASM_TYPE "KYR.asm"
!define PUBLISHER "Los autores de KYR"
; Longer PATH values than this are not read whole by the setup: it leaves them alone.
!define PATH_LIMIT 900

Name "KYR ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\KYR"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
ManifestDPIAware true
ManifestSupportedOS all
; Instead of the setup tool's own name and package version at the foot of every page.
BrandingText "KYR ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=3082 "ProductName" "KYR"
VIAddVersionKey /LANG=3082 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=3082 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=3082 "FileDescription" "Instalación de KYR"
VIAddVersionKey /LANG=3082 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=3082 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE_PICTURE}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${SIDE_PICTURE}"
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
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

Var previous ; the folder of the install found, or empty

; The PATH of the user's environment without the programs' folder ($R1 in, $R1 out).
!macro WithoutFolder un
  ${${un}WordReplace} ";$R1;" ";$INSTDIR;" ";" "+" $R1
  ${${un}WordReplace} "$R1" ";$INSTDIR\;" ";" "+" $R1
  StrCpy $R1 $R1 "" 1
  StrCpy $R1 $R1 -1
!macroend

!macro RemoveFromPath un
  ReadRegStr $R1 HKCU "Environment" "Path"
  StrLen $R2 $R1
  ${If} $R1 != ""
  ${AndIf} $R2 < ${PATH_LIMIT}
    StrCpy $R3 $R1
    !insertmacro WithoutFolder "${un}"
    ${If} $R1 != $R3
      ${If} $R1 == ""
        DeleteRegValue HKCU "Environment" "Path"
      ${Else}
        WriteRegExpandStr HKCU "Environment" "Path" $R1
      ${EndIf}
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=500
    ${EndIf}
  ${EndIf}
!macroend

!macro RemoveAssociation
  ; The .asm files go back to no program only if they were still ours.
  ReadRegStr $R1 HKCU "Software\Classes\.asm" ""
  ${If} $R1 == "${ASM_TYPE}"
    DeleteRegValue HKCU "Software\Classes\.asm" ""
    DeleteRegKey /ifempty HKCU "Software\Classes\.asm"
  ${EndIf}
  DeleteRegKey HKCU "Software\Classes\${ASM_TYPE}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

Section "Programas de KYR y ejemplos" SecPrograms
  SectionIn RO
  ; The version found goes first, by its own uninstaller, run in place (_?=) so that it is done
  ; before the new files come; it leaves the user's settings and files.
  ${If} $previous != ""
  ${AndIf} ${FileExists} "$previous\Desinstalar.exe"
    ExecWait '"$previous\Desinstalar.exe" /S _?=$previous'
    Delete "$previous\Desinstalar.exe"
    RMDir "$previous\examples"
    RMDir "$previous"
  ${EndIf}

  !include "${FILES}/install-files.nsh"
  WriteUninstaller "$INSTDIR\Desinstalar.exe"

  ; The student's own copies of the examples: an edited one survives an upgrade.
  SetOutPath "$DOCUMENTS\KYR\Ejemplos"
  SetOverwrite off
  File "${STAGE}\examples\*.asm"
  SetOverwrite on

  CreateDirectory "$SMPROGRAMS\KYR"
  ; The console starts among the student's examples, the tools on its PATH.
  ReadEnvStr $R0 COMSPEC
  CreateShortcut "$SMPROGRAMS\KYR\Consola KYR.lnk" "$R0" '/k ""$INSTDIR\consola-kyr.cmd""' \
    "$INSTDIR\DebugKYR.exe" 0 SW_SHOWNORMAL "" "Una consola con kyrasm, kyrdis y kyrrun en el PATH"
  ; The other shortcuts start in the programs' folder.
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\KYR\DebugKYR.lnk" "$INSTDIR\DebugKYR.exe"
  CreateShortcut "$SMPROGRAMS\KYR\Ejemplos.lnk" "$DOCUMENTS\KYR\Ejemplos"
  CreateShortcut "$SMPROGRAMS\KYR\LEEME.lnk" "$INSTDIR\LEEME.txt"
  CreateShortcut "$SMPROGRAMS\KYR\Desinstalar KYR.lnk" "$INSTDIR\Desinstalar.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "KYR ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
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

Section /o "Añadir kyrasm, kyrdis y kyrrun al PATH del usuario" SecPath
  ReadRegStr $R1 HKCU "Environment" "Path"
  StrLen $R2 $R1
  ${StrStr} $R3 ";$R1;" ";$INSTDIR;"
  ${If} $R2 >= ${PATH_LIMIT}
    DetailPrint "El PATH del usuario es demasiado largo: no se cambia."
  ${ElseIf} $R3 == ""
    ${If} $R1 == ""
      WriteRegExpandStr HKCU "Environment" "Path" "$INSTDIR"
    ${Else}
      WriteRegExpandStr HKCU "Environment" "Path" "$R1;$INSTDIR"
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=500
  ${EndIf}
SectionEnd

; The choices, for the next run to offer again.
Section "-Choices"
  ${If} ${SectionIsSelected} ${SecDesktop}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "ChoiceDesktop" 1
  ${Else}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "ChoiceDesktop" 0
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecAssociation}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "ChoiceAssociation" 1
  ${Else}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "ChoiceAssociation" 0
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecPath}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "ChoicePath" 1
  ${Else}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "ChoicePath" 0
  ${EndIf}
SectionEnd

; One choice: the command line's (/NAME=0|1), else the last install's, else the default.
!macro TakeChoice SECTION VALUE OPTION
  ReadRegDWORD $R1 HKCU "${UNINSTALL_KEY}" "${VALUE}"
  ClearErrors
  ${GetOptions} $R0 "/${OPTION}=" $R2
  ${IfNot} ${Errors}
    StrCpy $R1 $R2
  ${ElseIf} $previous == ""
    StrCpy $R1 ""
  ${EndIf}
  ${If} $R1 == "1"
    !insertmacro SelectSection ${SECTION}
  ${ElseIf} $R1 == "0"
    !insertmacro UnselectSection ${SECTION}
  ${EndIf}
!macroend

Function .onInit
  ReadRegStr $previous HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${GetParameters} $R0
  !insertmacro TakeChoice ${SecDesktop} "ChoiceDesktop" "ESCRITORIO"
  !insertmacro TakeChoice ${SecAssociation} "ChoiceAssociation" "ASOCIAR"
  !insertmacro TakeChoice ${SecPath} "ChoicePath" "PATH"
FunctionEnd

Section "un.Programas de KYR y accesos directos" SecUnPrograms
  SectionIn RO
  !insertmacro RemoveFromPath "un."
  !include "${FILES}/uninstall-files.nsh"
  Delete "$INSTDIR\Desinstalar.exe"
  ; Left in place when the user keeps files of their own there.
  RMDir "$INSTDIR\examples"
  RMDir "$INSTDIR\locale\es\LC_MESSAGES"
  RMDir "$INSTDIR\locale\es"
  RMDir "$INSTDIR\locale"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\KYR\DebugKYR.lnk"
  Delete "$SMPROGRAMS\KYR\Consola KYR.lnk"
  Delete "$SMPROGRAMS\KYR\Ejemplos.lnk"
  Delete "$SMPROGRAMS\KYR\LEEME.lnk"
  Delete "$SMPROGRAMS\KYR\Desinstalar KYR.lnk"
  RMDir "$SMPROGRAMS\KYR"
  Delete "$DESKTOP\DebugKYR.lnk"

  !insertmacro RemoveAssociation
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Documents\KYR\Ejemplos holds the student's work: it stays.
SectionEnd

Section /o "un.Configuración de DebugKYR y %TEMP%\kyr" SecUnSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  RMDir /r "$TEMP\kyr"
SectionEnd

Function un.onInit
  ${un.GetParameters} $R0
  ClearErrors
  ${un.GetOptions} $R0 "/BORRAR_AJUSTES" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecUnSettings}
  ${EndIf}
FunctionEnd
