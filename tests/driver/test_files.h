#pragma once

// Files and folders for Win32 tests: a fresh folder per test, whole-file
// reads, paths handed over from the Linux side, and the two encodings a
// settings file comes in.

#include <string>

#include "base/win32.h"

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

// A file held open the way a reader holds it (the profile functions do):
// others may read and write it meanwhile, but not replace or delete it, until
// Release() or the holder goes. Held() is false when it could not be opened.
class HeldOpenFile {
 public:
  explicit HeldOpenFile(const std::wstring& path);
  ~HeldOpenFile() { Release(); }
  HeldOpenFile(const HeldOpenFile&) = delete;
  HeldOpenFile& operator=(const HeldOpenFile&) = delete;
  bool Held() const { return file_ != INVALID_HANDLE_VALUE; }
  void Release();

 private:
  HANDLE file_;
};

// Whole file as bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::wstring& path);
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);

// ---- Text files -----------------------------------------------------------------------

// The bytes of a UTF-16LE file: the byte-order mark FF FE, then the units.
std::string Utf16FileBytes(const std::wstring& text);
bool StartsWithUtf16ByteOrderMark(const std::string& bytes);
// The text of a UTF-16LE file after its byte-order mark (the caller checks
// that it has one).
std::wstring TextOfUtf16File(const std::string& bytes);
// Text in the ANSI code page (CP_ACP) and back, as the profile functions
// write and read an ANSI file.
std::string AnsiBytesOf(const std::wstring& text);
std::wstring TextOfAnsiBytes(const std::string& bytes);

// A short, silent, valid WAV file: 8 kHz, 8 bits, mono, 800 samples.
std::string SilentWav();
