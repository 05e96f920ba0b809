#pragma once

// One opening of a modal dialog: what the dialog works with (its context: the
// settings, the render signals, the renderer it is given) and what it holds
// while it is open (its state: brushes, fonts, an icon). The code that opens
// the dialog makes the opening for that one opening, hands Parameter() to
// DialogBoxParamW and keeps it until DialogBoxParamW has returned; the state's
// objects go with it, after the dialog's window and its controls. Nothing of a
// dialog lives at file scope, so each dialog has its own, however many are open.

#include "base/win32.h"

template <class ContextType, class StateType>
struct DialogOpening {
  using Context = ContextType;
  explicit DialogOpening(const Context& given) : context(given) {}
  DialogOpening(const DialogOpening&) = delete;
  DialogOpening& operator=(const DialogOpening&) = delete;
  // DialogBoxParamW's parameter for this opening.
  LPARAM Parameter() { return reinterpret_cast<LPARAM>(this); }

  const Context context;
  StateType state{};
};

// The state of a dialog that holds nothing of its own while it is open.
struct NoDialogState {};

// A dialog's message handler with its opening, as the body of its dialog
// procedure. The first WM_INITDIALOG keeps its parameter in the dialog's
// window (DWLP_USER), and every message from then on goes to Handle with that
// opening. A message that comes before it (WM_SETFONT for the template's font,
// and the like) finds none and gets FALSE: the dialog manager's own handling.
// A WM_INITDIALOG sent later, by anyone, does not replace the opening.
template <class Opening, INT_PTR (*Handle)(Opening&, HWND, UINT, WPARAM, LPARAM)>
INT_PTR HandleWithOpening(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG && GetWindowLongPtrW(dialog, DWLP_USER) == 0)
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  auto* const opening = reinterpret_cast<Opening*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (opening == nullptr) return FALSE;
  return Handle(*opening, dialog, message, wParam, lParam);
}
