#include "message_boxes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

namespace {

constexpr int MessageBoxTextId = 0xFFFF;  // the static control that holds the text
constexpr DWORD PollMs = 20;

std::wstring TextOf(HWND window) {
  if (window == nullptr) return {};
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

bool IsDialogClass(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wstring(name) == L"#32770";
}

bool Matches(HWND window, const MessageBoxQuery& query) {
  if (!IsWindowVisible(window) || !IsDialogClass(window)) return false;
  DWORD processId = 0;
  const DWORD threadId = GetWindowThreadProcessId(window, &processId);
  if (query.processId != 0 && processId != query.processId) return false;
  if (query.threadId != 0 && threadId != query.threadId) return false;
  return TextOf(window) == query.caption;
}

struct Search {
  const MessageBoxQuery* query;
  HWND found;
};

BOOL CALLBACK CheckTopLevel(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (!Matches(window, *search->query)) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

HWND FindMessageBox(const MessageBoxQuery& query) {
  Search search{&query, nullptr};
  EnumWindows(CheckTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

SeenMessageBox ReadMessageBox(HWND box) {
  SeenMessageBox seen;
  seen.window = box;
  seen.owner = GetWindow(box, GW_OWNER);
  seen.threadId = GetWindowThreadProcessId(box, &seen.processId);
  seen.caption = TextOf(box);
  seen.text = TextOf(GetDlgItem(box, MessageBoxTextId));
  return seen;
}

bool DismissMessageBox(HWND box, DWORD timeoutMs) {
  // Posted, not sent: the box may belong to another process or to a thread
  // that is busy, and a click message would need the box to be active.
  HWND okButton = GetDlgItem(box, IDOK);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(okButton));
  for (DWORD waited = 0; IsWindow(box); waited += PollMs) {
    if (waited >= timeoutMs) return false;
    Sleep(PollMs);
  }
  return true;
}

std::optional<SeenMessageBox> WaitAndDismissMessageBox(const MessageBoxQuery& query, DWORD timeoutMs) {
  for (DWORD waited = 0;; waited += PollMs) {
    if (HWND box = FindMessageBox(query)) {
      SeenMessageBox seen = ReadMessageBox(box);
      if (!DismissMessageBox(box))
        ADD_FAILURE() << "the message box " << testing::PrintToString(seen.text)
                      << " was still open 5 s after its OK was pressed";
      return seen;
    }
    if (waited >= timeoutMs) return std::nullopt;
    Sleep(PollMs);
  }
}

MessageBoxWatcher::MessageBoxWatcher(MessageBoxQuery query)
    : query_(std::move(query)), thread_([this] {
        Watch();
      }) {}

MessageBoxWatcher::~MessageBoxWatcher() {
  if (thread_.joinable()) Stop();
}

std::vector<SeenMessageBox> MessageBoxWatcher::Stop() {
  stop_.store(true, std::memory_order_release);
  if (thread_.joinable()) thread_.join();
  return std::move(seen_);
}

void MessageBoxWatcher::Watch() {
  while (!stop_.load(std::memory_order_acquire)) {
    if (!DismissOneIfOpen()) Sleep(PollMs);
  }
  // The boxes still open at the stop; a program that kept opening new ones
  // would otherwise hold the stop for ever.
  constexpr int MostBoxesAtStop = 50;
  for (int dismissed = 0; DismissOneIfOpen(); ++dismissed) {
    if (dismissed == MostBoxesAtStop) {
      ADD_FAILURE() << "message boxes still opened one after another after " << MostBoxesAtStop
                    << " were dismissed at the watch's stop";
      return;
    }
  }
}

bool MessageBoxWatcher::DismissOneIfOpen() {
  HWND box = FindMessageBox(query_);
  if (box == nullptr) return false;
  // A box that did not close at the first press is pressed again, not counted again.
  if (seen_.empty() || seen_.back().window != box) seen_.push_back(ReadMessageBox(box));
  return DismissMessageBox(box);
}
