/*
 * Does whole-file reads, writes, flushes and moves, and builds on them the copy that one save
 * works in. Constructing the copy drops cached profile text, reads the file and writes its bytes
 * beside it; the save then writes its keys through the copy's path, and Commit flushes the copy
 * and moves it over the file. Failures come back as false or an empty optional, and a copy that
 * was not committed is deleted by its destructor.
 */
#include "settings/settings_file_io_win.h"

#include <cstdint>

namespace {

// Only a file absent from an existing folder counts: a missing folder or a refused access gives
// another error, and so false.
bool FileIsMissing(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
         GetLastError() == ERROR_FILE_NOT_FOUND;
}

// How often and how far apart MoveOver tries again while the file is held.
constexpr int MoveAttempts = 10;
constexpr DWORD MoveRetryMs = 50;

}  // namespace

OpenedFile OpenForReading(const std::wstring& path) {
  return OpenedFile(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

void DropProfileCache(const std::wstring& path) {
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
}

bool WriteNewFile(const std::wstring& path, std::string_view bytes) {
  OpenedFile file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Open()) return false;
  const bool written = WriteAllTo(file.get(), bytes);
  // Close comes first so that it runs even after a failed write.
  return file.Close() && written;
}

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
  const OpenedFile file = OpenForReading(path);
  LARGE_INTEGER size{};
  // The bound keeps the size within an int, which DecodeAnsi casts it to.
  if (!file.Open() || !GetFileSizeEx(file.get(), &size) || size.HighPart != 0 || size.LowPart > INT32_MAX)
    return std::nullopt;
  std::string bytes(size.LowPart, '\0');
  DWORD read = 0;
  if (!ReadFile(file.get(), bytes.data(), size.LowPart, &read, nullptr) || read != size.LowPart)
    return std::nullopt;
  return bytes;
}

bool WriteAllTo(HANDLE file, std::string_view bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

bool FlushFileToDisk(const std::wstring& path) {
  // FlushFileBuffers needs a handle with write access, though nothing is written here.
  OpenedFile file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Open()) return false;
  const bool flushed = FlushFileBuffers(file.get()) != FALSE;
  return file.Close() && flushed;
}

bool MoveOver(const std::wstring& from, const std::wstring& to) {
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    const DWORD error = GetLastError();
    const bool held =
        error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
    // Ten attempts have nine pauses of 50 ms between them, so a held file costs about 450 ms of
    // waiting; any other error gives up at once.
    if (!held || attempt == MoveAttempts) return false;
    Sleep(MoveRetryMs);
  }
}

std::wstring SettingsFileCopyPath(const std::wstring& iniPath) {
  return iniPath.substr(0, iniPath.size() - 1) + L"~";
}

void RemoveLeftoverSettingsCopy(const std::wstring& iniPath) {
  DeleteFileW(SettingsFileCopyPath(iniPath).c_str());
}

SettingsFileCopy::SettingsFileCopy(const std::wstring& iniPath)
    : iniPath_(iniPath), copyPath_(SettingsFileCopyPath(iniPath)) {
  DropProfileCache(iniPath_);
  DropProfileCache(copyPath_);
  const std::optional<std::string> bytes = ReadFileBytes(iniPath_);
  if (bytes) {
    open_ = WriteNewFile(copyPath_, *bytes);
    return;
  }
  // No file yet: nor a copy, whatever a save cut short left there.
  open_ = FileIsMissing(iniPath_) && (DeleteFileW(copyPath_.c_str()) || FileIsMissing(copyPath_));
}

SettingsFileCopy::~SettingsFileCopy() {
  if (committed_) return;
  DropProfileCache(copyPath_);
  DeleteFileW(copyPath_.c_str());
}

bool SettingsFileCopy::Commit() {
  // Must precede the flush and the move: key writes still held in the cache would otherwise be
  // missing from the file put in place.
  DropProfileCache(copyPath_);
  if (!open_ || !FlushFileToDisk(copyPath_) || !MoveOver(copyPath_, iniPath_)) return false;
  committed_ = true;
  return true;
}
