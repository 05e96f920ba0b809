#pragma once

// What the clock window does with its commands, apart from the platform:
// clock_window_win.cpp asks and carries out the answer.

#include <cstdint>

enum class CommandAction {
  // Not one of the clock's commands: the platform's default handling.
  NotOurs,
  // No dialog of the clock's is open: the one asked for opens.
  OpenAbout,
  OpenSettings,
  OpenNtp,
  // One is open (they are modal, so it is the only one): it comes to the front.
  ShowOpenDialog,
  // The orderly close, also while a dialog is open.
  Exit,
};

// The action for a WM_COMMAND id (IDM_ABOUT, IDM_SETTINGS, IDM_NTP, IDM_EXIT
// or any other), with or without one of the clock's dialogs open.
CommandAction DecideCommand(std::uint16_t command, bool dialogOpen);
