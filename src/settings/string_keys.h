#pragma once

// SOUND_FILE and NTP_SERVER as the settings file holds them. The profile
// functions read a value with the blanks at both of its ends dropped, and
// then one pair of quotes around it (' or "); their writer drops the blanks
// too. A CR or LF in a value would end its line, and whatever followed would
// be read as a line of its own, a key even ("X3=3"). So a string is written
// without its control characters, and in double quotes when it begins or
// ends with a blank or a quote: the reader then takes the quotes off and
// gives back the text as it was.

#include <cstddef>
#include <string>
#include <string_view>

#include "settings/settings.h"

// A control character: the C0 controls (U+0000 to U+001F: tab, LF, CR and
// the rest), DEL (U+007F) and the C1 controls (U+0080 to U+009F). No path or
// host name needs one; the profile functions' blanks other than the space
// (tab, VT, FF, Ctrl-Z) are among them.
bool IsControlCharacter(char16_t unit);

std::u16string WithoutControlCharacters(std::u16string_view text);

// The value a string key is written with: the text without its control
// characters, in double quotes when it then begins or ends with a space, a
// double quote or a single quote.
std::u16string StringKeyValue(std::u16string_view text);

// The buffer a string key is read into, terminator included: room for the
// longest string a field holds (PathUnits - 1 units) and the two quotes
// around it. Wine's reader (8.0) drops the last unit of a quoted value whose
// text inside the quotes exactly fills the buffer; with room for the quotes
// no value that the program writes does.
inline constexpr std::size_t StringKeyReadUnits = PathUnits + 2;

// What the loader keeps of a string key's text as read: its first
// PathUnits - 1 units, the rest of the field zero.
void KeepReadString(std::u16string_view read, char16_t (&field)[PathUnits]);
