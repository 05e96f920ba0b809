#pragma once

// The fuzz targets read their input front to back through this reader. What
// runs out reads as zero bytes, so every input, even an empty one, is a
// complete case and a mutation anywhere keeps the fields after it in place
// (each target lays its fields out at fixed sizes, the free-length part last).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <type_traits>

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // The next sizeof(T) bytes as a little-endian integer.
  template <class T>
  T Take() {
    static_assert(std::is_integral_v<T>);
    using Unsigned = std::make_unsigned_t<T>;
    Unsigned value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
      value = static_cast<Unsigned>(value | Unsigned{Byte()} << (8 * i));
    return static_cast<T>(value);
  }

  bool TakeFlag() { return (Byte() & 1u) != 0; }

  // Up to count bytes, fewer when the input ends first.
  std::span<const std::uint8_t> TakeBytes(std::size_t count) {
    const std::size_t n = count < size_ - at_ ? count : size_ - at_;
    const std::span<const std::uint8_t> bytes(data_ + at_, n);
    at_ += n;
    return bytes;
  }

  // Up to count UTF-16 units, little-endian, fewer when the input ends first.
  std::u16string TakeUnits(std::size_t count) {
    std::u16string units;
    while (units.size() < count && size_ - at_ >= 2)
      units.push_back(static_cast<char16_t>(Take<std::uint16_t>()));
    return units;
  }

  std::span<const std::uint8_t> Rest() { return TakeBytes(size_ - at_); }

 private:
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A broken property is a finding: stop the run the way a crash does, so that
// libFuzzer keeps the input.
#define FUZZ_EXPECT(condition)                                                      \
  do {                                                                              \
    if (!(condition)) {                                                             \
      std::fprintf(stderr, "%s:%d: expected %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                 \
    }                                                                               \
  } while (false)
