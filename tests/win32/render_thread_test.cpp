// The render thread on a real window: a window of the tests' own class on a
// thread of its own plays the clock window and its UI thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cwctype>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gdi_objects.h"
#include "render/bounded_text_win.h"
#include "render/renderer_win.h"
#include "render_test_support.h"
#include "res/user_texts_win.h"
#include "screen_pixels.h"
#include "stand_in_window.h"
#include "ten_second_marks.h"
#include "test_window.h"

namespace {

constexpr COLORREF Sentinel = RGB(0xFF, 0x00, 0xFF);

std::atomic<int> framesEnded{0};
// The counter values that ended the first frames, in order; read only after
// the render thread has ended.
constexpr int KeptFrameEnds = 512;
std::int64_t frameEnds[KeptFrameEnds];
// Milliseconds that the observer spends at the end of every frame: it stands
// for frame work that takes that long (0: none).
std::atomic<DWORD> frameWorkMs{0};
void CountFrame(std::int64_t frameEnd) {
  const int frame = framesEnded.fetch_add(1, std::memory_order_relaxed);
  if (frame < KeptFrameEnds) frameEnds[frame] = frameEnd;
  if (const DWORD work = frameWorkMs.load(std::memory_order_relaxed)) Sleep(work);
}

// The median time between the ends of frames first to last (kept ones only),
// in milliseconds.
double MedianFrameIntervalMs(int first, int last) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<std::int64_t> intervals;
  for (int frame = std::max(first, 0) + 1; frame <= std::min(last, KeptFrameEnds - 1); ++frame)
    intervals.push_back(frameEnds[frame] - frameEnds[frame - 1]);
  if (intervals.empty()) return 0.0;
  const auto middle = intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2);
  std::nth_element(intervals.begin(), middle, intervals.end());
  return static_cast<double>(*middle) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

RECT Desktop() {
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  return desktop;
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// The rate in "prefix" followed by a rate of one or more digits, a point and
// two digits, then suffix; nothing when the text is not of that form.
std::optional<double> RateIn(const std::wstring& text, const std::wstring& prefix,
                             const std::wstring& suffix) {
  if (text.size() < prefix.size() + 4 + suffix.size()) return std::nullopt;
  if (text.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  if (text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) return std::nullopt;
  const std::wstring rate = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
  const std::size_t point = rate.size() - 3;
  if (rate[point] != L'.') return std::nullopt;
  for (std::size_t i = 0; i < rate.size(); ++i)
    if (i != point && !std::iswdigit(rate[i])) return std::nullopt;
  return std::stod(rate);
}

bool IsRateText(const std::wstring& text, const std::wstring& prefix, const std::wstring& suffix) {
  return RateIn(text, prefix, suffix).has_value();
}

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t unit : text) narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  return narrow;
}

const std::wstring TitlePrefix = std::wstring(UserTextW(TextId::AppTitle)) + L" - ";

// Polls condition every 20 ms for up to milliseconds; true once it holds.
template <class Condition>
bool WaitFor(DWORD milliseconds, Condition condition) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > milliseconds) return false;
    Sleep(20);
  }
  return true;
}

class RenderThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = RendererTestSettings();
    settings.N_FRAMERATE = 30;
    SetText(settings.TIME_FORMAT, u"quenmo");  // a text that keeps its size
  }
  void TearDown() override {
    EXPECT_EQ(StopThread(), 0u) << "the render thread did not end within 10 s of the stop request";
    frameWorkMs.store(0);
  }

  void MakeWindow(int x, int y) { window = std::make_unique<TestWindow>(x, y, 30, 10, Sentinel); }

  // A render thread with signals and settings of its own, its frames counted
  // by CountFrame.
  void StartThread() {
    framesEnded.store(0);
    run = std::make_unique<RenderThreadRun>(window->handle(), window->renderer(), window->requests(),
                                            settings, &CountFrame, wait);
    ASSERT_TRUE(run->Start());
  }

  // Asks the thread to stop, waits for it (10 s at most) and returns its exit
  // code: 0 when it ended, 1234 when it did not end in time.
  DWORD StopThread() { return run ? run->Stop() : 0; }

  SIZE FittedSize(const Settings& s, const std::u16string& text) const {
    const SIZE extent = MeasureText(s.LOGFONT, text);
    return {extent.cx + s.N_OFFSET_X, extent.cy + s.N_OFFSET_Y};
  }

  Settings settings;
  FrameWait wait = FrameWait::Best;
  std::unique_ptr<TestWindow> window;
  std::unique_ptr<RenderThreadRun> run;
};

TEST_F(RenderThreadTest, StopBeforeTheFirstFrameDrawsNothingAndReleasesTheRenderer) {
  MakeWindow(300, 200);
  // One run first: what the system makes once on first use is then counted
  // before the measured run.
  settings.N_FRAMERATE = 1;
  for (int round = 0; round < 2; ++round) {
    window->WaitForPostedRequests();
    UpdateWindow(window->handle());
    const GdiObjects before = CountGdiObjects();
    framesEnded.store(0);
    RenderThreadRun stopped(window->handle(), window->renderer(), window->requests(), settings, &CountFrame);
    stopped.signals.stopRequested.store(true);  // set before the thread starts
    ASSERT_TRUE(stopped.Start());
    const DWORD code = stopped.Stop();
    window->WaitForPostedRequests();
    UpdateWindow(window->handle());
    if (round == 0) {
      EXPECT_EQ(code, 0u) << "the warm-up round's thread did not end";
      continue;
    }

    // The count sees objects at all (else before and after would agree at 0).
    EXPECT_GT(before.total, 0u) << before.Describe();
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(framesEnded.load(), 0);
    // The renderer was made: it fitted the window to the first text...
    const SIZE fitted = FittedSize(settings, u"quenmo");
    EXPECT_EQ(Width(window->ScreenRect()), fitted.cx);
    EXPECT_EQ(Height(window->ScreenRect()), fitted.cy);
    // ...and released again.
    EXPECT_EQ(window->renderer().memoryDC.get(), nullptr);
    const GdiObjects after = CountGdiObjects();
    EXPECT_TRUE(after == before) << "before: " << before.Describe() << "; after: " << after.Describe();
    // No frame was drawn and no rate was shown. The window shows its own
    // fill, or the new back buffer's background where the fit's resize met
    // the renderer still there and presented the buffer (a race the stop
    // decides); never the text. The window's new size reaches the screen
    // once it has been painted and Wine has flushed the paint to the
    // display, which a busy machine delays: the screen is looked at until
    // it shows only those two colours.
    window->WaitForPostedRequests();
    PixelImage shown;
    const auto fillOrBackground = [&] {
      shown = CaptureWindowOnScreen(window->handle());
      return shown.Count(Sentinel) + shown.Count(settings.BG_COLOR) ==
             static_cast<std::size_t>(shown.width() * shown.height());
    };
    EXPECT_TRUE(WaitFor(3000, fillOrBackground))
        << shown.Count(Sentinel) << " pixels of the window's fill and " << shown.Count(settings.BG_COLOR)
        << " of the background among " << shown.width() * shown.height();
    EXPECT_EQ(shown.Count(settings.TX_COLOR), 0u) << "text was drawn";
    EXPECT_EQ(TextOf(window->handle()), StandInWindowTitle);
  }
}

// The clock must not stop while its UI thread is busy (an NTP query waits up
// to 3 s, a message box waits for the user).
TEST_F(RenderThreadTest, FramesKeepReachingTheScreenWhileTheWindowThreadIsBlocked) {
  SetText(settings.TIME_FORMAT, u"%S.%N");  // changes every frame
  MakeWindow(300, 200);
  StartThread();
  ASSERT_TRUE(WaitFor(3000, [&] {
    return IsRateText(TextOf(window->handle()), TitlePrefix, L" fps");
  }));

  const RECT before = window->ScreenRect();
  window->BlockThread(2500, L"blocked");
  ASSERT_TRUE(WaitFor(1000, [&] {
    return window->TitleWithoutMessage() == L"blocked";
  }));
  // A settings change meanwhile: its refit resizes the window and pulls it
  // onto the screen, which only the window's thread can do.
  Settings larger = settings;
  larger.LOGFONT = TestFont(-28);
  run->settings.Replace(larger);
  run->signals.fontChanged.store(true, std::memory_order_release);
  run->signals.settingsApplied.store(true, std::memory_order_release);
  // Two seconds of screen reads 100 ms apart while the window's thread is
  // blocked: the text changes every frame, so every read should differ from
  // the one before. The longest run of unchanged reads and the frames ended
  // in each read are kept.
  int changes = 0, unchangedRun = 0, longestUnchangedRun = 0, readsWithoutFrames = 0;
  PixelImage last = CaptureWindowOnScreen(window->handle());
  int frames = framesEnded.load();
  for (int sample = 0; sample < 20; ++sample) {
    Sleep(100);
    PixelImage now = CaptureWindowOnScreen(window->handle());
    if (now == last) {
      longestUnchangedRun = std::max(longestUnchangedRun, ++unchangedRun);
    } else {
      ++changes;
      unchangedRun = 0;
    }
    last = now;
    const int framesNow = framesEnded.load();
    if (framesNow == frames) ++readsWithoutFrames;
    frames = framesNow;
  }
  // Still blocked: the title is the one it set before blocking.
  EXPECT_EQ(window->TitleWithoutMessage(), L"blocked");
  window->WaitUntilUnblocked();

  EXPECT_LE(longestUnchangedRun, 3) << changes << " of 20 reads changed";
  // A stalled thread would miss every span until the block ends; a busy
  // machine may cost one now and then.
  EXPECT_LE(readsWithoutFrames, 3) << "100 ms spans in which no frame ended";
  // What was posted meanwhile is carried out: the refit's new size, and the
  // title catches up with the rates measured.
  window->WaitForPostedRequests();
  EXPECT_EQ(Height(window->ScreenRect()), MeasureText(larger.LOGFONT, u"00.000").cy + larger.N_OFFSET_Y);
  EXPECT_GT(Width(window->ScreenRect()), Width(before));
  EXPECT_TRUE(IsRateText(window->TitleWithoutMessage(), TitlePrefix, L" fps"))
      << "title is "
      << std::string(window->TitleWithoutMessage().begin(), window->TitleWithoutMessage().end());
}

struct RateCase {
  const char* name;
  std::int32_t frameRate;
  DWORD frameWorkMs;  // work of every frame, done by the frame-end observer
  double lowest;      // what the shown rate may be
  double highest;
  double shortestMs;  // what the median time between two frame ends may be
  double longestMs;
  FrameWait wait = FrameWait::Best;
};
void PrintTo(const RateCase& row, std::ostream* out) { *out << row.name; }

class RateTexts : public RenderThreadTest, public ::testing::WithParamInterface<RateCase> {};

// The rate shown is the rate achieved: near the target while the frames have
// time to spare, and the frames actually ended (counted by the frame-end
// observer over the test's own clock) when they take longer than the target
// allows. The frames are paced one by one, not in bursts that only average
// out to the rate: the median time between two frame ends is near the period
// (or the work). The bounds are generous: this checks what is measured and
// shown, not how steady the pacing is.
TEST_P(RateTexts, ShowTheMeasuredRateInTheTitleAndTheSettingsDialogLabel) {
  const RateCase& rate = GetParam();
  MakeWindow(300, 200);
  TestWindow dialog(300, 260, 120, 20);
  HWND label = dialog.AddStaticChild(1028);
  ASSERT_NE(label, nullptr);
  settings.N_FRAMERATE = rate.frameRate;
  wait = rate.wait;
  frameWorkMs.store(rate.frameWorkMs);
  StartThread();
  window->ShowRateIn(label);
  ASSERT_TRUE(WaitFor(6000,
                      [&] {
                        return IsRateText(TextOf(label), L"現在[", L" fps]");
                      }))
      << "label never showed a rate: " << Narrow(TextOf(label));

  // The label shows the rate it starts with before the first measurement,
  // which comes a frame after a rate's worth of frames on the schedule: by
  // two rates' worth of frames a measured figure is shown.
  ASSERT_TRUE(WaitFor(20000, [&] {
    return framesEnded.load() >= 2 * rate.frameRate + 2;
  })) << "the frames did not run";

  // Frames ended over two seconds of the test's clock, once the first rate
  // is shown (the loop runs steadily by then).
  const int framesBefore = framesEnded.load();
  const ULONGLONG startedAt = GetTickCount64();
  Sleep(2000);
  const int frames = framesEnded.load() - framesBefore;
  const double seconds = static_cast<double>(GetTickCount64() - startedAt) / 1000.0;
  const double counted = frames / seconds;
  const std::optional<double> title = RateIn(TextOf(window->handle()), TitlePrefix, L" fps");
  const std::optional<double> shown = RateIn(TextOf(label), L"現在[", L" fps]");
  window->ShowRateIn(nullptr);
  EXPECT_EQ(StopThread(), 0u) << "the render thread did not end within 10 s of the stop request";
  const double median = MedianFrameIntervalMs(framesBefore, framesBefore + frames);
  EXPECT_GE(median, rate.shortestMs) << "median time between frame ends";
  EXPECT_LE(median, rate.longestMs) << "median time between frame ends";

  ASSERT_TRUE(title.has_value()) << Narrow(TextOf(window->handle()));
  ASSERT_TRUE(shown.has_value()) << Narrow(TextOf(label));
  for (const double value : {*title, *shown}) {
    EXPECT_GE(value, rate.lowest) << frames << " frames ended in " << seconds << " s";
    EXPECT_LE(value, rate.highest) << frames << " frames ended in " << seconds << " s";
    // The measured rate, not the target: within a quarter of the rate counted.
    EXPECT_NEAR(value, counted, counted / 4) << frames << " frames ended in " << seconds << " s";
  }
}

const RateCase RateCases[] = {
    // Half to one and a half times the target and its 50 ms period.
    {"FramesWithTimeToSpareRunAtTheTarget", 20, 0, 10.0, 30.0, 25.0, 75.0},
    // The same on each way of waiting, whichever the system would choose.
    {"FramesOnAHighResolutionTimerRunAtTheTarget", 20, 0, 10.0, 30.0, 25.0, 75.0,
     FrameWait::HighResolutionTimer},
    {"FramesOnSleepRunAtTheTarget", 20, 0, 10.0, 30.0, 25.0, 75.0, FrameWait::Sleep},
    // Every frame takes 100 ms of work: about 10 frames a second, not the 20
    // asked for, and no sleep between them.
    {"FramesLongerThanThePeriodShowWhatTheyAchieve", 20, 100, 5.0, 12.0, 100.0, 200.0},
};
INSTANTIATE_TEST_SUITE_P(TargetAndSlowFrames, RateTexts, ::testing::ValuesIn(RateCases),
                         [](const auto& param) {
                           return std::string(param.param.name);
                         });

TEST_F(RenderThreadTest, SettingsChangeRecreatesTheFontRefitsAndPullsTheWindowIn) {
  const RECT desktop = Desktop();
  settings.B_HOLD = 0;  // the settings refit pulls the window in regardless
  MakeWindow(desktop.right - 40, 100);
  StartThread();
  const SIZE first = FittedSize(settings, u"quenmo");
  ASSERT_TRUE(WaitFor(2000, [&] {
    return Width(window->ScreenRect()) == first.cx;
  }));
  EXPECT_GT(window->ScreenRect().right, desktop.right) << "starts partly off the screen";

  Settings changed = settings;
  changed.LOGFONT = TestFont(-32);
  changed.N_OFFSET_X = 10;
  changed.N_OFFSET_Y = 8;
  SetText(changed.TIME_FORMAT, u"quenmo clock");
  // As the settings dialog does: the settings first, then the flags.
  run->settings.Replace(changed);
  run->signals.fontChanged.store(true, std::memory_order_release);
  run->signals.settingsApplied.store(true, std::memory_order_release);

  const SIZE second = FittedSize(changed, u"quenmo clock");
  ASSERT_GT(second.cx, first.cx);
  EXPECT_TRUE(WaitFor(2000,
                      [&] {
                        const RECT now = window->ScreenRect();
                        return Width(now) == second.cx && Height(now) == second.cy &&
                               now.right == desktop.right;
                      }))
      << "window ends at " << window->ScreenRect().left << ".." << window->ScreenRect().right << " x "
      << Height(window->ScreenRect()) << ", wanted width " << second.cx << " height " << second.cy
      << " ending at " << desktop.right;
  EXPECT_FALSE(run->signals.settingsApplied.load());
  EXPECT_FALSE(run->signals.fontChanged.load());
}

// The UI thread sets windowDpi before the thread starts and again on a DPI
// change; the thread starts at it, follows each change with the font and the
// margins made anew and the window refitted at its top-left corner, and
// leaves the stored values alone.
TEST_F(RenderThreadTest, StartsAtTheWindowsDpiAndFollowsEachChange) {
  settings.B_HOLD = 0;
  MakeWindow(300, 200);
  framesEnded.store(0);
  run = std::make_unique<RenderThreadRun>(window->handle(), window->renderer(), window->requests(), settings,
                                          &CountFrame);
  run->signals.windowDpi.store(144);
  ASSERT_TRUE(run->Start());

  struct Step {
    int dpi;
    std::int32_t fontHeight;  // TestFont's -20 at the DPI
    int marginX, marginY;     // the stored 6 and 4 at the DPI
  };
  for (const Step& step : {Step{144, -30, 9, 6}, Step{192, -40, 12, 8}, Step{96, -20, 6, 4}}) {
    run->signals.windowDpi.store(step.dpi, std::memory_order_release);
    LogFontRecord scaled = settings.LOGFONT;
    scaled.lfHeight = step.fontHeight;
    const SIZE text = MeasureText(scaled, u"quenmo");
    const SIZE wanted{text.cx + step.marginX, text.cy + step.marginY};
    EXPECT_TRUE(WaitFor(2000,
                        [&] {
                          const RECT now = window->ScreenRect();
                          return Width(now) == wanted.cx && Height(now) == wanted.cy;
                        }))
        << "at " << step.dpi << " DPI the window is " << Width(window->ScreenRect()) << " x "
        << Height(window->ScreenRect()) << ", wanted " << wanted.cx << " x " << wanted.cy;
    window->WaitForPostedRequests();
    EXPECT_EQ(window->ScreenRect().left, 300) << step.dpi << " DPI";
    EXPECT_EQ(window->ScreenRect().top, 200) << step.dpi << " DPI";
  }
  const Settings stored = run->settings.Copy();
  EXPECT_EQ(stored.LOGFONT.lfHeight, -20);
  EXPECT_EQ(stored.N_OFFSET_X, 6);
  EXPECT_EQ(stored.N_OFFSET_Y, 4);
}

// A window near the desktop's bottom-right corner that a larger scale makes
// reach past the edges is pulled inside the desktop, B_HOLD clear or not;
// back at the smaller scale it keeps the corner it was pulled to.
TEST_F(RenderThreadTest, ADpiChangeThatGrowsTheWindowPastTheDesktopPullsItInside) {
  const RECT desktop = Desktop();
  for (const std::uint8_t hold : {std::uint8_t{0}, std::uint8_t{1}}) {
    SCOPED_TRACE(testing::Message() << "B_HOLD " << int{hold});
    settings.B_HOLD = hold;
    const SIZE small = FittedSize(settings, u"quenmo");
    MakeWindow(desktop.right - small.cx - 4, desktop.bottom - small.cy - 4);
    StartThread();
    ASSERT_TRUE(WaitFor(2000, [&] {
      return Width(window->ScreenRect()) == small.cx;
    }));
    window->WaitForPostedRequests();
    const RECT before = window->ScreenRect();
    ASSERT_LE(before.right, desktop.right);
    ASSERT_LE(before.bottom, desktop.bottom);

    run->signals.windowDpi.store(192, std::memory_order_release);
    LogFontRecord doubled = settings.LOGFONT;
    doubled.lfHeight *= 2;
    const SIZE text = MeasureText(doubled, u"quenmo");
    const SIZE large{text.cx + 2 * settings.N_OFFSET_X, text.cy + 2 * settings.N_OFFSET_Y};
    EXPECT_TRUE(WaitFor(2000,
                        [&] {
                          const RECT now = window->ScreenRect();
                          return Width(now) == large.cx && now.right == desktop.right &&
                                 now.bottom == desktop.bottom;
                        }))
        << "at 192 DPI the window is at " << window->ScreenRect().left << ", " << window->ScreenRect().top
        << " sized " << Width(window->ScreenRect()) << " x " << Height(window->ScreenRect()) << ", wanted "
        << large.cx << " x " << large.cy << " ending at the desktop's corner " << desktop.right << ", "
        << desktop.bottom;

    const RECT pulled = window->ScreenRect();
    run->signals.windowDpi.store(96, std::memory_order_release);
    EXPECT_TRUE(WaitFor(2000, [&] {
      return Width(window->ScreenRect()) == small.cx;
    }));
    window->WaitForPostedRequests();
    EXPECT_EQ(window->ScreenRect().left, pulled.left) << "back at 96 DPI: the corner stays";
    EXPECT_EQ(window->ScreenRect().top, pulled.top) << "back at 96 DPI: the corner stays";
    ASSERT_EQ(StopThread(), 0u);
    run.reset();
  }
}

// A change of TIME_FORMAT without settingsApplied is drawn from the next
// frame on, but the window follows its size only at the next ten-second
// refit; B_HOLD then decides whether the refit also pulls the window in.
// Whether a frame resized the window before a mark can be told only when no
// mark came between the change and the look; on a busy machine one may, and
// the attempt starts again (three at most).
TEST_F(RenderThreadTest, TenSecondRefitFollowsTheTextAndPullsTheWindowInOnlyWithBHold) {
  const RECT desktop = Desktop();
  const SIZE narrow = FittedSize(settings, u"quenmo");
  const SIZE wide = FittedSize(settings, u"quenmo clock");
  ASSERT_GT(wide.cx, narrow.cx);
  // Changes the settings clear of a mark, waits until two frames have ended
  // after the change and the window has carried out what they posted, and
  // reads the window: nothing when a mark came by meanwhile.
  const auto changeAndLook = [&](const std::function<void(Settings&)>& change) -> std::optional<RECT> {
    WaitUntilClearOfATenSecondMark();
    const LocalMoment before = LocalMoment::Now();
    run->settings.Update(change);
    const int ended = framesEnded.load();
    EXPECT_TRUE(WaitFor(5000, [&] {
      return framesEnded.load() >= ended + 2;
    })) << "no frames after the change";
    window->WaitForPostedRequests();
    const RECT seen = window->ScreenRect();
    if (!before.NoMarkUntil(LocalMoment::Now())) return std::nullopt;
    return seen;
  };
  // The refit comes at the first frame of the next mark, or of a later one
  // where a busy machine drew no frame in a mark's whole second.
  const auto refittedTo = [&](LONG width) {
    return WaitFor(25000, [&] {
      window->WaitForPostedRequests();
      return Width(window->ScreenRect()) == width;
    });
  };

  bool decided = false;
  for (int attempt = 0; attempt < 3 && !decided && !HasFatalFailure(); ++attempt) {
    SCOPED_TRACE(testing::Message() << "attempt " << attempt + 1);
    settings.B_HOLD = 0;
    SetText(settings.TIME_FORMAT, u"quenmo");
    MakeWindow(desktop.right - 20, 120);
    StartThread();
    ASSERT_TRUE(WaitFor(2000, [&] {
      return Width(window->ScreenRect()) == narrow.cx;
    }));

    const std::optional<RECT> widened = changeAndLook([](Settings& s) {
      SetText(s.TIME_FORMAT, u"quenmo clock");
    });
    if (widened) {
      EXPECT_EQ(Width(*widened), narrow.cx) << "resized before a ten-second mark";
      EXPECT_TRUE(refittedTo(wide.cx)) << "the refit at the mark follows the wider text";
      EXPECT_EQ(window->ScreenRect().left, desktop.right - 20) << "B_HOLD clear: left where it was";

      // B_HOLD and a narrower text again, both read by the next frame,
      // neither with a refit of its own.
      const std::optional<RECT> narrowed = changeAndLook([](Settings& s) {
        s.B_HOLD = 1;
        SetText(s.TIME_FORMAT, u"quenmo");
      });
      if (narrowed) {
        EXPECT_EQ(Width(*narrowed), wide.cx) << "resized before a ten-second mark";
        EXPECT_EQ(narrowed->left, desktop.right - 20) << "moved before a ten-second mark";
        EXPECT_TRUE(refittedTo(narrow.cx)) << "the refit at the mark follows the narrower text";
        // The pull is posted right after the resize, by the same frame.
        EXPECT_TRUE(WaitFor(2000,
                            [&] {
                              return window->ScreenRect().right == desktop.right;
                            }))
            << "B_HOLD set: not pulled inside at the refit; the window ends at "
            << window->ScreenRect().right;
        decided = true;
      }
    }
    ASSERT_EQ(StopThread(), 0u);
    run.reset();
  }
  EXPECT_TRUE(decided) << "each of three attempts met a ten-second mark between a change and the look";
}

// The first fit leaves the window partly off the screen: with B_HOLD it is
// pulled inside the desktop at once, as every later refit pulls it, not at
// the first ten-second mark; without B_HOLD it stays where it was put.
TEST_F(RenderThreadTest, FirstFitIsPulledInsideTheDesktopAtOnceOnlyWithBHold) {
  const RECT desktop = Desktop();
  const SIZE fitted = FittedSize(settings, u"quenmo");
  // With B_HOLD the pull tells only when no ten-second mark, whose refit
  // pulls the window in too, came between the start and the look; on a busy
  // machine one may, and the start is made again (three times at most).
  bool decided = false;
  for (int attempt = 0; attempt < 3 && !decided && !HasFatalFailure(); ++attempt) {
    SCOPED_TRACE(testing::Message() << "B_HOLD 1, attempt " << attempt + 1);
    settings.B_HOLD = 1;
    MakeWindow(desktop.right - 20, 100);
    WaitUntilClearOfATenSecondMark();
    const LocalMoment started = LocalMoment::Now();
    StartThread();
    ASSERT_TRUE(WaitFor(2000, [&] {
      return Width(window->ScreenRect()) == fitted.cx;
    }));
    // The pull is posted right after the first fit's resize.
    const bool pulled = WaitFor(2000, [&] {
      return window->ScreenRect().right == desktop.right;
    });
    if (started.NoMarkUntil(LocalMoment::Now())) {
      EXPECT_TRUE(pulled) << "not pulled inside: the window ends at " << window->ScreenRect().right;
      decided = true;
    }
    ASSERT_EQ(StopThread(), 0u);
    run.reset();
  }
  EXPECT_TRUE(decided) << "each of three starts met a ten-second mark before the look";

  SCOPED_TRACE("B_HOLD 0");
  settings.B_HOLD = 0;
  MakeWindow(desktop.right - 20, 100);
  StartThread();
  ASSERT_TRUE(WaitFor(2000, [&] {
    return Width(window->ScreenRect()) == fitted.cx;
  }));
  window->WaitForPostedRequests();
  EXPECT_EQ(window->ScreenRect().left, desktop.right - 20) << "left where it was";
}

TEST_F(RenderThreadTest, AboutHueStepsAndRepaintsOnlyWhileTheAboutDialogIsOpen) {
  MakeWindow(300, 200);
  TestWindow dialog(300, 260, 60, 20);
  HWND text = dialog.AddPaintCountingChild(1000);
  ASSERT_NE(text, nullptr);
  StartThread();
  std::atomic<std::int32_t>& aboutHue = run->signals.aboutHue;
  aboutHue.store(354);
  Sleep(200);
  EXPECT_EQ(aboutHue.load(), 354) << "no About dialog: the hue stays";
  const int paintsBefore = dialog.childPaints();

  const int framesAtOpen = framesEnded.load();
  const ULONGLONG openedAt = GetTickCount64();
  run->signals.aboutHueText.store(text, std::memory_order_release);
  Sleep(500);
  run->signals.aboutHueText.store(nullptr, std::memory_order_release);
  const int framesAtClose = framesEnded.load();
  const double openSeconds = static_cast<double>(GetTickCount64() - openedAt) / 1000.0;
  Sleep(100);  // the frame in progress may still take one step
  const int hue = aboutHue.load();
  Sleep(200);

  EXPECT_EQ(aboutHue.load(), hue) << "closed: the hue keeps its value";
  EXPECT_EQ(hue % 2, 0);
  EXPECT_GE(hue, 0);
  EXPECT_LT(hue, 360);
  // Two degrees a frame, wrapping below 360 (354 + 2 x 15 frames = 24).
  const int steps = ((hue - 354) % 360 + 360) % 360 / 2;
  const int frames = framesAtClose - framesAtOpen;
  // Half to one and a half times the frames that the target rate gives in the
  // time the dialog was open.
  const double framesAtTarget = settings.N_FRAMERATE * openSeconds;
  EXPECT_GE(frames, framesAtTarget / 2) << "in " << openSeconds << " s";
  EXPECT_LE(frames, framesAtTarget * 1.5 + 1) << "in " << openSeconds << " s";
  EXPECT_LE(std::abs(steps - frames), 2) << steps << " hue steps in " << frames << " frames";
  dialog.WaitForPostedRequests();
  EXPECT_GT(dialog.childPaints(), paintsBefore) << "control 1000 was asked to repaint";
}

struct BoundCase {
  const char* name;
  std::size_t capacity;
  int length;  // units of the formatted result
  int kept;    // units that reach the window
};

class SetWindowTextFTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(SetWindowTextFTest, KeepsAtMostCapacityLessOneUnits) {
  const BoundCase& c = GetParam();
  TestWindow target(10, 10, 20, 20);
  std::wstring text;
  for (int i = 0; i < c.length; ++i) text += static_cast<wchar_t>(L'a' + i % 26);
  SetWindowTextF(target.handle(), c.capacity, L"%s", text.c_str());
  EXPECT_EQ(TextOf(target.handle()), text.substr(0, static_cast<std::size_t>(c.kept)));
}

INSTANTIATE_TEST_SUITE_P(Bounds, SetWindowTextFTest,
                         ::testing::Values(BoundCase{"cut_70_to_63", 64, 70, 63},
                                           BoundCase{"exactly_63_whole", 64, 63, 63},
                                           BoundCase{"short_whole", 64, 10, 10},
                                           BoundCase{"one_over_64", 64, 64, 63},
                                           BoundCase{"capacity_1_empty", 1, 5, 0}),
                         [](const auto& param) {
                           return std::string(param.param.name);
                         });

TEST(SetWindowTextF, FormatsTheRateTitleWithAWideTitleString) {
  TestWindow target(10, 10, 20, 20);
  SetWindowTextF(target.handle(), 64, L"%s - %2.02f fps", UserTextW(TextId::AppTitle),
                 static_cast<double>(59.94f));
  EXPECT_EQ(TextOf(target.handle()), L"Quenmo - ver 2025.09 GDI - 59.94 fps");
  SetWindowTextF(target.handle(), 64, L"現在[%2.02f fps]", 7.5);
  EXPECT_EQ(TextOf(target.handle()), L"現在[7.50 fps]");
}

}  // namespace
