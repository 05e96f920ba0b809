// The soak's eyes inside the clock's process. The soak driver loads this DLL
// into the running clock (a remote thread that calls LoadLibraryW) and then
// runs SampleResources there on a thread of its own: the GDI objects by kind
// and the open handles can only be counted from inside (Wine answers 0 to
// GetGuiResources and GetProcessHandleCount, and a GDI handle means nothing
// in another process). Nothing of the clock's own code is called.

#include <cstdint>
#include <cstdio>

#include "gdi_objects.h"
#include "win32.h"

namespace {

// Handle values are multiples of 4; a process of ours holds a few dozen.
constexpr std::uintptr_t HandleValueLimit = 0x10000;

unsigned CountOpenHandles() {
  unsigned count = 0;
  for (std::uintptr_t value = 4; value < HandleValueLimit; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}

}  // namespace

// parameter: a terminated wide path in this process's memory. Writes one
// line: "gdi TOTAL KIND=N ... handles N". Returns 0 when it was written.
extern "C" __declspec(dllexport) DWORD WINAPI SampleResources(LPVOID parameter) {
  const GdiObjects gdi = CountGdiObjects();
  const unsigned handles = CountOpenHandles();
  FILE* out = _wfopen(static_cast<const wchar_t*>(parameter), L"w");
  if (out == nullptr) return 1;
  std::fprintf(out, "gdi %u", static_cast<unsigned>(gdi.total));
  for (const auto& [type, count] : gdi.byType)
    std::fprintf(out, " %lu=%u", static_cast<unsigned long>(type), static_cast<unsigned>(count));
  std::fprintf(out, " handles %u\n", handles);
  std::fclose(out);
  return 0;
}
