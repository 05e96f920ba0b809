#include "app/shell_state_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  appInstance = instance;
  return 0;
}
