#include "dialog_at_scale.h"

#include "settings/settings.h"
#include "test_scale.h"

testing::AssertionResult OpenDialogAtTestScale(std::unique_ptr<ModalDialogRun>& run, DialogObjects& objects,
                                               int templateId, DLGPROC procedure) {
  if (ScreenLogPixels() != TestDpi())
    return testing::AssertionFailure()
           << "the prefix's LogPixels is " << ScreenLogPixels() << ", not " << TestDpi();
  objects.settings.Replace(Settings());
  objects.canSetTime = true;
  run = std::make_unique<ModalDialogRun>(templateId, procedure, objects.Opening(templateId));
  if (run->dialog() == nullptr)
    return testing::AssertionFailure() << "the dialog " << templateId << " did not open";
  return testing::AssertionSuccess();
}
