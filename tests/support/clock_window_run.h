#pragma once

// The program's own clock window (its class and procedure from the
// application library) on a thread of its own, as the clock's UI thread
// runs it (with the program's render thread when a test starts one): the
// thread makes the window, which runs its WM_CREATE work (the
// tray icon, Winsock), and then pumps messages until its owner is destroyed,
// as wWinMain does. The start-up stops there, before the settings are loaded:
// CompleteStartup runs the rest of it on the window's thread when the test
// asks. The owner is a hidden window of the test's own class (the program's
// owner class would make a quenmo.exe started meanwhile think a clock runs);
// like the program's, its destruction ends the loop. The test process's
// module holds the resources (dialogs, menu), and its settings file is
// SettingsFilePath(): the test executable's name with ".ini".

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/win32.h"

class ClockWindowRun {
 public:
  // Sets the shell's handles (appInstance, ownerWindow, clockWindow) as
  // wWinMain does. created() tells whether the windows were made.
  ClockWindowRun();
  // Closes what is still open (menus, dialogs, message boxes, the windows)
  // and waits 10 s at most for the thread; a thread still running then fails
  // the test and is left to the end of the process.
  ~ClockWindowRun();
  ClockWindowRun(const ClockWindowRun&) = delete;
  ClockWindowRun& operator=(const ClockWindowRun&) = delete;

  bool created() const { return clock_ != nullptr; }
  HWND clock() const { return clock_; }
  DWORD threadId() const { return threadId_; }

  // The rest of wWinMain's start-up, on the window's thread: the settings
  // loaded (the window placed and shown), then FinishClockStartup.
  testing::AssertionResult CompleteStartup();
  // The program's render thread on the window, started on the window's
  // thread as wWinMain starts it (after CompleteStartup). A duplicate of its
  // handle for the test, or null (the failure is added to the test).
  HANDLE StartRenderThread();
  // Runs work on the window's thread and waits (10 s at most) until it has.
  testing::AssertionResult RunOnWindowThread(const std::function<void()>& work);
  // Waits (10 s at most) until the window's thread has taken every message
  // posted to it before the call: a marker posted to the owner comes back,
  // also from a dialog's or a menu's own message loop.
  testing::AssertionResult WaitForPostedMessages();
  // True once the thread's message loop has ended (the owner destroyed),
  // within timeoutMs.
  bool Ended(DWORD timeoutMs) const;

  // The thread's dialogs ("#32770": dialogs, message boxes), shown or not (a
  // modal dialog shows once its loop first finds the queue empty), and its
  // shown popup menus ("#32768").
  std::vector<HWND> Dialogs() const;
  std::vector<HWND> ShownMenus() const;

 private:
  static DWORD WINAPI ThreadMain(LPVOID self);
  void Run();
  void CloseWhatIsOpen() const;

  HANDLE ready_ = nullptr;
  HANDLE ended_ = nullptr;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
  HWND owner_ = nullptr;
  HWND clock_ = nullptr;
};

// The settings file of the run's clock window: SettingsFilePath(), the test
// executable's name with ".ini", made anew holding N_FRAMERATE alone (one
// key away from its default, as a user's file may be). Empty when the path
// cannot be had.
std::wstring FreshRunSettingsFile(std::int32_t frameRate);
