// The one header that includes the Windows headers; every Win32 source file
// includes this one and no portable file does. Winsock 2 must come before
// <windows.h>, which would otherwise pull in the old winsock.h.
#pragma once

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <commdlg.h>
#include <commctrl.h>
#include <bcrypt.h>
// clang-format on

#include <cstdint>

// Portable code speaks UTF-16 as char16_t; on Windows wchar_t is the same two
// bytes. These two casts are the only crossing point.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
inline const wchar_t* AsWide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }
inline wchar_t* AsWide(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }
inline const char16_t* AsUtf16(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }
inline char16_t* AsUtf16(wchar_t* text) { return reinterpret_cast<char16_t*>(text); }
