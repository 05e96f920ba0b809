// Times the parts of one frame of the render loop against the performance
// counter, each repeated on a real window: the settings copy, the local time
// and the text, the window's DC taken and released, the renderer's whole
// DrawFrame and its four drawing calls one by one, a counter read and the
// title the rate meter sets. Prints microseconds per call; asserts nothing.
//
// Each part runs in rounds of 100 calls with a 1 ms sleep between rounds, so
// the caches and the scheduler see something closer to the paced loop than
// a tight loop would; the figure is the median round.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "render/clock_format.h"
#include "render/renderer_win.h"
#include "settings/settings.h"
#include "test_window.h"
#include "time/time_source_win.h"
#include "win32.h"

namespace {

double Microseconds(std::int64_t ticks, std::int64_t frequency) {
  return static_cast<double>(ticks) * 1e6 / static_cast<double>(frequency);
}

void Time(const char* name, const std::function<void()>& part) {
  constexpr int Rounds = 50;
  constexpr int CallsPerRound = 100;
  const std::int64_t frequency = ReadCounterFrequency();
  std::vector<double> rounds;
  for (int round = 0; round < Rounds; ++round) {
    Sleep(1);
    const std::int64_t start = ReadCounter();
    for (int call = 0; call < CallsPerRound; ++call) part();
    rounds.push_back(Microseconds(ReadCounter() - start, frequency) / CallsPerRound);
  }
  std::sort(rounds.begin(), rounds.end());
  std::printf("frame part %-44s %8.2f us per call (median of %d rounds of %d)\n", name, rounds[Rounds / 2],
              Rounds, CallsPerRound);
  std::fflush(stdout);
}

}  // namespace

int main() {
  // The renderer tests' window (tests/support): a borderless popup on a
  // message thread of its own, as the clock window is.
  TestWindow bench(100, 100, 200, 20);
  const HWND window = bench.handle();
  Renderer& renderer = bench.renderer();
  SharedSettings shared;
  Settings settings;
  settings.N_SOUND = 0;
  shared.Replace(settings);
  std::u16string text;
  FormatClockText(text, settings.TIME_FORMAT, ReadLocalTime());
  InitRendererOn(bench, settings, text, StandardDpi);
  bench.WaitForPostedRequests();  // the resize is carried out

  Time("settings copy", [&] { shared.CopyTo(settings); });
  Time("local time and text (default format)",
       [&] { FormatClockText(text, settings.TIME_FORMAT, ReadLocalTime()); });
  Time("counter read", [] { ReadCounter(); });
  Time("GetDC and ReleaseDC of the window", [&] {
    HDC dc = GetDC(window);
    ReleaseDC(window, dc);
  });
  HDC target = GetDC(window);
  Time("DrawFrame on a held DC", [&] { DrawFrame(renderer, target, text, FrameEdge::Raised, settings); });
  const HDC memory = renderer.memoryDC.get();
  RECT area = renderer.bufferRect;
  Time("  FillRect into the back buffer", [&] { FillRect(memory, &area, renderer.backgroundBrush.get()); });
  Time("  TextOutW into the back buffer",
       [&] { TextOutW(memory, 3, 2, AsWide(text.c_str()), static_cast<int>(text.size())); });
  Time("  DrawEdge into the back buffer", [&] {
    RECT edge = area;
    DrawEdge(memory, &edge, EDGE_RAISED, BF_RECT);
  });
  Time("  BitBlt to the window",
       [&] { BitBlt(target, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY); });
  ReleaseDC(window, target);
  int rate = 0;
  Time("title set to a new text", [&] {
    wchar_t title[64];
    swprintf(title, 64, L"Quenmo - %d.00 fps", rate++);
    SetWindowTextW(window, title);
  });
  Time("title set to the text it has", [&] { SetWindowTextW(window, L"Quenmo - 60.00 fps"); });
  ReleaseRenderer(renderer);
  return 0;
}
