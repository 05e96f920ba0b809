// The driver's agent inside the real clock: it answers on the clock's UI
// thread only, a query that meets the clock building a dialog is answered
// once the dialog is built, and a query to a UI thread that does not come
// back to its messages fails within its time-out with a message that says
// so, instead of hanging the test.

#include "program_agent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app_driver.h"
#include "clock_commands.h"
#include "fresh_install.h"

namespace {

constexpr int AboutTextId = 1000;

class ProgramAgentInClock : public FreshInstall {
 protected:
  void SetUp() override { ASSERT_TRUE(StartShownClock()); }

  void TearDown() override {
    if (HWND open = app_ ? FindTopLevelWindow(DialogClass, app_->id()) : nullptr)
      PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
  }
};

TEST_F(ProgramAgentInClock, AnswersOnTheThreadThatOwnsTheClockWindow) {
  ProgramAgent agent(app_->id());
  ASSERT_TRUE(agent.Loaded()) << agent.Error();
  const DWORD uiThread = GetWindowThreadProcessId(clock_, nullptr);
  EXPECT_EQ(agent.UiThreadId(), uiThread);
  EXPECT_EQ(agent.AnsweringThread(), std::optional<DWORD>(uiThread)) << agent.Error();
  const std::optional<GdiObjects> objects = agent.CountGdiObjects();
  ASSERT_TRUE(objects.has_value()) << agent.Error();
  // The clock's back buffer at least: a memory DC, its bitmap and the font.
  EXPECT_GE(objects->total, 3u) << objects->Describe();
  const std::optional<unsigned> handles = agent.CountOpenHandles();
  ASSERT_TRUE(handles.has_value()) << agent.Error();
  EXPECT_GT(*handles, 0u);
}

// The query is posted right behind the command that opens the About dialog,
// so it reaches the UI thread while that thread builds the dialog. It must
// wait until the dialog's initialisation is over: by the time it is
// answered, the dialog is there with its text and the fonts it sets up. (It
// may still be hidden: a modal dialog shows itself only once its message
// loop finds the queue empty, and this query is in the queue.)
TEST_F(ProgramAgentInClock, AQueryBehindADialogsOpeningIsAnsweredOnceTheDialogIsBuilt) {
  ProgramAgent agent(app_->id());
  ASSERT_TRUE(agent.Loaded()) << agent.Error();
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(PostMessageW(clock_, WM_COMMAND, AboutCommand, 0));
    const std::optional<GdiObjects> objects = agent.CountGdiObjects();
    ASSERT_TRUE(objects.has_value()) << agent.Error();
    HWND dialog = FindTopLevelWindow(DialogClass, app_->id());
    ASSERT_NE(dialog, nullptr) << "answered before the About dialog was made";
    HWND text = GetDlgItem(dialog, AboutTextId);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(GetDlgItem(dialog, IDOK), nullptr);
    wchar_t shown[64] = {};
    GetWindowTextW(text, shown, 64);
    EXPECT_EQ(std::wstring(shown).rfind(L"Quenmo", 0), 0u) << "answered before the dialog set its text";
    // The dialog's modal loop answers too; the text's font is the one the
    // dialog made for it, 20 high.
    const std::optional<LOGFONTW> font = agent.ControlFont(text);
    ASSERT_TRUE(font.has_value()) << agent.Error();
    EXPECT_EQ(font->lfHeight, 20);
    EXPECT_EQ(agent.AnsweringThread(), std::optional<DWORD>(agent.UiThreadId())) << agent.Error();
    ASSERT_TRUE(PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0));
    ASSERT_TRUE(WaitUntil(
        [&] {
          return !IsWindow(dialog);
        },
        5000))
        << "the About dialog did not close";
  }
}

// A UI thread held still (suspended from outside, as a hung or busy thread
// would be) cannot take the query: the query fails after its time-out,
// names why, and the agent answers again once the thread runs.
TEST_F(ProgramAgentInClock, AQueryToAUiThreadThatDoesNotComeBackFailsWithinItsTimeOut) {
  ProgramAgent agent(app_->id());
  ASSERT_TRUE(agent.Loaded()) << agent.Error();
  HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, agent.UiThreadId());
  ASSERT_NE(thread, nullptr);
  agent.SetQueryTimeout(1000);
  ASSERT_NE(SuspendThread(thread), static_cast<DWORD>(-1));
  const std::optional<GdiObjects> whileHeld = agent.CountGdiObjects();
  const std::string error = agent.Error();
  ResumeThread(thread);
  CloseHandle(thread);
  EXPECT_FALSE(whileHeld.has_value());
  EXPECT_NE(error.find("not answered within 1000 ms"), std::string::npos) << error;
  EXPECT_NE(error.find("UI thread"), std::string::npos) << error;

  // The late answer to the failed query is not taken for the next one's.
  agent.SetQueryTimeout(ProgramAgent::DefaultQueryTimeoutMs);
  const std::optional<unsigned> handles = agent.CountOpenHandles();
  ASSERT_TRUE(handles.has_value()) << agent.Error();
  const std::optional<GdiObjects> objects = agent.CountGdiObjects();
  ASSERT_TRUE(objects.has_value()) << agent.Error();
  EXPECT_GE(objects->total, 3u) << objects->Describe();
}

TEST_F(ProgramAgentInClock, AQueryToAClockThatEndedFailsAtOnce) {
  ProgramAgent agent(app_->id());
  ASSERT_TRUE(agent.Loaded()) << agent.Error();
  ASSERT_TRUE(PostMessageW(clock_, WM_CLOSE, 0, 0));
  ASSERT_EQ(app_->WaitForExit(10000), std::optional<DWORD>(0));
  EXPECT_FALSE(agent.CountGdiObjects().has_value());
  EXPECT_FALSE(agent.Error().empty());
}

}  // namespace
