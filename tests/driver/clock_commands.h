#pragma once

// The clock window's command ids (the wParam of WM_COMMAND): the items of its
// popup menu, which the tray icon's menu shows too, and the command of the
// About accelerators. The driver, the probe and the tests post them as the
// menu does. They are written down here apart from the program's resource
// ids, so that a test sees the program's ids change:
// tests/native/clock_window_test.cpp compares the two.
//
// Portable: no Windows headers, so the native tests include it too.

#include <cstdint>

inline constexpr std::uint16_t AboutCommand = 104;       // ABOUT(&A), Alt+? and Alt+/
inline constexpr std::uint16_t SettingsCommand = 32777;  // 設定ダイアログを開く(&C)
inline constexpr std::uint16_t NtpCommand = 32778;       // NTPサーバーに接続(&S)
inline constexpr std::uint16_t ExitCommand = 105;        // 終了する(&X)
