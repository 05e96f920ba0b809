#include "app/clock_window.h"

#include "res/resource.h"

namespace {

bool OpensADialog(std::uint16_t command) {
  return command == IDM_ABOUT || command == IDM_SETTINGS || command == IDM_NTP;
}

CommandAction OpenerOf(std::uint16_t command) {
  switch (command) {
    case IDM_ABOUT:
      return CommandAction::OpenAbout;
    case IDM_SETTINGS:
      return CommandAction::OpenSettings;
    default:
      return CommandAction::OpenNtp;
  }
}

}  // namespace

CommandAction DecideCommand(std::uint16_t command, ClockPhase phase, bool dialogOpen) {
  const bool ours = command == IDM_EXIT || OpensADialog(command);
  if (!ours) return CommandAction::NotOurs;
  if (!TakesInput(phase)) return CommandAction::Ignore;
  if (command == IDM_EXIT) return CommandAction::Exit;
  // A second dialog beside the open one would share its objects and
  // overwrite what it saves.
  if (dialogOpen) return CommandAction::ShowOpenDialog;
  return OpenerOf(command);
}

bool RunsCreationWork(ClockPhase phase) { return phase == ClockPhase::Creating; }

bool TakesInput(ClockPhase phase) { return phase == ClockPhase::Running; }

ScreenPoint ContextMenuPoint(std::uint32_t lParam, const ScreenRect& window) {
  constexpr std::uint32_t FromTheKeyboard = 0xFFFFFFFF;  // x and y both -1
  if (lParam == FromTheKeyboard) return {window.left, window.bottom};
  return {static_cast<std::int16_t>(lParam & 0xFFFF), window.bottom};
}
