#include "process_modules.h"

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <utility>

// After the Windows headers, which it needs.
#include <psapi.h>

std::vector<std::wstring> LoadedModulePaths(DWORD processId) {
  std::vector<std::wstring> paths;
  const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
  if (process == nullptr) return paths;
  HMODULE modules[512];
  DWORD bytes = 0;
  if (EnumProcessModules(process, modules, sizeof modules, &bytes)) {
    const DWORD count = std::min<DWORD>(bytes / sizeof(HMODULE), std::size(modules));
    for (DWORD i = 0; i < count; ++i) {
      wchar_t path[MAX_PATH] = {};
      if (GetModuleFileNameExW(process, modules[i], path, MAX_PATH) == 0) continue;
      std::wstring lowered(path);
      std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](wchar_t c) {
        return static_cast<wchar_t>(std::towlower(c));
      });
      paths.push_back(std::move(lowered));
    }
  }
  CloseHandle(process);
  return paths;
}

bool HasModuleNamed(const std::vector<std::wstring>& paths, const std::wstring& fileName) {
  const std::wstring inFolder = L"\\" + fileName;
  return std::any_of(paths.begin(), paths.end(), [&](const std::wstring& path) {
    return path.ends_with(inFolder);
  });
}
