#pragma once

// The exe and the DLLs loaded in a process of the test's desktop, as the
// platform lists them (EnumProcessModules): which libraries the clock has
// loaded so far, and from which folder.

#include <string>
#include <vector>

#include "base/win32.h"

// The full paths of the process's modules in lower case (Windows compares
// file names without case); empty when the process cannot be opened or its
// modules cannot be listed.
std::vector<std::wstring> LoadedModulePaths(DWORD processId);

// Whether one of the paths names a file of that name (lower case, no folder).
bool HasModuleNamed(const std::vector<std::wstring>& paths, const std::wstring& fileName);
