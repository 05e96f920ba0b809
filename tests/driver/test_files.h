#pragma once

// Files and folders for Win32 tests: a fresh folder per test, whole-file
// reads, and paths handed over from the Linux side.

#include <string>

#include "win32.h"

// A Linux path ("/a/b") as Wine sees it ("Z:\a\b"); a Windows path unchanged.
std::wstring WindowsPathOf(const std::string& path);

// A new, empty folder under the system temp folder; removed with everything
// in it when the object goes away.
class ScratchFolder {
 public:
  explicit ScratchFolder(const wchar_t* prefix = L"quenmo");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::wstring& path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};

// Whole file as bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::wstring& path);
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);
// A short, silent, valid WAV file: 8 kHz, 8 bits, mono, 800 samples.
std::string SilentWav();
