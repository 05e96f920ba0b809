// The message box helpers against a box shown by another process, as the
// end-to-end tests meet the program's boxes: this executable starts itself
// again to run only the disabled test below, which shows a box and reports by
// its exit code which button closed it.

#include "message_boxes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const wchar_t Caption[] = L"Quenmo helper test";
const wchar_t Text[] = L"別のプロセスの箱\n二行目";

TEST(MessageBoxChild, DISABLED_ShowsABoxUntilOk) {
  const int pressed = MessageBoxW(nullptr, Text, Caption, MB_OK);
  EXPECT_EQ(pressed, IDOK);
}

struct Child {
  PROCESS_INFORMATION info{};
  ~Child() {
    if (info.hProcess == nullptr) return;
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 99);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
};

TEST(MessageBoxes, AreFoundReadAndDismissedInAnotherProcess) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) +
                         L"\" --gtest_filter=MessageBoxChild.DISABLED_ShowsABoxUntilOk "
                         L"--gtest_also_run_disabled_tests";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  Child child;
  ASSERT_TRUE(CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &child.info));

  const std::optional<SeenMessageBox> seen =
      WaitAndDismissMessageBox({Caption, child.info.dwProcessId}, 30000);
  ASSERT_TRUE(seen) << "no box of the child appeared";
  EXPECT_EQ(seen->caption, Caption);
  EXPECT_EQ(seen->text, Text);
  EXPECT_EQ(seen->processId, child.info.dwProcessId);
  EXPECT_EQ(seen->threadId, child.info.dwThreadId);
  EXPECT_EQ(seen->owner, nullptr);

  ASSERT_EQ(WaitForSingleObject(child.info.hProcess, 30000), WAIT_OBJECT_0) << "the child did not end";
  DWORD exitCode = 1;
  GetExitCodeProcess(child.info.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 0u) << "the box was not closed by OK";
}

}  // namespace
