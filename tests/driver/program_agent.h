#pragma once

// The driver's agent inside the program under test (tests/agent): it answers
// what another process cannot see, such as the program's GDI objects by kind
// and its open handles, the handles its system cursors have (cursor handles
// of another process cannot be compared or read under Wine), the fonts of
// its controls and the sizes of its icons (which cannot be read either).
//
// The agent is a WH_GETMESSAGE hook that this class installs for the
// program's UI thread only; the system loads the DLL into the program the
// first time that thread takes a message. Each query is a message posted to
// the thread and is answered when the thread takes it from its queue, that
// is between two of the program's own messages: never while the thread is
// inside a platform call such as a dialog's creation, and never on a thread
// of the driver's inside the program. A query made while the thread is busy
// waits until the thread is back at its queue, for at most the query
// time-out, and then fails with a message that says so (Error(), also
// printed on standard error).
//
// The agent DLL is named by QUENMO_AGENT_DLL (a Linux path) or given as a
// Windows path. Both processes are 32-bit.

#include <cstdint>
#include <optional>
#include <string>

#include "base/win32.h"
#include "gdi_objects.h"
#include "program_agent_protocol.h"

class ProgramAgent {
 public:
  // Hooks the UI thread of the process's clock windows, with the DLL that
  // QUENMO_AGENT_DLL names, and waits for the agent's first answer.
  explicit ProgramAgent(DWORD processId);
  ProgramAgent(DWORD processId, const std::wstring& agentDllPath);
  ~ProgramAgent();
  ProgramAgent(const ProgramAgent&) = delete;
  ProgramAgent& operator=(const ProgramAgent&) = delete;

  // True once the agent answered from inside the program, on its UI thread.
  bool Loaded() const { return loaded_; }
  // Why the agent could not be loaded or the last query failed.
  const std::string& Error() const { return error_; }

  // How long a query waits for the UI thread to come back to its queue.
  void SetQueryTimeout(DWORD milliseconds) { queryTimeoutMs_ = milliseconds; }
  static constexpr DWORD DefaultQueryTimeoutMs = 10000;

  DWORD UiThreadId() const { return uiThread_; }
  // The thread the agent answered on, or nothing when it did not answer.
  std::optional<DWORD> AnsweringThread();
  std::optional<GdiObjects> CountGdiObjects();
  std::optional<unsigned> CountOpenHandles();
  // The program's own handle of a system cursor (IDC_...) or icon (IDI_...).
  HCURSOR SystemCursor(WORD id);
  HICON SystemIcon(WORD id);
  std::optional<LOGFONTW> ControlFont(HWND control);
  // The size of the icon that a window's class (its icon or small icon) or an
  // icon control holds; nothing when it holds none (or the agent failed:
  // Error() says so).
  std::optional<SIZE> IconSize(HWND window, AgentIconHolder holder);

 private:
  void Attach(DWORD processId, const std::wstring& agentDllPath);
  // Sends the exchange's query and waits for its answer; on success the
  // exchange holds the answer. Sets Error() on failure.
  bool Ask(AgentQuery query, AgentExchange& exchange, const char* what);
  void Fail(std::string message);
  // The named mapping and event that one query after another goes through.
  bool OpenChannel();
  void CloseChannel();

  HANDLE process_ = nullptr;
  HMODULE localAgent_ = nullptr;
  HHOOK hook_ = nullptr;
  HWND target_ = nullptr;
  DWORD uiThread_ = 0;
  DWORD channel_ = 0;
  HANDLE mapping_ = nullptr;
  HANDLE answered_ = nullptr;
  AgentExchange* exchange_ = nullptr;
  UINT queryMessage_ = 0;
  std::uint32_t sequence_ = 0;
  DWORD queryTimeoutMs_ = DefaultQueryTimeoutMs;
  bool loaded_ = false;
  std::string error_;
};
