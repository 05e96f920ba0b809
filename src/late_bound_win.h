#pragma once

// The functions of the system DLLs that the clock calls only now and then:
// the colour and font choosers (from the settings dialog), the sound (the
// hourly chime and the dialog's test) and the random numbers of an NTP
// request. Each DLL is loaded at the first call of one of its functions and
// stays loaded for the life of the process, instead of being loaded before
// the program's first instruction: under Wine the common dialogs alone, with
// the controls and the print spooler they bring, keep a process from
// starting for tens of milliseconds. The results are the functions' own; a
// DLL or function that cannot be had answers as a failed call does (FALSE,
// or STATUS_NOT_FOUND).

#include "win32.h"

BOOL WINAPI LateChooseColorW(LPCHOOSECOLORW chooser);
BOOL WINAPI LateChooseFontW(LPCHOOSEFONTW chooser);
BOOL WINAPI LatePlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags);
NTSTATUS WINAPI LateBCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG bytes, ULONG flags);
