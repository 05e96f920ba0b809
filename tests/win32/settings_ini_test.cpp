// Loading and saving the settings through the real profile functions, with
// real INI files in a scratch folder and a window of the tests' own class
// standing in for the clock window.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../shared/struct_form_text.h"
#include "app/clock_startup_win.h"
#include "app_driver.h"
#include "screen/window_fit.h"
#include "settings/settings_file_encoding_win.h"
#include "settings/settings_ini_win.h"
#include "settings/shared_settings_win.h"
#include "settings_file.h"
#include "settings_records.h"
#include "stand_in_window.h"
#include "test_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Key names are ASCII.
std::string Narrow(const wchar_t* key) {
  std::string name;
  for (; *key != L'\0'; ++key) name += static_cast<char>(*key);
  return name;
}

// The rectangle in the form the tests compare.
std::optional<WindowBox> StoredWindowRect(const std::wstring& ini) {
  const std::optional<RECT> rect = ReadIniRect(ini);
  if (!rect) return std::nullopt;
  return BoxOf(*rect);
}

const wchar_t* WideName(const FileKey& key) { return AsWide(key.name.c_str()); }

Bytes BytesOfKey(const Settings& settings, const FileKey& key) {
  const std::span<const std::uint8_t> stored = StoredBytesOf(settings, key);
  return Bytes(stored.begin(), stored.end());
}

// The structure-form keys of the record.
std::vector<FileKey> StructureRecordKeys() {
  std::vector<FileKey> keys;
  for (const FileKey& key : RecordKeys())
    if (key.IsStructure()) keys.push_back(key);
  return keys;
}

// Every key of the record and the rectangle, each at its size, in the order
// of a save, except that wrongKey (when given) is stored at wrongBytes.
void StoreRecord(const std::wstring& ini, const Settings& record, const RECT& rect,
                 const std::wstring& wrongKey = L"", std::size_t wrongBytes = 0) {
  auto store = [&](const wchar_t* name, const void* value, std::size_t bytes) {
    const std::size_t size = name == wrongKey ? wrongBytes : bytes;
    Bytes stored(std::max(size, bytes) + 1, 0);
    std::copy_n(static_cast<const std::uint8_t*>(value), bytes, stored.begin());
    WriteIniStruct(ini, name, stored.data(), static_cast<UINT>(size));
  };
  for (const FileKey& key : FileKeys()) {
    if (!key.field)
      store(WideName(key), &rect, sizeof rect);
    else if (key.IsStructure())
      store(WideName(key), StoredBytesOf(record, key).data(), key.storedBytes);
    else
      WriteIniString(ini, WideName(key), WideOf(TextOf(TextFieldOf(record, key))));
  }
}

// n distinct UTF-16 units (hiragana and beyond), none of them a terminator.
std::u16string TextOfLength(std::size_t n) {
  std::u16string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char16_t>(u'ぁ' + i);
  return text;
}

// Where the window lands when no position is stored: a 0 x 0 window has its
// corner on the desktop's centre.
WindowBox CentredEmptyBox() {
  const WindowBox d = DesktopBox();
  const LONG x = d[0] + (d[2] - d[0]) / 2;
  const LONG y = d[1] + (d[3] - d[1]) / 2;
  return {x, y, x, y};
}

template <class T>
Bytes BytesOfValue(const T& value) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(&value);
  return Bytes(first, first + sizeof value);
}

// The text after "key=" on its line of the file's text, as stored.
template <class Text>
std::optional<Text> RawValueIn(const Text& file, const Text& key) {
  const Text start = Text(1, '\n') + key + Text(1, '=');
  const std::size_t at = (Text(1, '\n') + file).find(start);
  if (at == Text::npos) return std::nullopt;
  const std::size_t from = at + start.size() - 1;
  const std::size_t end = std::min(file.find(typename Text::value_type('\r'), from),
                                   file.find(typename Text::value_type('\n'), from));
  return file.substr(from, end - from);
}

std::optional<std::string> RawValue(const std::string& file, const std::string& key) {
  return RawValueIn(file, key);
}

void ExpectDefaults(const Settings& s) { ExpectSameSettings(s, DefaultsByTheFile()); }

// One stand-in window serves the whole suite, put back into a known place
// before each use. Under Wine without a window manager, hiding or destroying a
// window that has been activated (the start-up shows it active) waits two
// seconds for the window manager's answer; one window keeps that to one wait.
class SettingsFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { window_ = std::make_unique<StandInWindow>(5, 5, 0, 0); }
  static void TearDownTestSuite() { window_.reset(); }

  // The shared window, restored, at x, y with this size and z-order; shown
  // when it has been shown before, never activated.
  static HWND Window(int x = 5, int y = 5, int width = 0, int height = 0, bool topmost = false) {
    HWND window = window_->handle();
    if (IsIconic(window) || IsZoomed(window)) ShowWindow(window, SW_SHOWNOACTIVATE);
    SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, x, y, width, height, SWP_NOACTIVATE);
    return window;
  }

  // What the file holds, made the process's settings (Current).
  static void Load(const std::optional<std::wstring>& ini) { Publish(ReadSettingsFrom(ini).settings); }
  // The clock's start-up from this file: the settings loaded, and window
  // placed, ordered and shown as they say.
  static void StartFrom(const std::optional<std::wstring>& ini, HWND window) {
    ApplyStoredSettings(ReadSettingsFrom(ini), window);
  }

  static Settings Current() { return sharedSettings.Copy(); }
  static void Publish(const Settings& settings) { sharedSettings.Replace(settings); }

  ScratchFolder folder_{L"quenmo-ini"};
  std::wstring ini_ = folder_.File(L"clock.ini");

 private:
  static inline std::unique_ptr<StandInWindow> window_;
};

TEST_F(SettingsFile, NoFileGivesEveryDefaultAndACentredShownTopmostWindow) {
  struct Case {
    const char* name;
    std::optional<std::wstring> path;
  };
  const Case cases[] = {{"no file", ini_}, {"no path", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Publish(StoredRecord());
    StandInWindow window(5, 5, 0, 0);
    StartFrom(c.path, window.handle());
    ExpectDefaults(Current());
    EXPECT_EQ(WindowBoxOf(window.handle()), CentredEmptyBox());
    EXPECT_TRUE(IsWindowVisible(window.handle()));
    EXPECT_TRUE(IsTopmost(window.handle()));
    EXPECT_FALSE(FileExists(ini_)) << "loading wrote a file";
  }
}

TEST_F(SettingsFile, TopmostFollowsTheStoredFlag) {
  for (int value : {0, 1, 2}) {
    const auto flag = static_cast<std::uint8_t>(value);
    SCOPED_TRACE(testing::Message() << "B_TOPMOST " << int{flag});
    const std::wstring ini = folder_.File(L"topmost" + std::to_wstring(flag) + L".ini");
    WriteIniValue(ini, L"B_TOPMOST", flag);
    WriteIniValue(ini, L"RECT_WIN", RECT{100, 120, 300, 141});
    HWND window = Window(5, 5, 0, 0, flag == 0);  // starts the other way round
    StartFrom(ini, window);
    EXPECT_EQ(IsTopmost(window), flag != 0);
    EXPECT_EQ(WindowBoxOf(window), (WindowBox{100, 120, 300, 141}));
  }
}

TEST_F(SettingsFile, StoredRectanglePlacesTheWindow) {
  struct Case {
    const char* name;
    RECT rect;
  };
  const Case cases[] = {
      {"on the screen", {100, 120, 300, 141}},
      {"partly off the screen stays there", {-50, -20, 150, 1}},
      {"empty, not centred", {40, 30, 40, 30}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring ini = folder_.File(L"rect" + std::to_wstring(++n) + L".ini");
    WriteIniValue(ini, L"RECT_WIN", c.rect);
    HWND window = Window();
    StartFrom(ini, window);
    EXPECT_EQ(WindowBoxOf(window), BoxOf(c.rect));
  }
}

TEST_F(SettingsFile, KeyAtTheWrongSizeKeepsItsDefaultAndDisturbsNoOther) {
  struct Case {
    const wchar_t* key;
    std::size_t wrongBytes;
  };
  // B_HOLD, B_FRAME, B_TOPMOST and N_SOUND are 0 in the record, so their
  // longer values are all zeros: Wine's reader alone would take those (the
  // checksum digits after the first byte are "00" too).
  const Case cases[] = {
      {L"B_HOLD", 4},    {L"B_FRAME", 2},       {L"B_TOPMOST", 0},  {L"N_FRAMERATE", 1},
      {L"N_SOUND", 8},   {L"N_OFFSET_X", 2},    {L"N_OFFSET_Y", 5}, {L"BG_COLOR", 3},
      {L"TX_COLOR", 16}, {L"TIME_FORMAT", 256},  // the whole 128-unit buffer
      {L"LOGFONT", 60},                          // LOGFONTA's size
      {L"RECT_WIN", 8},                          // a POINT
  };
  const RECT rect{100, 120, 300, 141};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << Narrow(c.key) << " stored at " << c.wrongBytes << " bytes");
    const std::wstring ini = folder_.File(std::wstring(c.key) + L".ini");
    StoreRecord(ini, StoredRecord(), rect, c.key, c.wrongBytes);
    Settings expected = StoredRecord();
    const Settings defaults = DefaultsByTheFile();
    for (const FileKey& key : StructureRecordKeys()) {
      if (c.key == std::wstring(WideName(key)))
        std::ranges::copy(StoredBytesOf(defaults, key), StoredBytesOf(expected, key).begin());
    }
    HWND window = Window(5, 5, 0, 0, expected.B_TOPMOST == 0);
    StartFrom(ini, window);
    ExpectSameSettings(Current(), expected);
    const bool rectRejected = c.key == std::wstring(L"RECT_WIN");
    EXPECT_EQ(WindowBoxOf(window), rectRejected ? CentredEmptyBox() : BoxOf(rect));
    EXPECT_EQ(IsTopmost(window), expected.B_TOPMOST != 0);
  }
}

TEST_F(SettingsFile, TimeFormatKeepsItsFirst64UnitsInTheFile) {
  for (std::size_t length : {100u, 64u, 63u}) {
    SCOPED_TRACE(testing::Message() << length << " characters");
    const std::wstring ini = folder_.File(L"format" + std::to_wstring(length) + L".ini");
    const std::u16string format = TextOfLength(length);
    const std::u16string kept = format.substr(0, 64);
    Settings settings;
    SetText(settings.TIME_FORMAT, format);
    Publish(settings);
    HWND window = Window(100, 100, 200, 21);
    SaveSettingsTo(ini, window);

    const std::optional<Bytes> stored = ReadIniBytes(ini, L"TIME_FORMAT", 128);
    ASSERT_TRUE(stored);
    std::u16string units(64, u'\0');
    std::copy_n(stored->data(), 128, reinterpret_cast<std::uint8_t*>(units.data()));
    if (length >= 64) {
      EXPECT_EQ(units, kept) << "64 units, no terminator";
    } else {
      EXPECT_EQ(units.substr(0, length), format);
      EXPECT_EQ(units[length], u'\0') << "a short format is stored with its terminator";
    }
    EXPECT_FALSE(ReadIniBytes(ini, L"TIME_FORMAT", 256)) << "only 128 bytes are stored";
    EXPECT_EQ(TextOf(Current().TIME_FORMAT), format) << "the run goes on with the whole format";

    Load(ini);
    EXPECT_EQ(TextOf(Current().TIME_FORMAT), kept);
  }
}

// TIME_FORMAT is kept in the structure form, where a blank is two bytes like
// any other: a format that begins or ends with blanks comes back as saved.
TEST_F(SettingsFile, TimeFormatWithBlanksAtItsEndsComesBackAsSaved) {
  struct Case {
    const char* name;
    std::u16string format;
  };
  const Case cases[] = {
      {"a leading space", u" %H:%F:%S"}, {"two leading spaces", u"  %H:%F"},
      {"a leading tab", u"\t%H:%F"},     {"a leading ideographic space", u"\u3000%H時%F分"},
      {"a trailing space", u"%H:%F "},   {"spaces at both ends", u" %S "},
      {"a space alone", u" "},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring ini = folder_.File(L"blank-format" + std::to_wstring(++n) + L".ini");
    Settings settings;
    SetText(settings.TIME_FORMAT, c.format);
    Publish(settings);
    HWND window = Window(100, 100, 200, 21);
    SaveSettingsTo(ini, window);
    Publish(Settings{});
    Load(ini);
    EXPECT_EQ(TextOf(Current().TIME_FORMAT), c.format);
  }
}

TEST_F(SettingsFile, FrameRateBelowOneLoadsAsOne) {
  struct Case {
    std::int32_t stored;
    std::int32_t loaded;
  };
  for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{INT32_MIN, 1}, Case{1, 1}, Case{240, 240}}) {
    SCOPED_TRACE(testing::Message() << "N_FRAMERATE " << c.stored);
    const std::wstring ini = folder_.File(L"rate" + std::to_wstring(c.stored) + L".ini");
    WriteIniValue(ini, L"N_FRAMERATE", c.stored);
    Load(ini);
    EXPECT_EQ(Current().N_FRAMERATE, c.loaded);
  }
}

TEST_F(SettingsFile, StringKeysReadAsStored) {
  struct Case {
    const char* name;
    const wchar_t* key;
    std::wstring stored;
    std::u16string ntpServer;
    std::u16string soundFile;
  };
  const std::wstring tooLong(300, L'a');
  const std::u16string cut(259, u'a');
  const Case cases[] = {
      {"NTP_SERVER present but empty", L"NTP_SERVER", L"", u"", DefaultSoundFile},
      {"SOUND_FILE present but empty", L"SOUND_FILE", L"", DefaultNtpServer, u""},
      {"NTP_SERVER longer than its buffer", L"NTP_SERVER", tooLong, cut, DefaultSoundFile},
      {"SOUND_FILE longer than its buffer", L"SOUND_FILE", tooLong, DefaultNtpServer, cut},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring ini = folder_.File(L"string" + std::to_wstring(++n) + L".ini");
    WriteIniString(ini, c.key, c.stored);
    Load(ini);
    EXPECT_EQ(TextOf(Current().NTP_SERVER), c.ntpServer);
    EXPECT_EQ(TextOf(Current().SOUND_FILE), c.soundFile);
  }
}

TEST_F(SettingsFile, FaceNameWithoutTerminatorReadsAsAtMost31Characters) {
  LogFontRecord font = StoredRecord().LOGFONT;
  for (char16_t& unit : font.lfFaceName) unit = u'字';
  WriteIniValue(ini_, L"LOGFONT", font);
  Load(ini_);
  EXPECT_EQ(TextOf(Current().LOGFONT.lfFaceName), std::u16string(31, u'字'));
  EXPECT_EQ(Current().LOGFONT.lfHeight, font.lfHeight);
  EXPECT_EQ(Current().LOGFONT.lfCharSet, font.lfCharSet);
}

TEST_F(SettingsFile, SaveStoresTheWindowRectangle) {
  Publish(StoredRecord());
  SaveSettingsTo(ini_, Window(150, 160, 200, 21));
  EXPECT_EQ(StoredWindowRect(ini_), (WindowBox{150, 160, 350, 181}));
}

TEST_F(SettingsFile, SaveOfAMinimisedOrMaximisedWindowKeepsTheStoredRectangle) {
  struct Case {
    const char* name;
    int show;
    BOOL(WINAPI* state)(HWND);
  };
  const Case cases[] = {{"minimised", SW_SHOWMINNOACTIVE, IsIconic}, {"maximised", SW_MAXIMIZE, IsZoomed}};
  const RECT before{10, 20, 210, 41};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring ini = folder_.File(L"state" + std::to_wstring(++n) + L".ini");
    WriteIniValue(ini, L"RECT_WIN", before);
    HWND window = Window(300, 200, 200, 21);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    ShowWindow(window, c.show);
    ASSERT_TRUE(c.state(window));
    const Settings record = StoredRecord();
    Publish(record);
    SaveSettingsTo(ini, window);
    EXPECT_EQ(StoredWindowRect(ini), BoxOf(before));
    EXPECT_EQ(ReadIniBytes(ini, L"N_OFFSET_X", 4), BytesOfValue(record.N_OFFSET_X))
        << "the other keys are written";
    EXPECT_EQ(ReadIniString(ini, L"SOUND_FILE"), WideOf(TextOf(record.SOUND_FILE)));
  }
}

TEST_F(SettingsFile, SaveWritesEveryKeyAtItsByteSize) {
  const Settings record = StoredRecord();
  Publish(record);
  SaveSettingsTo(ini_, Window(150, 160, 200, 21));
  for (const FileKey& key : StructureRecordKeys()) {
    SCOPED_TRACE(Narrow(WideName(key)));
    EXPECT_EQ(ReadIniBytes(ini_, WideName(key), key.storedBytes), BytesOfKey(record, key));
    EXPECT_EQ(ReadIniString(ini_, WideName(key)).size(), 2 * key.storedBytes + 2)
        << "hex digits and checksum";
  }
  EXPECT_EQ(StoredWindowRect(ini_), (WindowBox{150, 160, 350, 181}));
  EXPECT_EQ(ReadIniString(ini_, L"RECT_WIN").size(), 2 * 16 + 2u);
  EXPECT_EQ(ReadIniString(ini_, L"NTP_SERVER"), WideOf(TextOf(record.NTP_SERVER)));
  EXPECT_EQ(ReadIniString(ini_, L"SOUND_FILE"), WideOf(TextOf(record.SOUND_FILE)));
}

// A save into a new file writes RECT_WIN and then every other key in the
// file's order, each once: the structure-form keys in the platform's form at
// their sizes, the strings as they are. Stored files, and the files of
// earlier builds, hold their keys in this order.
TEST_F(SettingsFile, ASaveIntoANewFileWritesEveryKeyInTheFilesOrder) {
  const Settings record = StoredRecord();
  Publish(record);
  SaveSettingsTo(ini_, Window(150, 160, 200, 21));
  const RECT rect{150, 160, 350, 181};
  std::wstring expected = L"[CONFIG]\r\n";
  for (const FileKey& key : FileKeys()) {
    const std::wstring value = !key.field          ? StructFormText<wchar_t>(BytesOfValue(rect))
                               : key.IsStructure() ? StructFormText<wchar_t>(BytesOfKey(record, key))
                                                   : WideOf(TextOf(TextFieldOf(record, key)));
    expected += WideName(key) + (L"=" + value) + L"\r\n";
  }
  const std::string file = ReadWholeFile(ini_);
  ASSERT_TRUE(StartsWithUtf16ByteOrderMark(file));
  EXPECT_EQ(TextOfUtf16File(file), expected);
}

TEST_F(SettingsFile, SaveThenLoadGivesTheSameSettingsAndPlace) {
  Publish(StoredRecord());
  SaveSettingsTo(ini_, Window(150, 160, 200, 21));
  Publish(Settings{});
  HWND window = Window(5, 5, 0, 0, true);
  StartFrom(ini_, window);
  ExpectSameSettings(Current(), StoredRecord());
  EXPECT_EQ(WindowBoxOf(window), (WindowBox{150, 160, 350, 181}));
  EXPECT_FALSE(IsTopmost(window));  // B_TOPMOST 0 in the record
}

// The structure form is the platform's; the fixture below is written in it
// by hand, so first pin down what the platform writes.
TEST_F(SettingsFile, StructureFormIsUppercaseHexAndAByteSumChecksum) {
  struct Case {
    const char* key;
    Bytes bytes;
  };
  const Case cases[] = {
      {"ONE", {0x01}},
      {"NUMBER", BytesOfValue(std::int32_t{0x1234ABCD})},
      {"LOWEST", BytesOfValue(RECT{INT32_MIN, INT32_MIN, 237, 17})},
      {"SUM_WRAPS", Bytes(128, 0xFF)},
  };
  for (const Case& c : cases) {
    const std::wstring key(c.key, c.key + std::strlen(c.key));
    WriteIniStruct(ini_, key.c_str(), c.bytes.data(), static_cast<UINT>(c.bytes.size()));
  }
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, ini_.c_str());  // flush
  const std::string file = ReadWholeFile(ini_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(RawValue(file, c.key), StructFormText<char>(c.bytes));
  }
}

// The profile functions' writer drops the blanks at both ends of a value
// (Wine 8: space, tab, VT, FF and Ctrl-Z, the reader's blanks too) and keeps
// a value in quotes as it is; a line end inside a value ends its line. So
// the save quotes a string whose ends would go, and drops its control
// characters. The file is UTF-16, so that any unit is stored.
TEST_F(SettingsFile, TheProfileWriterDropsBlanksAtAValuesEndsAndKeepsQuotesAndLineEnds) {
  struct Case {
    const wchar_t* key;
    const wchar_t* written;
    const wchar_t* line;  // after "KEY=" in the file
  };
  const Case cases[] = {
      {L"BLANKS", L"  lead and trail  ", L"lead and trail"},
      {L"CONTROL_BLANKS", L"\t\v\f\x1A x \x1A\t", L"x"},
      {L"OTHER_BLANKS", L"\u3000x\u00A0", L"\u3000x\u00A0"},
      {L"QUOTED", L"\"  in quotes  \"", L"\"  in quotes  \""},
      {L"LINE_END", L"before\rAFTER=1", L"before"},
  };
  ASSERT_TRUE(WriteWholeFile(ini_, "\xFF\xFE"));
  for (const Case& c : cases) WriteIniString(ini_, c.key, c.written);
  const std::wstring file = TextOfUtf16File(ReadWholeFile(ini_));
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.key));
    EXPECT_EQ(RawValueIn(file, std::wstring(c.key)), std::optional<std::wstring>(c.line));
  }
  EXPECT_EQ(ReadIniString(ini_, L"AFTER"), L"1") << "what follows the CR is a key of its own";
}

TEST_F(SettingsFile, HandWrittenFileInTheStructureFormLoadsAsWritten) {
  const Settings record = StoredRecord();
  Bytes format(128);
  std::copy_n(reinterpret_cast<const std::uint8_t*>(record.TIME_FORMAT), 128, format.begin());
  // An unrelated section first: only CONFIG is read.
  const std::string fixture =
      "[OTHER]\r\n"
      "B_HOLD=0101\r\n"
      "N_FRAMERATE=0A0000000A\r\n"
      "[CONFIG]\r\n"
      "B_HOLD=0000\r\n"
      "B_FRAME=0000\r\n"
      "B_TOPMOST=0000\r\n"
      "N_FRAMERATE=1E0000001E\r\n"  // 30
      "N_SOUND=0000000000\r\n"
      "N_OFFSET_X=0A0000000A\r\n"                        // 10
      "N_OFFSET_Y=0800000008\r\n"                        // 8
      "BG_COLOR=3322110066\r\n"                          // 0x00112233
      "TX_COLOR=FFFFFF00FD\r\n"                          // 0x00FFFFFF
      "RECT_WIN=64000000780000002C0100008D00000096\r\n"  // 100, 120, 300, 141
      "SOUND_FILE=D:\\Sounds\\bell.wav\r\n"
      "NTP_SERVER=ntp.example.net\r\n" +
      ("TIME_FORMAT=" + StructFormText<char>(format) + "\r\n") +
      ("LOGFONT=" + StructFormText<char>(BytesOfValue(record.LOGFONT)) + "\r\n");
  ASSERT_TRUE(WriteWholeFile(ini_, fixture));
  // A key that the fixture does not name (one added after it was written)
  // keeps its default.
  Settings expected = record;
  const std::string config = fixture.substr(fixture.find("[CONFIG]"));
  for (const FileKey& key : RecordKeys())
    if (!RawValue(config, Narrow(WideName(key))))
      std::ranges::copy(FieldBytes(DefaultsByTheFile(), key), FieldBytes(expected, key).begin());
  HWND window = Window();
  StartFrom(ini_, window);
  ExpectSameSettings(Current(), expected);
  EXPECT_EQ(WindowBoxOf(window), (WindowBox{100, 120, 300, 141}));
}

// A value that is not the structure form of exactly its key's size leaves
// the default and disturbs no other key, whatever the platform's own reader
// would make of it. Wine's GetPrivateProfileStructW (Wine 8) fails on the
// wrong checksum but has already written 10 into the field, turns
// "0A00000G0A" into 0x1000000A, and takes the longer run of zeros as 0 (what
// Windows' reader does with them has not been seen here).
TEST_F(SettingsFile, DamagedStructureTextKeepsTheDefaultAndDisturbsNoOtherKey) {
  struct Case {
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {"wrong checksum", "N_OFFSET_X=0A0000000B"},  // 10, checksum off by one
      {"odd length", "N_OFFSET_X=0A000000A"},
      {"one byte short", "N_OFFSET_X=0A00000A"},
      {"zeros of a longer value", "N_OFFSET_X=000000000000"},
      {"not hex", "N_OFFSET_X=0A00000G0A"},
      {"empty", "N_OFFSET_X="},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring ini = folder_.File(L"damaged" + std::to_wstring(++n) + L".ini");
    ASSERT_TRUE(WriteWholeFile(ini, std::string("[CONFIG]\r\n") + c.line + "\r\nN_OFFSET_Y=0800000008\r\n"));
    Load(ini);
    EXPECT_EQ(Current().N_OFFSET_X, 6);
    EXPECT_EQ(Current().N_OFFSET_Y, 8);
  }
}

// Digits in lower case are hex digits too: a hand-edited file reads as meant.
TEST_F(SettingsFile, LowerCaseDigitsRead) {
  ASSERT_TRUE(WriteWholeFile(ini_, "[CONFIG]\r\nBG_COLOR=ccbbaa0031\r\n"));  // 0x00AABBCC
  Load(ini_);
  EXPECT_EQ(Current().BG_COLOR, 0x00AABBCCu);
}

// A hand-edited value reaches the loader as the profile functions read its
// line, for the strings and the structure-form keys alike: the line ends at
// CR or LF, space, tab, VT, FF and Ctrl-Z at both ends go, a zero unit ends
// the value, and one pair of matching quotes around it goes. The settings
// fuzz target reads its stored texts by these rules. The files are UTF-16
// with a byte-order mark, so that any unit can be stored; each also holds
// NTP_SERVER after the key, which must read as usual, and a rectangle.
void StoreHandEditedLine(const std::wstring& ini, const std::u16string& line) {
  ASSERT_TRUE(
      WriteWholeFile(ini, Utf16FileBytes(WideOf(u"[CONFIG]\r\n" + line +
                                                u"\r\nNTP_SERVER=ntp.example.net\r\n"
                                                u"RECT_WIN=64000000780000002C0100008D00000096\r\n"))));
}

TEST_F(SettingsFile, HandEditedStringReadsAsTheProfileFunctionsTrimIt) {
  struct Case {
    const char* name;
    std::u16string stored;  // after "SOUND_FILE="
    std::u16string loaded;
  };
  const std::u16string a259(259, u'a');
  const Case cases[] = {
      {"blanks at both ends", u" \t D:\\a b.wav \t ", u"D:\\a b.wav"},
      {"VT, FF and Ctrl-Z at both ends",
       u"\v\f\x1A"
       u"bell.wav\x1A\f\v",
       u"bell.wav"},
      {"other blanks stay",
       u"\x3000\xA0"
       u"bell.wav\xA0\x3000",
       u"\x3000\xA0"
       u"bell.wav\xA0\x3000"},
      {"double quotes", u"\"D:\\a b.wav\"", u"D:\\a b.wav"},
      {"single quotes keep the blanks inside", u"' bell.wav '", u" bell.wav "},
      {"blanks outside the quotes", u"  \"bell.wav\"  ", u"bell.wav"},
      {"one pair of quotes only", u"\"'bell.wav'\"", u"'bell.wav'"},
      {"quotes that do not match", u"\"bell.wav'", u"\"bell.wav'"},
      {"one quote", u"\"", u"\""},
      {"empty quotes", u"\"\"", u""},
      {"CR ends the line", u"bell.wav\rrest", u"bell.wav"},
      {"LF ends the line", u"bell.wav \nrest", u"bell.wav"},
      {"a zero unit ends the value, the blank before it stays", std::u16string(u"bell \0.wav", 10), u"bell "},
      {"quoted, longer than the buffer", u"\"" + std::u16string(300, u'a') + u"\"", a259},
      // Wine 8 drops the closing quote after the copy; when the text inside
      // the quotes exactly fills the buffer, the quote was not copied and
      // the text's last character goes in its place. The loader's buffer
      // has room for the quotes around 259 units, which then come back whole.
      {"quoted, 259 units inside", u"\"" + a259 + u"\"", a259},
      {"quoted, 261 units inside, which fill the loader's buffer", u"\"" + a259 + u"bc\"", a259},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring ini = folder_.File(L"edited-string" + std::to_wstring(++n) + L".ini");
    StoreHandEditedLine(ini, u"SOUND_FILE=" + c.stored);
    Load(ini);
    EXPECT_EQ(TextOf(Current().SOUND_FILE), c.loaded);
    EXPECT_EQ(TextOf(Current().NTP_SERVER), u"ntp.example.net");
  }
}

// A margin is loaded as the file holds it, even one too large for the
// desktop (stored on a larger one, or edited by hand): every fit of the
// window holds the margin in effect to the desktop of the moment, and the
// next save writes the stored one back.
TEST_F(SettingsFile, MarginsLoadAsStoredEvenWhenTooLargeForTheDesktop) {
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  const std::int32_t width = desktop.right - desktop.left;
  const std::int32_t height = desktop.bottom - desktop.top;
  struct Case {
    const char* name;
    ClockMargins stored;
  };
  const Case cases[] = {
      {"largest", {INT32_MAX, INT32_MAX}},
      {"a larger desktop's", {5000, 3000}},
      {"desktop-sized", {width, height}},
      {"only x too large", {INT32_MAX, 8}},
      {"ordinary", {10, 8}},
      {"negative", {-3, -50}},
      {"smallest", {INT32_MIN, INT32_MIN}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring ini = folder_.File(L"margins" + std::to_wstring(++n) + L".ini");
    WriteIniValue(ini, L"N_OFFSET_X", c.stored.x);
    WriteIniValue(ini, L"N_OFFSET_Y", c.stored.y);
    HWND window = Window();
    Load(ini);
    EXPECT_EQ(Current().N_OFFSET_X, c.stored.x);
    EXPECT_EQ(Current().N_OFFSET_Y, c.stored.y);
    SaveSettingsTo(ini, window);
    EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_OFFSET_X"), c.stored.x);
    EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_OFFSET_Y"), c.stored.y);
  }
}

TEST_F(SettingsFile, HandEditedStructureTextReadsAsTheProfileFunctionsTrimIt) {
  struct Case {
    const char* name;
    std::u16string stored;  // after "N_OFFSET_X="
    std::int32_t loaded;
    std::uint8_t hold;  // B_HOLD as loaded: 1 unless the file sets it
  };
  const Case cases[] = {
      {"blanks at both ends", u"  0A0000000A\t", 10, 1},
      {"in quotes", u"\"0A0000000A\"", 10, 1},
      {"a blank inside the quotes", u"\" 0A0000000A\"", 6, 1},
      // A lone CR ends the line, and what follows it is a line of its own.
      {"CR after it", u"0A0000000A\rB_HOLD=0000", 10, 0},
      // Wine 8: the loader's buffer holds 12 units; a quoted text of 11 loses
      // its last unit (see above), and the ten left are a whole value.
      {"quoted, one unit too long", u"\"0A0000000AX\"", 10, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring ini = folder_.File(L"edited-struct" + std::to_wstring(++n) + L".ini");
    StoreHandEditedLine(ini, u"N_OFFSET_X=" + c.stored);
    Load(ini);
    EXPECT_EQ(Current().N_OFFSET_X, c.loaded);
    EXPECT_EQ(Current().B_HOLD, c.hold);
    EXPECT_EQ(TextOf(Current().NTP_SERVER), u"ntp.example.net");
  }
}

TEST_F(SettingsFile, ProgramCallsUseTheFileBesideTheExecutableAndTheGivenWindow) {
  wchar_t module[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  const std::wstring modulePath = module;
  ASSERT_EQ(modulePath.substr(modulePath.size() - 4), L".exe");
  const std::optional<std::wstring> ini = SettingsFilePath();
  ASSERT_TRUE(ini);
  EXPECT_EQ(*ini, modulePath.substr(0, modulePath.size() - 3) + L"ini");

  DeleteFileW(ini->c_str());
  const HWND clock = Window(150, 160, 200, 21);
  Publish(StoredRecord());
  SaveSettings(clock);
  EXPECT_TRUE(FileExists(*ini));
  EXPECT_EQ(StoredWindowRect(*ini), (WindowBox{150, 160, 350, 181}));

  Publish(Settings{});
  Window();
  ApplyClockSettingsFile(clock);
  ExpectSameSettings(Current(), StoredRecord());
  EXPECT_EQ(WindowBoxOf(clock), (WindowBox{150, 160, 350, 181}));
  DeleteFileW(ini->c_str());
}

// ---- Unicode strings and the file's encoding --------------------------------------

// The tests' Wine prefix runs the Japanese code page (LANG=ja_JP.UTF-8): the
// cases outside the code page are chosen for it.
constexpr UINT TestCodePage = 932;

bool IsUtf16File(const std::wstring& ini) { return StartsWithUtf16ByteOrderMark(ReadWholeFile(ini)); }

// The file's text: UTF-16 after its byte-order mark, or from the ANSI code page.
std::wstring TextOfFile(const std::wstring& ini) {
  const std::string bytes = ReadWholeFile(ini);
  return StartsWithUtf16ByteOrderMark(bytes) ? TextOfUtf16File(bytes) : TextOfAnsiBytes(bytes);
}

// Where a save writes the new file before it moves it over the old one: the
// file's name with its last character replaced by "~".
std::wstring CopyBeside(const std::wstring& ini) { return ini.substr(0, ini.size() - 1) + L"~"; }

// The names of section CONFIG's keys, sorted.
std::vector<std::wstring> KeysOfConfig(const std::wstring& ini) {
  std::vector<wchar_t> names(8192);
  const DWORD length = GetPrivateProfileStringW(L"CONFIG", nullptr, L"", names.data(),
                                                static_cast<DWORD>(names.size()), ini.c_str());
  std::vector<std::wstring> keys;
  for (std::size_t at = 0; at < length && names[at] != L'\0'; at += keys.back().size() + 1)
    keys.push_back(&names[at]);
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::vector<std::wstring> EveryKey() {
  std::vector<std::wstring> keys;
  for (const FileKey& key : FileKeys()) keys.push_back(WideName(key));
  std::sort(keys.begin(), keys.end());
  return keys;
}

struct UnicodeStringCase {
  const char* name;
  std::u16string set;     // the setting the save writes
  std::u16string loaded;  // what the next start reads back
  bool outsideCodePage;   // code page 932 cannot hold it
};

std::vector<UnicodeStringCase> UnicodeStringCases() {
  const std::u16string chime = u"C:\\Users\\Müller\\Música\\⏰ 한국 chime.wav";
  const std::u16string bell = u"C:\\chimes\\\U0001F514 bell.wav";
  const std::u16string kanji = u"C:\\時計\\チャイム.wav";
  const std::u16string blanks = u"  C:\\a b.wav  ";
  const std::u16string doubleQuoted = u"\"C:\\quoted.wav\"";
  const std::u16string singleQuoted = u"'C:\\quoted.wav'";
  const std::u16string longest(259, u'a');
  const std::u16string longestInBlanks = u" " + std::u16string(257, u'a') + u" ";
  const std::u16string longestAccents(259, u'ü');
  // 259 units, the last three an emoji's two and a blank.
  const std::u16string longestEndingInAnEmoji = std::u16string(256, u'b') + u"\U0001F514 ";
  return {
      {"outside the code page", chime, chime, true},
      {"one accent", u"C:\\José.wav", u"C:\\José.wav", true},
      {"an emoji, a surrogate pair", bell, bell, true},
      {"in the code page", kanji, kanji, false},
      {"blanks at both ends", blanks, blanks, false},
      {"in double quotes", doubleQuoted, doubleQuoted, false},
      {"in single quotes", singleQuoted, singleQuoted, false},
      {"a quote at one end", u"C:\\it's'", u"C:\\it's'", false},
      {"a CR", u"C:\\c.wav\rX3=3", u"C:\\c.wavX3=3", false},
      {"an LF", u"C:\\c.wav\nX4=4", u"C:\\c.wavX4=4", false},
      {"a CR LF and a tab", u"C:\\c.wav\r\n\tX5=5", u"C:\\c.wavX5=5", false},
      {"the longest", longest, longest, false},
      {"the longest, a blank at each end", longestInBlanks, longestInBlanks, false},
      {"the longest, outside the code page", longestAccents, longestAccents, true},
      {"the longest, an emoji and a blank at the end", longestEndingInAnEmoji, longestEndingInAnEmoji, true},
  };
}

// Each string key set to each case, saved by the program's save and read
// back by its load, through the real profile functions: into a new file and
// into the file an earlier build wrote (ANSI, its strings written as they
// were). The text comes back as it was set, but for its control characters;
// the file gains no key; a new file is UTF-16, and an earlier build's stays
// ANSI until a string needs more than the code page.
TEST_F(SettingsFile, StringKeysComeBackAsSetFromANewFileAndFromAnEarlierBuildsAnsiFile) {
  ASSERT_EQ(GetACP(), TestCodePage) << "the cases outside the code page are chosen for code page 932";
  struct Key {
    const char* name;
    char16_t (Settings::*field)[PathUnits];
  };
  const Key keys[] = {{"SOUND_FILE", &Settings::SOUND_FILE}, {"NTP_SERVER", &Settings::NTP_SERVER}};
  const RECT rect{100, 120, 300, 141};
  int n = 0;
  for (const Key& key : keys) {
    for (const UnicodeStringCase& c : UnicodeStringCases()) {
      for (const bool earlierFile : {false, true}) {
        SCOPED_TRACE(testing::Message() << key.name << ", " << c.name << ", "
                                        << (earlierFile ? "an earlier build's ANSI file" : "a new file"));
        const std::wstring ini = folder_.File(L"unicode" + std::to_wstring(++n) + L".ini");
        if (earlierFile) {
          StoreRecord(ini, StoredRecord(), rect);
          ASSERT_FALSE(IsUtf16File(ini));
        }
        Settings record = StoredRecord();
        SetText(record.*key.field, c.set);
        Publish(record);
        SaveSettingsTo(ini, Window(100, 120, 200, 21));
        EXPECT_EQ(IsUtf16File(ini), !earlierFile || c.outsideCodePage);
        EXPECT_EQ(KeysOfConfig(ini), EveryKey()) << "what follows a CR or LF is no key of its own";

        Publish(Settings{});
        Load(ini);
        Settings expected = StoredRecord();
        SetText(expected.*key.field, c.loaded);
        ExpectSameSettings(Current(), expected);
      }
    }
  }
}

// An earlier build's file whose strings the code page holds is saved as that
// build saved it: the same settings give the same bytes, in ANSI.
TEST_F(SettingsFile, AnEarlierBuildsAnsiFileSavedWithTheSameSettingsKeepsEveryByte) {
  Settings record = StoredRecord();
  SetText(record.SOUND_FILE, u"C:\\時計\\チャイム.wav");
  StoreRecord(ini_, record, RECT{100, 120, 300, 141});
  const std::string before = ReadWholeFile(ini_);
  ASSERT_FALSE(StartsWithUtf16ByteOrderMark(before));
  Publish(record);
  SaveSettingsTo(ini_, Window(100, 120, 200, 21));
  EXPECT_EQ(ReadWholeFile(ini_), before);
}

// The conversion on its own, before any write: a new file holds the mark
// only; an ANSI file stays byte for byte while every string survives the
// code page, and otherwise becomes exactly its text in UTF-16 (blank lines,
// comments, spacing, other sections and all); a file with a byte-order mark
// stays as it is.
TEST_F(SettingsFile, PreparingForTheStringsConvertsAnAnsiFileOnlyWhenAStringNeedsIt) {
  ASSERT_EQ(GetACP(), TestCodePage);
  const std::wstring text =
      L"; written by hand\r\n\r\n[OTHER]\r\nNAME=時計\r\n; a comment\r\n  SPACED = x y  \r\nno value\r\n"
      L"[CONFIG]\r\n;inside\r\nSOUND_FILE=C:\\old.wav\r\n";
  const std::string ansi = AnsiBytesOf(text);
  ASSERT_EQ(TextOfAnsiBytes(ansi), text) << "the fixture is in the code page";
  const std::string utf16 = Utf16FileBytes(text);
  const std::string utf8 = "\xEF\xBB\xBF[CONFIG]\r\nSOUND_FILE=C:\\\xE6\x99\x82.wav\r\n";
  const std::string utf16BigEndian("\xFE\xFF\0[\0C\0O\0N\0F\0I\0G\0]", 18);
  struct Case {
    const char* name;
    std::optional<std::string> before;  // none: no file
    std::u16string string;
    std::string after;
  };
  const Case cases[] = {
      {"no file", std::nullopt, u"C:\\a.wav", "\xFF\xFE"},
      {"ANSI, strings in the code page", ansi, u"C:\\時計.wav", ansi},
      {"ANSI, one accent", ansi, u"C:\\José.wav", utf16},
      {"ANSI, an emoji", ansi, u"\U0001F514", utf16},
      {"an empty ANSI file", "", u"C:\\José.wav", "\xFF\xFE"},
      {"UTF-16", utf16, u"C:\\José.wav", utf16},
      {"UTF-8 with its mark", utf8, u"C:\\José.wav", utf8},
      {"UTF-16 big-endian", utf16BigEndian, u"C:\\José.wav", utf16BigEndian},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring ini = folder_.File(L"prepare" + std::to_wstring(++n) + L".ini");
    if (c.before) {
      ASSERT_TRUE(WriteWholeFile(ini, *c.before));
    }
    EXPECT_TRUE(PrepareSettingsFileFor(ini, {u"ntp.example.net", c.string}));
    EXPECT_EQ(ReadWholeFile(ini), c.after);
  }
}

// A save that cannot replace the file (another program holds it open
// without letting it be replaced) leaves it as it was, byte for byte, and
// nothing beside it; the next save, with the file free, stores everything.
TEST_F(SettingsFile, ASaveThatCannotReplaceTheFileLeavesItAsItWas) {
  StoreRecord(ini_, StoredRecord(), RECT{100, 120, 300, 141});
  const std::string before = ReadWholeFile(ini_);
  Settings record = StoredRecord();
  record.N_OFFSET_X = 77;
  SetText(record.SOUND_FILE, u"C:\\José.wav");
  Publish(record);
  HeldOpenFile held(ini_);
  ASSERT_TRUE(held.Held());
  SaveSettingsTo(ini_, Window(100, 120, 200, 21), SaveFailure::Ignore);
  held.Release();
  EXPECT_EQ(ReadWholeFile(ini_), before);
  EXPECT_FALSE(FileExists(CopyBeside(ini_))) << "the refused save left its copy";
  SaveSettingsTo(ini_, Window(100, 120, 200, 21), SaveFailure::Ignore);
  Publish(Settings{});
  Load(ini_);
  ExpectSameSettings(Current(), record);
}

// A reader that lets go of the file while the save waits to replace it (the
// new file is already written beside it): the save goes through. Whoever
// reads the file with the profile functions holds it so for a moment, the
// clock's tests among them.
TEST_F(SettingsFile, ASaveWaitsForAReaderThatLetsGoOfTheFile) {
  StoreRecord(ini_, StoredRecord(), RECT{100, 120, 300, 141});
  const std::wstring text = TextOfFile(ini_);
  Settings record = StoredRecord();
  SetText(record.SOUND_FILE, u"C:\\José.wav");
  Publish(record);
  // The window is placed on this thread, which owns it, before the save's
  // thread reads it.
  HWND window = Window(100, 120, 200, 21);
  HeldOpenFile held(ini_);
  ASSERT_TRUE(held.Held());
  std::thread save([&] {
    SaveSettingsTo(ini_, window, SaveFailure::Ignore);
  });
  const std::wstring beside = CopyBeside(ini_);
  const bool waiting = WaitUntil(
      [&] {
        return FileExists(beside);
      },
      5000);
  held.Release();
  save.join();
  ASSERT_TRUE(waiting) << "the new file never showed beside the old one";
  EXPECT_TRUE(IsUtf16File(ini_));
  EXPECT_FALSE(FileExists(beside));
  Publish(Settings{});
  Load(ini_);
  ExpectSameSettings(Current(), record);
}

// A save that converts an earlier build's file keeps its other sections,
// unknown keys and comment lines: the file holds what the same save holds in
// ANSI when the code page suffices, line for line, but for the new string.
TEST_F(SettingsFile, ASaveThatConvertsKeepsWhatAnAnsiSaveKeeps) {
  const std::wstring text =
      L"; the clock's settings\r\n[OTHER]\r\nNAME=時計\r\n; about OTHER\r\n[CONFIG]\r\n; about CONFIG\r\n"
      L"EXTRA=残す\r\nSOUND_FILE=C:\\old.wav\r\n";
  const std::wstring ansiIni = folder_.File(L"stays-ansi.ini");
  const std::wstring convertedIni = folder_.File(L"converted.ini");
  ASSERT_TRUE(WriteWholeFile(ansiIni, AnsiBytesOf(text)));
  ASSERT_TRUE(WriteWholeFile(convertedIni, AnsiBytesOf(text)));
  const std::wstring inCodePage = L"C:\\時計.wav", outside = L"C:\\José.wav";
  Settings record = StoredRecord();
  SetText(record.SOUND_FILE, Utf16Of(inCodePage));
  Publish(record);
  SaveSettingsTo(ansiIni, Window(100, 120, 200, 21));
  SetText(record.SOUND_FILE, Utf16Of(outside));
  Publish(record);
  SaveSettingsTo(convertedIni, Window(100, 120, 200, 21));

  ASSERT_FALSE(IsUtf16File(ansiIni));
  ASSERT_TRUE(IsUtf16File(convertedIni));
  std::wstring expected = TextOfFile(ansiIni);
  const std::wstring line = L"SOUND_FILE=" + inCodePage + L"\r\n";
  const std::size_t at = expected.find(line);
  ASSERT_NE(at, std::wstring::npos);
  expected.replace(at, line.size(), L"SOUND_FILE=" + outside + L"\r\n");
  EXPECT_EQ(TextOfFile(convertedIni), expected);
  for (const wchar_t* kept : {L"; the clock's settings\r\n", L"; about OTHER\r\n", L"; about CONFIG\r\n"})
    EXPECT_NE(expected.find(kept), std::wstring::npos) << testing::PrintToString(std::wstring(kept));
  wchar_t value[64] = {};
  GetPrivateProfileStringW(L"OTHER", L"NAME", L"", value, 64, convertedIni.c_str());
  EXPECT_STREQ(value, L"時計");
  GetPrivateProfileStringW(L"CONFIG", L"EXTRA", L"", value, 64, convertedIni.c_str());
  EXPECT_STREQ(value, L"残す");
}

// Earlier builds read the file with the same profile functions: they read
// every key of a UTF-16 file as they read the same text in ANSI, the
// structure form (GetPrivateProfileStructW) and the strings alike, and so
// does this build's loader.
TEST_F(SettingsFile, TheProfileFunctionsReadAUtf16FileAsTheSameTextInAnsi) {
  const Settings record = StoredRecord();
  const RECT rect{100, 120, 300, 141};
  std::string structLines;
  for (const FileKey& key : StructureRecordKeys())
    structLines += Narrow(WideName(key)) + "=" + StructFormText<char>(BytesOfKey(record, key)) + "\r\n";
  structLines += "RECT_WIN=" + StructFormText<char>(BytesOfValue(rect)) + "\r\n";
  const std::wstring text = L"[CONFIG]\r\n" + std::wstring(structLines.begin(), structLines.end()) +
                            L"SOUND_FILE=C:\\時計\\チャイム.wav\r\nNTP_SERVER=ntp.時計.example\r\n";
  const std::wstring ansiIni = folder_.File(L"read-ansi.ini"), utf16Ini = folder_.File(L"read-utf16.ini");
  ASSERT_TRUE(WriteWholeFile(ansiIni, AnsiBytesOf(text)));
  ASSERT_TRUE(WriteWholeFile(utf16Ini, Utf16FileBytes(text)));
  for (const StoredKey& key : StoredStructKeys) {
    SCOPED_TRACE(Narrow(key.name));
    const std::optional<Bytes> fromAnsi = ReadIniBytes(ansiIni, key.name, key.bytes);
    ASSERT_TRUE(fromAnsi.has_value());
    EXPECT_EQ(ReadIniBytes(utf16Ini, key.name, key.bytes), fromAnsi);
    EXPECT_EQ(ReadIniString(utf16Ini, key.name), ReadIniString(ansiIni, key.name));
  }
  for (const wchar_t* key : {L"SOUND_FILE", L"NTP_SERVER"})
    EXPECT_EQ(ReadIniString(utf16Ini, key), ReadIniString(ansiIni, key));
  EXPECT_EQ(ReadIniString(utf16Ini, L"SOUND_FILE"), L"C:\\時計\\チャイム.wav");

  Load(ansiIni);
  const Settings fromAnsi = Current();
  Load(utf16Ini);
  ExpectSameSettings(Current(), fromAnsi);
  EXPECT_EQ(TextOf(Current().NTP_SERVER), u"ntp.時計.example");
}

// The save writes a new file in UTF-16 with the very text it writes into an
// ANSI file (an existing empty one): the structure-form keys come out
// identical, and a reader of an earlier build (GetPrivateProfileStructW)
// takes each of them.
TEST_F(SettingsFile, ANewFileIsUtf16WithTheTextAnAnsiFileGets) {
  const std::wstring newIni = folder_.File(L"new.ini"), ansiIni = folder_.File(L"ansi.ini");
  ASSERT_TRUE(WriteWholeFile(ansiIni, ""));
  const Settings record = StoredRecord();
  Publish(record);
  SaveSettingsTo(newIni, Window(100, 120, 200, 21));
  SaveSettingsTo(ansiIni, Window(100, 120, 200, 21));
  ASSERT_TRUE(IsUtf16File(newIni));
  ASSERT_FALSE(IsUtf16File(ansiIni));
  EXPECT_EQ(TextOfFile(newIni), TextOfFile(ansiIni));
  for (const FileKey& key : StructureRecordKeys()) {
    SCOPED_TRACE(Narrow(WideName(key)));
    EXPECT_EQ(ReadIniBytes(newIni, WideName(key), key.storedBytes), BytesOfKey(record, key));
  }
  EXPECT_EQ(StoredWindowRect(newIni), (WindowBox{100, 120, 300, 141}));
}

}  // namespace
