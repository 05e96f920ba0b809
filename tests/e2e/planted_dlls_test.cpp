// DLLs planted beside the exe, as a downloads folder may hold them: a file
// named like a system DLL (uxtheme.dll, version.dll, shcore.dll, ...) that
// the clock, or a system DLL on its behalf, could load from the exe's folder
// instead of the system folder. Each is the planted DLL of tests/planted,
// which leaves "<name>.loaded" beside itself when it is loaded and refuses
// to load. The clock is started, shows every window it has (the settings
// dialog with both choosers and the sound, the NTP dialog with an exchange,
// the About dialog) and is closed; no planted DLL may have been loaded.
//
// Under Wine the names that matter are those Wine takes from the exe's
// folder: shcore.dll (through comctl32.dll and shell32.dll at the start,
// when the exe imported them) and the DLLs that the system DLLs load later.
// Wine takes its own built-in DLL for most other names, whatever lies in the
// folder; Windows takes the known DLLs (kernel32, user32, gdi32, advapi32,
// ws2_32, msvcrt, shell32 and more) from the system folder only. The list
// plants those too: a test on Windows runs the same.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app_driver.h"
#include "clock_commands.h"
#include "clock_view.h"
#include "dialog_driver.h"
#include "fresh_install.h"
#include "ntp_test_servers.h"
#include "settings_file.h"
#include "test_files.h"

namespace {

// The settings dialog's colour, font and play buttons; the NTP dialog's
// server field, check button and report.
constexpr int BgColorButton = 1005, FontButton = 1007, PlayButton = 1027, SoundFileField = 1024;
constexpr int NtpServerField = 1012, NtpCheckButton = 1004, NtpReport = 1002;

// The system DLLs the clock and the system's DLLs load while the clock does
// all of the above (as Wine's loader lists them), and the exe's own imports.
constexpr const wchar_t* PlantedNames[] = {
    L"shcore.dll",   L"shlwapi.dll",  L"uxtheme.dll",  L"version.dll",  L"comctl32.dll", L"shell32.dll",
    L"comdlg32.dll", L"winspool.drv", L"compstui.dll", L"setupapi.dll", L"oleaut32.dll", L"ole32.dll",
    L"combase.dll",  L"rpcrt4.dll",   L"winmm.dll",    L"msacm32.dll",  L"bcrypt.dll",   L"imm32.dll",
    L"msimg32.dll",  L"dwmapi.dll",   L"iphlpapi.dll", L"dnsapi.dll",   L"nsi.dll",      L"kernel32.dll",
    L"user32.dll",   L"gdi32.dll",    L"advapi32.dll", L"ws2_32.dll",   L"msvcrt.dll",
};

std::wstring PlantedDllFromEnvironment() {
  const char* linuxPath = std::getenv("QUENMO_PLANTED_DLL");
  return linuxPath == nullptr ? std::wstring() : WindowsPathOf(linuxPath);
}

// The planted names whose marker is in the folder: those that were loaded.
std::vector<std::wstring> LoadedPlants(const std::wstring& folder) {
  std::vector<std::wstring> loaded;
  for (const wchar_t* name : PlantedNames)
    if (FileExists(folder + L"\\" + name + L".loaded")) loaded.push_back(name);
  return loaded;
}

std::string Listed(const std::vector<std::wstring>& names) {
  std::string list;
  for (const std::wstring& name : names)
    list += (list.empty() ? "" : ", ") + std::string(name.begin(), name.end());
  return list;
}

class PlantedDlls : public FreshInstall {
 protected:
  void SetUp() override {
    const std::wstring planted = PlantedDllFromEnvironment();
    ASSERT_FALSE(planted.empty()) << "QUENMO_PLANTED_DLL must name the planted DLL (tests/planted)";
    for (const wchar_t* name : PlantedNames)
      ASSERT_TRUE(CopyFileW(planted.c_str(), (install_.Folder() + L"\\" + name).c_str(), FALSE))
          << "cannot plant " << testing::PrintToString(std::wstring(name));
  }

  // A dialog of the clock's, opened by its command, or null.
  HWND Open(WPARAM command) {
    PostMessageW(clock_, WM_COMMAND, command, 0);
    return WaitForOwnedDialog(clock_);
  }

  // A button of a dialog pressed the way its own keyboard interface presses
  // it; returns at once, also when the press opens a modal chooser.
  static void Press(HWND dialog, int button) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
  }

  // Opens the chooser behind the button and cancels it.
  static void OpenAndCancelChooser(HWND dialog, int button) {
    Press(dialog, button);
    HWND chooser = WaitForOwnedDialog(dialog);
    ASSERT_NE(chooser, nullptr) << "the button with id " << button << " opened no chooser";
    PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntilClosed(chooser)) << "the chooser did not close";
  }

  void UseTheSettingsDialog() {
    const std::wstring sound = install_.Folder() + L"\\silent.wav";
    ASSERT_TRUE(WriteWholeFile(sound, SilentWav()));
    HWND dialog = Open(SettingsCommand);
    ASSERT_NE(dialog, nullptr) << "the settings dialog did not open";
    ASSERT_NO_FATAL_FAILURE(OpenAndCancelChooser(dialog, BgColorButton));
    ASSERT_NO_FATAL_FAILURE(OpenAndCancelChooser(dialog, FontButton));
    ASSERT_TRUE(SetControlText(GetDlgItem(dialog, SoundFileField), sound));
    Press(dialog, PlayButton);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntilClosed(dialog)) << "the settings dialog did not close";
  }

  // One exchange, with a port of the tests' block where nobody listens: the
  // request is made (with its random numbers) and sent, and the report says
  // that nothing came back.
  void UseTheNtpDialog() {
    const std::optional<std::wstring> net = LocalNtpNet();
    ASSERT_TRUE(net.has_value()) << NoLocalNtpServers;
    HWND dialog = Open(NtpCommand);
    ASSERT_NE(dialog, nullptr) << "the NTP dialog did not open";
    ASSERT_TRUE(SetControlText(GetDlgItem(dialog, NtpServerField), LocalNtpAddress(*net, ClosedHost)));
    Press(dialog, NtpCheckButton);
    EXPECT_TRUE(WaitUntil(
        [&] {
          return !ControlText(GetDlgItem(dialog, NtpReport)).empty();
        },
        10000))
        << "no report within 10 s of the check";
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntilClosed(dialog)) << "the NTP dialog did not close";
  }

  void UseTheAboutDialog() {
    HWND dialog = Open(AboutCommand);
    ASSERT_NE(dialog, nullptr) << "the About dialog did not open";
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntilClosed(dialog)) << "the About dialog did not close";
  }
};

TEST_F(PlantedDlls, NoneIsLoadedFromTheExesFolderWhateverTheClockDoes) {
  const testing::AssertionResult started = StartShownClock();
  // Said first: a planted DLL that refused to load can keep the clock from starting.
  EXPECT_EQ(Listed(LoadedPlants(install_.Folder())), "") << "planted DLLs loaded at the start";
  ASSERT_TRUE(started);

  ASSERT_NO_FATAL_FAILURE(UseTheSettingsDialog());
  ASSERT_NO_FATAL_FAILURE(UseTheNtpDialog());
  ASSERT_NO_FATAL_FAILURE(UseTheAboutDialog());
  PostMessageW(clock_, WM_COMMAND, ExitCommand, 0);
  EXPECT_EQ(app_->WaitForExit(15000), std::optional<DWORD>(0));

  EXPECT_EQ(Listed(LoadedPlants(install_.Folder())), "") << "planted DLLs loaded while the clock ran";
}

}  // namespace
