#pragma once

// What the clock window does with its commands, its menus and its close
// request at each point of its life, apart from the platform:
// clock_window_win.cpp asks and carries out the answer.

#include <cstdint>

#include "base/screen_rect.h"

// Until start-up has loaded the settings and shown the window, the settings
// in memory are the defaults: anything that saved them then would write them
// over the user's file, and a close would destroy the window inside its own
// creation. Once the close has begun, nothing new may start. Creating is the
// window being made, before its WM_CREATE has run its work.
enum class ClockPhase { Creating, Starting, Running, Closing };

// WM_CREATE runs the window's creation work (the tray icon, Winsock, the
// system-time privilege) only while the window is being made, and that work
// moves the phase on to Starting: it runs once. Any program can send
// WM_CREATE later; it then finds another phase and changes nothing.
bool RunsCreationWork(ClockPhase phase);

enum class CommandAction {
  // Not one of the clock's commands: the platform's default handling.
  NotOurs,
  // One of them, but the clock is not running (still starting, or closing).
  Ignore,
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
// or any other) in this phase, with or without one of the clock's dialogs open.
CommandAction DecideCommand(std::uint16_t command, ClockPhase phase, bool dialogOpen);

// The tray icon's and the popup menu's clicks, and a request to end (a close
// request, the end of the session), are taken only while the clock runs:
// before, the settings in memory are not yet the user's; after the first
// request to end, the end is under way and saves once.
bool TakesInput(ClockPhase phase);

// Where the popup menu of WM_CONTEXTMENU opens, given the message's lParam
// and the clock window's screen rectangle. A right click carries the
// cursor's screen position (x in the low 16 bits, signed, as on a monitor
// left of the primary): the menu opens at that x, below the window. A menu
// asked for from the keyboard (Shift+F10, the menu key) carries -1 for both
// coordinates, as Windows documents, and has no cursor position: it opens
// at the window's bottom-left corner.
ScreenPoint ContextMenuPoint(std::uint32_t lParam, const ScreenRect& window);
