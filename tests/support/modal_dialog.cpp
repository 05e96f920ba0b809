#include "modal_dialog.h"

#include <vector>

#include "app_driver.h"

ModalDialogRun::ModalDialogRun(int templateId, DLGPROC procedure, LPARAM parameter)
    : ended_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ = std::thread([this, templateId, procedure, parameter, started] {
    threadId_ = GetCurrentThreadId();
    SetEvent(started);
    result_ = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), nullptr, procedure,
                              parameter);
    SetEvent(ended_);
  });
  WaitForSingleObject(started, INFINITE);
  CloseHandle(started);
  WaitUntil(
      [this] {
        const std::vector<HWND> shown = ThreadWindowsOfClass(threadId_, DialogClass, true);
        dialog_ = shown.empty() ? nullptr : shown.front();
        return dialog_ != nullptr || WaitForSingleObject(ended_, 0) == WAIT_OBJECT_0;
      },
      5000);
}

ModalDialogRun::~ModalDialogRun() {
  if (WaitForSingleObject(ended_, 0) != WAIT_OBJECT_0 && IsWindow(dialog_))
    PostMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
  thread_.join();
  CloseHandle(ended_);
}

std::optional<INT_PTR> ModalDialogRun::WaitForResult(DWORD timeoutMs) {
  if (WaitForSingleObject(ended_, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
  return result_;
}

RECT DialogUnitsToPixels(HWND dialog, int x, int y, int width, int height) {
  // Position and size each converted on their own, as the dialog manager
  // places a control (converting the right edge would round differently).
  RECT units{x, y, width, height};
  MapDialogRect(dialog, &units);
  return RECT{units.left, units.top, units.left + units.right, units.top + units.bottom};
}
