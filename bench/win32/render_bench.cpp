// Measures the renderer and the render thread on a real window: for each
// target rate, the achieved rate, the spread of frame intervals, how late
// after each second's start its first frame is drawn, the CPU time per frame
// and the change in GDI objects. Prints figures, asserts nothing.
//
// The window is the renderer tests' window (tests/support): a borderless
// popup on a thread of its own that carries out the render thread's posted
// requests, as the clock window's UI thread does.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/win32.h"
#include "frames/frame_pacer.h"
#include "frames/frame_wait_win.h"
#include "frames/render_thread_win.h"
#include "frames/wait_choice.h"
#include "settings/settings.h"
#include "test_window.h"
#include "time/time_source_win.h"

namespace {

constexpr DWORD WarmUpMilliseconds = 1000;  // per rate, before measuring
constexpr DWORD MeasureMilliseconds = 5000;
constexpr std::int32_t Rates[] = {1, 2, 5, 7, 30, 60, 120, 144, 240};

// Frame ends written by the render thread through its frame-end observer; read by
// the main thread up to frameCount.
constexpr std::size_t FrameCapacity = 1 << 16;
std::int64_t frameEnds[FrameCapacity];
// The UTC clock at each frame end, where the next frame reads its time.
std::int64_t frameClocks[FrameCapacity];
std::atomic<std::uint32_t> frameCount{0};

void RecordFrameEnd(std::int64_t frameEnd) {
  const std::uint32_t index = frameCount.load(std::memory_order_relaxed);
  if (index < FrameCapacity) {
    frameEnds[index] = frameEnd;
    frameClocks[index] = ReadUtcClock();
  }
  frameCount.store(index + 1, std::memory_order_release);
}

// How long after each second began the first frame that showed it started,
// in ms, sorted: the frames from first to last.
std::vector<double> FirstFrameLateness(std::uint32_t first, std::uint32_t last) {
  constexpr std::int64_t second = 10'000'000;
  std::vector<double> lateness;
  for (std::uint32_t i = std::max<std::uint32_t>(first, 1); i < last; ++i)
    if (frameClocks[i] / second != frameClocks[i - 1] / second)
      lateness.push_back(static_cast<double>(frameClocks[i] % second) / 10'000.0);
  std::sort(lateness.begin(), lateness.end());
  return lateness;
}

std::int64_t CounterFrequency() {
  LARGE_INTEGER value;
  QueryPerformanceFrequency(&value);
  return value.QuadPart;
}

// User plus kernel time of the process, in 100 ns units.
std::uint64_t ProcessCpuTime() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return ticks(kernel) + ticks(user);
}

// GDI objects of the process: GetGuiResources where it works; Wine 8 answers
// 0 there, so then every slot of the GDI handle table is asked for its type.
long GdiObjects() {
  const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (reported != 0) return static_cast<long>(reported);
  long live = 0;
  for (std::uintptr_t slot = 1; slot < 0x10000; ++slot)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0) ++live;
  return live;
}

double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0.0;
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(index, sorted.size() - 1)];
}

// Runs the render thread at rate for the warm-up plus measuring time and
// prints one line of figures. GDI objects are counted before the thread starts
// and after it has ended, so the line shows what a run leaves behind.
void MeasureRate(TestWindow& window, std::int32_t rate, const char* label, FrameWait wait = FrameWait::Best,
                 bool print = true) {
  Settings settings;
  settings.N_FRAMERATE = rate;
  settings.N_SOUND = 0;
  SharedSettings shared;
  shared.Replace(settings);
  RenderSignals signals;
  Renderer& renderer = window.renderer();
  RenderRequests& requests = window.requests();
  RenderThreadContext context{window.handle(), &renderer,       &requests, &signals,
                              &shared,         &RecordFrameEnd, wait};
  frameCount.store(0);
  requests.measuredFps.store(0.0f);

  const long gdiBefore = GdiObjects();
  HANDLE thread = CreateThread(nullptr, 0, RenderThreadWithContext, &context, 0, nullptr);
  Sleep(WarmUpMilliseconds);

  const std::uint32_t firstFrame = frameCount.load(std::memory_order_acquire);
  const std::uint64_t cpuBefore = ProcessCpuTime();
  Sleep(MeasureMilliseconds);
  const std::uint32_t lastFrame = std::min<std::uint32_t>(frameCount.load(std::memory_order_acquire),
                                                          static_cast<std::uint32_t>(FrameCapacity));
  const std::uint64_t cpuAfter = ProcessCpuTime();
  // The last rate the render thread measured, as it left it for the window.
  const float measuredFps = requests.measuredFps.load();

  signals.stopRequested.store(true, std::memory_order_release);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  // Let the window's thread finish what was posted (and paint) first.
  window.WaitForPostedRequests();
  Sleep(100);
  const long gdiAfter = GdiObjects();
  if (!print) return;

  // The measured window runs from the end of the frame before firstFrame to
  // the end of the last frame seen: lastFrame - firstFrame frames.
  const double frequency = static_cast<double>(CounterFrequency());
  const std::uint32_t frames = lastFrame > firstFrame ? lastFrame - firstFrame : 0;
  std::vector<double> intervals;
  intervals.reserve(frames);
  for (std::uint32_t i = std::max<std::uint32_t>(firstFrame, 1); i < lastFrame; ++i)
    intervals.push_back(static_cast<double>(frameEnds[i] - frameEnds[i - 1]) * 1000.0 / frequency);
  const double span =
      frames > 0 && firstFrame > 0
          ? static_cast<double>(frameEnds[lastFrame - 1] - frameEnds[firstFrame - 1]) / frequency
          : 0.0;
  std::sort(intervals.begin(), intervals.end());
  const double achieved = span > 0 ? frames / span : 0.0;
  const double cpuMicroseconds = frames > 0 ? static_cast<double>(cpuAfter - cpuBefore) / 10.0 / frames : 0.0;

  const std::vector<double> lateness = FirstFrameLateness(firstFrame, lastFrame);
  std::printf(
      "rate %d%s: achieved %.2f fps (measuredFps %.2f), interval p50 %.2f ms p99 %.2f ms max %.2f ms, "
      "a second's first frame late by p50 %.2f ms max %.2f ms, cpu %.0f us/frame, gdi objects %+ld\n",
      rate, label, achieved, static_cast<double>(measuredFps), Percentile(intervals, 0.50),
      Percentile(intervals, 0.99), intervals.empty() ? 0.0 : intervals.back(), Percentile(lateness, 0.50),
      lateness.empty() ? 0.0 : lateness.back(), cpuMicroseconds, gdiAfter - gdiBefore);
  std::fflush(stdout);
}

}  // namespace

int main() {
  TestWindow window(100, 100, 200, 20);
  {
    // What the render thread's choice comes to here: its trial, on frames
    // at 60 fps that do nothing but wait (a turn's cost is then the waits'
    // alone, in the ticks the system counts the thread's time in).
    SystemFrameWaits waits(FrameWait::Best);
    FramePacer pacer;
    const ULONGLONG end = GetTickCount64() + 2 * TrialTurns * 1000;
    while (!waits.Waiter().Choice().Decided() && GetTickCount64() < end) waits.WaitForNextFrame(pacer, 60);
    char line[256];
    DescribeWaitChoice(waits.Waiter().Choice(), line, sizeof line);
    std::printf("%s", line);
  }
  // An unprinted first run: what the system makes once, on first use (the
  // window's cached device contexts, font caches), is then made before any
  // count.
  MeasureRate(window, 60, "", FrameWait::Best, false);
  for (const std::int32_t rate : Rates) MeasureRate(window, rate, "");
  // For comparison: the same frames waiting with Sleep by whole milliseconds,
  // and on the high-resolution timer where there is one.
  MeasureRate(window, 1, " on Sleep", FrameWait::Sleep);
  MeasureRate(window, 60, " on Sleep", FrameWait::Sleep);
  MeasureRate(window, 1, " on a high-resolution timer", FrameWait::HighResolutionTimer);
  MeasureRate(window, 60, " on a high-resolution timer", FrameWait::HighResolutionTimer);
  return 0;
}
