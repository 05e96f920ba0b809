#include "program_agent.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app_driver.h"
#include "test_files.h"

namespace {

// Every agent of this process has a channel of its own.
std::atomic<DWORD> nextChannel{1};

std::wstring AgentPathFromEnvironment() {
  const char* linuxPath = std::getenv("QUENMO_AGENT_DLL");
  return linuxPath == nullptr ? std::wstring() : WindowsPathOf(linuxPath);
}

// The window whose thread runs the program's messages: its owner window,
// else its clock window.
HWND UiWindowOf(DWORD processId) {
  if (HWND owner = FindTopLevelWindow(OwnerWindowClass, processId)) return owner;
  return FindTopLevelWindow(ClockWindowClass, processId);
}

}  // namespace

ProgramAgent::ProgramAgent(DWORD processId) { Attach(processId, AgentPathFromEnvironment()); }

ProgramAgent::ProgramAgent(DWORD processId, const std::wstring& agentDllPath) {
  Attach(processId, agentDllPath);
}

void ProgramAgent::Attach(DWORD processId, const std::wstring& agentDllPath) {
  if (agentDllPath.empty()) return Fail("no agent DLL named (QUENMO_AGENT_DLL)");
  localAgent_ = LoadLibraryW(agentDllPath.c_str());
  if (localAgent_ == nullptr) return Fail("the agent DLL does not load in the driver");
  const auto hookProcedure =
      reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(localAgent_, "AgentGetMessageHook")));
  if (hookProcedure == nullptr) return Fail("the agent DLL exports no AgentGetMessageHook");
  process_ = OpenProcess(SYNCHRONIZE, FALSE, processId);
  if (process_ == nullptr) return Fail("the program's process cannot be opened");
  target_ = UiWindowOf(processId);
  if (target_ == nullptr) return Fail("the program has no window yet, so no UI thread to hook");
  uiThread_ = GetWindowThreadProcessId(target_, nullptr);

  if (!OpenChannel()) return;
  queryMessage_ = RegisterWindowMessageW(AgentQueryMessageName);
  if (queryMessage_ == 0) return Fail("the query message cannot be registered");

  hook_ = SetWindowsHookExW(WH_GETMESSAGE, hookProcedure, localAgent_, uiThread_);
  if (hook_ == nullptr) return Fail("the program's UI thread cannot be hooked");
  // The first answer proves the agent runs inside the program, on that thread.
  const std::optional<DWORD> answering = AnsweringThread();
  if (!answering) return;
  if (*answering != uiThread_)
    return Fail("the agent answered on a thread other than the program's UI thread");
  loaded_ = true;
}

// The hook goes with the agent; the DLL stays in the program for the rest of
// its run (the system unloads a hook's DLL when it likes), and no call of the
// driver's reaches into the program to remove it.
ProgramAgent::~ProgramAgent() {
  if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  CloseChannel();
  if (process_ != nullptr) CloseHandle(process_);
  if (localAgent_ != nullptr) FreeLibrary(localAgent_);
}

bool ProgramAgent::OpenChannel() {
  channel_ = nextChannel++;
  const DWORD self = GetCurrentProcessId();
  mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(AgentExchange),
                                AgentChannelName(self, channel_, AgentMappingPart).c_str());
  answered_ =
      CreateEventW(nullptr, FALSE, FALSE, AgentChannelName(self, channel_, AgentAnsweredPart).c_str());
  if (mapping_ != nullptr)
    exchange_ =
        static_cast<AgentExchange*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(AgentExchange)));
  if (exchange_ != nullptr && answered_ != nullptr) return true;
  Fail("the agent's channel cannot be made");
  return false;
}

void ProgramAgent::CloseChannel() {
  if (exchange_ != nullptr) UnmapViewOfFile(exchange_);
  if (answered_ != nullptr) CloseHandle(answered_);
  if (mapping_ != nullptr) CloseHandle(mapping_);
  exchange_ = nullptr;
  answered_ = nullptr;
  mapping_ = nullptr;
}

void ProgramAgent::Fail(std::string message) {
  error_ = "agent: " + std::move(message);
  std::fprintf(stderr, "%s\n", error_.c_str());
  std::fflush(stderr);
}

bool ProgramAgent::Ask(AgentQuery query, AgentExchange& exchange, const char* what) {
  if (hook_ == nullptr || exchange_ == nullptr) {
    Fail(std::string(what) + ": no agent in the program (" + error_ + ")");
    return false;
  }
  exchange.sequence = ++sequence_;
  exchange.query = query;
  exchange.answered = 0;
  exchange.ok = 0;
  std::memcpy(exchange_, &exchange, sizeof exchange);
  if (!PostMessageW(target_, queryMessage_, GetCurrentProcessId(), channel_)) {
    Fail(std::string(what) + ": the query could not be posted (the program's window is gone)");
    return false;
  }
  const ULONGLONG deadline = GetTickCount64() + queryTimeoutMs_;
  const HANDLE waits[] = {answered_, process_};
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, left);
    if (woke == WAIT_OBJECT_0) {
      // An answer; a late one to an earlier query that timed out carries
      // that query's sequence.
      if (exchange_->answered != exchange.sequence) continue;
      std::memcpy(&exchange, exchange_, sizeof exchange);
      if (exchange.ok != 1) {
        Fail(std::string(what) + ": the agent did not know the query");
        return false;
      }
      return true;
    }
    if (woke == WAIT_OBJECT_0 + 1) {
      Fail(std::string(what) + ": the program ended before it answered");
      return false;
    }
    // The query stays in the thread's queue. Its channel goes, so that its
    // late answer finds nothing to write into; the next query has a new one.
    CloseChannel();
    OpenChannel();
    Fail(std::string(what) + ": not answered within " + std::to_string(queryTimeoutMs_) +
         " ms: the program's UI thread did not come back to its message queue (still inside a platform call "
         "such as a dialog's creation, or hung)");
    return false;
  }
}

std::optional<DWORD> ProgramAgent::AnsweringThread() {
  AgentExchange exchange{};
  if (!Ask(AgentQuery::Ping, exchange, "ping")) return std::nullopt;
  return exchange.body.ping.threadId;
}

std::optional<GdiObjects> ProgramAgent::CountGdiObjects() {
  AgentExchange exchange{};
  if (!Ask(AgentQuery::CountGdiObjects, exchange, "GDI objects")) return std::nullopt;
  GdiObjects objects;
  objects.total = exchange.body.gdi.total;
  for (DWORD type = 0; type < 16; ++type)
    if (exchange.body.gdi.byType[type] != 0) objects.byType[type] = exchange.body.gdi.byType[type];
  return objects;
}

std::optional<unsigned> ProgramAgent::CountOpenHandles() {
  AgentExchange exchange{};
  if (!Ask(AgentQuery::CountHandles, exchange, "open handles")) return std::nullopt;
  return exchange.body.handles.handles;
}

HCURSOR ProgramAgent::SystemCursor(WORD id) {
  AgentExchange exchange{};
  exchange.body.image = AgentSystemImage{0, id, 0};
  if (!Ask(AgentQuery::SystemImage, exchange, "system cursor")) return nullptr;
  return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(exchange.body.image.handle));
}

HICON ProgramAgent::SystemIcon(WORD id) {
  AgentExchange exchange{};
  exchange.body.image = AgentSystemImage{1, id, 0};
  if (!Ask(AgentQuery::SystemImage, exchange, "system icon")) return nullptr;
  return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(exchange.body.image.handle));
}

std::optional<SIZE> ProgramAgent::IconSize(HWND window, AgentIconHolder holder) {
  AgentExchange exchange{};
  exchange.body.icon =
      AgentIconSize{static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window)), holder, 0, 0, 0};
  if (!Ask(AgentQuery::IconSize, exchange, "icon size")) return std::nullopt;
  if (!exchange.body.icon.found) return std::nullopt;
  return SIZE{exchange.body.icon.width, exchange.body.icon.height};
}

std::optional<LOGFONTW> ProgramAgent::ControlFont(HWND control) {
  AgentExchange exchange{};
  exchange.body.font.control = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(control));
  if (!Ask(AgentQuery::ControlFont, exchange, "control font")) return std::nullopt;
  if (!exchange.body.font.found) return std::nullopt;
  return exchange.body.font.font;
}
