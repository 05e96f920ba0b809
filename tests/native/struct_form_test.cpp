#include "settings/struct_form.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../shared/struct_form_text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct DecodeCase {
  const char* name;
  std::u16string text;
  std::size_t bytes;              // the size asked for
  std::optional<Bytes> expected;  // nothing: rejected
};

// What the field holds before the read; a rejected text must leave it so.
constexpr std::uint8_t Before = 0x5A;

TEST(StructForm, TakesOnlyAValueOfExactlyTheSizeAskedForWithItsChecksum) {
  const DecodeCase cases[] = {
      {"one byte", u"0101", 1, Bytes{0x01}},
      {"zero byte", u"0000", 1, Bytes{0x00}},
      {"a number, little-endian", u"1E0000001E", 4, Bytes{0x1E, 0, 0, 0}},
      {"the sum wraps modulo 256", u"FFFFFE", 2, Bytes{0xFF, 0xFF}},
      {"lower-case digits", u"abcd78", 2, Bytes{0xAB, 0xCD}},
      {"mixed case", u"aBcD78", 2, Bytes{0xAB, 0xCD}},
      {"empty value of no bytes", u"00", 0, Bytes{}},
      {"wrong checksum", u"0A0000000B", 4, std::nullopt},
      {"checksum of the wrong byte order", u"0A000000A0", 4, std::nullopt},
      {"one digit short", u"010", 1, std::nullopt},
      {"one digit long", u"01010", 1, std::nullopt},
      {"two bytes where one is asked", u"000000", 1, std::nullopt},
      // Wine's own reader takes this one for a one-byte value: the two digits
      // after the first byte equal its checksum.
      {"zeros of a longer value", u"0000000000", 1, std::nullopt},
      {"stored at one byte, asked for four", u"0101", 4, std::nullopt},
      {"empty text", u"", 1, std::nullopt},
      {"letter beyond F", u"0G0G", 1, std::nullopt},
      {"space inside", u"0 00", 1, std::nullopt},
      {"sign", u"-101", 1, std::nullopt},
      {"full-width digits", u"０１０１", 1, std::nullopt},
      {"non-hex checksum", u"01zz", 1, std::nullopt},
      {"terminator inside", std::u16string{u'0', u'1', u'\0', u'1'}, 1, std::nullopt},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes field(c.bytes, Before);
    const bool taken = DecodeStructForm(c.text, field);
    EXPECT_EQ(taken, c.expected.has_value());
    EXPECT_EQ(field, c.expected.value_or(Bytes(c.bytes, Before)));
  }
}

TEST(StructForm, LengthIsTwoDigitsPerByteAndTwoOfChecksum) {
  EXPECT_EQ(StructFormLength(0), 2u);
  EXPECT_EQ(StructFormLength(1), 4u);
  EXPECT_EQ(StructFormLength(92), 186u);
  EXPECT_EQ(StructFormLength(128), 258u);
}

// A long value: every byte and the checksum must be read from their own places.
TEST(StructForm, DecodesEveryByteOfA128ByteValue) {
  Bytes value(128);
  for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<std::uint8_t>(i * 37 + 11);
  const std::u16string text = StructFormText<char16_t>(value);
  Bytes field(128, Before);
  ASSERT_TRUE(DecodeStructForm(text, field));
  EXPECT_EQ(field, value);

  // One digit changed anywhere breaks the sum.
  std::u16string damaged = text;
  damaged[77] = damaged[77] == u'0' ? u'1' : u'0';
  Bytes untouched(128, Before);
  EXPECT_FALSE(DecodeStructForm(damaged, untouched));
  EXPECT_EQ(untouched, Bytes(128, Before));
}

}  // namespace
