#pragma once

// The display scale a test runs at. The scaled tests run once per scale, each
// in a Wine prefix set to that scale, and QUENMO_TEST_DPI tells them which;
// without it a test runs at 96 dots per inch, the test prefix's own.

#include "base/win32.h"

// The DPI that QUENMO_TEST_DPI names, or 96.
int TestDpi();
// LOGPIXELSY of the screen: what the prefix is really set to. A test that
// finds another value than TestDpi() would test 96 DPI under another name.
int ScreenLogPixels();
