#include "test_window.h"

#include <gtest/gtest.h>

#include <mutex>

#include "app/render_request_handler_win.h"
#include "base/window_messages_win.h"
#include "stand_in_window.h"

namespace {

constexpr UINT WM_TEST_FENCE = WM_APP + 40;  // lParam: event to set
constexpr UINT WM_TEST_BLOCK = WM_APP + 41;  // wParam: milliseconds, lParam: title
constexpr UINT WM_TEST_CLOSE = WM_APP + 42;
constexpr UINT WM_TEST_ADD_CHILD = WM_APP + 43;  // wParam: id, lParam: counts its paints

}  // namespace

TestWindow::TestWindow(int x, int y, int width, int height, COLORREF fill)
    : fill_(fill),
      ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      unblocked_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  thread_ = std::thread([this, x, y, width, height] {
    Run(x, y, width, height);
  });
  WaitForSingleObject(ready_, INFINITE);
}

TestWindow::~TestWindow() {
  if (window_ != nullptr) PostMessageW(window_, WM_TEST_CLOSE, 0, 0);
  thread_.join();
  CloseHandle(ready_);
  CloseHandle(unblocked_);
}

void TestWindow::Run(int x, int y, int width, int height) {
  // Made once, so that painting makes no GDI objects that a count could catch
  // half-way.
  fillBrush_ = CreateSolidBrush(fill_);
  {
    // The stand-in is destroyed on this thread when the loop has ended.
    const StandInWindow standIn(x, y, width, height, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    window_ = standIn.handle();
    if (window_ != nullptr) {
      SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TestWindow::Procedure));
      ShowWindow(window_, SW_SHOWNOACTIVATE);
      UpdateWindow(window_);
    }
    SetEvent(ready_);
    MSG message;
    while (window_ != nullptr && GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  DeleteObject(fillBrush_);
}

LRESULT CALLBACK TestWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self != nullptr ? self->Handle(message, wParam, lParam)
                         : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TestWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_RENDER_RESIZE) ++resizeRequests_;
  if (HandleRenderRequest(renderer_, requests_, window_, message, rateLabel_.load())) {
    if (message == WM_RENDER_RESIZE && GetUpdateRect(window_, nullptr, FALSE)) ++resizesLeftToPaint_;
    return 0;
  }
  switch (message) {
    case WM_TEST_FENCE:
      SetEvent(reinterpret_cast<HANDLE>(lParam));
      return 0;
    case WM_TEST_BLOCK:
      SetWindowTextW(window_, reinterpret_cast<const wchar_t*>(lParam));
      Sleep(static_cast<DWORD>(wParam));
      SetEvent(unblocked_);
      return 0;
    case WM_TEST_ADD_CHILD: {
      HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window_,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(wParam)),
                                   GetModuleHandleW(nullptr), nullptr);
      if (child != nullptr && lParam != 0) {
        SetWindowLongPtrW(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TestWindow::ChildProcedure));
      }
      return reinterpret_cast<LRESULT>(child);
    }
    case WM_TEST_CLOSE:
      PostQuitMessage(0);
      return 0;
    case WM_WINDOWPOSCHANGED:
      if ((reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOSIZE) == 0) ++sizeChanges_;
      break;
    case WM_ERASEBKGND:
      return 1;  // the paint below fills it; the renderer's frames must not be wiped
    case WM_PAINT: {
      // Paints only what the system asks for (a newly exposed area; Wine 10
      // asks for the whole window once the X server shows it grown): the
      // renderer draws from its own thread. As the clock window does, from
      // the renderer's back buffer, and in the fill colour while there is
      // none.
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      {
        std::lock_guard<std::mutex> guard(renderer_.drawLock);
        const RECT& area = paint.rcPaint;
        if (renderer_.memoryDC.get() != nullptr && renderer_.backBuffer.get() != nullptr)
          BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 renderer_.memoryDC.get(), area.left, area.top, SRCCOPY);
        else
          FillRect(dc, &area, fillBrush_);
      }
      EndPaint(window_, &paint);
      return 0;
    }
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK TestWindow::ChildProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    ++self->childPaints_;
    ValidateRect(window, nullptr);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND TestWindow::AddChild(int id, bool countsPaints) {
  return reinterpret_cast<HWND>(
      SendMessageW(window_, WM_TEST_ADD_CHILD, static_cast<WPARAM>(id), countsPaints));
}

HWND TestWindow::AddStaticChild(int id) { return AddChild(id, false); }
HWND TestWindow::AddPaintCountingChild(int id) { return AddChild(id, true); }

void TestWindow::WaitForPostedRequests() const {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  PostMessageW(window_, WM_TEST_FENCE, 0, reinterpret_cast<LPARAM>(done));
  EXPECT_EQ(WaitForSingleObject(done, 10000), WAIT_OBJECT_0)
      << "the test window's thread did not reach the posted fence within 10 s";
  CloseHandle(done);
}

void TestWindow::BlockThread(DWORD milliseconds, const wchar_t* title) const {
  PostMessageW(window_, WM_TEST_BLOCK, milliseconds, reinterpret_cast<LPARAM>(title));
}

void TestWindow::WaitUntilUnblocked() const {
  EXPECT_EQ(WaitForSingleObject(unblocked_, 30000), WAIT_OBJECT_0)
      << "the test window's thread did not end its blocking request within 30 s";
}

RECT TestWindow::ScreenRect() const {
  RECT rect{};
  GetWindowRect(window_, &rect);
  return rect;
}

std::wstring TestWindow::TitleWithoutMessage() const {
  wchar_t title[256] = {};
  InternalGetWindowText(window_, title, 256);
  return title;
}

void InitRendererOn(TestWindow& window, const Settings& settings, std::u16string_view text, int dpi) {
  if (InitRenderer(window.renderer(), window.handle(), settings.LOGFONT, settings.BG_COLOR, settings.TX_COLOR,
                   text, settings, dpi))
    PostResize(window.requests(), window.handle());
}

void FitRendererOn(TestWindow& window, std::u16string_view text, const Settings& settings) {
  if (FitWindowToText(window.renderer(), window.handle(), text, settings))
    PostResize(window.requests(), window.handle());
}
