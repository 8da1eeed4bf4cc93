#include <string>

#include <gtest/gtest.h>

#include "base/textdecode.h"
#include "base/unicode_space.h"
#include "base/utf8.h"

namespace {

using tarvex::base::first_chars;
using tarvex::base::last_chars;
using tarvex::base::trim_space;

TEST(StripSpace, UnicodeSpacesAtBothEnds) {
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"  run  ", "run"},
      {"\t\r\n run\x0b\x0c", "run"},
      {"\xC2\xA0run\xE3\x80\x80", "run"},  // no-break and ideographic spaces
      {"\xE2\x80\xA8run\xC2\x85", "run"},  // line separator, next line
      {"  a  b  ", "a  b"},                // inner spaces stay
      {"   ", ""},
      {"", ""},
      {"\xE2\x80\x8Brun", "\xE2\x80\x8Brun"},  // zero-width space is no space
      {" \xFF ", "\xFF"},                      // a malformed byte is kept
      {"run \xE2\x80", "run \xE2\x80"},        // a cut-off character is kept
  };
  for (const Case& c : cases) EXPECT_EQ(trim_space(c.text), c.expected) << c.text;
}

TEST(CharacterCuts, NeverSplitACharacter) {
  struct Case {
    std::string text;
    std::size_t n;
    std::string first, last;
  };
  const Case cases[] = {
      {"abc", 2, "ab", "bc"},
      {"abc", 5, "abc", "abc"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},  // 2-byte
      {"a\xF0\x9F\x98\x80z", 2, "a\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80z"},      // astral
      {"a\xFF\xFEz", 2, "a\xFF", "\xFEz"},  // malformed bytes count one each
      {"", 3, "", ""},
      {"abc", 0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_chars(c.text, c.n), c.first) << c.text;
    EXPECT_EQ(last_chars(c.text, c.n), c.last) << c.text;
  }
}

TEST(CharacterCount, OneForEachCharacterNotEachByte) {
  struct Case {
    std::string text;
    std::size_t count;
  };
  const Case cases[] = {
      {"", 0},
      {"kN", 2},
      {"\xE2\x80\x94", 1},         // em dash, 3 bytes
      {"\u00b0C and m\u00b3", 9},  // degree and cubed signs
      {"a\xF0\x9F\x98\x80z", 3},   // astral
      {"a\xFF\xFEz", 4},           // malformed bytes count one each
      {"run \xE2\x80", 6},         // a cut-off character: each byte
  };
  for (const Case& c : cases) EXPECT_EQ(tarvex::base::char_count(c.text), c.count) << c.text;
}

TEST(LossyUtf8, EachIllFormedPartBecomesOneReplacement) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes, expected;
  };
  const Case cases[] = {
      {"plain \xC3\xA9 text", "plain \xC3\xA9 text"},
      {"a\xFFz", "a" + R + "z"},
      {"\xE2\x82z", R + "z"},               // cut-off 3-byte character: one
      {"\xF0\x9F\x98", R},                  // cut-off 4-byte character at the end
      {"\xC0\xAF", R + R},                  // overlong: each byte
      {"\xED\xA0\x80", R + R + R},          // encoded surrogate: each byte
      {"\x80\x80", R + R},                  // stray continuation bytes
      {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
      {"x\xE2\x82\xAC\xE2\x82", "x\xE2\x82\xAC" + R},
  };
  for (const Case& c : cases) EXPECT_EQ(tarvex::base::decode_utf8_lossy(c.bytes), c.expected);
}

}  // namespace
