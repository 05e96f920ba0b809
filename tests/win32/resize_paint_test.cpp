// A window that grows at a refit shows the clock over its whole new width at
// once, not only from the next frame on. At 1 frame a second the next frame
// is a second away, so any strip left unpainted would be seen. The window's
// thread copies the back buffer in right after the resize, leaving nothing
// to a paint message; the paints the system asks for later (Wine 10 asks
// for the whole grown window) are answered from the back buffer, as the
// clock window answers them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "render_test_support.h"
#include "screen_pixels.h"
#include "test_window.h"

namespace {

int Width(const RECT& rect) { return rect.right - rect.left; }

// True when a column from x on holds at least one pixel of the colour.
bool ColourFromColumn(const PixelImage& image, int x, COLORREF colour) {
  for (int column = x; column < image.width(); ++column)
    for (int row = 0; row < image.height(); ++row)
      if (image.at(column, row) == colour) return true;
  return false;
}

TEST(GrownWindow, ShowsTheClockOverItsWholeWidthBeforeTheNextFrame) {
  Settings settings = RendererTestSettings();
  settings.N_FRAMERATE = 1;
  settings.B_HOLD = 0;
  SetText(settings.TIME_FORMAT, u"quenmo");
  TestWindow window(200, 200, 30, 10);
  RenderThreadRun run(window.handle(), window.renderer(), window.requests(), settings);
  ASSERT_TRUE(run.Start());

  const int narrow = MeasureText(settings.LOGFONT, u"quenmo").cx + settings.N_OFFSET_X;
  EXPECT_TRUE([&] {
    for (int i = 0; i < 300 && Width(window.ScreenRect()) != narrow; ++i) Sleep(10);
    return Width(window.ScreenRect()) == narrow;
  }()) << "the first fit";

  // A longer text, as the settings dialog applies it: settings, then the flag.
  Settings wider = settings;
  SetText(wider.TIME_FORMAT, u"quenmo quenmo");
  const int wide = MeasureText(wider.LOGFONT, u"quenmo quenmo").cx + wider.N_OFFSET_X;
  ASSERT_GT(wide, narrow + 20);
  run.settings.Replace(wider);
  run.signals.settingsApplied.store(true, std::memory_order_release);

  // The next frame refits, draws, then sleeps for about a second.
  bool grew = false;
  for (int i = 0; i < 250 && !grew; ++i) {
    Sleep(10);
    grew = Width(window.ScreenRect()) == wide;
  }
  ASSERT_TRUE(grew) << "the window never took the wider size";
  const int framesAtGrowth = run.FramesEnded();
  window.WaitForPostedRequests();
  Sleep(150);  // anything the window thread would still paint has been painted
  const PixelImage shown = CaptureWindowOnScreen(window.handle());
  const int framesAtCapture = run.FramesEnded();
  EXPECT_EQ(run.Stop(), 0u);

  // No frame ended in between, so no later frame can have mended a strip.
  ASSERT_EQ(framesAtCapture, framesAtGrowth) << "a frame ended before the capture: nothing shown";
  ASSERT_EQ(shown.width(), wide);
  EXPECT_EQ(window.resizesLeftToPaint(), 0) << "part of the grown window was left to the paint message";
  // Nothing but the clock's two colours (the test font is not smoothed), and
  // text beyond the old width: the new strip shows the new text.
  EXPECT_EQ(shown.Count(TestBackground) + shown.Count(TestText),
            static_cast<std::size_t>(shown.width() * shown.height()));
  EXPECT_TRUE(ColourFromColumn(shown, narrow, TestText)) << "no text in the strip that was added";
  if (HasFailure()) shown.SaveBmp(L"grown-window.bmp");
}

}  // namespace
