; The Windows installer: both programs under Program Files, a Start menu shortcut to the
; window, and an uninstaller in the list of installed programs. /S installs or uninstalls
; without asking. makensis is given VERSION, OUTFILE, WINDOW_EXE, PACK_EXE and SERVE_EXE (window/win32/CMakeLists.txt).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane"

Name "Quorvane"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quorvane"
RequestExecutionLevel admin
ManifestDPIAware true

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Quorvane"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Quorvane Setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 The Quorvane developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The programs are 64-bit: their folder and registry entries are the 64-bit ones.
Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Quorvane"
  SetShellVarContext all
  ; The installer keeps no build time of its files, so two builds of one commit are the same.
  SetDateSave off
  SetOutPath "$INSTDIR"
  File "/oname=Quorvane.exe" "${WINDOW_EXE}"
  File "/oname=quorvane-pack.exe" "${PACK_EXE}"
  ; quorvane-pack serve starts it from the folder quorvane-pack.exe is in.
  File "/oname=quorvane-serve.exe" "${SERVE_EXE}"
  ; The readme carries the licence of the code quorvane-serve.exe is built with.
  File "/oname=README.txt" "${README_TXT}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ; The window starts in the folder its user picks files from and writes a.bin to: their own
  ; Documents, which the shell finds for whoever starts it, never the program's folder.
  StrCpy $OUTDIR "%USERPROFILE%\Documents"
  CreateShortcut "$SMPROGRAMS\Quorvane.lnk" "$INSTDIR\Quorvane.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quorvane"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Quorvane developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quorvane.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Quorvane.lnk"
  Delete "$INSTDIR\Quorvane.exe"
  Delete "$INSTDIR\quorvane-pack.exe"
  Delete "$INSTDIR\quorvane-serve.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Uninstall.exe"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; What the installer put there is gone; the folder goes only when nothing else is left in
  ; it, for what remains (an a.bin, say) is the user's.
  RMDir "$INSTDIR"
  IfFileExists "$INSTDIR\*.*" 0 done
    DetailPrint "Kept $INSTDIR: it holds files that Quorvane did not install."
    MessageBox MB_OK|MB_ICONINFORMATION "Quorvane has been removed. $INSTDIR still holds files that Quorvane did not install; they were left in place." /SD IDOK
  done:
SectionEnd
