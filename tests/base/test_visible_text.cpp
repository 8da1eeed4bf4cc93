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
      {"MarksKept", "\xE2\x80\x8F", "\xE2\x80\x8F"},  // right-to-left mark: no reordering
  };
  for (const Case& c : cases) EXPECT_EQ(visible_controls(c.text), c.shown) << c.name;
}

}  // namespace
}  // namespace tarvex::base
