#pragma once

// What the driver and its agent inside the program under test hand each
// other. The driver installs the agent's WH_GETMESSAGE hook for the
// program's UI thread and posts that thread the registered query message;
// the hook answers when the thread takes the message from its queue, that
// is between two messages and never inside a platform call such as a
// dialog's creation. The request and the answer travel through a named file
// mapping of the driver's, and a named event tells the driver the answer is
// there.

#include <cstdint>
#include <string>

#include "base/win32.h"

// The registered message that carries a query: wParam is the driver's
// process id, lParam its channel number. Both name the mapping and the event.
inline constexpr wchar_t AgentQueryMessageName[] = L"Quenmo.TestAgent.Query";

inline std::wstring AgentChannelName(DWORD driverProcessId, DWORD channel, const wchar_t* part) {
  return L"Local\\Quenmo.TestAgent." + std::to_wstring(driverProcessId) + L"." + std::to_wstring(channel) +
         L"." + part;
}
inline constexpr wchar_t AgentMappingPart[] = L"exchange";
inline constexpr wchar_t AgentAnsweredPart[] = L"answered";

enum class AgentQuery : std::uint32_t {
  Ping = 1,         // who answers: the thread and the module of the agent
  CountGdiObjects,  // GDI objects by kind
  SystemImage,      // the process's handle of a system cursor or icon
  ControlFont,      // the font a control draws with
  CountHandles,     // the open kernel handles
  IconSize,         // the size of an icon a window class or a control holds
};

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
  std::uint32_t control;  // the control's window handle
  std::uint32_t found;    // out: 1 when the control has a font of its own
  LOGFONTW font;          // out
};

// Where the icon that IconSize measures is held: a window's class (its icon
// or its small icon, GetClassLongPtrW) or an icon control (STM_GETICON).
enum class AgentIconHolder : std::uint32_t {
  ClassIcon = 1,
  ClassSmallIcon,
  IconControl,
};

// The size of the image of an icon that the program holds.
struct AgentIconSize {
  std::uint32_t window;  // the window whose class holds the icon, or the icon control
  AgentIconHolder holder;
  std::uint32_t found;  // out: 1 when there is an icon there and its image could be read
  std::int32_t width;   // out
  std::int32_t height;  // out
};

struct AgentPing {
  std::uint32_t threadId;  // out: the thread the hook ran on
};

struct AgentHandleCount {
  std::uint32_t handles;  // out
};

// The shared block. The driver writes the query and a new sequence number;
// the agent writes the answer, then `answered` (the sequence it answered),
// then sets the event. A late answer to an earlier query carries that
// query's sequence and is ignored.
struct AgentExchange {
  std::uint32_t sequence;
  AgentQuery query;
  std::uint32_t answered;
  std::uint32_t ok;  // 1 when the agent could answer the query
  union {
    AgentPing ping;
    AgentGdiCount gdi;
    AgentSystemImage image;
    AgentControlFont font;
    AgentHandleCount handles;
    AgentIconSize icon;
  } body;
};
