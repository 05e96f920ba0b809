#include "dialog_at_scale.h"

#include "ntp/ntp_dialog_win.h"
#include "settings/settings.h"
#include "settings/shared_settings_win.h"
#include "test_scale.h"

testing::AssertionResult OpenDialogAtTestScale(std::unique_ptr<ModalDialogRun>& run, int templateId,
                                               DLGPROC procedure) {
  if (ScreenLogPixels() != TestDpi())
    return testing::AssertionFailure()
           << "the prefix's LogPixels is " << ScreenLogPixels() << ", not " << TestDpi();
  sharedSettings.Replace(Settings());
  canSetTime = true;
  run = std::make_unique<ModalDialogRun>(templateId, procedure);
  if (run->dialog() == nullptr)
    return testing::AssertionFailure() << "the dialog " << templateId << " did not open";
  return testing::AssertionSuccess();
}
