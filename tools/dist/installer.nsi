; The Windows installer of Quarn Velmoor, built by tools/make-dist.sh with makensis:
;   makensis -DVERSION=1.1.2 -DFILES=<staged windows tree> -DOUTFILE=<setup.exe>
;            [-DWITH_CLAP64] [-DWITH_CLAP32] installer.nsi
; FILES holds the tree of the .zip: "Program Files\VSTPlugins\QuarnVelmoor.dll",
; "Program Files (x86)\VSTPlugins\QuarnVelmoor.dll", "Program Files\Common Files\VST3\...",
; "Program Files\Common Files\CLAP\..." (where built), "Manual\...".
; /S installs silently with the default folders; the uninstaller takes /S as well.

Unicode true
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Quarn Velmoor"
!define COMPANY "Quarnsound"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuarnVelmoor"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
InstallDir "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
BrandingText "${COMPANY}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 ${COMPANY}"

Var Vst64Dir
Var Vst32Dir

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_HEADER_TEXT "64-bit VST2 folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where your 64-bit hosts look for VST2 plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_TOP "The 64-bit VST2 plug-in (QuarnVelmoor.dll) goes into this folder. If your host looks for VST2 plug-ins elsewhere, choose that folder."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "64-bit VST2 plug-in folder"
!define MUI_DIRECTORYPAGE_VARIABLE $Vst64Dir
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipVst64Page
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_HEADER_TEXT "32-bit VST2 folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where your 32-bit hosts look for VST2 plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_TOP "The 32-bit VST2 plug-in (QuarnVelmoor.dll) goes into this folder. If your 32-bit host looks for VST2 plug-ins elsewhere, choose that folder."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "32-bit VST2 plug-in folder"
!define MUI_DIRECTORYPAGE_VARIABLE $Vst32Dir
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipVst32Page
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  ; An earlier installation's folders are the defaults, so an upgrade replaces its files.
  ReadRegStr $Vst64Dir HKLM "${UNINSTALL_KEY}" "Vst64Dir"
  ReadRegStr $Vst32Dir HKLM "${UNINSTALL_KEY}" "Vst32Dir"
  ${If} $Vst64Dir == ""
    StrCpy $Vst64Dir "$PROGRAMFILES64\VSTPlugins"
  ${EndIf}
  ${If} $Vst32Dir == ""
    StrCpy $Vst32Dir "$PROGRAMFILES32\VSTPlugins"
  ${EndIf}
FunctionEnd

Section "VST2 plug-in, 64-bit" SecVst64
  SetOutPath "$Vst64Dir"
  File "${FILES}/Program Files/VSTPlugins/QuarnVelmoor.dll"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Vst64Dir" "$Vst64Dir"
SectionEnd

Section "VST2 plug-in, 32-bit" SecVst32
  SetOutPath "$Vst32Dir"
  File "${FILES}/Program Files (x86)/VSTPlugins/QuarnVelmoor.dll"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Vst32Dir" "$Vst32Dir"
SectionEnd

Section "VST3 plug-in" SecVst3
  ; An older bundle goes first, so that nothing of it stays beside the new one.
  RMDir /r "$COMMONFILES64\VST3\QuarnVelmoor.vst3"
  SetOutPath "$COMMONFILES64\VST3"
  File /r "${FILES}/Program Files/Common Files/VST3/QuarnVelmoor.vst3"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "Vst3" 1
SectionEnd

!ifdef WITH_CLAP64 | WITH_CLAP32
Section "CLAP plug-in" SecClap
!ifdef WITH_CLAP64
  SetOutPath "$COMMONFILES64\CLAP"
  File "${FILES}/Program Files/Common Files/CLAP/QuarnVelmoor.clap"
!endif
!ifdef WITH_CLAP32
  SetOutPath "$COMMONFILES32\CLAP"
  File "${FILES}/Program Files (x86)/Common Files/CLAP/QuarnVelmoor.clap"
!endif
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "Clap" 1
SectionEnd
!endif

Section "User manual" SecManual
  SetOutPath "$INSTDIR"
  File "${FILES}/Manual/*.*"
SectionEnd

Section "-Uninstaller"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecVst64} "The VST 2.4 plug-in for 64-bit hosts."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecVst32} "The VST 2.4 plug-in for 32-bit hosts."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecVst3} "The VST3 plug-in (32- and 64-bit) in Common Files\VST3."
!ifdef WITH_CLAP64 | WITH_CLAP32
  !insertmacro MUI_DESCRIPTION_TEXT ${SecClap} "The CLAP plug-in in Common Files\CLAP."
!endif
  !insertmacro MUI_DESCRIPTION_TEXT ${SecManual} "This user manual (PDF and HTML)."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function SkipVst64Page
  ${IfNot} ${SectionIsSelected} ${SecVst64}
    Abort
  ${EndIf}
FunctionEnd

Function SkipVst32Page
  ${IfNot} ${SectionIsSelected} ${SecVst32}
    Abort
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; Removes only what the installer put there; the machine-wide A/B memories and
; preferences (HKLM\SOFTWARE\Quarnsound\QNVM01) are the user's and stay.
Section "Uninstall"
  ReadRegStr $Vst64Dir HKLM "${UNINSTALL_KEY}" "Vst64Dir"
  ReadRegStr $Vst32Dir HKLM "${UNINSTALL_KEY}" "Vst32Dir"
  ${If} $Vst64Dir != ""
    Delete "$Vst64Dir\QuarnVelmoor.dll"
    RMDir "$Vst64Dir"
  ${EndIf}
  ${If} $Vst32Dir != ""
    Delete "$Vst32Dir\QuarnVelmoor.dll"
    RMDir "$Vst32Dir"
  ${EndIf}
  RMDir /r "$COMMONFILES64\VST3\QuarnVelmoor.vst3"
  RMDir "$COMMONFILES64\VST3"
  Delete "$COMMONFILES64\CLAP\QuarnVelmoor.clap"
  RMDir "$COMMONFILES64\CLAP"
  Delete "$COMMONFILES32\CLAP\QuarnVelmoor.clap"
  RMDir "$COMMONFILES32\CLAP"
  Delete "$INSTDIR\QuarnVelmoor-*-manual.pdf"
  Delete "$INSTDIR\QuarnVelmoor-*-manual.html"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "$INSTDIR\.."
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
