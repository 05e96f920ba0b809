#include "debug_output.h"

#include <atomic>
#include <cstddef>

namespace {

constexpr DWORD PrintException = 0x40010006;      // DBG_PRINTEXCEPTION_C: length, char text
constexpr DWORD PrintWideException = 0x4001000A;  // DBG_PRINTEXCEPTION_WIDE_C: length, wchar_t text

std::atomic<DebugOutputCapture*> activeCapture{nullptr};

}  // namespace

DebugOutputCapture::DebugOutputCapture() {
  activeCapture.store(this);
  handler_ = AddVectoredExceptionHandler(1, &DebugOutputCapture::Handler);
}

DebugOutputCapture::~DebugOutputCapture() {
  RemoveVectoredExceptionHandler(handler_);
  activeCapture.store(nullptr);
}

LONG CALLBACK DebugOutputCapture::Handler(EXCEPTION_POINTERS* exception) {
  DebugOutputCapture* self = activeCapture.load();
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  if (self == nullptr || record.NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
  const auto length = static_cast<std::size_t>(record.ExceptionInformation[0]);
  if (record.ExceptionCode == PrintWideException) {
    const auto* text = reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1]);
    std::lock_guard<std::mutex> guard(self->lock_);
    // The length counts the terminator.
    self->lines_.emplace_back(text, length > 0 ? length - 1 : 0);
  } else if (record.ExceptionCode == PrintException) {
    const auto* text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
    std::lock_guard<std::mutex> guard(self->lock_);
    self->narrowLines_.emplace_back(text, length > 0 ? length - 1 : 0);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

namespace {

std::string AnsiText(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), ansi.data(), size, nullptr,
                      nullptr);
  return ansi;
}

template <class Text>
int CountEqual(const std::vector<Text>& lines, const Text& line) {
  int count = 0;
  for (const auto& seen : lines)
    if (seen == line) ++count;
  return count;
}

}  // namespace

int DebugOutputCapture::Count(const std::wstring& line) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (!lines_.empty()) return CountEqual(lines_, line);
  return CountEqual(narrowLines_, AnsiText(line));
}

int DebugOutputCapture::Total() const {
  std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int>(lines_.empty() ? narrowLines_.size() : lines_.size());
}
