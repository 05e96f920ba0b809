#pragma once

// One of the program's dialogs opened in this process the way the tests of
// the dialogs at each display scale open it.

#include <gtest/gtest.h>

#include <memory>

#include "base/win32.h"
#include "dialog_objects.h"
#include "modal_dialog.h"

// Checks that the prefix is at the scale the run names (QUENMO_TEST_DPI: a
// prefix that lost its setting would test 96 DPI under another name), puts
// the default settings in objects and the system-time privilege as held (the
// NTP dialog disables 時刻の修正 without it; with it the correction keeps the
// template's styles), and opens the dialog into run on objects (declared
// before run). Use it as ASSERT_TRUE(OpenDialogAtTestScale(...)); the failure
// says which step failed.
testing::AssertionResult OpenDialogAtTestScale(std::unique_ptr<ModalDialogRun>& run, DialogObjects& objects,
                                               int templateId, DLGPROC procedure);
