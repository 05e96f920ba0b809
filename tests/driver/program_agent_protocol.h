#pragma once

// What the driver and its agent inside the program under test hand each
// other: one block in the program's memory per request, filled by the agent.

#include <cstdint>

#include "win32.h"

// GDI objects as CountGdiObjects counts them in the program's process.
struct AgentGdiCount {
  std::uint32_t total;
  std::uint32_t byType[16];  // index: OBJ_PEN ... OBJ_COLORSPACE
};

// A system cursor or icon (LoadCursorW or LoadIconW with no module): the
// handle the program's process gets for it, which is what that process sets.
struct AgentSystemImage {
  std::uint32_t isIcon;
  std::uint32_t id;
  std::uint32_t handle;  // out
};

// The font a control of the program draws with (WM_GETFONT).
struct AgentControlFont {
  HWND control;
  std::uint32_t found;  // out: 1 when the control has a font of its own
  LOGFONTW font;        // out
};
