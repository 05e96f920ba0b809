// The driver's agent: a DLL that the system loads into the program under
// test when the driver hooks the program's UI thread (WH_GETMESSAGE), to ask
// what only the program's own process can answer: how many GDI objects of
// each kind and kernel handles it holds, which handles its system cursors
// and icons have, which font a control draws with, how large the icons of its
// window classes and icon controls are. The hook answers a query
// when the UI thread takes it from its queue, between two messages of the
// program's own; no thread of the driver's ever runs in the program. It
// links no application code.

#include <cstdint>
#include <optional>

#include "gdi_objects.h"
#include "program_agent_protocol.h"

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

HICON HeldIcon(const AgentIconSize& query) {
  const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(query.window));
  switch (query.holder) {
    case AgentIconHolder::ClassIcon:
      return reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
    case AgentIconHolder::ClassSmallIcon:
      return reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM));
    case AgentIconHolder::IconControl:
      return reinterpret_cast<HICON>(SendMessageW(window, STM_GETICON, 0, 0));
  }
  return nullptr;
}

bool Answer(AgentExchange& exchange) {
  switch (exchange.query) {
    case AgentQuery::Ping:
      exchange.body.ping.threadId = GetCurrentThreadId();
      return true;
    case AgentQuery::CountGdiObjects: {
      const GdiObjects objects = CountGdiObjects();
      AgentGdiCount& reply = exchange.body.gdi;
      reply = AgentGdiCount{};
      reply.total = objects.total;
      for (const auto& [type, count] : objects.byType)
        if (type < 16) reply.byType[type] = count;
      return true;
    }
    case AgentQuery::SystemImage: {
      AgentSystemImage& image = exchange.body.image;
      const auto* name = MAKEINTRESOURCEW(image.id);
      const HANDLE handle = image.isIcon ? static_cast<HANDLE>(LoadIconW(nullptr, name))
                                         : static_cast<HANDLE>(LoadCursorW(nullptr, name));
      image.handle = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle));
      return true;
    }
    case AgentQuery::ControlFont: {
      AgentControlFont& query = exchange.body.font;
      const HWND control = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(query.control));
      const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
      query.found = font != nullptr && GetObjectW(font, sizeof query.font, &query.font) == sizeof query.font;
      return true;
    }
    case AgentQuery::CountHandles:
      exchange.body.handles.handles = CountOpenHandles();
      return true;
    case AgentQuery::IconSize: {
      AgentIconSize& query = exchange.body.icon;
      const std::optional<SIZE> size = IconImageSize(HeldIcon(query));
      query.found = size.has_value();
      query.width = size ? size->cx : 0;
      query.height = size ? size->cy : 0;
      return true;
    }
  }
  return false;
}

// Opens the driver's channel named by the message, answers the query in it
// and tells the driver. A channel that is gone (the driver gave up and
// closed it) is left alone.
void AnswerQuery(DWORD driverProcessId, DWORD channel) {
  const HANDLE mapping = OpenFileMappingW(
      FILE_MAP_WRITE, FALSE, AgentChannelName(driverProcessId, channel, AgentMappingPart).c_str());
  if (mapping == nullptr) return;
  const HANDLE answered = OpenEventW(EVENT_MODIFY_STATE, FALSE,
                                     AgentChannelName(driverProcessId, channel, AgentAnsweredPart).c_str());
  if (void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(AgentExchange))) {
    auto* exchange = static_cast<AgentExchange*>(view);
    const std::uint32_t sequence = exchange->sequence;
    exchange->ok = Answer(*exchange) ? 1 : 0;
    exchange->answered = sequence;
    UnmapViewOfFile(view);
    if (answered != nullptr) SetEvent(answered);
  }
  if (answered != nullptr) CloseHandle(answered);
  CloseHandle(mapping);
}

}  // namespace

extern "C" {

// The WH_GETMESSAGE hook. It acts only on the query message, and only when
// the thread removes it from its queue (a PM_NOREMOVE peek shows the same
// message again later); the message then goes on as WM_NULL, so none of the
// program's windows sees it.
LRESULT CALLBACK AgentGetMessageHook(int code, WPARAM removal, LPARAM lParam) {
  static const UINT queryMessage = RegisterWindowMessageW(AgentQueryMessageName);
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && removal == PM_REMOVE && queryMessage != 0 && message->message == queryMessage) {
    AnswerQuery(static_cast<DWORD>(message->wParam), static_cast<DWORD>(message->lParam));
    message->message = WM_NULL;
    message->wParam = 0;
    message->lParam = 0;
  }
  return CallNextHookEx(nullptr, code, removal, lParam);
}

}  // extern "C"
