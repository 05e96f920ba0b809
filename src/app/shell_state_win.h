#pragma once

// Process-wide state of the application shell. Handles are written once by
// wWinMain before the render thread starts; the atomics cross between the UI
// thread and the render thread (writers store with release, readers load with
// acquire).

#include <atomic>

#include "win32.h"

extern HINSTANCE appInstance;   // UI thread, once at start
extern HWND ownerWindow;        // UI thread, once at start
extern HWND clockWindow;        // UI thread, once at start; the render thread's parameter

extern std::atomic<bool> dragging;         // UI thread on left press/release; read by the renderer
extern std::atomic<bool> stopRequested;    // UI thread at close, never cleared; read by the render loop
extern std::atomic<bool> settingsApplied;  // UI thread after the settings dialog's OK; taken by the render loop
extern std::atomic<HWND> aboutDialog;      // set by the About dialog, cleared when it returns; read by the render loop
extern std::atomic<HWND> settingsDialog;   // set by the settings dialog, cleared when it returns
extern bool canSetTime;                    // UI thread only: the system-time privilege is enabled
