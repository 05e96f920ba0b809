#pragma once

// The functions of the system DLLs that the program reaches only through
// these wrappers: the Common Controls' start (before the first dialog or
// message box) and the tray icon (at the clock window's creation and
// close), then the colour and font
// choosers (from the settings dialog), the sound (the hourly chime and the
// dialog's test) and the random numbers of an NTP request. Each DLL is loaded
// from the system folder at the first call of one of its functions and stays
// loaded for the life of the process, instead of being loaded before the
// program's first instruction, for two reasons:
//  - A DLL the exe imports is loaded, with everything it imports in turn,
//    before wWinMain can set the DLL search order; comctl32.dll and
//    shell32.dll bring shlwapi.dll, shcore.dll and uxtheme.dll, which would
//    then be looked for beside the exe first. What the exe still imports
//    (kernel32, user32, gdi32, advapi32, ws2_32, msvcrt) are known DLLs,
//    which Windows takes from the system folder only.
//  - Under Wine the common dialogs alone, with the controls and the print
//    spooler they bring, keep a process from starting for tens of
//    milliseconds.
// The results are the functions' own; a DLL or function that cannot be had
// answers as a failed call does (FALSE, or STATUS_NOT_FOUND).

#include "base/win32.h"

// Registers the standard control classes of the Common Controls 6 that the
// manifest asks for, so that the buttons, edits and lists of the dialogs and
// message boxes made after it are the themed ones: at the first call; later
// calls answer as the first one did. The program calls it before each dialog
// and message box it opens rather than at the start, since the clock's own
// windows have no controls and comctl32.dll, with what its start makes, is
// the largest part of what the running clock would otherwise hold for them.
bool StartCommonControls();
BOOL WINAPI LateShell_NotifyIconW(DWORD action, PNOTIFYICONDATAW icon);
BOOL WINAPI LateChooseColorW(LPCHOOSECOLORW chooser);
BOOL WINAPI LateChooseFontW(LPCHOOSEFONTW chooser);
BOOL WINAPI LatePlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);
NTSTATUS WINAPI LateBCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG bytes, ULONG flags);
