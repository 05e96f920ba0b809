#pragma once

// One of the program's dialogs, its template loaded from the test's own
// module, run modally by DialogBoxParamW on a thread of its own (as the
// clock's UI thread runs it), with the parameter it is handed (its opening,
// which its owner keeps until the run has ended); the test thread drives it
// with messages and the real mouse and keyboard, and reads what it shows.

#include <optional>
#include <thread>

#include "base/win32.h"

class ModalDialogRun {
 public:
  ModalDialogRun(int templateId, DLGPROC procedure, LPARAM parameter);
  // Ends the dialog with IDCANCEL if it is still open, and waits for its thread.
  ~ModalDialogRun();
  ModalDialogRun(const ModalDialogRun&) = delete;
  ModalDialogRun& operator=(const ModalDialogRun&) = delete;

  // The dialog once it is shown, or null when it did not open within 5 s.
  HWND dialog() const { return dialog_; }
  HWND Control(int id) const { return GetDlgItem(dialog_, id); }
  // What DialogBoxParamW returned, or nothing while the dialog is open after
  // timeoutMs.
  std::optional<INT_PTR> WaitForResult(DWORD timeoutMs);

 private:
  HANDLE ended_;
  INT_PTR result_ = 0;
  DWORD threadId_ = 0;
  HWND dialog_ = nullptr;
  std::thread thread_;
};

// A control's rectangle in dialog units converted by the dialog the way the
// dialog manager places it: position and size each through MapDialogRect
// (which answers only for a dialog of the calling process).
RECT DialogUnitsToPixels(HWND dialog, int x, int y, int width, int height);
