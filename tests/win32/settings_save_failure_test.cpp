// A save that the platform refuses: the user is told once per run, with a
// message box owned by the clock window, and the settings stay in memory.
// "Once per run" is process-wide state, so this file is a process of its own
// and its one test walks through the run in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_boxes.h"
#include "res/user_texts.h"
#include "settings/settings_ini_win.h"
#include "settings/shared_settings_win.h"
#include "settings_records.h"
#include "settings_saves.h"
#include "stand_in_window.h"
#include "test_files.h"

namespace {

// The folder's files are removed by ScratchFolder; a folder inside it is not.
class FolderInside {
 public:
  explicit FolderInside(std::wstring path) : path_(std::move(path)) {
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~FolderInside() { RemoveDirectoryW(path_.c_str()); }
  FolderInside(const FolderInside&) = delete;
  FolderInside& operator=(const FolderInside&) = delete;

 private:
  std::wstring path_;
};

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The platform itself refuses to write there (the tests run as root, so
// permissions would not stop a write; a missing folder or a folder in the
// file's place does).
bool PlatformRefusesWrite(const std::wstring& ini) {
  return !WritePrivateProfileStringW(L"CONFIG", L"PROBE", L"1", ini.c_str());
}

TEST(RefusedSave, TellsTheUserOncePerRunAndKeepsTheSettings) {
  ScratchFolder folder(L"quenmo-save");
  StandInWindow window(150, 160, 200, 21);
  ShowWindow(window.handle(), SW_SHOWNOACTIVATE);
  const Settings record = StoredRecord();
  sharedSettings.Replace(record);

  // First refusal: the INI file's folder does not exist.
  const std::wstring noFolder = folder.File(L"missing\\clock.ini");
  ASSERT_TRUE(PlatformRefusesWrite(noFolder));
  const std::vector<SeenMessageBox> first = SaveAndCollectBoxes(noFolder, window.handle());
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].caption, WideOf(UserText(TextId::AppTitle)));
  EXPECT_EQ(first[0].text, L"設定を保存できませんでした。\n" + noFolder);
  EXPECT_EQ(first[0].owner, window.handle());
  EXPECT_EQ(first[0].threadId, GetCurrentThreadId());
  ExpectSameSettings(sharedSettings.Copy(), record);

  // Second refusal, another cause: a folder stands where the file should be.
  const std::wstring folderAsFile = folder.File(L"clock.ini");
  FolderInside inTheWay(folderAsFile);
  ASSERT_TRUE(IsFolder(folderAsFile));
  ASSERT_TRUE(PlatformRefusesWrite(folderAsFile));
  EXPECT_TRUE(SaveAndCollectBoxes(folderAsFile, window.handle()).empty()) << "told once per run";
  EXPECT_TRUE(IsFolder(folderAsFile));
  ExpectSameSettings(sharedSettings.Copy(), record);

  // The settings are still there to be saved where saving works.
  const std::wstring writable = folder.File(L"writable.ini");
  EXPECT_TRUE(SaveAndCollectBoxes(writable, window.handle()).empty());
  wchar_t server[260] = {};
  GetPrivateProfileStringW(L"CONFIG", L"NTP_SERVER", L"", server, 260, writable.c_str());
  EXPECT_EQ(Utf16Of(server), TextOf(record.NTP_SERVER));
}

}  // namespace
