#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/text_lines.h"
#include "base/unicode_word.h"

using namespace tarvex::base;

namespace {

using Lines = std::vector<std::string_view>;

struct SplitCase {
  std::string_view text;
  Lines lines;    // split_lines
  Lines unicode;  // split_unicode_lines
};

const SplitCase SPLITS[] = {
    {"", {}, {}},
    {"a", {"a"}, {"a"}},
    {"a\n", {"a"}, {"a"}},            // a final line end makes no empty line
    {"a\n\n", {"a", ""}, {"a", ""}},  // but a blank line before it stays
    {"\n", {""}, {""}},
    {"a\r\nb", {"a", "b"}, {"a", "b"}},  // CR LF is one line end
    {"a\rb", {"a", "b"}, {"a", "b"}},    // so is a lone CR
    {"a\r\rb", {"a", "", "b"}, {"a", "", "b"}},
    {"a\n\rb", {"a", "", "b"}, {"a", "", "b"}},  // LF CR is two
    {"a\r", {"a"}, {"a"}},
    // only the Unicode split knows the other boundaries
    {"a\vb\fc", {"a\vb\fc"}, {"a", "b", "c"}},
    {"a\x1c"
     "b\x1d"
     "c\x1e"
     "d\x1f"
     "e",
     {"a\x1c"
      "b\x1d"
      "c\x1e"
      "d\x1f"
      "e"},
     {"a", "b", "c",
      "d\x1f"
      "e"}},  // the unit separator 0x1F is no line end
    {"a\xC2\x85"
     "b\xE2\x80\xA8"
     "c\xE2\x80\xA9"
     "d",
     {"a\xC2\x85"
      "b\xE2\x80\xA8"
      "c\xE2\x80\xA9"
      "d"},
     {"a", "b", "c", "d"}},
    {"a\xC2\xA0"
     "b",
     {"a\xC2\xA0"
      "b"},
     {"a\xC2\xA0"
      "b"}},  // a no-break space is not one
    {"a\xE2\x80\xA8", {"a\xE2\x80\xA8"}, {"a"}},
};

TEST(TextLines, SplitsAtLineEnds) {
  for (const SplitCase& c : SPLITS) {
    EXPECT_EQ(split_lines(c.text), c.lines) << testing::PrintToString(std::string(c.text));
    EXPECT_EQ(split_unicode_lines(c.text), c.unicode)
        << testing::PrintToString(std::string(c.text));
    // A text holds a line end exactly when the split changes it.
    const bool one_line =
        c.lines.empty() ? c.text.empty() : c.lines.size() == 1 && c.lines[0] == c.text;
    EXPECT_EQ(holds_line_end(c.text), !one_line) << testing::PrintToString(std::string(c.text));
    // A text holds a line break exactly when the Unicode split changes it.
    const bool whole =
        c.unicode.empty() ? c.text.empty() : c.unicode.size() == 1 && c.unicode[0] == c.text;
    EXPECT_EQ(holds_line_break(c.text), !whole) << testing::PrintToString(std::string(c.text));
  }
}

TEST(UnicodeWord, LettersNumbersAndUnderscore) {
  const struct {
    char32_t c;
    bool word;
  } cases[] = {
      {U'a', true},      {U'Z', true},  {U'0', true},  {U'_', true},   {U'-', false},
      {U' ', false},     {U':', false}, {U'[', false}, {0x00E9, true},  // é, a letter
      {0x00B2, true},     // superscript two has a numeric value
      {0x216B, true},     // Roman numeral twelve (Nl)
      {0x0663, true},     // Arabic-Indic digit three
      {0x4E00, true},     // a CJK ideograph (Lo)
      {0x1D400, true},    // mathematical bold A, beyond the first plane
      {0x0301, false},    // a combining accent is a mark, not a letter
      {0x00A0, false},    // no-break space
      {0xFFFD, false},    // the replacement character
      {0x2028, false},    // line separator
      {0x10FFFF, false},  // the last code point
      {0x00AA, true},     // feminine ordinal indicator (Lo)
      {0x02B0, true},     // modifier letter small h (Lm)
      {0x00BD, true},     // vulgar fraction one half (No)
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_word_char(c.c), c.word) << std::hex << static_cast<unsigned>(c.c);
  }
}

}  // namespace
