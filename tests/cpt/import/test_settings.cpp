// The import settings are checked before any line is read, in a fixed order:
// the first bad setting decides the sentence.
#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "cpt/cpt_import.h"

namespace {

using tarvex::InputError;
using namespace tarvex::cpt;

// A text that the default settings read as two readings; more than a table
// holds would fail later, so a settings sentence proves the order.
std::string many_readings(int n) {
  // Each depth is a different whole number, so no line is dropped as a repeat and n lines make n
  // distinct readings.
  std::string text;
  for (int i = 0; i < n; ++i) text += std::to_string(i) + ",1,2,3\n";
  return text;
}

// The default text is one reading over the table limit. Settings that pass the checks therefore
// end in the limit's sentence, and any other sentence shows that the settings were refused before
// the rows were counted. An empty return means that nothing was thrown.
std::string message_of(const ReadSettings& s, const std::string& text = many_readings(10001)) {
  try {
    read(text, s);
  } catch (const InputError& e) {
    return e.what();
  }
  return "";
}

// A unit that is none of its column's is refused with the ones it may be.
const std::string LENGTHS = ". Choose one of: m, ft, cm, in.";
// Both endings are written out rather than built from the LENGTH and STRESS tables, so a unit
// added to a table or moved in it must be changed here as well. They begin with the full stop
// because the refused unit stands directly before it.
const std::string STRESSES = ". Choose one of: kPa, MPa, bar, tsf, ksf, psf, psi, kgf/cm\u00B2.";

TEST(ImportSettings, FirstBadSettingDecidesTheSentence) {
  const std::string first = "First row must be an integer of at least 1.";
  const std::string last = "Last row must be an integer of at least 1.";
  const std::string order = "Last row must not precede the first row.";
  const std::string decimal = "Decimal character must be a dot or comma.";
  const std::string clash = "The decimal character cannot also be a column delimiter.";
  const std::string column = "Column number must be an integer of at least 1.";
  struct Case {
    const char* edge;
    ReadSettings settings;
    std::string message;
  };
  // The order proved here is first row, last row, their order, decimal character, clash with the
  // delimiters, then the columns depth, tip, friction and pore, each with its number before its
  // unit. A case with two bad settings pins one step of that order: depth unit "yd" with tip
  // column 0 must report "yd". The last case has no bad setting and reaches the row limit.
  const Case cases[] = {
      {"first row 0", {.first_row = 0}, first},
      {"first row before last row", {.first_row = -3, .last_row = 0}, first},
      {"first row before the decimal", {.first_row = 0, .decimal = ";"}, first},
      {"last row 0", {.last_row = 0}, last},
      {"last row negative", {.first_row = 2, .last_row = -1}, last},
      {"last before first", {.first_row = 5, .last_row = 3}, order},
      {"order before the decimal", {.first_row = 5, .last_row = 3, .decimal = "x"}, order},
      {"decimal semicolon", {.decimal = ";"}, decimal},
      {"decimal empty", {.decimal = ""}, decimal},
      {"decimal two characters", {.decimal = ".,"}, decimal},
      {"decimal before a bad column", {.depth = {0, "m"}, .decimal = "'"}, decimal},
      {"comma with the default delimiters", {.decimal = ","}, clash},
      {"point among the delimiters", {.delimiters = ";."}, clash},
      {"clash before a bad column", {.depth = {0, "m"}, .delimiters = "."}, clash},
      {"depth column 0", {.depth = {0, "m"}}, column},
      {"depth unit of stress", {.depth = {1, "kPa"}}, "Unsupported CPT unit: kPa" + LENGTHS},
      {"tip unit in lower case", {.tip = {2, "mpa"}}, "Unsupported CPT unit: mpa" + STRESSES},
      {"squared written as 2", {.friction = {3, "kgf/cm2"}}, "Unsupported CPT unit: kgf/cm2" + STRESSES},
      {"pore unit of length", {.pore = FileColumn{4, "m"}}, "Unsupported CPT unit: m" + STRESSES},
      {"column before its unit", {.tip = {-1, "x"}}, column},
      {"depth before tip", {.depth = {1, "yd"}, .tip = {0, "MPa"}}, "Unsupported CPT unit: yd" + LENGTHS},
      {"tip before friction",
       {.tip = {2, "Pa"}, .friction = {0, "kPa"}},
       "Unsupported CPT unit: Pa" + STRESSES},
      {"friction before pore",
       {.friction = {3, ""}, .pore = FileColumn{0, "kPa"}},
       "Unsupported CPT unit: " + STRESSES},
      {"pore column 0", {.pore = FileColumn{0, "kPa"}}, column},
      {"readings past the table limit",
       {},
       "CPT data exceeds the 10000-row project limit. Select a smaller row range."},
  };
  for (const Case& c : cases) EXPECT_EQ(message_of(c.settings), c.message) << c.edge;
}

TEST(ImportSettings, AcceptedSettingsReadTheLines) {
  const std::string text = "1,2,3,4\n";
  struct Case {
    const char* edge;
    ReadSettings settings;
  };
  // Accepted does not mean that the line gives a reading. With a decimal comma and the delimiters
  // " ;\t", "1,2,3,4" is a single field and is skipped.
  const Case cases[] = {
      {"first equal to last", {.first_row = 1, .last_row = 1}},
      {"last beyond the text", {.last_row = 1000000}},
      {"one column for two quantities", {.tip = {1, "MPa"}, .friction = {1, "kPa"}}},
      {"a pore unit ignored when there is no pore column", {.pore = std::nullopt}},
      {"decimal comma without comma delimiter", {.decimal = ",", .delimiters = " ;\t"}},
      {"no delimiters at all",
       {.tip = {1, "MPa"}, .friction = {1, "kPa"}, .pore = std::nullopt, .delimiters = ""}},
  };
  for (const Case& c : cases) {
    const ReadResult r = read(text, c.settings);
    // The one line is either read or skipped, and both count as accepted. A refused setting would
    // throw from read() and fail the test.
    EXPECT_EQ(r.rows.size() + r.skipped, 1u) << c.edge;
  }
  // The squared unit as the tables spell it.
  const ReadResult r = read("1,2,3,4", {.tip = {2, "kgf/cm\u00B2"}});
  ASSERT_EQ(r.rows.size(), 1u);
  // 2 kgf/cm² is 196.133 kPa and so 0.196133 MPa. The expression keeps the reader's order,
  // multiplying before dividing, because the doubles are compared exactly.
  EXPECT_EQ(r.rows[0].qc, 2 * 98.0665 / 1000);
}

TEST(ImportSettings, EveryUnitByItsFactor) {
  struct Expected {
    const char* name;
    double factor;
  };
  // Lengths are given in metres per unit and stresses in kPa per unit.
  const Expected lengths[] = {{"m", 1.0}, {"ft", 0.3048}, {"cm", 0.01}, {"in", 0.0254}};
  const Expected stresses[] = {{"kPa", 1.0},      {"MPa", 1000.0},          {"bar", 100.0},
                               {"tsf", 95.76052}, {"ksf", 47.88026},        {"psf", 0.04788026},
                               {"psi", 6.894757}, {"kgf/cm\u00B2", 98.0665}};
  // The tables, in the order the dialog offers them.
  ASSERT_EQ(LENGTH.size(), std::size(lengths));
  for (std::size_t i = 0; i < LENGTH.size(); ++i) {
    EXPECT_EQ(LENGTH[i].name, lengths[i].name);
    EXPECT_EQ(LENGTH[i].factor, lengths[i].factor) << lengths[i].name;
  }
  ASSERT_EQ(STRESS.size(), std::size(stresses));
  for (std::size_t i = 0; i < STRESS.size(); ++i) {
    EXPECT_EQ(STRESS[i].name, stresses[i].name);
    EXPECT_EQ(STRESS[i].factor, stresses[i].factor) << stresses[i].name;
  }

  for (const Expected& u : lengths) {
    // Two feet, for example, must come out as 0.6096 m.
    const ReadResult r = read("2,1,1,1", {.depth = {1, u.name}});
    ASSERT_EQ(r.rows.size(), 1u) << u.name;
    EXPECT_EQ(r.rows[0].depth, 2 * u.factor) << u.name;
  }
  for (const Expected& u : stresses) {
    // One unit is set for all three stress columns, but only the tip is divided by 1000, since it
    // is stored in MPa and the others in kPa. In tsf, 3 gives a tip of 0.28728156 MPa and 5 a
    // friction of 478.8026 kPa. The -7 shows that a pore value keeps its sign through the
    // conversion.
    const ReadResult r =
        read("1,3,5,-7", {.tip = {2, u.name}, .friction = {3, u.name}, .pore = FileColumn{4, u.name}});
    ASSERT_EQ(r.rows.size(), 1u) << u.name;
    EXPECT_EQ(r.rows[0].qc, 3 * u.factor / 1000) << u.name;  // multiplied first
    EXPECT_EQ(r.rows[0].fs, 5 * u.factor) << u.name;
    EXPECT_EQ(r.rows[0].u2, -7 * u.factor) << u.name;
  }
}

}  // namespace
