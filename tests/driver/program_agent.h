#pragma once

// The driver's agent inside the program under test (tests/agent): loaded
// into the program's process by a remote thread, it answers what another
// process cannot see, such as the program's GDI objects by kind, the handles
// its system cursors have (cursor handles of another process cannot be
// compared or read under Wine) and the fonts of its controls. The agent DLL
// is named by QUENMO_AGENT_DLL (a Linux path). Both processes are 32-bit.

#include <optional>

#include "gdi_objects.h"
#include "win32.h"

class ProgramAgent {
 public:
  explicit ProgramAgent(DWORD processId);
  ~ProgramAgent();
  ProgramAgent(const ProgramAgent&) = delete;
  ProgramAgent& operator=(const ProgramAgent&) = delete;

  // False when the agent could not be loaded (no DLL named, no access).
  bool Loaded() const { return remoteBase_ != 0; }

  std::optional<GdiObjects> CountGdiObjects();
  // The program's own handle of a system cursor (IDC_...) or icon (IDI_...).
  HCURSOR SystemCursor(WORD id);
  HICON SystemIcon(WORD id);
  std::optional<LOGFONTW> ControlFont(HWND control);

 private:
  // Runs the agent's entry point on a thread in the program with a copy of
  // block in the program's memory, and copies the block back.
  template <class Block>
  bool Call(const char* entryPoint, Block& block);
  bool CallRaw(const char* entryPoint, void* block, std::size_t bytes);

  HANDLE process_ = nullptr;
  HMODULE localAgent_ = nullptr;
  std::uintptr_t remoteBase_ = 0;
};
