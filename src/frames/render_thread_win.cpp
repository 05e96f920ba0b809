#include "frames/render_thread_win.h"

#include <string>

#include "base/late_bound_win.h"
#include "base/scoped_handles_win.h"
#include "frames/frame_pacer.h"
#include "frames/frame_triggers.h"
#include "frames/frame_wait.h"
#include "frames/frame_wait_win.h"
#include "frames/rate_meter.h"
#include "frames/render_requests_win.h"
#include "frames/render_signals_win.h"
#include "render/clock_format.h"
#include "render/renderer_win.h"
#include "settings/settings.h"
#include "time/local_time.h"
#include "time/time_source_win.h"

namespace {

// Everything the loop keeps from one frame to the next.
struct RenderLoop {
  HWND window;
  Renderer& renderer;
  RenderRequests& requests;
  RenderSignals& signals;
  const SharedSettings& sharedSettings;
  FrameEndObserver frameEndObserver;
  // The window's DC for every frame, taken once rather than per frame.
  KeptWindowDC target;
  SystemFrameWaits waits;    // this thread's own timer and counter scale
  Settings settings;         // this frame's copy of the shared settings
  LocalTime nowLocal{};      // the local time of this frame
  std::u16string clockText;  // this frame's text; storage reused from frame to frame
  FramePacer pacer;
  RateMeter meter;
  ChimeTrigger chime;
  RefitTrigger refit;

  explicit RenderLoop(const RenderThreadContext& context)
      : window(context.window),
        renderer(*context.renderer),
        requests(*context.requests),
        signals(*context.signals),
        sharedSettings(*context.settings),
        frameEndObserver(context.frameEndObserver),
        target(context.window),
        waits(context.frameWait) {}

  bool StopRequested() const { return signals.stopRequested.load(std::memory_order_acquire); }

  void Start() {
    sharedSettings.CopyTo(settings);
    UpdateClockText();
    if (InitRenderer(renderer, window, settings.LOGFONT, settings.BG_COLOR, settings.TX_COLOR, clockText,
                     settings, signals.windowDpi.load(std::memory_order_acquire)))
      PostResize(requests, window);
    meter.fpsStart = ReadCounter();
  }

  // Before the first frame: with B_HOLD the first fit is kept wholly on its
  // monitor as every later refit is, so a clock that the fit makes larger
  // than the room right of and below its corner is whole on the screen from
  // the start, not from the first ten-second mark on. Without B_HOLD a clock
  // whose stored place lies on no monitor (one that has gone since) is
  // brought onto the nearest one all the same: it could not be reached
  // there.
  void KeepFirstFitOnScreen() { KeepOnMonitors(); }

  void KeepOnMonitors() {
    if (settings.B_HOLD != 0)
      PostKeepOnScreen(requests, window);
    else
      PostKeepInSight(requests, window);
  }

  void RunFrame() {
    sharedSettings.CopyTo(settings);
    UpdateClockText();
    StepAboutHue();
    PlayHourlyChime();
    RefitEveryTenSeconds();
    RefitAfterSettingsChange();
    FollowDpiChange();
    FollowDisplayChange();
    Draw();
    MeasureRate();
    Pace();
  }

  void UpdateClockText() {
    nowLocal = ReadLocalTime();
    FormatClockText(clockText, settings.TIME_FORMAT, nowLocal);
  }

  // The About dialog draws its text in aboutHue; each frame while it is open
  // moves the hue on and asks the text control to repaint.
  void StepAboutHue() {
    const HWND text = signals.aboutHueText.load(std::memory_order_acquire);
    if (text == nullptr) return;
    signals.aboutHue.store(NextAboutHue(signals.aboutHue.load(std::memory_order_relaxed)),
                           std::memory_order_release);
    InvalidateRect(text, nullptr, FALSE);
  }

  void PlayHourlyChime() {
    if (chime.ShouldPlay(settings.N_SOUND != 0, nowLocal.minute))
      LatePlaySoundW(AsWide(settings.SOUND_FILE), nullptr, SND_FILENAME | SND_ASYNC);
  }

  void RefitEveryTenSeconds() {
    if (!refit.ShouldRefit(nowLocal.second)) return;
    Refit();
    if (settings.B_HOLD != 0) PostKeepOnScreen(requests, window);
  }

  void RefitAfterSettingsChange() {
    if (!signals.settingsApplied.exchange(false, std::memory_order_acq_rel)) return;
    // The font flag is taken before the settings are read again: a font
    // chosen after this copy raises the flag anew, for the next frame, instead
    // of having it used up by a font made from the older LOGFONT.
    const bool fontWasChanged = signals.fontChanged.exchange(false, std::memory_order_acq_rel);
    // The change may have landed after this frame's copy was taken: take the
    // settings again so the refit (and the font) are those the flag announced.
    sharedSettings.CopyTo(settings);
    FormatClockText(clockText, settings.TIME_FORMAT, nowLocal);
    if (fontWasChanged) RecreateFont(renderer, settings.LOGFONT, renderer.dpi);
    Refit();
    // Whether B_HOLD is set or not: a confirmed dialog pulls the window in once.
    PostKeepOnScreen(requests, window);
  }

  // The window has moved to a monitor of another scale: the font is made
  // anew at the new DPI, the margins follow it, and the window refits,
  // keeping its top-left corner. A window that the new scale makes larger
  // may then reach past the desktop: it is pulled inside, whether B_HOLD is
  // set or not, as after a confirmed settings dialog.
  void FollowDpiChange() {
    const int dpi = UsableDpi(signals.windowDpi.load(std::memory_order_acquire));
    if (dpi == renderer.dpi) return;
    RecreateFont(renderer, settings.LOGFONT, dpi);
    Refit();
    PostKeepOnScreen(requests, window);
  }

  // The monitors or their resolutions have changed: the window refits, its
  // margins held to the monitor it is on now, and is kept on the monitors
  // again at its new size.
  void FollowDisplayChange() {
    if (!signals.displayChanged.exchange(false, std::memory_order_acq_rel)) return;
    Refit();
    KeepOnMonitors();
  }

  // The window's own thread resizes it when the fit needs a new size; its
  // top-left corner stays, and it goes to the top of its z-order band.
  void Refit() {
    if (FitWindowToText(renderer, window, clockText, settings)) PostResize(requests, window);
  }

  void Draw() {
    const bool pressed = signals.dragging.load(std::memory_order_acquire);
    DrawFrame(renderer, target.get(), clockText, pressed ? FrameEdge::Sunken : FrameEdge::Raised, settings);
  }

  // Right after the drawing, and the texts shown whenever a measurement is
  // due, also with the last figure after a pause: under Wine what the render
  // thread drew reaches the screen once the UI thread wakes, and at low rates
  // the rate's texts are what wakes it.
  void MeasureRate() {
    if (waits.MeasureRate(meter, pacer, settings.N_FRAMERATE))
      PostRateTexts(requests, window, meter.measuredFps);
  }

  // Waits until the next frame's slot of the clock's second (frame_pacer.h);
  // frames that fell behind catch up without waiting. After a pause, during
  // this frame or its wait, the next frame comes at once with the time of
  // the moment. Whenever the schedule starts anew the rate is measured anew
  // from the frames on it.
  void Pace() {
    waits.WaitForNextFrame(pacer, settings.N_FRAMERATE);
    if (pacer.OffScheduleSinceLastFrame()) meter.StartAnew();
    if (frameEndObserver != nullptr) frameEndObserver(ReadCounter());
  }
};

}  // namespace

DWORD RunRenderThread(const RenderThreadContext& context) {
  // About 1.5 KB of settings: kept on this thread's stack, not per frame.
  RenderLoop loop(context);
  loop.Start();
  if (!loop.StopRequested()) {
    loop.KeepFirstFitOnScreen();
    do {
      loop.RunFrame();
    } while (!loop.StopRequested());
  }
  ReleaseRenderer(*context.renderer);
  return 0;
}

DWORD WINAPI RenderThreadWithContext(LPVOID context) {
  return RunRenderThread(*static_cast<const RenderThreadContext*>(context));
}
