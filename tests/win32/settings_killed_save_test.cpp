// A process ended in the middle of a save: Windows ends a program that does
// not finish in time at log-off with TerminateProcess, and a power cut ends
// everything. Whenever that happens, the settings file must be the one from
// before the save or the one after it, whole, never empty or mixed.
//
// A second process (tests/children/settings_save_loop.cpp) saves through the
// program's own save again and again, alternating two records; this test
// ends it at a random moment, a few hundred times, and reads the file after
// each end.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "base/win32.h"
#include "test_files.h"

namespace {

// The loop's program, built beside this test's.
std::wstring SaveLoopExe() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"settings_save_loop.exe";
}

struct SaveCounts {
  std::uint32_t begun;
  std::uint32_t ended;
};

// The counts that the loop keeps, in a mapping of this process's.
class SharedCounts {
 public:
  explicit SharedCounts(const std::wstring& name) : name_(name) {
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(SaveCounts),
                                  name_.c_str());
    if (mapping_ != nullptr)
      counts_ = static_cast<volatile SaveCounts*>(
          MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(SaveCounts)));
  }
  ~SharedCounts() {
    if (counts_ != nullptr) UnmapViewOfFile(const_cast<SaveCounts*>(counts_));
    if (mapping_ != nullptr) CloseHandle(mapping_);
  }
  SharedCounts(const SharedCounts&) = delete;
  SharedCounts& operator=(const SharedCounts&) = delete;
  bool Usable() const { return counts_ != nullptr; }
  const std::wstring& name() const { return name_; }
  void Clear() {
    counts_->begun = 0;
    counts_->ended = 0;
  }
  SaveCounts Read() const { return SaveCounts{counts_->begun, counts_->ended}; }

 private:
  std::wstring name_;
  HANDLE mapping_ = nullptr;
  volatile SaveCounts* counts_ = nullptr;
};

class Process {
 public:
  explicit Process(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &info_) != FALSE;
  }
  ~Process() {
    if (!started_) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 9);
    WaitForSingleObject(info_.hProcess, 10000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  bool Started() const { return started_; }
  // True when it ended within the time; its exit code in code.
  bool WaitForEnd(DWORD milliseconds, DWORD& code) const {
    if (WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) return false;
    return GetExitCodeProcess(info_.hProcess, &code) != FALSE;
  }
  bool Kill() const { return TerminateProcess(info_.hProcess, 9) != FALSE; }

 private:
  PROCESS_INFORMATION info_{};
  bool started_ = false;
};

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

std::wstring LoopCommand(const std::wstring& ini, int saves, const wchar_t* first,
                         const std::wstring& extra = L"") {
  return Quoted(SaveLoopExe()) + L" " + Quoted(ini) + L" " + std::to_wstring(saves) + L" " + first + extra;
}

// Runs the loop to its end; false when it did not start or end with 0.
bool RunSaves(const std::wstring& ini, int saves, const wchar_t* first) {
  Process loop(LoopCommand(ini, saves, first));
  DWORD code = 1;
  return loop.Started() && loop.WaitForEnd(30000, code) && code == 0;
}

class EventHandle {
 public:
  explicit EventHandle(const std::wstring& name) : event_(CreateEventW(nullptr, TRUE, FALSE, name.c_str())) {}
  ~EventHandle() {
    if (event_ != nullptr) CloseHandle(event_);
  }
  EventHandle(const EventHandle&) = delete;
  EventHandle& operator=(const EventHandle&) = delete;
  HANDLE get() const { return event_; }

 private:
  HANDLE event_;
};

TEST(KilledSave, LeavesTheFileTheOldOneOrTheNewOneWhole) {
  ASSERT_TRUE(FileExists(SaveLoopExe())) << "the save loop is not built beside the test";
  ScratchFolder folder(L"quenmo-killed");
  const std::wstring ini = folder.File(L"clock.ini");
  const std::wstring leftover = ini.substr(0, ini.size() - 1) + L"~";

  // The two files a save of the loop leaves: record a saved over b, and b
  // over a (a new file first, which a kill then never sees again).
  ASSERT_TRUE(RunSaves(ini, 1, L"b"));
  ASSERT_TRUE(RunSaves(ini, 1, L"a"));
  const std::string fileA = ReadWholeFile(ini);
  ASSERT_TRUE(RunSaves(ini, 1, L"b"));
  const std::string fileB = ReadWholeFile(ini);
  ASSERT_FALSE(fileA.empty());
  ASSERT_NE(fileA, fileB);
  ASSERT_TRUE(RunSaves(ini, 1, L"a"));
  ASSERT_EQ(ReadWholeFile(ini), fileA) << "two saves of the same record differ";

  const std::wstring tag = std::to_wstring(GetCurrentProcessId());
  SharedCounts counts(L"quenmo-killed-save-counts-" + tag);
  ASSERT_TRUE(counts.Usable());
  const std::wstring readyName = L"quenmo-killed-save-ready-" + tag;
  EventHandle ready(readyName);
  ASSERT_NE(ready.get(), nullptr);

  // A save takes a few milliseconds here; the kill comes 0 to 30 ms after
  // the loop's first save begins. The seed is fixed, so a failure repeats.
  std::mt19937 random(20270105);
  std::uniform_int_distribution<DWORD> delay(0, 30);
  constexpr int Kills = 200;
  int kills = 0, insideASave = 0, whole = 0;
  for (int kill = 0; kill < Kills; ++kill) {
    SCOPED_TRACE(testing::Message() << "kill " << kill);
    counts.Clear();
    ResetEvent(ready.get());
    Process loop(
        LoopCommand(ini, 1000, kill % 2 == 0 ? L"b" : L"a", L" " + counts.name() + L" " + readyName));
    ASSERT_TRUE(loop.Started());
    ASSERT_EQ(WaitForSingleObject(ready.get(), 20000), WAIT_OBJECT_0) << "the loop never got ready";
    Sleep(delay(random));
    ASSERT_TRUE(loop.Kill());
    ++kills;
    DWORD code = 0;
    ASSERT_TRUE(loop.WaitForEnd(10000, code)) << "the loop did not end after the kill";
    const SaveCounts seen = counts.Read();
    if (seen.begun != seen.ended) ++insideASave;
    const std::string after = ReadWholeFile(ini);
    const bool isWhole = after == fileA || after == fileB;
    EXPECT_TRUE(isWhole) << "the file after the kill is neither record's whole file: " << after.size()
                         << " bytes (" << seen.begun << " saves begun, " << seen.ended << " ended)";
    if (!isWhole) break;
    ++whole;
  }
  std::printf("%d kills, %d inside a save, %d left a whole file\n", kills, insideASave, whole);
  // Most kills must land inside a save, or the test has not tried what it names.
  EXPECT_GE(insideASave, Kills / 2);

  // The next save that goes through takes the place of whatever a kill left
  // beside the file.
  ASSERT_TRUE(RunSaves(ini, 1, L"a"));
  EXPECT_EQ(ReadWholeFile(ini), fileA);
  EXPECT_FALSE(FileExists(leftover));
}

}  // namespace
