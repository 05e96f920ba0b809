// Damaged settings files, and settings files in awkward places, against the
// real exe. In every case the clock starts; what cannot be read takes its
// default and what can be read is used (the window's corner and z-order show
// it while the clock runs, the file that the close writes shows every key);
// the orderly close writes a file that the next start loads cleanly, or,
// where the platform refuses the write, shows the one notice and still ends
// with exit code 0. A crash of any process fails the test through
// tools/wine-exec-no-crash.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "../shared/struct_form_text.h"
#include "app_driver.h"
#include "fresh_install.h"
#include "message_boxes.h"
#include "settings_file.h"
#include "test_files.h"

namespace {

// ---- The file ---------------------------------------------------------------

// One line "KEY=..." in the structure form.
std::string StructLine(const char* key, std::span<const std::uint8_t> bytes) {
  return std::string(key) + "=" + StructFormText<char>(bytes) + "\r\n";
}

template <class T>
std::string StructLine(const char* key, const T& value) {
  return StructLine(key, ObjectBytes(value));
}

// What every fixture that has a readable part holds in it: keys whose effect
// shows from outside (the corner and the z-order while the clock runs) and
// others that show in the file the close writes.
constexpr RECT StoredRect{200, 150, 400, 171};
constexpr std::uint8_t StoredTopmost = 0;
constexpr std::int32_t StoredOffsetX = 10;
constexpr std::uint32_t StoredTextColour = 0x000000FF;
constexpr wchar_t StoredServer[] = L"ntp.example.test";

std::string ReadablePart() {
  return StructLine("B_TOPMOST", StoredTopmost) + StructLine("RECT_WIN", StoredRect) +
         StructLine("N_OFFSET_X", StoredOffsetX) + StructLine("TX_COLOR", StoredTextColour) +
         "NTP_SERVER=ntp.example.test\r\n";
}

// Bytes that look like nothing: zeros, line ends, brackets and equals signs
// among them, the same every run.
std::string Garbage(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 23);
  }
  return bytes;
}

std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// ---- What the program holds ---------------------------------------------------

// The settings, as the file after the close holds them: the defaults, with
// what the damaged file could give.
struct Expected {
  std::uint8_t hold = 1;
  std::uint8_t frame = 1;
  std::uint8_t topmost = 1;
  std::int32_t frameRate = 60;
  std::int32_t sound = 1;
  std::int32_t offsetX = 6;
  std::int32_t offsetY = 4;
  std::uint32_t background = 0x00000000;
  std::uint32_t text = 0x0000FF00;
  std::wstring timeFormat = L"%Y年%m月%d日(%W) %h時%f分%s.%N秒";
  std::wstring faceName = L"ＭＳ ゴシック";
  std::int32_t fontHeight = -13;
  std::wstring soundFile = L"C:\\WINDOWS\\MEDIA\\TADA.WAV";
  std::wstring ntpServer = L"ntp.jst.mfeed.ad.jp";
  std::optional<POINT> corner;  // the stored corner; none: centred
  // False when a refit may pull the window inside the desktop during the
  // test (a window larger than the desktop).
  bool cornerStays = true;
};

Expected WithReadablePart() {
  Expected e;
  e.topmost = StoredTopmost;
  e.offsetX = StoredOffsetX;
  e.text = StoredTextColour;
  e.ntpServer = StoredServer;
  e.corner = POINT{StoredRect.left, StoredRect.top};
  return e;
}

// The file loads cleanly: every structure-form key is there as exactly its
// size's hex digits and checksum, and the two strings are there.
void ExpectCleanFile(const std::wstring& ini) {
  for (const StoredKey& key : StoredStructKeys) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(key.name)));
    EXPECT_EQ(ReadIniString(ini, key.name).size(), 2 * key.bytes + 2u);
    std::uint8_t buffer[200] = {};
    EXPECT_TRUE(ReadIniStruct(ini, key.name, buffer, key.bytes));
  }
  EXPECT_NE(ReadIniString(ini, L"SOUND_FILE"), L"<missing>");
  EXPECT_NE(ReadIniString(ini, L"NTP_SERVER"), L"<missing>");
}

void ExpectStored(const std::wstring& ini, const Expected& e) {
  EXPECT_EQ(ReadIniValue<std::uint8_t>(ini, L"B_HOLD"), e.hold);
  EXPECT_EQ(ReadIniValue<std::uint8_t>(ini, L"B_FRAME"), e.frame);
  EXPECT_EQ(ReadIniValue<std::uint8_t>(ini, L"B_TOPMOST"), e.topmost);
  EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_FRAMERATE"), e.frameRate);
  EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_SOUND"), e.sound);
  EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_OFFSET_X"), e.offsetX);
  EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_OFFSET_Y"), e.offsetY);
  EXPECT_EQ(ReadIniValue<std::uint32_t>(ini, L"BG_COLOR"), e.background);
  EXPECT_EQ(ReadIniValue<std::uint32_t>(ini, L"TX_COLOR"), e.text);
  wchar_t format[65] = {};
  EXPECT_TRUE(ReadIniStruct(ini, L"TIME_FORMAT", format, 128));
  EXPECT_EQ(std::wstring(format), e.timeFormat);
  const auto font = ReadIniValue<LOGFONTW>(ini, L"LOGFONT");
  EXPECT_EQ(font.lfHeight, e.fontHeight);
  EXPECT_EQ(std::wstring(font.lfFaceName), e.faceName);
  EXPECT_EQ(ReadIniString(ini, L"SOUND_FILE"), e.soundFile);
  EXPECT_EQ(ReadIniString(ini, L"NTP_SERVER"), e.ntpServer);
}

// What a running clock shows of the settings: its corner and its z-order.
void ExpectPlacement(HWND clock, const Expected& e) {
  EXPECT_EQ(IsTopmost(clock), e.topmost != 0);
  const RECT rect = WindowRect(clock);
  if (!e.cornerStays) return;
  if (e.corner) {
    EXPECT_EQ(rect.left, e.corner->x);
    EXPECT_EQ(rect.top, e.corner->y);
  } else {
    // Centred: the still empty window's corner went to the desktop's centre.
    const RECT desktop = DesktopRect();
    EXPECT_EQ(rect.left, (desktop.right - desktop.left) / 2);
    EXPECT_EQ(rect.top, (desktop.bottom - desktop.top) / 2);
  }
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether the platform lets this process replace the file as the clock's
// save does: a new file made beside it and moved over it. Tried on a file
// of the same attributes beside it, so the settings file stays untouched.
bool PlatformLetsReplace(const std::wstring& path) {
  const std::wstring target = path + L".probe-old", source = path + L".probe-new";
  const DWORD attributes = GetFileAttributesW(path.c_str());
  bool replaced = false;
  if (attributes != INVALID_FILE_ATTRIBUTES && WriteWholeFile(target, "old") &&
      WriteWholeFile(source, "new") && SetFileAttributesW(target.c_str(), attributes))
    replaced = MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(target.c_str());
  DeleteFileW(source.c_str());
  return replaced;
}

// ---- Where the clock lives ----------------------------------------------------

// A folder whose path makes the exe's path exactly `length` characters long.
std::wstring SubfolderForExePathOf(std::size_t length) {
  // A scratch folder named as the install's will be; the test checks that
  // the exe's path came out at the length asked for.
  const ScratchFolder probe(L"quenmo-e2e");
  const std::size_t base = probe.path().size() + std::wstring(L"\\quenmo.exe").size();
  std::wstring subfolder;
  std::size_t missing = length - base;  // characters to add, each level's "\" included
  for (wchar_t level = L'a'; missing > 0; ++level) {
    std::size_t name = std::min<std::size_t>(missing - 1, 120);
    // Never leave a single character for the next level: its name would be empty.
    if (missing - (name + 1) == 1) --name;
    if (!subfolder.empty()) subfolder += L'\\';
    subfolder += std::wstring(name, level);
    missing -= name + 1;
  }
  return subfolder;
}

// ---- The cases -------------------------------------------------------------------

enum class Save {
  Writes,             // the close writes the file
  Refused,            // the platform refuses the write: one notice
  AsThePlatformLets,  // either, as PlatformLetsReplace tells before the start
};

struct DamageCase {
  const char* name;
  std::function<std::wstring()> subfolder;              // where the exe goes; empty: the scratch folder
  std::function<void(const std::wstring& ini)> damage;  // makes the settings file
  Expected expected;
  Save save = Save::Writes;
  std::size_t exePathLength = 0;  // the exe's path must be this long; 0: any
};
void PrintTo(const DamageCase& row, std::ostream* out) { *out << row.name; }

void WriteFixture(const std::wstring& ini, const std::string& bytes) {
  ASSERT_TRUE(WriteWholeFile(ini, bytes));
}

std::vector<DamageCase> Cases() {
  std::vector<DamageCase> cases;
  auto here = [] {
    return std::wstring();
  };
  auto file = [](std::string bytes) {
    return [bytes](const std::wstring& ini) {
      WriteFixture(ini, bytes);
    };
  };

  cases.push_back({"BinaryGarbage", here, file(Garbage(64 * 1024)), Expected{}});
  {
    // Garbage first, then a readable section: the profile reader (Wine 8
    // here) finds the section after the garbage.
    cases.push_back({"BinaryGarbageBeforeASection", here,
                     file(Garbage(16 * 1024) + "\r\n[CONFIG]\r\n" + ReadablePart()), WithReadablePart()});
  }
  {
    // 10 MB of lines of another section before the real one.
    std::string big = "[NOISE]\r\n";
    for (int n = 0; big.size() < 10u * 1024 * 1024; ++n)
      big += "KEY" + std::to_string(n) + "=" + std::string(90, 'x') + "\r\n";
    cases.push_back({"TenMegabytes", here, file(big + "[CONFIG]\r\n" + ReadablePart()), WithReadablePart()});
  }
  {
    // The keys in another section and none without one: none is read.
    cases.push_back({"NoConfigSection", here,
                     file(StructLine("B_TOPMOST", StoredTopmost) + "[OTHER]\r\n" + ReadablePart()),
                     Expected{}});
  }
  {
    // The profile reader takes the first of two.
    Expected e = WithReadablePart();
    e.offsetY = 12;
    cases.push_back({"AKeyTwice", here,
                     file("[CONFIG]\r\n" + StructLine("N_OFFSET_Y", std::int32_t{12}) + ReadablePart() +
                          StructLine("N_OFFSET_Y", std::int32_t{14}) + "NTP_SERVER=second.example.test\r\n"),
                     e});
  }
  cases.push_back({"OddLengthHex", here,
                   file("[CONFIG]\r\n" + ReadablePart() +
                        "B_FRAME=000\r\n"              // one digit short of a byte and its checksum
                        "N_FRAMERATE=1E0000001E0\r\n"  // one digit too many
                        "BG_COLOR=FF00000\r\n"),
                   WithReadablePart()});
  {
    // Ten full-width zeros in code page 932 (the tests' ANSI code page): ten
    // characters, the right length for four bytes.
    std::string fullWidthZeros;
    for (int i = 0; i < 10; ++i) fullWidthZeros += "\x82\x4F";
    cases.push_back({"NonHexCharacters", here,
                     file("[CONFIG]\r\n" + ReadablePart() +
                          "B_HOLD=0G0G\r\n"            // 'G' beyond F
                          "N_OFFSET_Y=0800000Z08\r\n"  // a letter among the digits
                          "BG_COLOR=-1FFFFFF00\r\n"    // a sign
                          "N_SOUND=" +
                          fullWidthZeros + "\r\n"),
                     WithReadablePart()});
  }
  cases.push_back({"WrongChecksumAtTheRightSize", here,
                   file("[CONFIG]\r\n" + ReadablePart() +
                        "N_FRAMERATE=1E0000001F\r\n"  // 30, checksum off by one
                        "BG_COLOR=FFFFFF00FE\r\n"     // white, checksum off by one
                        "B_HOLD=0001\r\n"),
                   WithReadablePart()});
  {
    Expected e = WithReadablePart();
    e.ntpServer = L"ntp.時計.example";
    cases.push_back(
        {"Utf16WithByteOrderMark", here,
         file(Utf16FileBytes(
             L"[CONFIG]\r\n" + Widen(StructLine("B_TOPMOST", StoredTopmost)) +
             Widen(StructLine("RECT_WIN", StoredRect)) + Widen(StructLine("N_OFFSET_X", StoredOffsetX)) +
             Widen(StructLine("TX_COLOR", StoredTextColour)) + L"NTP_SERVER=ntp.時計.example\r\n")),
         e});
  }
  cases.push_back({"EmptyFile", here, file(""), Expected{}});
  // Wine difference: the tests run as root, and Wine 8 lets a read-only file
  // be replaced by a move, which root may do: the save goes through and no
  // notice appears. Windows, and Wine 10 like it, refuse to replace a
  // read-only file: the save is refused, the notice appears and the file
  // stays as it was. PlatformLetsReplace tells which before the start.
  cases.push_back({"ReadOnlyFile", here,
                   [](const std::wstring& ini) {
                     WriteFixture(ini, "[CONFIG]\r\n" + ReadablePart());
                     ASSERT_TRUE(SetFileAttributesW(ini.c_str(), FILE_ATTRIBUTE_READONLY));
                   },
                   WithReadablePart(), Save::AsThePlatformLets});
  cases.push_back({"FolderWhereTheFileShouldBe", here,
                   [](const std::wstring& ini) {
                     ASSERT_TRUE(CreateDirectoryW(ini.c_str(), nullptr));
                   },
                   Expected{}, Save::Refused});
  cases.push_back({"JapaneseFolderNamesWithSpaces",
                   [] {
                     return std::wstring(L"時計 の 設定\\テスト フォルダ");
                   },
                   file("[CONFIG]\r\n" + ReadablePart()), WithReadablePart()});
  // The longest module path that the program's 260-unit buffer holds whole.
  // A longer one cannot be started here: Wine 8's CreateProcessW refuses an
  // application path of 260 characters or more (ERROR_INVALID_NAME).
  cases.push_back({"ExePathOf259Characters",
                   [] {
                     return SubfolderForExePathOf(259);
                   },
                   file("[CONFIG]\r\n" + ReadablePart()), WithReadablePart(), Save::Writes, 259});
  {
    // Values far outside what the settings dialog gives, each stored in good
    // form: they are used as they are (the frame rate never sleeps, the font
    // is as tall as a font can be asked to be, the window takes whatever
    // size the platform gives its text and the largest margin is held to the
    // desktop at each fit) and written back as they were read, the face name
    // cut to 31 characters. The text of this font is one pixel high, so a
    // negative margin would leave no window at all; negative margins have
    // cases of their own.
    LOGFONTW font{};
    font.lfHeight = INT32_MIN;
    font.lfWeight = 12345;
    font.lfCharSet = 0xFF;
    for (wchar_t& unit : font.lfFaceName) unit = L'Ｗ';
    std::wstring format;  // 64 units of codes, no terminator
    for (int i = 0; i < 32; ++i) format += std::wstring(L"%") + L"YyMmDdHhFfSsNnWw%Q"[i % 18];
    Expected e = WithReadablePart();
    e.frameRate = INT32_MAX;
    e.offsetY = INT32_MAX;
    e.background = 0xFFFFFFFF;
    e.timeFormat = format;
    e.faceName = std::wstring(31, L'Ｗ');
    e.fontHeight = INT32_MIN;
    e.cornerStays = false;
    cases.push_back(
        {"ExtremeValues", here,
         file("[CONFIG]\r\n" + ReadablePart() + StructLine("LOGFONT", font) +
              StructLine("TIME_FORMAT", {reinterpret_cast<const std::uint8_t*>(format.data()), 128}) +
              StructLine("N_FRAMERATE", e.frameRate) + StructLine("N_OFFSET_Y", e.offsetY) +
              StructLine("BG_COLOR", e.background)),
         e});
  }
  return cases;
}

// Closes the clock the orderly way while a watcher answers the program's
// message boxes; the exit code (nothing if it did not end) and the boxes.
struct CloseResult {
  std::optional<DWORD> exitCode;
  std::vector<SeenMessageBox> boxes;
};
CloseResult CloseAnsweringBoxes(ClockProcess& app, HWND clock) {
  MessageBoxWatcher watcher({AppTitleText, app.id()});
  PostMessageW(clock, WM_CLOSE, 0, 0);
  CloseResult result;
  result.exitCode = app.WaitForExit(60000);
  result.boxes = watcher.Stop();
  return result;
}

// The install goes where the case puts the exe.
class DamagedSettings : public FreshInstall, public testing::WithParamInterface<DamageCase> {
 protected:
  DamagedSettings() : FreshInstall(GetParam().subfolder()) {}
};

TEST_P(DamagedSettings, StartsWithWhatCanBeReadAndTheCloseLeavesAFileThatLoadsCleanly) {
  const DamageCase& c = GetParam();
  ASSERT_TRUE(install_.CopiedExe()) << "cannot copy the exe to "
                                    << testing::PrintToString(install_.ExePath());
  if (c.exePathLength != 0) {
    ASSERT_EQ(install_.ExePath().size(), c.exePathLength);
  }
  const std::wstring& ini = install_.IniPath();
  c.damage(ini);
  if (HasFatalFailure()) return;
  const bool refused =
      c.save == Save::Refused || (c.save == Save::AsThePlatformLets && !PlatformLetsReplace(ini));
  const bool folderInTheWay = IsFolder(ini);
  const std::string before = ReadWholeFile(ini);

  ASSERT_TRUE(StartClock({}, 30000)) << "the clock did not start";
  ExpectPlacement(clock_, c.expected);

  const CloseResult closed = CloseAnsweringBoxes(*app_, clock_);
  EXPECT_EQ(closed.exitCode, std::optional<DWORD>(0));
  if (refused) {
    ASSERT_EQ(closed.boxes.size(), 1u) << "one notice of the refused save";
    EXPECT_EQ(closed.boxes[0].caption, AppTitleText);
    EXPECT_EQ(closed.boxes[0].text, L"設定を保存できませんでした。\n" + ini);
    if (folderInTheWay) {
      EXPECT_TRUE(IsFolder(ini)) << "the folder is still there";
    } else {
      EXPECT_EQ(ReadWholeFile(ini), before) << "a refused save leaves the file as it was";
    }
    return;
  }
  EXPECT_TRUE(closed.boxes.empty()) << "a notice although the save went through";
  ExpectCleanFile(ini);
  ExpectStored(ini, c.expected);

  // The next start loads that file: the same settings, and the same again
  // after its own close.
  ASSERT_TRUE(StartClock({}, 30000)) << "the clock did not start on the file its close wrote";
  ExpectPlacement(clock_, c.expected);
  const CloseResult second = CloseAnsweringBoxes(*app_, clock_);
  EXPECT_EQ(second.exitCode, std::optional<DWORD>(0));
  EXPECT_TRUE(second.boxes.empty());
  ExpectCleanFile(ini);
  ExpectStored(ini, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSettings, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<DamageCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
