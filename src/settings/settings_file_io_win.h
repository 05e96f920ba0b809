#pragma once

// Whole-file reads and writes for the settings file, and the copy of it that
// a save writes into and then puts in the file's place in one step, so that
// the file is always either the one before the save or the one after it,
// whole, whenever the process ends.

#include <optional>
#include <string>
#include <string_view>

#include "base/scoped_handles_win.h"
#include "base/win32.h"

// Opens an existing file for reading, letting others read, write and delete
// it meanwhile; check Open().
OpenedFile OpenForReading(const std::wstring& path);

// The profile functions may keep a file's text in a cache (Wine's do); this
// writes out and drops what they hold of path, so that what comes next reads
// and writes the file on disk.
void DropProfileCache(const std::wstring& path);

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::wstring& path);

// Writes bytes as the whole of a new file at path (replacing any there); true
// when every byte went and the file closed.
bool WriteNewFile(const std::wstring& path, std::string_view bytes);

// Writes all of bytes to an open file; true when every byte went.
bool WriteAllTo(HANDLE file, std::string_view bytes);

// Makes the file's bytes durable (FlushFileBuffers); false when it cannot be
// opened or flushed.
bool FlushFileToDisk(const std::wstring& path);

// Moves from over to, replacing it (MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH): one step, so to is
// either the old file or the new one. Whoever reads the file holds it open
// for a moment, and the profile functions open it without letting it be
// replaced: the move is tried again for a short while before it gives up.
bool MoveOver(const std::wstring& from, const std::wstring& to);

// The copy of the settings file that one save writes: beside the file, under
// its name with the last character replaced by '~' ("quenmo.in~"): in the
// same folder, so the move replaces the file in one step, and no longer than
// the file's path, so it fits wherever that path does. The settings are read
// from the file only, so a copy that a save cut short left behind never
// takes the file's place; the next save writes over it, and the start of
// the program removes it.
class SettingsFileCopy {
 public:
  // The copy starts as the file's bytes, so the profile functions' writes to
  // it give what they would give the file itself (its encoding, its other
  // sections and comments, its key order); where there is no file yet there
  // is no copy either, and the first write makes one. Open() is false when
  // the file is there but cannot be read or the copy cannot be written.
  explicit SettingsFileCopy(const std::wstring& iniPath);
  // Without a Commit, the copy is removed.
  ~SettingsFileCopy();
  SettingsFileCopy(const SettingsFileCopy&) = delete;
  SettingsFileCopy& operator=(const SettingsFileCopy&) = delete;

  bool Open() const { return open_; }
  const std::wstring& path() const { return copyPath_; }
  // Makes the copy durable and moves it over the file; false, with the file
  // as it was and the copy removed, when either step fails.
  bool Commit();

 private:
  std::wstring iniPath_;
  std::wstring copyPath_;
  bool open_ = false;
  bool committed_ = false;
};

// The path of the copy that a save of iniPath writes.
std::wstring SettingsFileCopyPath(const std::wstring& iniPath);

// Removes a copy that a save cut short left beside the file.
void RemoveLeftoverSettingsCopy(const std::wstring& iniPath);
