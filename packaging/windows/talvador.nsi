; The Windows installer of Talvador, in Spanish, made by scripts/package.sh:
;
;   makensis -DVERSION=2.1.0.0 -DPROGRAMS=DIR -DDOCUMENTS=DIR -DICON=app.ico
;            -DWELCOME=installer-welcome.bmp -DHEADER=installer-header.bmp
;            -DOUTFILE=talvador-2.1.0.0-setup.exe talvador.nsi
;
; PROGRAMS holds talvador.exe and talvador-cli.exe, DOCUMENTS LEEME.txt and
; LICENCIA.txt (with CR LF), ICON the programs' icon, WELCOME and HEADER
; the pictures of the welcome and finish pages and of the others' header.
;
; Run as it is, it installs for the current user without asking for
; administrator rights: under the user's own programs folder, with its
; registry values under HKCU. Run elevated, it installs for all users:
; under Program Files, with its values under HKLM. /S installs silently,
; /D=FOLDER (last on the command line) chooses the folder. Installed again,
; it upgrades in place, in the folder of the install it finds.
;
; It adds verbs to Explorer's menu and takes no extension's default: "Cortar
; con Talvador" on every file, "Restaurar con Talvador" on the pieces that
; open a set. The uninstaller removes every file, shortcut and registry value
; written here, and nothing else.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!ifndef VERSION | PROGRAMS | DOCUMENTS | ICON | WELCOME | HEADER | OUTFILE
  !error "VERSION, PROGRAMS, DOCUMENTS, ICON, WELCOME, HEADER and OUTFILE are given by scripts/package.sh"
!endif

!define PRODUCT "Talvador"
!define PUBLISHER "Talvador developers"
!define UNINSTALL_PARENT "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_PARENT}\Talvador"
!define UNINSTALLER "desinstalar.exe"
!define CLASSES "Software\Classes"
!define CUT_VERB "Talvador.Cortar"
!define RESTORE_VERB "Talvador.Restaurar"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; Empty, so that .onInit can tell a /D= from no choice.
InstallDir ""
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=3082 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=3082 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=3082 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=3082 "FileDescription" "Instalador de ${PRODUCT}"
VIAddVersionKey /LANG=3082 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=3082 "LegalCopyright" "Copyright 2026 ${PUBLISHER}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinCore.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WELCOME}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER}"
!define MUI_HEADERIMAGE_UNBITMAP "${HEADER}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\talvador.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\LEEME.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${DOCUMENTS}\LICENCIA.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

; 1 when this install is for all users.
Var AllUsers

; Whether the process runs elevated (a full administrator's token): the
; token's own answer, or, where Windows has no such answer, membership of
; the administrators.
!macro IsElevated RESULT
  System::Call 'advapi32::OpenProcessToken(p -1, i 0x8, *p .r0) i .r1'
  System::Call 'advapi32::GetTokenInformation(p r0, i 20, *i .r2, i 4, *i .r3) i .r1'
  System::Call 'kernel32::CloseHandle(p r0)'
  ${If} $1 <> 0
    StrCpy ${RESULT} $2
  ${Else}
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
      StrCpy ${RESULT} 1
    ${Else}
      StrCpy ${RESULT} 0
    ${EndIf}
  ${EndIf}
!macroend

; The verbs, written under SHCTX (HKCU or HKLM as the install is).
!macro WriteVerb KEY VERB TEXT ARGUMENTS
  WriteRegStr SHCTX "${KEY}\shell\${VERB}" "MUIVerb" "${TEXT}"
  WriteRegStr SHCTX "${KEY}\shell\${VERB}" "Icon" '"$INSTDIR\talvador.exe",0'
  WriteRegStr SHCTX "${KEY}\shell\${VERB}\command" "" '"$INSTDIR\talvador.exe" ${ARGUMENTS}'
!macroend

; A verb's key removed, and the keys above it up to CLASSES when the verb
; was all they held (keys that the installer made for it).
!macro DeleteVerb KEY VERB
  DeleteRegKey SHCTX "${KEY}\shell\${VERB}"
  DeleteRegKey /ifempty SHCTX "${KEY}\shell"
  DeleteRegKey /ifempty SHCTX "${KEY}"
!macroend

; The pieces from which the window restores a set, each given to CALL: its
; own, the first pieces of three other splitters' sets and the first of a
; numbered set (GNU split's too: ".000", ".00", ".aa"). Their verbs go
; under SystemFileAssociations, beside whichever program owns the
; extension.
!macro PieceExtensions CALL
  !insertmacro ${CALL} ".cut"
  !insertmacro ${CALL} ".0"
  !insertmacro ${CALL} ".kk0"
  !insertmacro ${CALL} ".0001"
  !insertmacro ${CALL} ".001"
  !insertmacro ${CALL} ".000"
  !insertmacro ${CALL} ".00"
  !insertmacro ${CALL} ".aa"
!macroend

!macro WriteRestoreVerb EXTENSION
  !insertmacro WriteVerb "${CLASSES}\SystemFileAssociations\${EXTENSION}" "${RESTORE_VERB}" \
    "Restaurar con Talvador" '"%1"'
!macroend

!macro DeleteRestoreVerb EXTENSION
  !insertmacro DeleteVerb "${CLASSES}\SystemFileAssociations\${EXTENSION}" "${RESTORE_VERB}"
!macroend

; The folders above the install that Windows may lack until a program makes
; them, each a bit of the uninstall key's CreatedParents: those that an
; install made are removed with it when they are left empty, and no other.
!define MADE_CLASSES 1
!define MADE_ASSOCIATIONS 2
!define MADE_UNINSTALL 4
!define MADE_PROGRAMS 8
Var Made

; Sets BIT in $Made when the registry key KEY is not there yet.
!macro NoteMissingKey KEY BIT
  ClearErrors
  EnumRegKey $0 SHCTX "${KEY}" 0
  ${If} ${Errors}
    IntOp $Made $Made | ${BIT}
  ${EndIf}
!macroend

; Removes KEY when an install made it (BIT) and it is empty.
!macro RemoveMadeKey KEY BIT
  IntOp $0 $Made & ${BIT}
  ${If} $0 <> 0
    DeleteRegKey /ifempty SHCTX "${KEY}"
  ${EndIf}
!macroend

Function .onInit
  !insertmacro IsElevated $AllUsers
  ${If} $AllUsers = 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  ${If} $INSTDIR == ""
    ; An earlier install of the same kind is upgraded where it is.
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} $AllUsers = 1
      StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
    ${Else}
      ; FOLDERID_UserProgramFiles, as Windows 7 and later name it.
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section
  ; What an earlier install made stays noted; what this one makes is added.
  ReadRegDWORD $Made SHCTX "${UNINSTALL_KEY}" "CreatedParents"
  IntOp $Made $Made + 0
  !insertmacro NoteMissingKey "${CLASSES}" ${MADE_CLASSES}
  !insertmacro NoteMissingKey "${CLASSES}\SystemFileAssociations" ${MADE_ASSOCIATIONS}
  !insertmacro NoteMissingKey "${UNINSTALL_PARENT}" ${MADE_UNINSTALL}
  ${If} $AllUsers = 0
  ${AndIfNot} ${FileExists} "$LOCALAPPDATA\Programs\*.*"
    IntOp $Made $Made | ${MADE_PROGRAMS}
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "${PROGRAMS}\talvador.exe"
  File "${PROGRAMS}\talvador-cli.exe"
  File "${DOCUMENTS}\LEEME.txt"
  File "${DOCUMENTS}\LICENCIA.txt"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\talvador.exe" "" "$INSTDIR\talvador.exe" 0 \
    SW_SHOWNORMAL "" "Corta un archivo en piezas y lo restaura"
  ; There is no Send to folder for all users: the one of the user who installs.
  SetShellVarContext current
  CreateShortCut "$SENDTO\${PRODUCT}.lnk" "$INSTDIR\talvador.exe" "" "$INSTDIR\talvador.exe" 0
  ${If} $AllUsers = 1
    SetShellVarContext all
  ${EndIf}

  !insertmacro WriteVerb "${CLASSES}\*" "${CUT_VERB}" "Cortar con Talvador" '/cortar "%1"'
  !insertmacro PieceExtensions WriteRestoreVerb

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\talvador.exe",0'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "CreatedParents" $Made
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  ; The install this uninstaller belongs to: for all users when HKLM names
  ; its folder.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    StrCpy $AllUsers 1
    SetShellVarContext all
    !insertmacro IsElevated $1
    ${If} $1 <> 1
      ; Asked again with administrator rights, once.
      ${GetParameters} $2
      ${GetOptions} $2 "/ELEVADO" $3
      ${If} ${Errors}
        ClearErrors
        ExecShell /INVOKEIDLIST "runas" "$INSTDIR\${UNINSTALLER}" "$2 /ELEVADO"
        ${IfNot} ${Errors}
          Quit
        ${EndIf}
      ${EndIf}
      MessageBox MB_ICONSTOP "${PRODUCT} está instalado para todos los usuarios: desinstálelo como administrador." /SD IDOK
      SetErrorLevel 740  ; ERROR_ELEVATION_REQUIRED
      Quit
    ${EndIf}
  ${Else}
    StrCpy $AllUsers 0
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section Uninstall
  Delete "$INSTDIR\talvador.exe"
  Delete "$INSTDIR\talvador-cli.exe"
  Delete "$INSTDIR\LEEME.txt"
  Delete "$INSTDIR\LICENCIA.txt"
  Delete "$INSTDIR\${UNINSTALLER}"
  ReadRegDWORD $Made SHCTX "${UNINSTALL_KEY}" "CreatedParents"
  IntOp $Made $Made + 0
  ; Whatever else the folder holds is the user's, and keeps it.
  RMDir "$INSTDIR"
  IntOp $0 $Made & ${MADE_PROGRAMS}
  ${If} $0 <> 0
    RMDir "$LOCALAPPDATA\Programs"
  ${EndIf}

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  SetShellVarContext current
  Delete "$SENDTO\${PRODUCT}.lnk"
  ${If} $AllUsers = 1
    SetShellVarContext all
  ${EndIf}

  !insertmacro DeleteVerb "${CLASSES}\*" "${CUT_VERB}"
  !insertmacro PieceExtensions DeleteRestoreVerb
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  !insertmacro RemoveMadeKey "${CLASSES}\SystemFileAssociations" ${MADE_ASSOCIATIONS}
  !insertmacro RemoveMadeKey "${CLASSES}" ${MADE_CLASSES}
  !insertmacro RemoveMadeKey "${UNINSTALL_PARENT}" ${MADE_UNINSTALL}
SectionEnd
