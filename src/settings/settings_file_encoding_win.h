#pragma once

// The settings file's text encoding. The profile functions keep the one a
// file has: a file that begins with the UTF-16LE byte-order mark (FF FE) is
// read and written in UTF-16, any other in the ANSI code page, where a
// character outside the code page is written as a look-alike ('ü' as 'u') or
// as '?'. A file they create themselves is an ANSI one. Windows does the same
// as Wine here.

#include <string>
#include <string_view>
#include <vector>

// Makes the file at path ready to keep the strings of a save as they are;
// called before the save's first write, on the save's copy of the settings
// file (settings_file_io_win.h), never on the file itself: a conversion cut
// short then leaves the file as it was.
// - A file that does not exist yet is created holding the byte-order mark
//   only: the writes that follow fill a UTF-16 file.
// - A file that begins with a byte-order mark stays as it is.
// - An ANSI file stays as it is, byte for byte, while every string survives
//   the ANSI code page. When one would not, the file is converted to UTF-16LE
//   once: its whole text decoded from the code page as the profile functions
//   decode it, so every section, key, value and comment line stays as it
//   was.
// False only when an ANSI file had to be converted and could not be: then a
// string that does not survive the code page cannot be stored as it is. A
// file that cannot be opened at all is left to the writes, which then fail
// on their own.
bool PrepareSettingsFileFor(const std::wstring& path, const std::vector<std::u16string>& strings);

// Whether text comes back as it is from the ANSI code page: converted to it
// without look-alikes (WC_NO_BEST_FIT_CHARS, no default character used) and
// back.
bool SurvivesAnsiCodePage(std::u16string_view text);
