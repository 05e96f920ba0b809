// A save while another program holds the settings file open without letting
// it be replaced: the new file cannot take the old one's place. The save is
// refused as any refused save is, told once per run, which is process-wide
// state: so this file is a process of its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "res/user_texts.h"
#include "settings/shared_settings_win.h"
#include "settings_file.h"
#include "settings_records.h"
#include "settings_saves.h"
#include "stand_in_window.h"
#include "test_files.h"

namespace {

// The user is told; the file stays as it was, byte for byte (an earlier
// build's ANSI file, whose string the save would have converted it for),
// and nothing is left beside it; the settings stay in memory. Once the file
// is free again, the next save converts it and stores every key.
TEST(HeldFile, TellsTheUserKeepsTheFileAsItWasAndTheNextSaveStoresEverything) {
  ScratchFolder folder(L"quenmo-held");
  StandInWindow window(150, 160, 200, 21);
  ShowWindow(window.handle(), SW_SHOWNOACTIVATE);
  const std::wstring ini = folder.File(L"clock.ini");
  WriteIniString(ini, L"SOUND_FILE", L"C:\\old.wav");
  const std::string before = ReadWholeFile(ini);
  ASSERT_FALSE(StartsWithUtf16ByteOrderMark(before));
  Settings record = StoredRecord();
  SetText(record.SOUND_FILE, u"C:\\José.wav");
  sharedSettings.Replace(record);

  HeldOpenFile held(ini);
  ASSERT_TRUE(held.Held());
  const std::vector<SeenMessageBox> boxes = SaveAndCollectBoxes(ini, window.handle());
  held.Release();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, WideOf(UserText(TextId::AppTitle)));
  EXPECT_EQ(boxes[0].text, L"設定を保存できませんでした。\n" + ini);
  EXPECT_EQ(boxes[0].owner, window.handle());
  EXPECT_EQ(ReadWholeFile(ini), before);
  EXPECT_FALSE(FileExists(ini.substr(0, ini.size() - 1) + L"~")) << "the refused save left its new file";
  ExpectSameSettings(sharedSettings.Copy(), record);

  EXPECT_TRUE(SaveAndCollectBoxes(ini, window.handle()).empty());
  EXPECT_TRUE(StartsWithUtf16ByteOrderMark(ReadWholeFile(ini)));
  EXPECT_EQ(ReadIniString(ini, L"SOUND_FILE"), L"C:\\José.wav");
  EXPECT_EQ(ReadIniString(ini, L"NTP_SERVER"), WideOf(TextOf(record.NTP_SERVER)));
  EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_OFFSET_X"), record.N_OFFSET_X);
}

}  // namespace
