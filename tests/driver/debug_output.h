#pragma once

// Collects what this process writes with OutputDebugStringW while the object
// lives. OutputDebugStringW raises a printing exception that a vectored
// handler sees first. Windows 10 raises DBG_PRINTEXCEPTION_WIDE_C with the
// wide text and then DBG_PRINTEXCEPTION_C with its ANSI copy; Wine 8 raises
// only the ANSI one (text that the ANSI code page lacks becomes '?'). Count
// therefore compares wide lines when there are any, and otherwise the ANSI
// lines with the ANSI conversion of the expected line.

#include <mutex>
#include <string>
#include <vector>

#include "base/win32.h"

class DebugOutputCapture {
 public:
  DebugOutputCapture();
  ~DebugOutputCapture();
  DebugOutputCapture(const DebugOutputCapture&) = delete;
  DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

  // How often line was written.
  int Count(const std::wstring& line) const;
  // Every line written, whatever its text.
  int Total() const;

 private:
  static LONG CALLBACK Handler(EXCEPTION_POINTERS* exception);
  void* handler_ = nullptr;
  mutable std::mutex lock_;
  std::vector<std::wstring> lines_;
  std::vector<std::string> narrowLines_;
};
