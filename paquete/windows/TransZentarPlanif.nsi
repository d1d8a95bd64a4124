; Installer of TransZentarPlanif for 64-bit Windows: the desktop program and the command. makensis is given:
;   VERSION    the program's version
;   CONTENIDO  the folder with transzentarplanif.exe, transzentar.exe, SENEMATERIAS.DBF, LEAME.txt and ayuda\
;   SALIDA     the installer to write
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define NOMBRE "TransZentarPlanif"
!define CLAVE_DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NOMBRE}"

Name "${NOMBRE} ${VERSION}"
OutFile "${SALIDA}"
InstallDir "$PROGRAMFILES64\${NOMBRE}"
InstallDirRegKey HKLM "Software\${NOMBRE}" "Carpeta"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

!include "MUI2.nsh"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SPANISH} "ProductName" "${NOMBRE}"
VIAddVersionKey /LANG=${LANG_SPANISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SPANISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SPANISH} "FileDescription" "Instalador de ${NOMBRE}"
VIAddVersionKey /LANG=${LANG_SPANISH} "LegalCopyright" "2026 Equipo de TransZentarPlanif"

Function .onInit
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "${NOMBRE}"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${CONTENIDO}\transzentarplanif.exe"
    File "${CONTENIDO}\transzentar.exe"
    ; The programs look for their reference table beside themselves, the desktop program for its help pages.
    File "${CONTENIDO}\SENEMATERIAS.DBF"
    File "${CONTENIDO}\LEAME.txt"
    File /r "${CONTENIDO}\ayuda"
    WriteUninstaller "$INSTDIR\desinstalar.exe"

    CreateDirectory "$SMPROGRAMS\${NOMBRE}"
    CreateShortcut "$SMPROGRAMS\${NOMBRE}\${NOMBRE}.lnk" "$INSTDIR\transzentarplanif.exe"
    ; The command is a console program: its entry opens a command window where the user can write files
    ; (transzentar niveles ... > niveles.csv), C:\QTEMP when it exists or else the user's Documents, never
    ; the program's folder, with the command at hand.
    CreateShortcut "$SMPROGRAMS\${NOMBRE}\${NOMBRE} (orden).lnk" "$SYSDIR\cmd.exe" \
        '/k "set "PATH=$INSTDIR;%PATH%" & (if exist C:\QTEMP\ (cd /d C:\QTEMP) else (cd /d "%USERPROFILE%\Documents" || cd /d "%USERPROFILE%")) & transzentar ayuda"' \
        "$INSTDIR\transzentar.exe"
    CreateShortcut "$SMPROGRAMS\${NOMBRE}\Léame.lnk" "$INSTDIR\LEAME.txt"
    CreateShortcut "$SMPROGRAMS\${NOMBRE}\Desinstalar ${NOMBRE}.lnk" "$INSTDIR\desinstalar.exe"

    WriteRegStr HKLM "Software\${NOMBRE}" "Carpeta" "$INSTDIR"
    WriteRegStr HKLM "${CLAVE_DESINSTALAR}" "DisplayName" "${NOMBRE}"
    WriteRegStr HKLM "${CLAVE_DESINSTALAR}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${CLAVE_DESINSTALAR}" "Publisher" "Equipo de TransZentarPlanif"
    WriteRegStr HKLM "${CLAVE_DESINSTALAR}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${CLAVE_DESINSTALAR}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
    WriteRegStr HKLM "${CLAVE_DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
    WriteRegDWORD HKLM "${CLAVE_DESINSTALAR}" "NoModify" 1
    WriteRegDWORD HKLM "${CLAVE_DESINSTALAR}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$INSTDIR\transzentarplanif.exe"
    Delete "$INSTDIR\transzentar.exe"
    Delete "$INSTDIR\SENEMATERIAS.DBF"
    Delete "$INSTDIR\LEAME.txt"
    RMDir /r "$INSTDIR\ayuda"
    Delete "$INSTDIR\desinstalar.exe"
    RMDir "$INSTDIR"
    RMDir /r "$SMPROGRAMS\${NOMBRE}"
    DeleteRegKey HKLM "${CLAVE_DESINSTALAR}"
    DeleteRegKey HKLM "Software\${NOMBRE}"
SectionEnd
