#pragma once

// The program's save in this process, with a watcher that answers the
// message box a refused save shows.

#include <string>
#include <vector>

#include "base/win32.h"
#include "message_boxes.h"

// Saves sharedSettings to ini on this thread (SaveSettingsTo, window as the
// clock window) while a watcher reads and dismisses every box of ours; the
// boxes that opened.
std::vector<SeenMessageBox> SaveAndCollectBoxes(const std::wstring& ini, HWND window);
