#pragma once

// Finding, reading and dismissing message boxes, in this process or in
// another one (the program under test), the way a person would: by the
// dialog's caption, reading the text it shows, pressing OK.

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/win32.h"

// What a message box showed.
struct SeenMessageBox {
  HWND window = nullptr;
  HWND owner = nullptr;  // GetWindow(GW_OWNER) while it was open
  DWORD processId = 0;
  DWORD threadId = 0;
  std::wstring caption;
  std::wstring text;  // the static control with id 0xFFFF
};

// Which boxes to look for: the caption, and optionally the process or the
// thread that shows them (0 = any).
struct MessageBoxQuery {
  std::wstring caption;
  DWORD processId = 0;
  DWORD threadId = 0;
};

// A visible top-level dialog ("#32770") that matches, or null.
HWND FindMessageBox(const MessageBoxQuery& query);

// Caption, text, owner and thread of an open message box.
SeenMessageBox ReadMessageBox(HWND box);

// Presses OK (or the only button's IDOK) and waits up to timeoutMs for the box
// to close; false when it is still open.
bool DismissMessageBox(HWND box, DWORD timeoutMs = 5000);

// Waits up to timeoutMs for a matching box, reads it and dismisses it; a box
// that stays open after OK fails the test.
std::optional<SeenMessageBox> WaitAndDismissMessageBox(const MessageBoxQuery& query, DWORD timeoutMs);

// Watches from a thread of its own until Stop(): every matching box that
// opens is read and dismissed. For code under test that shows a box on the
// calling thread (the call blocks until someone presses OK): start the
// watcher, make the call, then Stop() tells which boxes opened meanwhile.
// Nothing depends on timing: a box keeps its caller waiting until the
// watcher has dismissed it.
class MessageBoxWatcher {
 public:
  explicit MessageBoxWatcher(MessageBoxQuery query);
  ~MessageBoxWatcher();
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  // Ends the watch (after one last look) and returns the boxes seen, in order.
  std::vector<SeenMessageBox> Stop();

 private:
  void Watch();
  bool DismissOneIfOpen();

  MessageBoxQuery query_;
  std::atomic<bool> stop_{false};
  std::vector<SeenMessageBox> seen_;  // written by the watching thread until it is joined
  std::thread thread_;
};
