#include "app/clock_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "../driver/clock_commands.h"
#include "res/resource.h"

namespace {

const char* Name(ClockPhase phase) {
  switch (phase) {
    case ClockPhase::Creating:
      return "creating";
    case ClockPhase::Starting:
      return "starting";
    case ClockPhase::Running:
      return "running";
    case ClockPhase::Closing:
      return "closing";
  }
  return "?";
}

const char* Name(CommandAction action) {
  switch (action) {
    case CommandAction::NotOurs:
      return "NotOurs";
    case CommandAction::Ignore:
      return "Ignore";
    case CommandAction::OpenAbout:
      return "OpenAbout";
    case CommandAction::OpenSettings:
      return "OpenSettings";
    case CommandAction::OpenNtp:
      return "OpenNtp";
    case CommandAction::ShowOpenDialog:
      return "ShowOpenDialog";
    case CommandAction::Exit:
      return "Exit";
  }
  return "?";
}

}  // namespace

void PrintTo(CommandAction action, std::ostream* out) { *out << Name(action); }

namespace {

using A = CommandAction;

// Each command in each phase, with and without one of the clock's dialogs
// open. Ids next to the clock's (and 0, and the highest) are not its own.
TEST(DecideCommand, OpensADialogOnlyWhileTheClockRunsWithNoneOpenAndExitsWhileOneIs) {
  struct Row {
    ClockPhase phase;
    bool dialogOpen;
    A about, settings, ntp, exit;
  };
  const Row rows[] = {
      {ClockPhase::Creating, false, A::Ignore, A::Ignore, A::Ignore, A::Ignore},
      {ClockPhase::Starting, false, A::Ignore, A::Ignore, A::Ignore, A::Ignore},
      {ClockPhase::Starting, true, A::Ignore, A::Ignore, A::Ignore, A::Ignore},
      {ClockPhase::Running, false, A::OpenAbout, A::OpenSettings, A::OpenNtp, A::Exit},
      {ClockPhase::Running, true, A::ShowOpenDialog, A::ShowOpenDialog, A::ShowOpenDialog, A::Exit},
      {ClockPhase::Closing, false, A::Ignore, A::Ignore, A::Ignore, A::Ignore},
      {ClockPhase::Closing, true, A::Ignore, A::Ignore, A::Ignore, A::Ignore},
  };
  const std::uint16_t others[] = {0, 1, 2, 103, 106, 32776, 32779, 0xFFFF};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << Name(row.phase)
                                    << (row.dialogOpen ? ", a dialog open" : ", no dialog"));
    EXPECT_EQ(DecideCommand(AboutCommand, row.phase, row.dialogOpen), row.about);
    EXPECT_EQ(DecideCommand(SettingsCommand, row.phase, row.dialogOpen), row.settings);
    EXPECT_EQ(DecideCommand(NtpCommand, row.phase, row.dialogOpen), row.ntp);
    EXPECT_EQ(DecideCommand(ExitCommand, row.phase, row.dialogOpen), row.exit);
    for (const std::uint16_t other : others)
      EXPECT_EQ(DecideCommand(other, row.phase, row.dialogOpen), A::NotOurs) << "command " << other;
  }
}

// The ids that the driver, the probe and the tests post (a header of the
// tests' own) are the program's menu ids: a change of either fails here.
TEST(ClockCommands, TheTestsIdsAreTheProgramsMenuIds) {
  EXPECT_EQ(AboutCommand, IDM_ABOUT);
  EXPECT_EQ(SettingsCommand, IDM_SETTINGS);
  EXPECT_EQ(NtpCommand, IDM_NTP);
  EXPECT_EQ(ExitCommand, IDM_EXIT);
}

// The creation work runs while the window is being made and not again; the
// menus and the requests to end wait for the end of start-up and stop at the
// first request to end.
TEST(ClockPhase, RunsTheCreationOnceAndTakesInputOnlyWhileRunning) {
  struct Row {
    ClockPhase phase;
    bool runsCreation;
    bool takesInput;
  };
  const Row rows[] = {
      {ClockPhase::Creating, true, false},
      {ClockPhase::Starting, false, false},
      {ClockPhase::Running, false, true},
      {ClockPhase::Closing, false, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(RunsCreationWork(row.phase), row.runsCreation) << Name(row.phase);
    EXPECT_EQ(TakesInput(row.phase), row.takesInput) << Name(row.phase);
  }
}

// The popup menu of WM_CONTEXTMENU: a right click opens it below the window
// at the cursor's x (negative on a monitor left of the primary); a menu
// asked for from the keyboard (lParam -1) opens at the window's bottom-left
// corner, also on such a monitor.
TEST(ContextMenuPoint, BelowTheWindowAtTheCursorsXOrAtItsCornerFromTheKeyboard) {
  struct Row {
    const char* name;
    std::uint32_t lParam;
    ScreenRect window;
    ScreenPoint point;
  };
  constexpr ScreenRect Clock{300, 200, 550, 221};
  constexpr ScreenRect OnTheLeft{-760, 60, -510, 81};
  const auto click = [](std::int16_t x, std::int16_t y) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(x)) |
           static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16;
  };
  const Row rows[] = {
      {"a right click", click(361, 207), Clock, {361, 221}},
      {"a right click's y is not used", click(361, -5), Clock, {361, 221}},
      {"a right click at negative x", click(-700, 70), OnTheLeft, {-700, 81}},
      {"a right click at x = -1", click(-1, 70), OnTheLeft, {-1, 81}},
      {"the keyboard", 0xFFFFFFFF, Clock, {300, 221}},
      {"the keyboard on a monitor left of the primary", 0xFFFFFFFF, OnTheLeft, {-760, 81}},
  };
  for (const Row& row : rows) {
    const ScreenPoint point = ContextMenuPoint(row.lParam, row.window);
    EXPECT_EQ(point.x, row.point.x) << row.name;
    EXPECT_EQ(point.y, row.point.y) << row.name;
  }
}

}  // namespace
