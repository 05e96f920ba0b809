// A competent hand-written clock loop: the yardstick of the "cpu vs reference"
// lines of tools/bench, which runs it beside the real clock and compares the
// two processes' CPU times.
//
//   reference_loop RATE FORMAT [timer]
//
// A borderless topmost popup shows FORMAT's text (formatted as the clock
// formats it) in the clock's default font, colours and margins with a raised
// edge. A thread of its own draws it every frame: the memory DC, the bitmap,
// the brush and the font are made once and kept; each frame takes the
// window's DC with GetDC, fills, draws the text and the edge, copies the
// bitmap to the window and releases the DC. It sleeps whole milliseconds
// with Sleep until the next slot of the clock's pacer, paying back overruns
// as the clock does. The window is
// sized to the first text once; it runs until it is closed.
//
// Built with QUENMO_LOOP_DRAWS=0 it is floor_loop, the floor of those lines:
// the same process, window, set-up, pacing and text, each frame formatting
// the text and drawing nothing, so what it costs is the waking alone. With
// "timer" it waits on the high-resolution timer instead of Sleep (where the
// system has one), in a window class of its own: what waking on it costs.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>

#include "base/win32.h"
#include "frames/frame_pacer.h"
#include "frames/frame_wait_win.h"
#include "render/clock_format.h"
#include "settings/settings.h"
#include "time/local_time.h"
#include "time/time_source_win.h"

#ifndef QUENMO_LOOP_DRAWS
#define QUENMO_LOOP_DRAWS 1
#endif

namespace {

constexpr bool Draws = QUENMO_LOOP_DRAWS != 0;
// Each its own class, so that all can run at once and be closed one by one.
const wchar_t* WindowClass(FrameWait wait) {
  if (Draws) return wait == FrameWait::Sleep ? L"QuenmoReferenceLoop" : L"QuenmoReferenceLoopOnTimer";
  return wait == FrameWait::Sleep ? L"QuenmoFloorLoop" : L"QuenmoFloorLoopOnTimer";
}
constexpr const wchar_t* ProgramName = Draws ? L"reference_loop" : L"floor_loop";
// Apart from each other and from the centred clock, and below the tray
// window that Wine shows at the top left for the clock's icon, so that no
// window covers another's drawing (the system would then skip those pixels).
int WindowTop(FrameWait wait) { return (Draws ? 60 : 120) + (wait == FrameWait::Sleep ? 0 : 120); }

std::atomic<bool> stopRequested{false};

struct Loop {
  HWND window;
  std::int32_t rate;
  FrameWait wait;
  std::u16string format;
  std::u16string text;
  const Settings defaults;
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ firstBitmap = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HGDIOBJ firstFont = nullptr;
  RECT area{};

  void Start() {
    LOGFONTW logFont;
    static_assert(sizeof logFont == sizeof defaults.LOGFONT);
    std::memcpy(&logFont, &defaults.LOGFONT, sizeof logFont);
    font = CreateFontIndirectW(&logFont);
    brush = CreateSolidBrush(defaults.BG_COLOR);
    FormatClockText(text, format.c_str(), ReadLocalTime());

    HDC windowDC = GetDC(window);
    memory = CreateCompatibleDC(windowDC);
    firstFont = SelectObject(memory, font);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, defaults.TX_COLOR);
    SIZE extent{};
    GetTextExtentPoint32W(memory, AsWide(text.c_str()), static_cast<int>(text.size()), &extent);
    area = RECT{0, 0, extent.cx + defaults.N_OFFSET_X, extent.cy + defaults.N_OFFSET_Y};
    bitmap = CreateCompatibleBitmap(windowDC, area.right, area.bottom);
    firstBitmap = SelectObject(memory, bitmap);
    ReleaseDC(window, windowDC);
    SetWindowPos(window, nullptr, 0, 0, area.right, area.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void FormatText() { FormatClockText(text, format.c_str(), ReadLocalTime()); }

  void DrawFrame() {
    FormatText();
    FillRect(memory, &area, brush);
    TextOutW(memory, defaults.N_OFFSET_X / 2, defaults.N_OFFSET_Y / 2, AsWide(text.c_str()),
             static_cast<int>(text.size()));
    RECT edge = area;
    DrawEdge(memory, &edge, EDGE_RAISED, BF_RECT);
    HDC windowDC = GetDC(window);
    BitBlt(windowDC, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
    ReleaseDC(window, windowDC);
  }

  void Run() {
    Start();
    FramePacer pacer;
    SystemFrameWaits waits(wait);
    while (!stopRequested.load(std::memory_order_acquire)) {
      if constexpr (Draws)
        DrawFrame();
      else
        FormatText();
      waits.WaitForNextFrame(pacer, rate);
    }
    SelectObject(memory, firstBitmap);
    SelectObject(memory, firstFont);
    DeleteObject(bitmap);
    DeleteObject(font);
    DeleteObject(brush);
    DeleteDC(memory);
  }
};

DWORD WINAPI LoopThread(LPVOID loop) {
  static_cast<Loop*>(loop)->Run();
  return 0;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // every pixel comes from the loop
    case WM_CLOSE:
      stopRequested.store(true, std::memory_order_release);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 3) {
    const std::wstring usage = std::wstring(L"usage: ") + ProgramName + L" RATE FORMAT [timer]";
    MessageBoxW(nullptr, usage.c_str(), ProgramName, MB_OK);
    return 2;
  }
  const std::int32_t rate = std::max(1, _wtoi(argv[1]));
  const std::u16string format(AsUtf16(argv[2]));
  const FrameWait wait =
      argc >= 4 && wcscmp(argv[3], L"timer") == 0 ? FrameWait::HighResolutionTimer : FrameWait::Sleep;

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = WindowClass(wait);
  if (RegisterClassExW(&windowClass) == 0) return 1;
  HWND window =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, windowClass.lpszClassName, ProgramName, WS_POPUP, 40,
                      WindowTop(wait), 0, 0, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOWNOACTIVATE);

  Loop loop{window, rate, wait, format, {}, Settings{}};
  HANDLE thread = CreateThread(nullptr, 0, LoopThread, &loop, 0, nullptr);
  if (thread == nullptr) return 1;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  stopRequested.store(true, std::memory_order_release);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return 0;
}
