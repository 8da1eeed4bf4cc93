#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/textdecode.h"
#include "base/unicode_space.h"

using namespace tarvex::base;

namespace {

std::string utf8(char32_t c) {
  std::string s;
  append_utf8(s, c);
  return s;
}

// Every character Unicode calls white space (bidirectional class WS, B or S,
// or general category Zs).
constexpr char32_t SPACES[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x1C,   0x1D,   0x1E,
                               0x1F,   0x20,   0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002,
                               0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A,
                               0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

bool listed(char32_t c) {
  for (char32_t s : SPACES)
    if (s == c) return true;
  return false;
}

}  // namespace

TEST(UnicodeSpace, EveryCharacterAtBothEnds) {
  // Encoded alone, each character is white space exactly when it is listed,
  // whichever end the test reads from, and inside other text as well.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string enc = utf8(c);
    const std::size_t expected = listed(c) ? enc.size() : 0;
    ASSERT_EQ(is_space(c), listed(c)) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(space_at(enc, 0), expected) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(space_before(enc, enc.size()), expected) << std::hex << static_cast<unsigned>(c);
    const std::string inside = "a" + enc + "b";
    ASSERT_EQ(space_at(inside, 1), expected) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(space_before(inside, 1 + enc.size()), expected)
        << std::hex << static_cast<unsigned>(c);
  }
}

TEST(UnicodeSpace, MalformedBytesAreOrdinary) {
  const struct {
    std::string_view text;
    std::size_t at_start;  // space_at(text, 0)
    std::size_t at_end;    // space_before(text, size)
  } cases[] = {
      {"\xC2", 0, 0},              // lead byte alone
      {"\xC2 ", 0, 1},             // lead byte, then a blank
      {"\xE3\x80", 0, 0},          // ideographic space cut short
      {"\xC0\xA0", 0, 0},          // overlong blank
      {"\xE0\x80\xA0", 0, 0},      // overlong blank, three bytes
      {"\x85", 0, 0},              // U+0085's low byte without its lead
      {"\xA0\xC2\xA0", 0, 2},      // stray continuation byte, then a no-break space
      {"\xE2\xE2\x80\x80", 0, 3},  // broken lead byte, then U+2000
      {"\xF0\x9F\x80\x80", 0, 0},  // a four-byte character ending in 80 80
  };
  for (const auto& c : cases) {
    EXPECT_EQ(space_at(c.text, 0), c.at_start) << testing::PrintToString(std::string(c.text));
    EXPECT_EQ(space_before(c.text, c.text.size()), c.at_end)
        << testing::PrintToString(std::string(c.text));
  }
}

TEST(UnicodeSpace, Trim) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"  a b  ", "a b"},
      {"\t\r\n x\n", "x"},
      {"\xC2\xA0x\xE3\x80\x80", "x"},   // no-break and ideographic spaces
      {"\x1Cx\x1F", "x"},               // separators U+001C..U+001F
      {"\xC2\x85x\xE2\x80\xA8", "x"},   // U+0085, U+2028
      {"\xC2\xA0\xE2\x80\x80 \t", ""},  // white space only
      {"", ""},
      {"x\xE2\x80\x8B", "x\xE2\x80\x8B"},  // zero-width space is no white space
      {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},  // nor is the byte-order mark
      {"\xE2\xE2\x80\x80", "\xE2"},        // broken lead byte kept, U+2000 dropped
      {" \xFF ", "\xFF"},
  };
  for (const auto& [text, trimmed] : cases) {
    EXPECT_EQ(trim_space(text), trimmed) << testing::PrintToString(std::string(text));
  }
}

TEST(UnicodeSpace, Collapse) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"1. Pile sections", "1. Pile sections"},
      {"  1.  Pile \t\n sections  ", "1. Pile sections"},
      {"1.\xC2\xA0Pile\xE2\x80\xA8sections", "1. Pile sections"},  // no-break, line separator
      {"a\xE2\x80\xA9\xE3\x80\x80"
       "b",
       "a b"},           // U+2029, U+3000
      {"\xC2\xA0", ""},  // the forced-break paragraph
      {"", ""},
      {"a\xE2\x80\x8B"
       "b",
       "a\xE2\x80\x8B"
       "b"},                      // zero-width space is kept
      {"x \xFF  y", "x \xFF y"},  // a stray byte is an ordinary character
  };
  for (const auto& [text, collapsed] : cases) {
    EXPECT_EQ(collapse_space(text), collapsed) << testing::PrintToString(std::string(text));
  }
}
