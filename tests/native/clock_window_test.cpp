#include "app/clock_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace {

// The clock's command ids (the popup menu's items and the accelerators' command).
constexpr std::uint16_t About = 104, Settings = 32777, Ntp = 32778, Exit = 105;

const char* Name(CommandAction action) {
  switch (action) {
    case CommandAction::NotOurs:
      return "NotOurs";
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

// Each command with and without one of the clock's dialogs open. Ids next to
// the clock's (and 0, and the highest) are not its own.
TEST(DecideCommand, OpensADialogOnlyWithNoneOpenAndExitsWhileOneIs) {
  struct Row {
    bool dialogOpen;
    A about, settings, ntp, exit;
  };
  const Row rows[] = {
      {false, A::OpenAbout, A::OpenSettings, A::OpenNtp, A::Exit},
      {true, A::ShowOpenDialog, A::ShowOpenDialog, A::ShowOpenDialog, A::Exit},
  };
  const std::uint16_t others[] = {0, 1, 2, 103, 106, 32776, 32779, 0xFFFF};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dialogOpen ? "a dialog open" : "no dialog");
    EXPECT_EQ(DecideCommand(About, row.dialogOpen), row.about);
    EXPECT_EQ(DecideCommand(Settings, row.dialogOpen), row.settings);
    EXPECT_EQ(DecideCommand(Ntp, row.dialogOpen), row.ntp);
    EXPECT_EQ(DecideCommand(Exit, row.dialogOpen), row.exit);
    for (const std::uint16_t other : others)
      EXPECT_EQ(DecideCommand(other, row.dialogOpen), A::NotOurs) << "command " << other;
  }
}

}  // namespace
