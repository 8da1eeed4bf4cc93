#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/textdecode.h"

namespace tarvex::base {
namespace {

TEST(Utf8ErrorOffset, StrictTable) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::size_t> offset;
  };
  const Case cases[] = {
      {"ascii", "{\"a\": 1}", std::nullopt},
      {"two, three and four bytes", "\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80", std::nullopt},
      {"last code point", "\xF4\x8F\xBF\xBF", std::nullopt},
      {"overlong two bytes", "ab\xC0\x80", 2},
      {"overlong C1", "\xC1\xBF", 0},
      {"overlong three bytes", "x\xE0\x80\x80", 1},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0},
      {"encoded surrogate", "abc\xED\xA0\x80", 3},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"F5 lead", "\xF5\x80\x80\x80", 0},
      {"lone continuation", "a\x80", 1},
      {"cut at the end", "ab\xE2\x80", 2},
      {"latin-1 e acute then a letter", "caf\xE9s", 3},
      {"FF", "\xFF\xFE{", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_error_offset(c.bytes), c.offset) << c.name;
}

TEST(DecodeUtf16, BothByteOrders) {
  // "m²" and U+1F600, little and big endian.
  const std::string le("\xFF\xFEm\x00\xB2\x00\x3D\xD8\x00\xDE", 10);
  const std::string be("\xFE\xFF\x00m\x00\xB2\xD8\x3D\xDE\x00", 10);
  EXPECT_EQ(decode_utf16(le), std::optional<std::string>("m\xC2\xB2\xF0\x9F\x98\x80"));
  EXPECT_EQ(decode_utf16(be), std::optional<std::string>("m\xC2\xB2\xF0\x9F\x98\x80"));
  EXPECT_EQ(decode_utf16(std::string("\xFF\xFE", 2)), std::optional<std::string>(""));
}

TEST(DecodeUtf16, RefusesDamage) {
  const std::string cases[] = {
      std::string("\xFF\xFEm\x00q", 5),         // odd number of bytes
      std::string("\xFF\xFE\x3D\xD8m\x00", 6),  // high surrogate then a letter
      std::string("\xFF\xFE\x3D\xD8", 4),       // high surrogate at the end
      std::string("\xFE\xFF\xDE\x00\x00m", 6),  // low surrogate alone
      std::string("m\x00", 2),                  // no mark
  };
  for (const auto& bytes : cases) EXPECT_FALSE(decode_utf16(bytes).has_value());
}

TEST(DecodeUtf16Lossy, ReplacesWhatTheStrictDecoderRefuses) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"pair, little endian", std::string("\xFF\xFEm\x00\x3D\xD8\x00\xDE", 8), "m\xF0\x9F\x98\x80"},
      {"pair, big endian", std::string("\xFE\xFF\x00m\xD8\x3D\xDE\x00", 8), "m\xF0\x9F\x98\x80"},
      {"odd last byte", std::string("\xFF\xFEm\x00q", 5), "m" + r},
      {"high surrogate then a letter", std::string("\xFF\xFE\x3D\xD8m\x00", 6), r + "m"},
      {"high surrogate at the end", std::string("\xFF\xFEm\x00\x3D\xD8", 6), "m" + r},
      {"low surrogate alone", std::string("\xFE\xFF\xDE\x00\x00m", 6), r + "m"},
      {"two high surrogates then a pair", std::string("\xFF\xFE\x3D\xD8\x3D\xD8\x00\xDE", 8),
       r + "\xF0\x9F\x98\x80"},
      {"mark alone", std::string("\xFF\xFE", 2), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_utf16_lossy(c.bytes), c.text) << c.name;
}

TEST(DecodeWindows1252, TableAndUndefinedBytes) {
  EXPECT_EQ(decode_windows1252("depth (m\xB2);q\x80"), "depth (m\xC2\xB2);q\xE2\x82\xAC");
  EXPECT_EQ(decode_windows1252("\x92\x96\x9F\xFF"), "\xE2\x80\x99\xE2\x80\x93\xC5\xB8\xC3\xBF");
  for (char undefined : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'})
    EXPECT_EQ(decode_windows1252(std::string(1, undefined)), "\xEF\xBF\xBD");
  EXPECT_EQ(decode_windows1252(std::string("a\0b\r\n", 5)), std::string("a\0b\r\n", 5));
}

}  // namespace
}  // namespace tarvex::base
