// Saved file lists: every encoding the program meets, the lines a list may
// hold, and the bytes that make a file no list at all.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "script/batch.h"

namespace tarvex::script {
namespace {

using Paths = std::vector<std::string>;

// UTF-16 bytes of UTF-16 units, with the byte-order mark of their order.
std::string utf16(const std::u16string& text, bool big) {
  std::string out = big ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2);
  for (char16_t u : text) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big ? hi : lo;
    out += big ? lo : hi;
  }
  return out;
}

// "Müller é.tvxp" in UTF-8.
const std::string ACCENTED = "M\xC3\xBCller \xC3\xA9.tvxp";
const Paths SAME{"designs/a.tvxp", ACCENTED, "last.tvxp"};

TEST(ReadList, EveryEncodingGivesTheSamePaths) {
  const std::u16string text = u"designs/a.tvxp\r\nM\u00FCller \u00E9.tvxp\r\nlast.tvxp";
  struct Case {
    const char* name;
    std::string raw;
  };
  const Case cases[] = {
      {"UTF-8", "designs/a.tvxp\n" + ACCENTED + "\nlast.tvxp\n"},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF"
       "designs/a.tvxp\r\n" +
           ACCENTED + "\r\nlast.tvxp"},
      {"UTF-16 LE with its mark", utf16(text, false)},
      {"UTF-16 BE with its mark", utf16(text, true)},
      {"Windows-1252", "designs/a.tvxp\r\nM\xFCller \xE9.tvxp\r\nlast.tvxp\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_list(c.raw), SAME) << c.name;
}

TEST(ReadList, DecodingEdges) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string raw;
    Paths paths;
  };
  const Case cases[] = {
      {"nothing", "", {}},
      {"the five undefined bytes of Windows-1252",
       "\x81\x8D\x8F\x90\x9D.tvxp\n\x80.tvxp",
       {R + R + R + R + R + ".tvxp", "\xE2\x82\xAC.tvxp"}},
      // Invalid UTF-8 after a UTF-8 mark: the whole file, mark too, is Windows-1252.
      {"mark then invalid UTF-8",
       "\xEF\xBB\xBF"
       "a.tvxp\n\xE9.tvxp",
       {"\xC3\xAF\xC2\xBB\xC2\xBF"
        "a.tvxp",
        "\xC3\xA9.tvxp"}},
      {"damaged UTF-16 is replaced, not refused",
       std::string("\xFF\xFE"
                   "a\x00\x00\xD8\n\x00"
                   "b\x00"
                   "c",
                   11),
       {"a" + R, "b" + R}},
      {"tabs are white space", "\ta.tvxp\t\n", {"a.tvxp"}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_list(c.raw), c.paths) << c.name;
}

TEST(ReadList, LinesAndQuotes) {
  const std::string raw =
      "# designs of the north pier\n"
      "   # an indented note\n"
      "  \"  /data/My Designs/pile 1.tvxp  \"  \n"
      "\"\"\n"
      "      \n"
      "\n"
      "\"half quoted.tvxp\n"
      "\"#kept.tvxp\"\n"
      "\"\n"
      "designs/*.tvxp\n"
      "twice.tvxp\n"
      "twice.tvxp\n"
      "  C:\\Work\\b.tvxp  ";
  EXPECT_EQ(read_list(raw),
            (Paths{"/data/My Designs/pile 1.tvxp", "\"half quoted.tvxp", "#kept.tvxp", "\"",
                   "designs/*.tvxp", "twice.tvxp", "twice.tvxp", "C:\\Work\\b.tvxp"}));
}

// A note after a path is read as in a command file: "#" at a line's start or
// after white space, outside quotes, runs to the end of the line.
TEST(ReadList, NotesAfterAPathAsInACommandFile) {
  const std::string raw =
      "a.tvxp # the old design\n"
      "b.tvxp\t#after a tab\n"
      "my pile.tvxp   # blanks inside a path stay\n"
      "Pile#3.tvxp\n"
      "\"Pile #4.tvxp\"\n"
      "\"c d.tvxp\" # a quoted path and a note\n"
      "# a whole line\n"
      "   #\n";
  EXPECT_EQ(read_list(raw),
            (Paths{"a.tvxp", "b.tvxp", "my pile.tvxp", "Pile#3.tvxp", "Pile #4.tvxp", "c d.tvxp"}));
}

TEST(ReadList, EveryLineBreak) {
  // LF, CR alone, CR LF, U+2028, U+0085, U+2029.
  EXPECT_EQ(read_list("a\nb\rc\r\nd\xE2\x80\xA8"
                      "e\xC2\x85"
                      "f\xE2\x80\xA9g"),
            (Paths{"a", "b", "c", "d", "e", "f", "g"}));
  // A no-break space around a path is trimmed like a blank.
  EXPECT_EQ(read_list("\xC2\xA0x.tvxp\xE2\x80\x83"), Paths{"x.tvxp"});
}

TEST(ReadList, RefusesWhatIsNoList) {
  const std::string cases[] = {
      std::string("a\x00.tvxp", 8),
      std::string("a\x00.\x00t\x00v\x00x\x00p\x00", 12),  // UTF-16 LE without its mark
      std::string("\x00"
                  "a\x00.",
                  4),  // UTF-16 BE without its mark
      "a.tvxp\n\x1B[1m",
      "a.tvxp\x0B"
      "b.tvxp",  // vertical tab
      "\x89PNG\r\n\x1A\n",
      "caf\xE9\x01.tvxp",  // Windows-1252 with a control
      utf16(u"a.tvxp\u0007", false),
  };
  for (const std::string& raw : cases) {
    try {
      read_list(raw);
      ADD_FAILURE() << "accepted " << raw.size() << " bytes";
    } catch (const InputError& e) {
      EXPECT_EQ(e.what(), std::string(BAD_LIST));
    }
  }
}

// A list names at most as many files as a batch analyses; notes and blank
// lines do not count, and a list far over the limit is refused without
// keeping its paths.
TEST(ReadList, AtMostTenThousandPaths) {
  std::string at_limit = "# notes do not count\n\n";
  for (std::size_t i = 0; i < MAX_BATCH_FILES; ++i) at_limit += "p" + std::to_string(i) + ".tvxp\n";
  const Paths paths = read_list(at_limit + "\n# a note after\n");
  ASSERT_EQ(paths.size(), MAX_BATCH_FILES);
  EXPECT_EQ(paths.back(), "p9999.tvxp");

  std::string far_over;
  for (int i = 0; i < 2'000'000; ++i) far_over += "x.tvxp\n";
  for (const std::string& raw : {at_limit + "one.tvxp", far_over}) {
    try {
      read_list(raw);
      ADD_FAILURE() << "accepted " << raw.size() << " bytes";
    } catch (const InputError& e) {
      EXPECT_EQ(e.what(), std::string(TOO_MANY_FILES));
    }
  }
}

}  // namespace
}  // namespace tarvex::script
