// Measures the settings save: SaveSettingsTo into a file of its own in the
// temp folder, a number of times in a row, and prints its time's median,
// 99th percentile and largest on one line starting "settings save:".
// Asserts nothing.
//
//   settings_save_bench [COUNT]   (default 100)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/win32.h"
#include "settings/settings_ini_win.h"

namespace {

double Milliseconds(LONGLONG ticks, LONGLONG frequency) {
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency);
}

double AtRank(const std::vector<double>& sorted, double percent) {
  const auto rank = static_cast<std::size_t>(percent / 100.0 * static_cast<double>(sorted.size()) + 0.999999);
  return sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100;
  if (count < 1) return 2;
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring ini =
      std::wstring(folder) + L"quenmo-save-bench-" + std::to_wstring(GetCurrentProcessId()) + L".ini";
  // A hidden window of a system class stands for the clock window, whose
  // rectangle is one of the keys.
  HWND window =
      CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 100, 100, 200, 21, nullptr, nullptr, nullptr, nullptr);
  LARGE_INTEGER frequency{}, start{}, end{};
  QueryPerformanceFrequency(&frequency);
  std::vector<double> times;
  for (int n = 0; n < count; ++n) {
    QueryPerformanceCounter(&start);
    SaveSettingsTo(ini, window, SaveFailure::Ignore);
    QueryPerformanceCounter(&end);
    times.push_back(Milliseconds(end.QuadPart - start.QuadPart, frequency.QuadPart));
  }
  DestroyWindow(window);
  DeleteFileW(ini.c_str());
  std::sort(times.begin(), times.end());
  std::printf(
      "settings save: p50 %.2f ms, p99 %.2f ms, max %.2f ms over %d saves (each a whole new file, "
      "flushed to disk and moved over the old one)\n",
      AtRank(times, 50), AtRank(times, 99), times.back(), count);
  return 0;
}
