#pragma once

// The structure form that WritePrivateProfileStructW gives a value, written
// out for the tests apart from the program (which only reads the form): each
// byte as two upper-case hexadecimal digits in memory order, then the sum of
// the bytes modulo 256 as two more. The native, fuzz, Win32 and end-to-end
// tests build their expected texts and their hand-made files with it; the
// Win32 settings tests pin it against the real writer.
//
// Portable: no Windows headers, so every layer can include it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The text of the bytes in the structure form, in the character type the
// caller compares or writes (char for a file's bytes, char16_t or wchar_t for
// UTF-16).
template <class Char>
std::basic_string<Char> StructFormText(std::span<const std::uint8_t> bytes) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::basic_string<Char> text;
  text.reserve(2 * bytes.size() + 2);
  const auto put = [&text](unsigned byte) {
    text += static_cast<Char>(Digits[(byte >> 4) & 15]);
    text += static_cast<Char>(Digits[byte & 15]);
  };
  unsigned sum = 0;
  for (const std::uint8_t byte : bytes) {
    put(byte);
    sum += byte;
  }
  put(sum & 0xFF);
  return text;
}

// The bytes of an object as they lie in memory, as the writer takes them.
template <class T>
std::span<const std::uint8_t> ObjectBytes(const T& value) {
  return {reinterpret_cast<const std::uint8_t*>(&value), sizeof value};
}
