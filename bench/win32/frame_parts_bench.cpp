// Times the parts of one frame of the render loop against the performance
// counter, each repeated on a real window: the settings copy, the local time
// and the text, the window's DC taken and released, the renderer's whole
// DrawFrame (of the text it shows, and of a new millisecond each call, as at
// the default format), its drawing calls one by one over the whole frame and
// over the last four cells alone, the measurements of a text's cells, a
// counter read and the title the rate meter sets. Prints microseconds per
// call; asserts nothing.
//
// Each part runs in rounds of 100 calls with a 1 ms sleep between rounds, so
// the caches and the scheduler see something closer to the paced loop than
// a tight loop would; the figure is the median round.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/win32.h"
#include "render/clock_format.h"
#include "render/renderer_win.h"
#include "settings/settings.h"
#include "test_window.h"
#include "time/time_source_win.h"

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

  Time("settings copy", [&] {
    shared.CopyTo(settings);
  });
  Time("local time and text (default format)", [&] {
    FormatClockText(text, settings.TIME_FORMAT, ReadLocalTime());
  });
  Time("counter read", [] {
    ReadCounter();
  });
  Time("GetDC and ReleaseDC of the window", [&] {
    HDC dc = GetDC(window);
    ReleaseDC(window, dc);
  });
  HDC target = GetDC(window);
  Time("DrawFrame on a held DC, the same text", [&] {
    DrawFrame(renderer, target, text, FrameEdge::Raised, settings);
  });
  // The texts of a second at 60 frames: each frame's millisecond digits differ.
  const LocalTime now = ReadLocalTime();
  std::vector<std::u16string> frameTexts(60);
  for (std::size_t i = 0; i < frameTexts.size(); ++i) {
    LocalTime at = now;
    at.milliseconds = static_cast<std::uint16_t>(i * 1000 / frameTexts.size());
    FormatClockText(frameTexts[i], settings.TIME_FORMAT, at);
  }
  std::size_t frame = 0;
  const std::uint32_t tileFramesBefore = renderer.framesFromTiles;
  Time("DrawFrame on a held DC, a new millisecond", [&] {
    DrawFrame(renderer, target, frameTexts[frame], FrameEdge::Raised, settings);
    frame = (frame + 1) % frameTexts.size();
  });
  std::printf(
      "  of those frames %u copied their changed cells from tiles, of %u tiles taken; "
      "the atlas %zu pixels of 32 bits (back buffer %ld x %ld)\n",
      renderer.framesFromTiles - tileFramesBefore, renderer.tilesTaken, renderer.atlasSize,
      renderer.bufferRect.right, renderer.bufferRect.bottom);
  const HDC memory = renderer.memoryDC.get();
  RECT area = renderer.bufferRect;
  RECT inside = area;
  InflateRect(&inside, -2, -2);
  const wchar_t* wide = AsWide(text.c_str());
  const int units = static_cast<int>(text.size());
  // The last four cells (three millisecond digits and the last character).
  std::vector<int> ends(text.size());
  SIZE extent{};
  GetTextExtentExPointW(memory, wide, units, 0, nullptr, ends.data(), &extent);
  const int cellsFrom = units - 4;
  RECT cells = inside;
  cells.left = 3 + ends[static_cast<std::size_t>(cellsFrom - 1)];
  cells.right = 3 + extent.cx;
  Time("  FillRect into the back buffer", [&] {
    FillRect(memory, &area, renderer.backgroundBrush.get());
  });
  Time("  FillRect of the last four cells", [&] {
    FillRect(memory, &cells, renderer.backgroundBrush.get());
  });
  Time("  TextOutW into the back buffer", [&] {
    TextOutW(memory, 3, 2, wide, units);
  });
  Time("  ExtTextOutW clipped to the inside", [&] {
    ExtTextOutW(memory, 3, 2, ETO_CLIPPED, &inside, wide, static_cast<UINT>(units), nullptr);
  });
  Time("  ExtTextOutW clipped to the last four cells", [&] {
    ExtTextOutW(memory, 3, 2, ETO_CLIPPED, &cells, wide, static_cast<UINT>(units), nullptr);
  });
  Time("  ExtTextOutW of the last four characters", [&] {
    ExtTextOutW(memory, cells.left, 2, ETO_CLIPPED, &cells, wide + cellsFrom, 4, nullptr);
  });
  Time("  GetTextExtentExPointW of the text", [&] {
    GetTextExtentExPointW(memory, wide, units, 0, nullptr, ends.data(), &extent);
  });
  Time("  GetCharABCWidthsW of one character", [&] {
    ABC abc;
    GetCharABCWidthsW(memory, L'7', L'7', &abc);
  });
  Time("  DrawEdge into the back buffer", [&] {
    RECT edge = area;
    DrawEdge(memory, &edge, EDGE_RAISED, BF_RECT);
  });
  Time("  BitBlt to the window", [&] {
    BitBlt(target, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
  });
  Time("  BitBlt of the inside to the window", [&] {
    BitBlt(target, inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top, memory,
           inside.left, inside.top, SRCCOPY);
  });
  Time("  BitBlt of the last four cells to the window", [&] {
    BitBlt(target, cells.left, cells.top, cells.right - cells.left, cells.bottom - cells.top, memory,
           cells.left, cells.top, SRCCOPY);
  });
  ReleaseDC(window, target);
  int rate = 0;
  Time("title set to a new text", [&] {
    wchar_t title[64];
    swprintf(title, 64, L"Quenmo - %d.00 fps", rate++);
    SetWindowTextW(window, title);
  });
  Time("title set to the text it has", [&] {
    SetWindowTextW(window, L"Quenmo - 60.00 fps");
  });
  ReleaseRenderer(renderer);
  return 0;
}
