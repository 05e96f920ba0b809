#include "app/shell_state_win.h"

HINSTANCE appInstance = nullptr;
HWND ownerWindow = nullptr;
HWND clockWindow = nullptr;

std::atomic<bool> dragging{false};
std::atomic<bool> stopRequested{false};
std::atomic<bool> settingsApplied{false};
std::atomic<HWND> aboutDialog{nullptr};
std::atomic<HWND> settingsDialog{nullptr};
bool canSetTime = false;
