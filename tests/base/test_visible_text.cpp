// Control characters shown as escapes on a terminal or an on-screen log.
#include <string>

#include <gtest/gtest.h>

#include "base/visible_text.h"

namespace tarvex::base {
namespace {

TEST(VisibleControls, Table) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"Plain", "Axial pile \xE2\x80\x94 40 kN/m\xC2\xB3",
       "Axial pile \xE2\x80\x94 40 kN/m\xC2\xB3"},
      {"TabAndLineFeedKept", "a\tb\nc", "a\tb\nc"},
      {"Escape", "\x1b[2J", "\\u001b[2J"},
      {"Bell", "\x07", "\\u0007"},
      {"Nul", std::string("a\0b", 3), "a\\u0000b"},
      {"CarriageReturn", "over\rwrite", "over\\u000dwrite"},
      {"Delete", "\x7f", "\\u007f"},
      {"C1Csi", "\xC2\x9B", "\\u009b"},
      {"C1Next", "\xC2\x85", "\\u0085"},
      {"FirstAfterC1", "\xC2\xA0", "\xC2\xA0"},  // a no-break space is no control
      {"LoneByte",
       "a\xFF"
       "b",
       "a\\xffb"},
      {"CutCharacter", "\xE2\x80", "\\xe2\\x80"},
      {"ReplacementCharacterKept", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      // Shown raw, the override makes "pile" RLO "pvxt.exe" read "pileexe.tvxp".
      {"RightToLeftOverride", "pile\xE2\x80\xAEpvxt.exe", "pile\\u202epvxt.exe"},
      {"FirstEmbedding", "\xE2\x80\xAA", "\\u202a"},
      {"PopDirectionalFormatting", "\xE2\x80\xAC", "\\u202c"},
      {"FirstIsolate", "\xE2\x81\xA6", "\\u2066"},
      {"PopDirectionalIsolate", "\xE2\x81\xA9", "\\u2069"},
      {"BeforeEmbeddingsKept", "\xE2\x80\xA9", "\xE2\x80\xA9"},  // paragraph separator
      {"AfterOverridesKept", "\xE2\x80\xAF", "\xE2\x80\xAF"},    // narrow no-break space
      {"BeforeIsolatesKept", "\xE2\x81\xA5", "\xE2\x81\xA5"},
      {"AfterIsolatesKept", "\xE2\x81\xAA", "\xE2\x81\xAA"},
      // The marks: shown raw, a right-to-left mark puts the ".exe" of
      // "x.tvxp RLM .exe" before the name.
      {"LeftToRightMark", "\xE2\x80\x8E", "\\u200e"},
      {"RightToLeftMark", "a.tvxp\xE2\x80\x8F.exe", "a.tvxp\\u200f.exe"},
      {"ArabicLetterMark", "\xD8\x9C", "\\u061c"},
      {"BeforeMarksKept", "\xE2\x80\x8D", "\xE2\x80\x8D"},  // zero width joiner
      {"AfterMarksKept", "\xE2\x80\x90", "\xE2\x80\x90"},   // hyphen
      {"BeforeArabicMarkKept", "\xD8\x9B", "\xD8\x9B"},     // Arabic semicolon
  };
  for (const Case& c : cases) EXPECT_EQ(visible_controls(c.text), c.shown) << c.name;
}

// A name in a sentence can never begin a line of its own, whatever it holds;
// the rest is as visible_controls shows it.
TEST(ShownName, LineEndsEscapedToo) {
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } cases[] = {
      {"ForgedLine", "x\nSaved /home/you/important.tvxp.\ny.tvxs",
       "x\\u000aSaved /home/you/important.tvxp.\\u000ay.tvxs"},
      {"CarriageReturn", "a\r! Refused", "a\\u000d! Refused"},
      {"TabKept", "a\tb.tvxp", "a\tb.tvxp"},
      {"MarkAndOverride", "\xE2\x80\x8F\xE2\x80\xAE", "\\u200f\\u202e"},
      // The line and paragraph separators end a line on many terminals.
      {"LineSeparator", "a\xE2\x80\xA8" "b", "a\\u2028b"},
      {"ParagraphSeparator", "a\xE2\x80\xA9" "b", "a\\u2029b"},
      {"PlainKept", "Pile \xE2\x80\x94 d\xC3\xA9j\xC3\xA0.tvxp",
       "Pile \xE2\x80\x94 d\xC3\xA9j\xC3\xA0.tvxp"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown_name(c.text), c.shown) << c.name;
}

// A command read back from the history shows the bytes that were not UTF-8
// as the history file keeps them, \udc80 to \udcff; any other surrogate is
// escaped alike, and a cut sequence is bytes.
TEST(ShownName, HistoryBytesAsTheHistoryFileHoldsThem) {
  const struct {
    const char* name;
    std::string text;  // as read back from a history line (WTF-8)
    std::string shown;
  } cases[] = {
      {"Lowest", "open caf\xED\xB2\x80.tvxp", "open caf\\udc80.tvxp"},
      {"Highest", "open \xED\xB3\xBF", "open \\udcff"},
      {"Middle", "\xED\xB2\xBFx\xED\xB3\x80", "\\udcbfx\\udcc0"},
      {"AtTheEnd", "a\xED\xB3\xA9", "a\\udce9"},
      {"OtherSurrogate", "\xED\xA0\x80", "\\ud800"},
      {"CutShort", "a\xED\xB2", "a\\xed\\xb2"},
      {"ControlsToo", "set info.name \x1b[31m\nx", "set info.name \\u001b[31m\\u000ax"},
      {"PlainKept", "edit loads 1 load=900", "edit loads 1 load=900"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown_name(c.text), c.shown) << c.name;
}

}  // namespace
}  // namespace tarvex::base
