// A DLL for the tests to plant beside quenmo.exe under the name of a system
// DLL (uxtheme.dll, version.dll, ...). Loaded into any process, it leaves an
// empty file named after itself with ".loaded" added, in its own folder (so
// the folder shows which of the planted names were loaded), and refuses to
// load: the process goes on as if the DLL were not there, or fails where it
// cannot go on without it. It imports nothing but kernel32.

#include "base/win32.h"

namespace {

void LeaveMarker(HINSTANCE self) {
  wchar_t path[MAX_PATH + 16] = {};
  const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  lstrcatW(path, L".loaded");
  const HANDLE marker =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  LeaveMarker(self);
  return FALSE;
}
