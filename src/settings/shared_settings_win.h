#pragma once

// The process's one settings record. The portable settings code defines the
// record and its lock but no instance of it: the program's Win32 glue owns
// this one, and tests and benchmarks of the portable code make their own.

#include "settings/settings.h"

// Written by the UI thread (load, settings dialog, NTP dialog); read by both.
extern SharedSettings sharedSettings;
