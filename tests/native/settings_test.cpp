#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../shared/settings_file_keys.h"
#include "../shared/text_fields.h"

namespace {

// A new record holds every key at its default as the file's keys give it,
// the rest of each text buffer zero; DefaultLogFont is its font.
TEST(SettingsDefaults, HoldEveryKeyAtItsDefault) {
  const Settings defaults;
  EXPECT_TRUE(defaults == DefaultsByTheFile())
      << "keys away from their defaults: " << KeyList(KeysThatDiffer(defaults, DefaultsByTheFile()));
  EXPECT_TRUE(DefaultLogFont() == DefaultsByTheFile().LOGFONT);
}

TEST(SettingsDefaults, NameAPublicNtpHost) {
  const std::u16string host = DefaultNtpServer;
  ASSERT_FALSE(host.empty());
  // Strictly less, so that a terminator still fits in a buffer of PathUnits.
  EXPECT_LT(host.size(), PathUnits);
  for (char16_t c : host) {
    // Upper-case letters, spaces, a scheme or a port would fail here: the value has to be a bare
    // lower-case host name.
    const bool hostCharacter = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
    EXPECT_TRUE(hostCharacter) << "unit " << static_cast<int>(c);
  }
  EXPECT_NE(host.find(u'.'), std::u16string::npos);
}

TEST(SettingsDefaults, WindowRectangleMeansNoStoredPosition) {
  EXPECT_EQ(sizeof(ScreenRect), RectWinBytes);
  EXPECT_EQ(settings_file_keys::BytesOf(DefaultWindowRect), FileKeyNamed(u"RECT_WIN").defaultBytes);
  EXPECT_EQ(DefaultWindowRect.left, NoStoredPosition);
  EXPECT_EQ(DefaultWindowRect.top, NoStoredPosition);
}

// The program's row of the key of that name.
const SettingsKey& ProgramKey(std::u16string_view name) {
  for (const SettingsKey& key : SettingsKeys)
    if (key.name == name) return key;
  std::abort();
}

// The program's table holds the file's keys but RECT_WIN (no field of the
// record) in the file's order, each in its form, at its size, in the field
// the tests know it by and with the settings dialog's check box that shows it.
TEST(SettingsKeys, AreTheFilesKeysInItsOrderInTheirFormsSizesFieldsAndCheckBoxes) {
  std::vector<std::u16string> names, expectedNames;
  for (const SettingsKey& key : SettingsKeys) names.push_back(key.name);
  for (const FileKey& key : RecordKeys()) expectedNames.push_back(key.name);
  ASSERT_EQ(KeyList(names), KeyList(expectedNames));
  for (const FileKey& expected : RecordKeys()) {
    SCOPED_TRACE(KeyList({expected.name}));
    const SettingsKey& key = ProgramKey(expected.name);
    EXPECT_EQ(FormOf(key.kind) == StoredForm::String, expected.plainString);
    EXPECT_EQ(key.storedBytes, expected.storedBytes);
    EXPECT_EQ(key.offset, expected.field->offset);
    EXPECT_EQ(key.checkBox, expected.checkBox);
  }
}

// A check box's key reads as on when any byte of its field is non-zero; set
// on or off, its field holds 1 or 0 at its own size, and no other field
// changes.
TEST(SettingsKeys, ACheckBoxKeySetHoldsOneOrZeroAtItsSizeAndNoOtherFieldChanges) {
  ASSERT_FALSE(CheckBoxKeys.empty());
  for (const SettingsKey& key : CheckBoxKeys) {
    const FileKey& file = FileKeyNamed(key.name);
    SCOPED_TRACE(KeyList({file.name}));
    for (const std::size_t onlyByte : {std::size_t{0}, file.storedBytes - 1}) {
      Settings s;
      std::ranges::fill(FieldBytes(s, file), std::uint8_t{0});
      EXPECT_FALSE(IsOn(s, key));
      FieldBytes(s, file)[onlyByte] = 0x80;
      EXPECT_TRUE(IsOn(s, key)) << "byte " << onlyByte << " set";
    }
    for (const bool on : {false, true}) {
      Settings s = RecordAwayFromTheDefaults();
      std::ranges::fill(FieldBytes(s, file), std::uint8_t{2});
      const Settings before = s;
      SetOn(s, key, on);
      KeyBytes expected(file.storedBytes, 0);
      expected[0] = on ? 1 : 0;
      const std::span<const std::uint8_t> field = FieldBytes(s, file);
      EXPECT_EQ(KeyBytes(field.begin(), field.end()), expected) << (on ? "on" : "off");
      EXPECT_EQ(KeysThatDiffer(s, before), std::vector<std::u16string>{file.name});
      EXPECT_EQ(IsOn(s, key), on);
    }
  }
}

TEST(SettingsFileForm, NamesTheSectionAndTheWindowsRectangle) {
  EXPECT_EQ(std::u16string(SettingsSection), u"CONFIG");
  EXPECT_EQ(std::u16string(RectWinKey), FileKeys().front().name);
  EXPECT_EQ(RectWinBytes, FileKeys().front().storedBytes);
}

TEST(SettingsFileForm, StoresTheFirst64UnitsOfTheTimeFormat) {
  // 128 bytes of TIME_FORMAT are units 0-63: a 100-character format is kept as
  // its first 64 characters, without a terminator.
  Settings s;
  const std::u16string format(100, u'x');
  SetText(s.TIME_FORMAT, format);
  const SettingsKey& key = ProgramKey(u"TIME_FORMAT");
  const std::span<const std::uint8_t> stored = StoredBytes(std::as_const(s), key);

  Settings loaded;
  std::memset(loaded.TIME_FORMAT, 0, sizeof loaded.TIME_FORMAT);  // the buffer is still empty
  std::ranges::copy(stored, StoredBytes(loaded, key).begin());
  NormalizeLoadedSettings(loaded);
  EXPECT_EQ(TextOf(loaded.TIME_FORMAT), std::u16string(64, u'x'));
}

TEST(SettingsFileForm, NumbersAreStoredLittleEndian) {
  // Both targets are little-endian; the file holds the bytes in memory order.
  Settings s;
  const std::uint8_t bytes[4] = {0x78, 0x56, 0x34, 0x12};
  std::ranges::copy(bytes, StoredBytes(s, ProgramKey(u"N_FRAMERATE")).begin());
  EXPECT_EQ(s.N_FRAMERATE, 0x12345678);
}

TEST(NormalizeLoadedSettings, RaisesAFrameRateBelowOneToOne) {
  struct Case {
    std::int32_t stored;
    std::int32_t loaded;
  };
  // The limit works from below only: 0 and negative values become 1, while 1 and everything above
  // it, up to INT32_MAX, stay.
  const Case cases[] = {{0, 1}, {-5, 1}, {INT32_MIN, 1}, {1, 1}, {60, 60}, {INT32_MAX, INT32_MAX}};
  for (const Case& c : cases) {
    Settings s;
    s.N_FRAMERATE = c.stored;
    NormalizeLoadedSettings(s);
    EXPECT_EQ(s.N_FRAMERATE, c.loaded) << "stored " << c.stored;
  }
}

TEST(NormalizeLoadedSettings, ReadsAnUnterminatedFaceNameAsAtMost31Characters) {
  Settings s;
  // Fills all 32 units and leaves no terminator. Normalizing gives up the last unit for one, so 31
  // characters remain.
  std::fill(std::begin(s.LOGFONT.lfFaceName), std::end(s.LOGFONT.lfFaceName), u'F');
  NormalizeLoadedSettings(s);
  EXPECT_EQ(TextOf(s.LOGFONT.lfFaceName), std::u16string(31, u'F'));
}

TEST(NormalizeLoadedSettings, TerminatesEveryTextBuffer) {
  Settings s;
  std::fill(std::begin(s.TIME_FORMAT), std::end(s.TIME_FORMAT), u't');
  std::fill(std::begin(s.SOUND_FILE), std::end(s.SOUND_FILE), u's');
  std::fill(std::begin(s.NTP_SERVER), std::end(s.NTP_SERVER), u'n');
  NormalizeLoadedSettings(s);
  // One unit of each full buffer goes to the terminator: 128 units keep 127 characters, and 260
  // keep 259.
  EXPECT_EQ(TextOf(s.TIME_FORMAT), std::u16string(127, u't'));
  EXPECT_EQ(TextOf(s.SOUND_FILE), std::u16string(259, u's'));
  EXPECT_EQ(TextOf(s.NTP_SERVER), std::u16string(259, u'n'));
}

TEST(NormalizeLoadedSettings, LeavesAValidRecordAsItIs) {
  Settings s;
  s.N_FRAMERATE = 144;
  const std::u16string face = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde";  // 31 characters
  SetText(s.LOGFONT.lfFaceName, face);
  const Settings before = s;
  NormalizeLoadedSettings(s);
  EXPECT_TRUE(s == before) << "keys changed: " << KeyList(KeysThatDiffer(s, before));
}

TEST(IniPath, ReplacesTheLastThreeCharacters) {
  struct Case {
    std::u16string modulePath;
    std::optional<std::u16string> iniPath;
  };
  // The last three units are replaced without looking for a dot or a separator, so "clock" loses
  // "ock" and becomes "clini". Exactly three units still work, and fewer give no path. The longest
  // row has 255 + 4 = 259 units.
  const Case cases[] = {
      {u"D:\\Tools\\clock.exe", u"D:\\Tools\\clock.ini"},
      {u"C:\\Program Files\\時計\\Quenmo.EXE", u"C:\\Program Files\\時計\\Quenmo.ini"},
      {u"C:\\tools\\clock", u"C:\\tools\\clini"},  // no extension: still the last three
      {u"abc", u"ini"},
      {u"ab", std::nullopt},
      {u"a", std::nullopt},
      {u"", std::nullopt},
      {std::u16string(255, u'p') + u".exe", std::u16string(255, u'p') + u".ini"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IniPathFromModulePath(c.modulePath), c.iniPath) << c.modulePath.size() << " units";
  }
}

}  // namespace
