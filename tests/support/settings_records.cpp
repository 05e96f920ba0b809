#include "settings_records.h"

#include <gtest/gtest.h>

#include <cstdint>

Settings StoredRecord() {
  Settings s;
  s.B_HOLD = 0;
  s.B_FRAME = 0;
  s.B_TOPMOST = 0;
  s.N_FRAMERATE = 30;
  s.N_SOUND = 0;
  s.N_OFFSET_X = 10;
  s.N_OFFSET_Y = 8;
  s.BG_COLOR = 0x00112233;
  s.TX_COLOR = 0x00FFFFFF;
  SetText(s.TIME_FORMAT, u"%h時%f分");
  SetText(s.SOUND_FILE, u"D:\\Sounds\\bell.wav");
  SetText(s.NTP_SERVER, u"ntp.example.net");
  s.LOGFONT = LogFontRecord{};
  s.LOGFONT.lfHeight = -20;
  s.LOGFONT.lfWeight = 700;
  s.LOGFONT.lfItalic = 1;
  s.LOGFONT.lfCharSet = 128;  // SHIFTJIS_CHARSET
  s.LOGFONT.lfQuality = 5;
  s.LOGFONT.lfPitchAndFamily = 49;
  SetText(s.LOGFONT.lfFaceName, u"ＭＳ 明朝");
  return s;
}

void ExpectSameSettings(const Settings& actual, const Settings& expected) {
  EXPECT_EQ(actual.B_HOLD, expected.B_HOLD);
  EXPECT_EQ(actual.B_FRAME, expected.B_FRAME);
  EXPECT_EQ(actual.B_TOPMOST, expected.B_TOPMOST);
  EXPECT_EQ(actual.N_FRAMERATE, expected.N_FRAMERATE);
  EXPECT_EQ(actual.N_SOUND, expected.N_SOUND);
  EXPECT_EQ(actual.N_OFFSET_X, expected.N_OFFSET_X);
  EXPECT_EQ(actual.N_OFFSET_Y, expected.N_OFFSET_Y);
  EXPECT_EQ(actual.BG_COLOR, expected.BG_COLOR);
  EXPECT_EQ(actual.TX_COLOR, expected.TX_COLOR);
  EXPECT_EQ(TextOf(actual.TIME_FORMAT), TextOf(expected.TIME_FORMAT));
  EXPECT_EQ(TextOf(actual.SOUND_FILE), TextOf(expected.SOUND_FILE));
  EXPECT_EQ(TextOf(actual.NTP_SERVER), TextOf(expected.NTP_SERVER));
  const LogFontRecord& a = actual.LOGFONT;
  const LogFontRecord& e = expected.LOGFONT;
  EXPECT_EQ(a.lfHeight, e.lfHeight);
  EXPECT_EQ(a.lfWidth, e.lfWidth);
  EXPECT_EQ(a.lfEscapement, e.lfEscapement);
  EXPECT_EQ(a.lfOrientation, e.lfOrientation);
  EXPECT_EQ(a.lfWeight, e.lfWeight);
  EXPECT_EQ(a.lfItalic, e.lfItalic);
  EXPECT_EQ(a.lfUnderline, e.lfUnderline);
  EXPECT_EQ(a.lfStrikeOut, e.lfStrikeOut);
  EXPECT_EQ(a.lfCharSet, e.lfCharSet);
  EXPECT_EQ(a.lfOutPrecision, e.lfOutPrecision);
  EXPECT_EQ(a.lfClipPrecision, e.lfClipPrecision);
  EXPECT_EQ(a.lfQuality, e.lfQuality);
  EXPECT_EQ(a.lfPitchAndFamily, e.lfPitchAndFamily);
  EXPECT_EQ(TextOf(a.lfFaceName), TextOf(e.lfFaceName));
}

#define QUENMO_RECORD_KEY(field, bytes) \
  RecordKey { L## #field, offsetof(Settings, field), bytes }

const RecordKey RecordKeys[11] = {
    QUENMO_RECORD_KEY(B_HOLD, 1),        QUENMO_RECORD_KEY(B_FRAME, 1),  QUENMO_RECORD_KEY(B_TOPMOST, 1),
    QUENMO_RECORD_KEY(N_FRAMERATE, 4),   QUENMO_RECORD_KEY(N_SOUND, 4),  QUENMO_RECORD_KEY(N_OFFSET_X, 4),
    QUENMO_RECORD_KEY(N_OFFSET_Y, 4),    QUENMO_RECORD_KEY(BG_COLOR, 4), QUENMO_RECORD_KEY(TX_COLOR, 4),
    QUENMO_RECORD_KEY(TIME_FORMAT, 128), QUENMO_RECORD_KEY(LOGFONT, 92),
};

const std::uint8_t* BytesOf(const Settings& settings, const RecordKey& key) {
  return reinterpret_cast<const std::uint8_t*>(&settings) + key.offset;
}

std::uint8_t* BytesOf(Settings& settings, const RecordKey& key) {
  return reinterpret_cast<std::uint8_t*>(&settings) + key.offset;
}

std::u16string Utf16Of(const std::wstring& text) {
  return std::u16string(AsUtf16(text.c_str()), text.size());
}

std::wstring WideOf(const std::u16string& text) { return std::wstring(AsWide(text.c_str()), text.size()); }
