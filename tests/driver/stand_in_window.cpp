#include "stand_in_window.h"

namespace {

constexpr wchar_t ClassName[] = L"QuenmoTestStandIn";

ATOM RegisterStandInClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = ClassName;
  return RegisterClassExW(&windowClass);
}

}  // namespace

WindowBox BoxOf(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

WindowBox WindowBoxOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return BoxOf(rect);
}

WindowBox DesktopBox() { return WindowBoxOf(GetDesktopWindow()); }

StandInWindow::StandInWindow(int x, int y, int width, int height, DWORD exStyle) {
  static const ATOM registered = RegisterStandInClass();
  (void)registered;
  window_ = CreateWindowExW(exStyle, ClassName, StandInWindowTitle, WS_POPUP, x, y, width, height, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
}

StandInWindow::~StandInWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

bool StandInWindow::topmost() const { return (GetWindowLongW(window_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
