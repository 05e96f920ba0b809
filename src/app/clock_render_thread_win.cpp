#include "app/clock_render_thread_win.h"

#include <atomic>

#include "app/render_request_handler_win.h"
#include "app/shell_state_win.h"
#include "frames/render_signals_win.h"
#include "frames/render_thread_win.h"
#include "render/clock_renderer_win.h"
#include "settings/shared_settings_win.h"

namespace {

// Static: the thread reads it until it ends.
RenderThreadContext clockRenderContext{};
HANDLE renderThread = nullptr;

// Longer than the longest frame (one second at 1 frame a second, plus the
// drawing), short enough that a stuck thread cannot keep the process alive,
// nor hold up the end of the Windows session.
constexpr DWORD RenderThreadEndWaitMs = 3000;

// Waits for the thread to end; a message sent to a window of this thread
// meanwhile is answered, so that nothing that waits for this thread (another
// program's SendMessage, the platform's own calls between threads) waits in
// turn for the render thread's end.
bool WaitForEnd(HANDLE thread, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    const DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_SENDMESSAGE);
    if (woke == WAIT_OBJECT_0) return true;
    if (woke != WAIT_OBJECT_0 + 1) return false;  // the time is up, or the wait failed
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // answers the sent ones
  }
}

}  // namespace

bool StartClockRenderThread() {
  clockRenderContext = {clockWindow, &clockRenderer, &renderRequests, &renderSignals, &sharedSettings};
  renderSignals.stopRequested.store(false, std::memory_order_release);
  renderThread = CreateThread(nullptr, 0, RenderThreadWithContext, &clockRenderContext, 0, nullptr);
  return renderThread != nullptr;
}

HANDLE ClockRenderThread() { return renderThread; }

bool StopClockRenderThread() {
  renderSignals.stopRequested.store(true, std::memory_order_release);
  if (renderThread == nullptr) return true;
  if (!WaitForEnd(renderThread, RenderThreadEndWaitMs)) return false;
  CloseHandle(renderThread);
  renderThread = nullptr;
  return true;
}
