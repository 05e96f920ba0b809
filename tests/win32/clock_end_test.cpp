// The clock's end in the program's own code, with its render thread
// running: a close request and the end of the session are done when their
// message returns, the render thread ended (not only asked to stop), the
// settings saved and both windows gone. The end of the session needs all of
// it before its message returns: the system may end the process at any
// moment after that. At one frame a second the request lands in the thread's
// wait between frames, at sixty mostly in a frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "app/clock_render_thread_win.h"
#include "app_driver.h"
#include "clock_window_run.h"
#include "settings_file.h"

namespace {

struct EndCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  std::int32_t frameRate;
};
void PrintTo(const EndCase& row, std::ostream* out) { *out << row.name; }

class ClockEnd : public testing::TestWithParam<EndCase> {
 protected:
  void SetUp() override {
    ini_ = FreshRunSettingsFile(GetParam().frameRate);
    ASSERT_FALSE(ini_.empty()) << "no settings file path";
  }
  void TearDown() override { DeleteFileW(ini_.c_str()); }

  std::wstring ini_;
};

TEST_P(ClockEnd, IsDoneWhenItsMessageReturns) {
  const EndCase& row = GetParam();
  ClockWindowRun run;
  ASSERT_TRUE(run.created()) << "the clock window could not be made";
  ASSERT_TRUE(run.CompleteStartup());
  const HANDLE renderThread = run.StartRenderThread();
  ASSERT_NE(renderThread, nullptr);
  const HWND clock = run.clock();
  // The first fit gives the window its size: the thread draws.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const RECT rect = WindowRect(clock);
        return rect.right > rect.left && rect.bottom > rect.top;
      },
      5000))
      << "the render thread did not size the window";
  const RECT placed = WindowRect(clock);

  DWORD_PTR result = 0;
  ASSERT_TRUE(SendMessageTimeoutW(clock, row.message, row.wParam, 0, SMTO_NORMAL, 10000, &result))
      << "the message was not handled within 10 s";
  EXPECT_EQ(WaitForSingleObject(renderThread, 0), static_cast<DWORD>(WAIT_OBJECT_0))
      << "the render thread still ran when the message returned";
  EXPECT_EQ(ClockRenderThread(), nullptr) << "the program did not see its render thread end";
  EXPECT_FALSE(IsWindow(clock)) << "the clock window is still there";
  const std::optional<RECT> stored = ReadIniRect(ini_);
  ASSERT_TRUE(stored.has_value()) << "nothing saved before the message returned";
  EXPECT_EQ(stored->left, placed.left);
  EXPECT_EQ(stored->top, placed.top);
  EXPECT_EQ(TryReadIniValue<std::int32_t>(ini_, L"N_FRAMERATE"), std::optional<std::int32_t>(row.frameRate));
  EXPECT_TRUE(run.Ended(5000)) << "the message loop did not end: the owner window is still there";
  CloseHandle(renderThread);
}

INSTANTIATE_TEST_SUITE_P(Requests, ClockEnd,
                         testing::Values(EndCase{"CloseAt60Fps", WM_CLOSE, 0, 60},
                                         EndCase{"CloseAt1Fps", WM_CLOSE, 0, 1},
                                         EndCase{"SessionEndAt60Fps", WM_ENDSESSION, TRUE, 60},
                                         EndCase{"SessionEndAt1Fps", WM_ENDSESSION, TRUE, 1}),
                         [](const testing::TestParamInfo<EndCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
