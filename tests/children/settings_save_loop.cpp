// A process that saves the settings again and again through the program's
// own save, for the test that ends it at random moments
// (tests/win32/settings_killed_save_test.cpp):
//
//   settings_save_loop INI SAVES FIRST [COUNTERS READY]
//
// It alternates between two records (FIRST, "a" or "b", first), SAVES saves
// in all. With COUNTERS (the name of a file mapping of two 32-bit counts that
// the test made) it counts the saves begun and ended, and with READY (the
// name of an event) it sets that event before the first save. Exit code 0
// after the last save, 2 on bad arguments.

#include <atomic>
#include <cstdint>
#include <string>

#include "base/win32.h"
#include "settings/settings_ini_win.h"
#include "settings/shared_settings_win.h"
#include "settings_records.h"
#include "stand_in_window.h"

namespace {

// The two counts the test reads after the end: saves begun, saves ended.
struct SaveCounts {
  std::atomic<std::uint32_t> begun;
  std::atomic<std::uint32_t> ended;
};

class MappedCounts {
 public:
  explicit MappedCounts(const wchar_t* name) {
    if (name == nullptr) return;
    mapping_ = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
    if (mapping_ != nullptr)
      counts_ = static_cast<SaveCounts*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(SaveCounts)));
  }
  ~MappedCounts() {
    if (counts_ != nullptr) UnmapViewOfFile(counts_);
    if (mapping_ != nullptr) CloseHandle(mapping_);
  }
  MappedCounts(const MappedCounts&) = delete;
  MappedCounts& operator=(const MappedCounts&) = delete;
  bool Usable(const wchar_t* name) const { return name == nullptr || counts_ != nullptr; }
  void Begun() {
    if (counts_ != nullptr) counts_->begun.fetch_add(1);
  }
  void Ended() {
    if (counts_ != nullptr) counts_->ended.fetch_add(1);
  }

 private:
  HANDLE mapping_ = nullptr;
  SaveCounts* counts_ = nullptr;
};

// Two records that differ in a number and in the length of both strings, so
// that a file cut short or mixed from both differs from each.
Settings Record(bool second) {
  Settings record = StoredRecord();
  record.N_OFFSET_X = second ? 2222 : 1;
  SetText(record.SOUND_FILE, second ? u"C:\\Users\\someone\\Music\\chimes\\hourly chime.wav" : u"C:\\a.wav");
  SetText(record.NTP_SERVER, second ? u"ntp.b.example.org" : u"a.example");
  return record;
}

bool SignalReady(const wchar_t* name) {
  if (name == nullptr) return true;
  HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
  if (event == nullptr) return false;
  const bool set = SetEvent(event) != FALSE;
  CloseHandle(event);
  return set;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 4 || argc > 6) return 2;
  const std::wstring ini = argv[1];
  const long saves = wcstol(argv[2], nullptr, 10);
  const std::wstring first = argv[3];
  const wchar_t* countsName = argc > 4 ? argv[4] : nullptr;
  const wchar_t* readyName = argc > 5 ? argv[5] : nullptr;
  if (saves < 1 || saves > 100000 || (first != L"a" && first != L"b")) return 2;

  MappedCounts counts(countsName);
  if (!counts.Usable(countsName)) return 2;
  StandInWindow window(150, 160, 200, 21);
  ShowWindow(window.handle(), SW_SHOWNOACTIVATE);
  const Settings records[2] = {Record(false), Record(true)};
  if (!SignalReady(readyName)) return 2;
  for (long n = 0; n < saves; ++n) {
    sharedSettings.Replace(records[(n + (first == L"b" ? 1 : 0)) % 2]);
    counts.Begun();
    // Ignore: a refused save shows no box here; it is seen in the file.
    SaveSettingsTo(ini, window.handle(), SaveFailure::Ignore);
    counts.Ended();
  }
  LocalFree(argv);
  return 0;
}
