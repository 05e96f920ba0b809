#include "program_agent.h"

#include <cstdlib>
#include <string>

#include "program_agent_protocol.h"
#include "test_files.h"

namespace {

constexpr DWORD RemoteCallTimeoutMs = 10000;

// Runs start(parameter) on a new thread in the process and returns its exit
// code, or nothing when it did not end in time.
std::optional<DWORD> RunRemoteThread(HANDLE process, LPTHREAD_START_ROUTINE start, void* parameter) {
  // Never into a process that has ended or is ending: Wine's CreateRemoteThread
  // then waited for ever on a clock that was closing.
  if (WaitForSingleObject(process, 0) != WAIT_TIMEOUT) return std::nullopt;
  HANDLE thread = CreateRemoteThread(process, nullptr, 0, start, parameter, 0, nullptr);
  if (thread == nullptr) return std::nullopt;
  const bool ended = WaitForSingleObject(thread, RemoteCallTimeoutMs) == WAIT_OBJECT_0;
  DWORD code = 0;
  if (ended) GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  if (!ended) return std::nullopt;
  return code;
}

// kernel32 lies at the same address in every process of a session, so its
// functions can start remote threads.
LPTHREAD_START_ROUTINE Kernel32Function(const char* name) {
  return reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

std::wstring AgentPath() {
  const char* linuxPath = std::getenv("QUENMO_AGENT_DLL");
  return linuxPath == nullptr ? std::wstring() : WindowsPathOf(linuxPath);
}

}  // namespace

ProgramAgent::ProgramAgent(DWORD processId) {
  const std::wstring path = AgentPath();
  if (path.empty()) return;
  localAgent_ = LoadLibraryW(path.c_str());
  process_ = OpenProcess(SYNCHRONIZE | PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION |
                             PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                         FALSE, processId);
  if (localAgent_ == nullptr || process_ == nullptr) return;
  const std::size_t bytes = (path.size() + 1) * sizeof(wchar_t);
  void* remotePath = VirtualAllocEx(process_, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
  if (remotePath == nullptr) return;
  if (WriteProcessMemory(process_, remotePath, path.c_str(), bytes, nullptr)) {
    // A 32-bit module handle is the thread's whole exit code.
    if (const auto base = RunRemoteThread(process_, Kernel32Function("LoadLibraryW"), remotePath))
      remoteBase_ = *base;
  }
  VirtualFreeEx(process_, remotePath, 0, MEM_RELEASE);
}

// The agent stays loaded in the clock for the rest of its run: a remote
// FreeLibrary here raced the clock's own end (tests close the clock while an
// agent is in scope), and under Wine a remote thread started into a closing
// process hung the test and the clock with it.
ProgramAgent::~ProgramAgent() {
  if (process_ != nullptr) CloseHandle(process_);
  if (localAgent_ != nullptr) FreeLibrary(localAgent_);
}

bool ProgramAgent::CallRaw(const char* entryPoint, void* block, std::size_t bytes) {
  if (!Loaded()) return false;
  const auto local = reinterpret_cast<std::uintptr_t>(GetProcAddress(localAgent_, entryPoint));
  if (local == 0) return false;
  // The same DLL: the entry point lies at the same offset from its base.
  const auto remote = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      remoteBase_ + (local - reinterpret_cast<std::uintptr_t>(localAgent_)));
  void* remoteBlock = VirtualAllocEx(process_, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
  if (remoteBlock == nullptr) return false;
  bool done = WriteProcessMemory(process_, remoteBlock, block, bytes, nullptr) &&
              RunRemoteThread(process_, remote, remoteBlock) == std::optional<DWORD>(1) &&
              ReadProcessMemory(process_, remoteBlock, block, bytes, nullptr);
  VirtualFreeEx(process_, remoteBlock, 0, MEM_RELEASE);
  return done;
}

template <class Block>
bool ProgramAgent::Call(const char* entryPoint, Block& block) {
  return CallRaw(entryPoint, &block, sizeof block);
}

std::optional<GdiObjects> ProgramAgent::CountGdiObjects() {
  AgentGdiCount count{};
  if (!Call("AgentCountGdiObjects", count)) return std::nullopt;
  GdiObjects objects;
  objects.total = count.total;
  for (DWORD type = 0; type < 16; ++type)
    if (count.byType[type] != 0) objects.byType[type] = count.byType[type];
  return objects;
}

HCURSOR ProgramAgent::SystemCursor(WORD id) {
  AgentSystemImage image{0, id, 0};
  if (!Call("AgentLoadSystemImage", image)) return nullptr;
  return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(image.handle));
}

HICON ProgramAgent::SystemIcon(WORD id) {
  AgentSystemImage image{1, id, 0};
  if (!Call("AgentLoadSystemImage", image)) return nullptr;
  return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(image.handle));
}

std::optional<LOGFONTW> ProgramAgent::ControlFont(HWND control) {
  AgentControlFont query{};
  query.control = control;
  if (!Call("AgentReadControlFont", query) || !query.found) return std::nullopt;
  return query.font;
}
