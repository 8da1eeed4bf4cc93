// Random sequences of set, add, edit and delete lines, valid and not, on the
// driven example: no line may crash, every reply is a success or one
// sentence, and undoing every step that changed the project brings back the
// starting project exactly.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edit_fixture.h"

namespace tarvex::testing {
namespace {

// Words for each slot of a line, good ones and bad ones mixed.
const std::vector<std::string> TABLE_WORDS = {"loads",     "case",       "layers",    "materials",
                                              "sections",  "settlement", "load_test", "depths",
                                              "movements", "cpt",        "curves",    "tip",
                                              "modifiers", "widgets",    "\"\"",      "Load-Test"};
// The last word has 23 digits, more than a 64-bit integer can hold, so reading a row number has to
// cope with overflow as well as with zero, signs and text.
const std::vector<std::string> ROW_WORDS = {"1",  "2", "3",  "02",   "0",
                                            "-1", "x", "99", "\"\"", "99999999999999999999999"};
const std::vector<std::string> FIELD_WORDS = {
    "name",   "load",     "tip_movement", "thickness", "material", "material_id", "id",
    "depth",  "movement", "resistance",   "length",    "su_top",   "family",      "bottom",
    "points", "qc",       "shape",        "long_pile", "weight"};
// 1e400 lies beyond the range of a double (about 1.8e308), and the quoted words carry a space or
// nothing at all between their quotes.
const std::vector<std::string> VALUE_WORDS = {
    "0",    "1",        "2,5", "1,000.5", "-3",    "1e3",      "1e400",
    "nan",  "inf",      "yes", "maybe",   "Sand",  "Circular", "\"Soft clay\"",
    "\"\"", "0,0;5,10", "abc", "12.5",    "10001", "Rock"};
const std::vector<std::string> PATH_WORDS = {"sections.1.length",  "sections.1.diameter",
                                             "options.mode",       "options.units",
                                             "solver.increments",  "capacity.methods",
                                             "info.name",          "materials.2.bottom.gamma",
                                             "curves.1.points",    "loads.1.load",
                                             "water.enabled",      "water.depth",
                                             "layers/1/thickness", "section.2.length",
                                             "Options.mode",       "options",
                                             "tip.1.resistance",   "./",
                                             "loads.1.load.x",     "capacity.reference"};

// Each draw advances the one generator, so adding a word to a list or a draw to a method changes
// the lines that follow.
class Lines {
 public:
  explicit Lines(unsigned seed) : random_(seed) {}

  std::string next() {
    switch (pick(4)) {
      case 0:
        // The second value is drawn even when maybe() drops it. The order in which the operands
        // draw is unspecified in C++, so the same seed may give other lines under another
        // compiler.
        return "set " + any(PATH_WORDS) + " " + any(VALUE_WORDS) + maybe(" " + any(VALUE_WORDS));
      case 1:
        return "add " + any(TABLE_WORDS) + pairs();
      case 2:
        return "edit " + any(TABLE_WORDS) + " " + any(ROW_WORDS) + pairs();
      default:
        return "delete " + any(TABLE_WORDS) + " " + any(ROW_WORDS) + maybe(" 2");
    }
  }

 private:
  // n must be at least 1, as n - 1 wraps round for 0. The standard leaves the distribution's
  // algorithm open, so the numbers can differ between standard libraries.
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  const std::string& any(const std::vector<std::string>& words) {
    return words[pick(words.size())];
  }
  std::string maybe(const std::string& text) { return pick(4) == 0 ? text : ""; }
  // Gives none to three pairs, each with a leading space. Fields are drawn independently of the
  // table and of each other, so one may be foreign to the table or appear twice.
  std::string pairs() {
    std::string out;
    for (std::size_t i = pick(4); i > 0; --i)
      out += " " + any(FIELD_WORDS) + "=" + any(VALUE_WORDS);
    return out;
  }

  std::mt19937 random_;
};

TEST(RandomEdits, NeverCrashAndUndoRestoresTheStart) {
  // Shared by all sequences: a later one can be repeated only after drawing the lines of those
  // before it.
  Lines lines(20261218);
  for (int sequence = 0; sequence < 60; ++sequence) {
    Session s(project_named("driven"));
    const Json start = s.project();
    // Sequences 0 to 39 run 1 to 40 lines, and 40 to 59 run 1 to 20 again.
    const std::size_t length = 1 + static_cast<std::size_t>(sequence % 40);
    std::size_t steps = 0;
    std::vector<std::string> trail;
    for (std::size_t i = 0; i < length; ++i) {
      const std::string line = lines.next();
      trail.push_back(line);
      SCOPED_TRACE(line);
      const Json before = s.project();
      const std::size_t undo_before = s.undo_stack().size();
      const script::Reply r = s.run_line(line);
      EXPECT_FALSE(r.text.empty());
      if (!r.ok) {
        // One sentence (a refusal may list several findings, one a line).
        if (r.text.rfind("Refused: ", 0) != 0) {
          EXPECT_EQ(r.text.find('\n'), std::string::npos) << r.text;
        }
        EXPECT_EQ(s.project(), before);
        EXPECT_EQ(s.undo_stack().size(), undo_before);
      } else if (r.text == "No change.") {
        // Not counted in steps, so an undo entry left by such a line would show up as a stack that
        // is not empty at the end.
        EXPECT_EQ(s.project(), before);
      } else {
        // Exactly one entry per changing line keeps steps equal to the depth of the stack, which
        // the undo loop below relies on.
        EXPECT_EQ(s.undo_stack().size(), undo_before + 1);
        ++steps;
      }
    }
    for (std::size_t i = 0; i < steps; ++i) s.undo();
    EXPECT_TRUE(s.undo_stack().empty());
    // The traces of the single lines have gone out of scope here, so the whole trail is printed.
    EXPECT_EQ(s.project(), start) << "after " << ::testing::PrintToString(trail);
  }
}

}  // namespace
}  // namespace tarvex::testing
