#pragma once

// Settings records for Win32 tests: one with every key away from its default
// and their comparison, both through the tests' list of the file's keys
// (tests/shared/settings_file_keys.h).

#include <string>

#include "../shared/settings_file_keys.h"
#include "../shared/text_fields.h"
#include "base/win32.h"
#include "settings/settings.h"

// Every key differs from its default.
Settings StoredRecord();

// The records are equal, every field of them (operator==); a failure names
// the keys that differ.
void ExpectSameSettings(const Settings& actual, const Settings& expected);

std::u16string Utf16Of(const std::wstring& text);
std::wstring WideOf(const std::u16string& text);
