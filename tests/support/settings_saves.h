#pragma once

// The program's save in this process, with a watcher that answers the
// message box a refused save shows.

#include <string>
#include <vector>

#include "message_boxes.h"
#include "win32.h"

// Saves sharedSettings to ini on this thread (SaveSettingsTo, window as the
// clock window) while a watcher reads and dismisses every box of ours; the
// boxes that opened.
std::vector<SeenMessageBox> SaveAndCollectBoxes(const std::wstring& ini, HWND window);
