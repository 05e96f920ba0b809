#include "base/late_bound_win.h"

namespace {

// STATUS_NOT_FOUND, which winternl.h would bring with much else.
constexpr NTSTATUS StatusNotFound = static_cast<NTSTATUS>(0xC0000225L);

// From the system folder only, so no DLL of that name beside the exe or in
// the current folder is loaded.
HMODULE LoadSystemDll(const wchar_t* dll) {
  return LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// The function of that name in that system DLL, looked up once (the first
// caller loads the DLL; the answer is kept, so later calls cost nothing); null
// when either cannot be had.
template <class Function>
Function* Bind(const wchar_t* dll, const char* name) {
  const HMODULE module = LoadSystemDll(dll);
  if (module == nullptr) return nullptr;
  // GetProcAddress answers a generic function pointer; the caller names the type.
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

bool StartCommonControls() {
  static const bool started = [] {
    const auto bound =
        Bind<BOOL WINAPI(const INITCOMMONCONTROLSEX*)>(L"comctl32.dll", "InitCommonControlsEx");
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    return bound != nullptr && bound(&controls) != FALSE;
  }();
  return started;
}

BOOL WINAPI LateShell_NotifyIconW(DWORD action, PNOTIFYICONDATAW icon) {
  static const auto bound = Bind<BOOL WINAPI(DWORD, PNOTIFYICONDATAW)>(L"shell32.dll", "Shell_NotifyIconW");
  return bound != nullptr ? bound(action, icon) : FALSE;
}

BOOL WINAPI LateChooseColorW(LPCHOOSECOLORW chooser) {
  static const auto bound = Bind<BOOL WINAPI(LPCHOOSECOLORW)>(L"comdlg32.dll", "ChooseColorW");
  return bound != nullptr ? bound(chooser) : FALSE;
}

BOOL WINAPI LateChooseFontW(LPCHOOSEFONTW chooser) {
  static const auto bound = Bind<BOOL WINAPI(LPCHOOSEFONTW)>(L"comdlg32.dll", "ChooseFontW");
  return bound != nullptr ? bound(chooser) : FALSE;
}

BOOL WINAPI LatePlaySoundW(LPCWSTR sound, HMODULE module, DWORD flags) {
  static const auto bound = Bind<BOOL WINAPI(LPCWSTR, HMODULE, DWORD)>(L"winmm.dll", "PlaySoundW");
  return bound != nullptr ? bound(sound, module, flags) : FALSE;
}

NTSTATUS WINAPI LateBCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG bytes, ULONG flags) {
  static const auto bound =
      Bind<NTSTATUS WINAPI(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, ULONG)>(L"bcrypt.dll", "BCryptGenRandom");
  return bound != nullptr ? bound(algorithm, buffer, bytes, flags) : StatusNotFound;
}
