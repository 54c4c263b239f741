; The Windows setup of Вермо: a per-user install, no administrator rights, so the folder
; beside the program stays writable and the best times live there.
; makensis -INPUTCHARSET UTF8 -DVERSION=1.0 -DSTAGE=<folder with vermo.exe and readme.txt>
;          -DICON=<vermo.ico> -DOUTFILE=<setup.exe> vermo.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!ifndef VERSION
  !define VERSION 1.0
!endif
!define NAME "Вермо"
; An ASCII key name: some tools still read the uninstall list as ANSI.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vermo"
!define SHORTCUT "$SMPROGRAMS\${NAME}.lnk"
; How long the game gets to write its best times and end after WM_CLOSE.
!define CLOSE_WAIT_MS 10000

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
; An upgrade goes where the player put the game last time.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1049 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${NAME}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "Разработчики ${NAME}"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Эта программа установит ${NAME} ${VERSION} только для вас, без прав администратора.$\r$\n$\r$\nЕсли игра уже установлена, она будет обновлена, а ваши лучшие результаты сохранятся.$\r$\n$\r$\nНажмите кнопку «Далее», чтобы продолжить."
!define MUI_FINISHPAGE_RUN "$INSTDIR\vermo.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

; A running game holds vermo.exe open and keeps its best times in memory until it ends. Every
; copy started from $INSTDIR is asked to close with WM_CLOSE, which writes the times; a copy
; started elsewhere is left alone. Without /S the player is asked first.
!macro CLOSE_RUNNING_GAME un WORK
Function ${un}CloseRunningGame
  Push $R0
  Push $R1
  Push $R2
  Push $R3
  StrCpy $R0 0
  ${Do}
    System::Call 'user32::FindWindowExW(p 0, p R0, p 0, w "${NAME}") p .R0'
    ${IfThen} $R0 P= 0 ${|} ${ExitDo} ${|}
    ; The game's own message boxes share its title; only its main window has no owner.
    System::Call 'user32::GetWindow(p R0, i 4) p .R1'
    ${IfThen} $R1 P<> 0 ${|} ${Continue} ${|}
    System::Call 'user32::GetWindowThreadProcessId(p R0, *i .R1)'
    ; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION
    System::Call 'kernel32::OpenProcess(i 0x101000, i 0, i R1) p .R2'
    ${If} $R2 P<> 0
      StrCpy $R3 ""
      System::Call 'kernel32::QueryFullProcessImageNameW(p R2, i 0, w .R3, *i ${NSIS_MAX_STRLEN})'
      ${If} $R3 == "$INSTDIR\vermo.exe"
        ${IfNot} ${Silent}
        ${AndIf} ${Cmd} `MessageBox MB_OKCANCEL|MB_ICONINFORMATION "${NAME} сейчас запущена. Закрыть игру, чтобы продолжить ${WORK}? Лучшие результаты будут сохранены.$\r$\n$\r$\nИначе ${WORK} придётся прервать." IDCANCEL`
          System::Call 'kernel32::CloseHandle(p R2)'
          Quit
        ${EndIf}
        System::Call 'user32::PostMessageW(p R0, i ${WM_CLOSE}, p 0, p 0)'
        System::Call 'kernel32::WaitForSingleObject(p R2, i ${CLOSE_WAIT_MS}) i .R1'
        System::Call 'kernel32::CloseHandle(p R2)'
        StrCpy $R2 0
        ${If} $R1 != 0
        ${AndIfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${NAME} не закрылась. Закройте игру сами и повторите попытку." /SD IDCANCEL IDRETRY`
          Abort "${NAME} запущена, файлы игры заняты."
        ${EndIf}
        ; The window list changed: look again from the start.
        StrCpy $R0 0
      ${EndIf}
      ${If} $R2 P<> 0
        System::Call 'kernel32::CloseHandle(p R2)'
      ${EndIf}
    ${EndIf}
  ${Loop}
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_GAME "" "установку"
!insertmacro CLOSE_RUNNING_GAME "un." "удаление"

Section
  SetOutPath "$INSTDIR"
  Call CloseRunningGame
  ; Program.dat is the player's and never part of the setup: an upgrade keeps the best times.
  File "${STAGE}/vermo.exe"
  File "${STAGE}/readme.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\vermo.exe" "" "$INSTDIR\vermo.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vermo.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes what the setup put there. Program.dat, beside the program or under
; %LOCALAPPDATA%\vermo, stays, so a later install finds the best times again.
Section "Uninstall"
  Call un.CloseRunningGame
  Delete "$INSTDIR\vermo.exe"
  Delete "$INSTDIR\readme.txt"
  Delete "$INSTDIR\uninstall.exe"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Only when empty: a folder holding Program.dat stays.
  RMDir "$INSTDIR"
SectionEnd
