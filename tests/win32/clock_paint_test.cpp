// The clock window between two drawn frames. The render thread draws only
// the frames that change a pixel, so whatever the system asks the window to
// paint (a part uncovered) the window paints from the renderer's back buffer
// at once instead of waiting for the next change; and after a change of the
// system's colours, settings, theme or display mode the next frame is drawn
// even when its text and edge are those shown.
//
// The program's own clock window runs on a thread of its own
// (ClockWindowRun); the test thread plays the render thread with the
// clock's own renderer, as the window's messages use it.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "app/render_request_handler_win.h"
#include "base/scoped_handles_win.h"
#include "clock_window_run.h"
#include "render/clock_renderer_win.h"
#include "render/renderer_win.h"
#include "render_test_support.h"
#include "screen_pixels.h"
#include "settings/settings_ini_win.h"

namespace {

constexpr COLORREF Sentinel = RGB(0xFF, 0x00, 0xFF);
const std::u16string ClockText = u"12:34:56";

class ClockPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::optional<std::wstring> path = SettingsFilePath();
    ASSERT_TRUE(path.has_value());
    ini_ = *path;
    DeleteFileW(ini_.c_str());  // the defaults: the clock shown in the middle of the screen
    ASSERT_TRUE(run_.created());
    ASSERT_TRUE(run_.CompleteStartup());
    settings_ = RendererTestSettings();
    settings_.B_FRAME = 1;
    if (InitRenderer(clockRenderer, run_.clock(), settings_.LOGFONT, settings_.BG_COLOR, settings_.TX_COLOR,
                     ClockText, settings_, StandardDpi))
      PostResize(renderRequests, run_.clock());
    ASSERT_TRUE(run_.WaitForPostedMessages());  // the fit's resize
    Draw();
    first_ = Settled();
    ASSERT_EQ(first_.Count(Sentinel), 0u);
    ASSERT_GT(first_.Count(TestText), 0u);
  }
  void TearDown() override {
    ReleaseRenderer(clockRenderer);
    DeleteFileW(ini_.c_str());
  }

  // One frame of the render thread's, with the text and edge of the first.
  void Draw() {
    WindowDC target(run_.clock());
    DrawFrame(clockRenderer, target.get(), ClockText, FrameEdge::Raised, settings_);
  }

  // Paints the window over from the test's thread, behind the clock's back.
  void PaintOver() {
    WindowDC target(run_.clock());
    HBRUSH brush = CreateSolidBrush(Sentinel);
    RECT client{};
    GetClientRect(run_.clock(), &client);
    FillRect(target.get(), &client, brush);
    DeleteObject(brush);
  }

  // The window on screen once it is steady (two equal reads), after the
  // window's thread has gone idle (Wine copies a window's pixels to the
  // screen then) and so has had every paint message it was due.
  PixelImage Settled() {
    EXPECT_TRUE(run_.WaitForPostedMessages());
    EXPECT_TRUE(run_.WaitForPostedMessages());
    PixelImage last = CaptureWindowOnScreen(run_.clock());
    for (int attempt = 0; attempt < 50; ++attempt) {
      Sleep(20);
      PixelImage now = CaptureWindowOnScreen(run_.clock());
      if (now == last) return now;
      last = now;
    }
    return last;
  }

  std::size_t AllPixels() const { return static_cast<std::size_t>(first_.width() * first_.height()); }

  std::wstring ini_;
  ClockWindowRun run_;
  Settings settings_;
  PixelImage first_;
};

TEST_F(ClockPaint, APaintMessageShowsTheLastFrameDrawn) {
  PaintOver();
  ASSERT_EQ(Settled().Count(Sentinel), AllPixels()) << "nothing has painted the window yet";
  Draw();  // the same text and edge: nothing is drawn
  ASSERT_EQ(Settled().Count(Sentinel), AllPixels());

  InvalidateRect(run_.clock(), nullptr, FALSE);
  EXPECT_TRUE(Settled() == first_) << "the window's paint message shows the back buffer";

  // Part of the window only: the rest keeps what it shows.
  PaintOver();
  RECT left{0, 0, first_.width() / 2, first_.height()};
  InvalidateRect(run_.clock(), &left, FALSE);
  const PixelImage half = Settled();
  for (int y = 0; y < half.height(); ++y)
    for (int x = 0; x < half.width(); ++x) {
      const COLORREF expected = x < left.right ? first_.at(x, y) : Sentinel;
      ASSERT_EQ(half.at(x, y), expected) << "at " << x << ", " << y;
    }
}

struct SystemChange {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
void PrintTo(const SystemChange& c, std::ostream* out) { *out << c.name; }

class ClockSystemChange : public ClockPaint, public ::testing::WithParamInterface<SystemChange> {};

TEST_P(ClockSystemChange, TheNextFrameIsDrawnWhateverItShows) {
  const SystemChange& c = GetParam();
  PaintOver();
  Draw();
  ASSERT_EQ(Settled().Count(Sentinel), AllPixels()) << "the same text and edge: nothing drawn";

  SendMessageW(run_.clock(), c.message, c.wParam, c.lParam);
  Draw();
  EXPECT_TRUE(Settled() == first_) << "the frame after the change is drawn in full";
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ClockSystemChange,
    ::testing::Values(SystemChange{"system_colours", WM_SYSCOLORCHANGE, 0, 0},
                      SystemChange{"font_smoothing", WM_SETTINGCHANGE, SPI_SETFONTSMOOTHING, 0},
                      SystemChange{"theme", WM_THEMECHANGED, 0, 0},
                      SystemChange{"display_mode", WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768)}),
    [](const auto& param) {
      return std::string(param.param.name);
    });

}  // namespace
