#pragma once

// The platform's structure form of a settings value (what
// WritePrivateProfileStructW writes): each byte as two hexadecimal digits, in
// memory order, then the sum of the bytes modulo 256 as two more digits.
//
// The program reads the text of a key and decides here whether it holds a
// value of exactly the size asked for, so that the same file gives the same
// settings on every platform (Wine's own reader also takes some values stored
// at another size, see settings_ini_win.cpp).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The length of the text that holds a value of this many bytes.
constexpr std::size_t StructFormLength(std::size_t bytes) { return 2 * bytes + 2; }

// Decodes text into value when it is a value of exactly value.size() bytes:
// the right length, hexadecimal digits only (either case) and a matching
// checksum. Otherwise returns false and leaves value untouched, so a field
// read from a damaged text keeps what it held.
bool DecodeStructForm(std::u16string_view text, std::span<std::uint8_t> value);
