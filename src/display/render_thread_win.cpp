#include "display/render_thread_win.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "app/shell_state_win.h"
#include "display/bounded_text.h"
#include "display/clock_format.h"
#include "display/frame_pacer.h"
#include "display/frame_triggers.h"
#include "display/gdi_scope_win.h"
#include "display/rate_meter.h"
#include "display/render_requests_win.h"
#include "display/renderer_win.h"
#include "res/resource.h"
#include "settings/settings.h"

LocalTime NowLocal{};
std::u16string ClockText;
std::atomic<std::int32_t> aboutHue{0};
std::atomic<FrameEndObserver> frameEndObserver{nullptr};

namespace {

static_assert(sizeof(LocalTime) == sizeof(SYSTEMTIME));

LocalTime ReadLocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth,  now.wDayOfWeek, now.wDay,
                   now.wHour, now.wMinute, now.wSecond,    now.wMilliseconds};
}

std::int64_t ReadCounter() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

std::int64_t ReadCounterFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

void UpdateClockText(const Settings& settings) {
  NowLocal = ReadLocalTime();
  FormatClockText(ClockText, settings.TIME_FORMAT, NowLocal);
}

// The About dialog draws its text in aboutHue; each frame while it is open
// moves the hue on and asks the text control to repaint.
void StepAboutHue() {
  const HWND dialog = aboutDialog.load(std::memory_order_acquire);
  if (dialog == nullptr) return;
  aboutHue.store(NextAboutHue(aboutHue.load(std::memory_order_relaxed)), std::memory_order_release);
  if (const HWND text = GetDlgItem(dialog, IDC_ABOUT_TEXT)) InvalidateRect(text, nullptr, FALSE);
}

// Everything the loop keeps from one frame to the next.
struct RenderLoop {
  HWND window;
  Settings settings;  // this frame's copy of the shared settings
  std::int64_t counterFrequency = 0;
  FramePacer pacer;
  RateMeter meter;
  ChimeTrigger chime;
  RefitTrigger refit;

  explicit RenderLoop(HWND clock) : window(clock) {}

  void Start() {
    sharedSettings.CopyTo(settings);
    UpdateClockText(settings);
    InitRenderer(window, settings.LOGFONT, settings.BG_COLOR, settings.TX_COLOR, settings);
    counterFrequency = ReadCounterFrequency();
    pacer.frameStart = ReadCounter();
    meter.fpsStart = ReadCounter();
  }

  void RunFrame() {
    sharedSettings.CopyTo(settings);
    UpdateClockText(settings);
    StepAboutHue();
    PlayHourlyChime();
    RefitEveryTenSeconds();
    RefitAfterSettingsChange();
    Draw();
    MeasureRate();
    Pace();
  }

  void PlayHourlyChime() {
    if (chime.ShouldPlay(settings.N_SOUND != 0, NowLocal.minute))
      PlaySoundW(AsWide(settings.SOUND_FILE), nullptr, SND_FILENAME | SND_ASYNC);
  }

  void RefitEveryTenSeconds() {
    if (!refit.ShouldRefit(NowLocal.second)) return;
    FitWindowToText(window, settings);
    if (settings.B_HOLD != 0) PostKeepOnScreen(window);
  }

  void RefitAfterSettingsChange() {
    if (!settingsApplied.exchange(false, std::memory_order_acq_rel)) return;
    // The font flag is taken before the settings are read again: a font
    // chosen after this copy raises the flag anew, for the next frame, instead
    // of having it used up by a font made from the older LOGFONT.
    const bool fontWasChanged = fontChanged.exchange(false, std::memory_order_acq_rel);
    // The change may have landed after this frame's copy was taken: take the
    // settings again so the refit (and the font) are those the flag announced.
    sharedSettings.CopyTo(settings);
    FormatClockText(ClockText, settings.TIME_FORMAT, NowLocal);
    if (fontWasChanged) RecreateFont(settings.LOGFONT);
    FitWindowToText(window, settings);
    // Whether B_HOLD is set or not: a confirmed dialog pulls the window in once.
    PostKeepOnScreen(window);
  }

  void Draw() {
    WindowDC target(window);
    DrawFrame(target.get(), settings);
  }

  void MeasureRate() {
    if (!meter.CountFrame(settings.N_FRAMERATE)) return;
    meter.Measure(ReadCounter(), counterFrequency);
    PostRateTexts(window, meter.measuredFps);
  }

  // Sleeps whole milliseconds; the pacer pays back overruns and late wake-ups.
  void Pace() {
    if (const auto sleep = pacer.SleepBeforeNextFrame(ReadCounter(), settings.N_FRAMERATE))
      Sleep(static_cast<DWORD>(*sleep));
    const std::int64_t frameEnd = ReadCounter();
    pacer.EndFrame(frameEnd, settings.N_FRAMERATE);
    if (const FrameEndObserver observe = frameEndObserver.load(std::memory_order_relaxed)) observe(frameEnd);
  }
};

bool StopRequested() { return stopRequested.load(std::memory_order_acquire); }

}  // namespace

DWORD WINAPI RenderThreadProc(LPVOID window) {
  // About 1.5 KB of settings: kept on this thread's stack, not per frame.
  RenderLoop loop(static_cast<HWND>(window));
  loop.Start();
  if (!StopRequested()) {
    do {
      loop.RunFrame();
    } while (!StopRequested());
  }
  ReleaseRenderer();
  return 0;
}

void SetWindowTextF(HWND window, std::size_t capacity, const wchar_t* format, ...) {
  const auto buffer = std::make_unique_for_overwrite<wchar_t[]>(capacity);
  va_list values;
  va_start(values, format);
  // msvcrt's bounded formatter: "%s" takes a wide string here, and the result
  // is -1 when the text was cut (the buffer is then left unterminated).
  const int written = _vsnwprintf(buffer.get(), capacity - 1, format, values);
  va_end(values);
  TerminateBoundedText(AsUtf16(buffer.get()), capacity, written);
  SetWindowTextW(window, buffer.get());
}
