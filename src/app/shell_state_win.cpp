#include "app/shell_state_win.h"

HINSTANCE appInstance = nullptr;
HWND ownerWindow = nullptr;
HWND clockWindow = nullptr;
