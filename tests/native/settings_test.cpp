#include "settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../shared/settings_file_keys.h"
#include "../shared/text_fields.h"

namespace {

template <std::size_t N>
bool RestIsZero(const char16_t (&buffer)[N], std::size_t from) {
  for (std::size_t i = from; i < N; ++i)
    if (buffer[i] != u'\0') return false;
  return true;
}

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
  EXPECT_LT(host.size(), PathUnits);
  for (char16_t c : host) {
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

// Where each key's field lies in a record, by its name.
std::map<std::u16string, const void*> FieldAddresses(const Settings& s) {
  return {{u"B_HOLD", &s.B_HOLD},           {u"B_FRAME", &s.B_FRAME},   {u"B_TOPMOST", &s.B_TOPMOST},
          {u"N_FRAMERATE", &s.N_FRAMERATE}, {u"N_SOUND", &s.N_SOUND},   {u"N_OFFSET_X", &s.N_OFFSET_X},
          {u"N_OFFSET_Y", &s.N_OFFSET_Y},   {u"BG_COLOR", &s.BG_COLOR}, {u"TX_COLOR", &s.TX_COLOR},
          {u"TIME_FORMAT", &s.TIME_FORMAT}, {u"LOGFONT", &s.LOGFONT}};
}

std::map<std::u16string, std::size_t> FieldSizes() {
  const Settings s;
  return {{u"B_HOLD", sizeof s.B_HOLD},         {u"B_FRAME", sizeof s.B_FRAME},
          {u"B_TOPMOST", sizeof s.B_TOPMOST},   {u"N_FRAMERATE", sizeof s.N_FRAMERATE},
          {u"N_SOUND", sizeof s.N_SOUND},       {u"N_OFFSET_X", sizeof s.N_OFFSET_X},
          {u"N_OFFSET_Y", sizeof s.N_OFFSET_Y}, {u"BG_COLOR", sizeof s.BG_COLOR},
          {u"TX_COLOR", sizeof s.TX_COLOR},     {u"TIME_FORMAT", sizeof s.TIME_FORMAT},
          {u"LOGFONT", sizeof s.LOGFONT}};
}

struct ExpectedKey {
  std::u16string name;
  std::size_t bytes;
};

template <std::size_t N>
void ExpectKeys(const StructKey (&keys)[N], const std::vector<ExpectedKey>& expected) {
  ASSERT_EQ(N, expected.size());
  const Settings s;
  const auto addresses = FieldAddresses(s);
  const auto sizes = FieldSizes();
  const auto* base = reinterpret_cast<const unsigned char*>(&s);
  for (std::size_t i = 0; i < N; ++i) {
    const std::u16string name = keys[i].name;
    EXPECT_EQ(name, expected[i].name) << "key " << i;
    EXPECT_EQ(keys[i].bytes, expected[i].bytes) << "key " << i;
    ASSERT_TRUE(addresses.count(name)) << "key " << i;
    // The offset is the named field's, and the stored bytes lie inside both
    // the field and the record.
    EXPECT_EQ(base + keys[i].offset, addresses.at(name)) << "key " << i;
    EXPECT_LE(keys[i].bytes, sizes.at(name)) << "key " << i;
    EXPECT_LE(keys[i].offset + keys[i].bytes, sizeof(Settings)) << "key " << i;
  }
}

TEST(SettingsFileForm, ReadsTheStructureKeysInLoadOrderAtTheirSizes) {
  ExpectKeys(LoadedStructKeys, {{u"B_HOLD", 1},
                                {u"B_FRAME", 1},
                                {u"B_TOPMOST", 1},
                                {u"N_FRAMERATE", 4},
                                {u"N_SOUND", 4},
                                {u"N_OFFSET_X", 4},
                                {u"N_OFFSET_Y", 4},
                                {u"BG_COLOR", 4},
                                {u"TX_COLOR", 4},
                                {u"TIME_FORMAT", 128}});
}

TEST(SettingsFileForm, WritesTheStructureKeysInSaveOrderAtTheirSizes) {
  ExpectKeys(SavedStructKeys, {{u"B_HOLD", 1},
                               {u"B_FRAME", 1},
                               {u"B_TOPMOST", 1},
                               {u"N_FRAMERATE", 4},
                               {u"N_SOUND", 4},
                               {u"N_OFFSET_X", 4},
                               {u"N_OFFSET_Y", 4},
                               {u"BG_COLOR", 4},
                               {u"TX_COLOR", 4},
                               {u"LOGFONT", 92},
                               {u"TIME_FORMAT", 128}});
}

TEST(SettingsFileForm, NamesTheSectionAndThePlainStringKeys) {
  EXPECT_EQ(std::u16string(SettingsSection), u"CONFIG");
  EXPECT_EQ(std::u16string(RectWinKey), u"RECT_WIN");
  EXPECT_EQ(std::u16string(SoundFileKey), u"SOUND_FILE");
  EXPECT_EQ(std::u16string(NtpServerKey), u"NTP_SERVER");
}

TEST(SettingsFileForm, StoresTheFirst64UnitsOfTheTimeFormat) {
  // 128 bytes of TIME_FORMAT are units 0-63: a 100-character format is kept as
  // its first 64 characters, without a terminator.
  Settings s;
  const std::u16string format(100, u'x');
  SetText(s.TIME_FORMAT, format);
  const StructKey& key = LoadedStructKeys[9];
  std::vector<unsigned char> stored(key.bytes);
  std::memcpy(stored.data(), reinterpret_cast<const unsigned char*>(&s) + key.offset, key.bytes);

  Settings loaded;
  std::memset(loaded.TIME_FORMAT, 0, sizeof loaded.TIME_FORMAT);  // the buffer is still empty
  std::memcpy(reinterpret_cast<unsigned char*>(&loaded) + key.offset, stored.data(), key.bytes);
  NormalizeLoadedSettings(loaded);
  EXPECT_EQ(TextOf(loaded.TIME_FORMAT), std::u16string(64, u'x'));
}

TEST(SettingsFileForm, NumbersAreStoredLittleEndian) {
  // Both targets are little-endian; the file holds the bytes in memory order.
  Settings s;
  const StructKey& key = LoadedStructKeys[3];
  const unsigned char bytes[4] = {0x78, 0x56, 0x34, 0x12};
  std::memcpy(reinterpret_cast<unsigned char*>(&s) + key.offset, bytes, sizeof bytes);
  EXPECT_EQ(s.N_FRAMERATE, 0x12345678);
}

TEST(NormalizeLoadedSettings, RaisesAFrameRateBelowOneToOne) {
  struct Case {
    std::int32_t stored;
    std::int32_t loaded;
  };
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
  EXPECT_EQ(TextOf(s.TIME_FORMAT), std::u16string(127, u't'));
  EXPECT_EQ(TextOf(s.SOUND_FILE), std::u16string(259, u's'));
  EXPECT_EQ(TextOf(s.NTP_SERVER), std::u16string(259, u'n'));
}

TEST(NormalizeLoadedSettings, LeavesAValidRecordAsItIs) {
  Settings s;
  s.N_FRAMERATE = 144;
  const std::u16string face = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde";  // 31 characters
  SetText(s.LOGFONT.lfFaceName, face);
  Settings before = s;
  NormalizeLoadedSettings(s);
  EXPECT_EQ(s.N_FRAMERATE, 144);
  EXPECT_EQ(TextOf(s.LOGFONT.lfFaceName), face);
  EXPECT_EQ(TextOf(s.TIME_FORMAT), TextOf(before.TIME_FORMAT));
  EXPECT_EQ(TextOf(s.SOUND_FILE), TextOf(before.SOUND_FILE));
  EXPECT_EQ(TextOf(s.NTP_SERVER), TextOf(before.NTP_SERVER));
}

TEST(IniPath, ReplacesTheLastThreeCharacters) {
  struct Case {
    std::u16string modulePath;
    std::optional<std::u16string> iniPath;
  };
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
