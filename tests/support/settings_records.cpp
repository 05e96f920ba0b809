#include "settings_records.h"

#include <gtest/gtest.h>

Settings StoredRecord() { return RecordAwayFromTheDefaults(); }

void ExpectSameSettings(const Settings& actual, const Settings& expected) {
  const std::vector<std::u16string> differing = KeysThatDiffer(actual, expected);
  EXPECT_TRUE(actual == expected) << "keys that differ: "
                                  << (differing.empty() ? "none of the tests' keys, so a field that they lack"
                                                        : KeyList(differing));
}

std::u16string Utf16Of(const std::wstring& text) {
  return std::u16string(AsUtf16(text.c_str()), text.size());
}

std::wstring WideOf(const std::u16string& text) { return std::wstring(AsWide(text.c_str()), text.size()); }
