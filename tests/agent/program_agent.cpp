// The driver's agent: a DLL that the end-to-end driver loads into the program
// under test (a remote thread calling LoadLibraryW), to ask what only the
// program's own process can answer: how many GDI objects of each kind it
// holds, which handles its system cursors and icons have, which font a
// control draws with. Each entry point runs on a thread that the driver
// starts in the program and is handed a request block in the program's
// memory. It links no application code.

#include "gdi_objects.h"
#include "program_agent_protocol.h"

extern "C" {

DWORD WINAPI AgentCountGdiObjects(LPVOID request) {
  auto* reply = static_cast<AgentGdiCount*>(request);
  const GdiObjects objects = CountGdiObjects();
  *reply = AgentGdiCount{};
  reply->total = objects.total;
  for (const auto& [type, count] : objects.byType)
    if (type < 16) reply->byType[type] = count;
  return 1;
}

DWORD WINAPI AgentLoadSystemImage(LPVOID request) {
  auto* image = static_cast<AgentSystemImage*>(request);
  const auto* name = MAKEINTRESOURCEW(image->id);
  const HANDLE handle = image->isIcon ? static_cast<HANDLE>(LoadIconW(nullptr, name))
                                      : static_cast<HANDLE>(LoadCursorW(nullptr, name));
  image->handle = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle));
  return 1;
}

DWORD WINAPI AgentReadControlFont(LPVOID request) {
  auto* query = static_cast<AgentControlFont*>(request);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(query->control, WM_GETFONT, 0, 0));
  query->found = font != nullptr && GetObjectW(font, sizeof query->font, &query->font) == sizeof query->font;
  return 1;
}

}  // extern "C"
