/*
 * Checks the conversions between numbers and text, and decimal rounding, to the last character or
 * bit. Golden tables give their doubles as raw bits, so the inputs do not depend on any decimal
 * parsing, while short lists name the edges: ties, signed zeros, infinities, NaN and the ends of
 * the integer range. The last tests cover columns, where one number of decimals is chosen for all
 * values together.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "base/numtext.h"
#include "golden.h"

using namespace tarvex::base;

namespace {

// copysign sets the sign bit outright; a comparison cannot show it, since a NaN is neither above
// nor below zero.
double nan_with_sign(bool negative) {
  return std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
}

// Takes a conversion apart as an optional #, a letter and the precision: "#g3" calls format_g with
// 3 and the alternate form, "f2" calls format_f with 2. An unknown letter throws, so a bad table
// row cannot pass unnoticed.
std::string conversion_text(double x, const std::string& conv) {
  const bool alt = conv[0] == '#';
  const char kind = alt ? conv[1] : conv[0];
  const int precision = std::stoi(conv.substr(alt ? 2 : 1));
  switch (kind) {
    case 'g':
      return format_g(x, precision, alt);
    case 'f':
      return format_f(x, precision);
    case 'e':
      return format_e(x, precision);
  }
  throw std::runtime_error("bad conv " + conv);
}

}  // namespace

TEST(Shortest, MatchesGoldenTable) {
  const auto rows = golden::read_tsv("shortest.tsv");
  ASSERT_GT(rows.size(), 400u);
  for (const auto& row : rows) {
    const double x = golden::from_bits(row[0]);
    EXPECT_EQ(shortest(x), row[1]) << "bits " << row[0];
  }
}

TEST(Shortest, NamedEdges) {
  // Plain notation covers 1e-4 up to just below 1e16; one step outside on either side brings the
  // exponent, written with at least two digits. A whole number in plain notation keeps ".0", so it
  // still reads as a float.
  const std::pair<double, const char*> cases[] = {
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e-4, "0.0001"},
      {1e-5, "1e-05"},
      {2.5e-7, "2.5e-07"},
      {100.0, "100.0"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {1e300, "1e+300"},
      {0.1 + 0.2, "0.30000000000000004"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {nan_with_sign(true), "nan"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(shortest(x), text);
}

TEST(Printf, MatchesGoldenTable) {
  const auto rows = golden::read_tsv("printf.tsv");
  ASSERT_GT(rows.size(), 5000u);
  for (const auto& row : rows) {
    const double x = golden::from_bits(row[0]);
    EXPECT_EQ(conversion_text(x, row[1]), row[2]) << "bits " << row[0] << " conv " << row[1];
  }
}

TEST(Printf, NanHasNoSignAndInfinitiesKeepTheirs) {
  for (bool negative : {false, true}) {
    const double n = nan_with_sign(negative);
    EXPECT_EQ(format_g(n, 6), "nan");
    EXPECT_EQ(format_g(n, 3, true), "nan");
    EXPECT_EQ(format_f(n, 2), "nan");
    EXPECT_EQ(format_e(n, 2), "nan");
  }
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(format_g(-inf, 6), "-inf");
  EXPECT_EQ(format_f(inf, 2), "inf");
  EXPECT_EQ(format_e(-inf, 2), "-inf");
}

// Halves that are exact in binary go to the even digit: 0.125 gives 0.12 but 0.375 gives 0.38. In
// the alternate form the point stays even with no digits after it, and rounding comes before the
// choice of notation: 9.99 at two digits is 10, which still fits as "10.".
TEST(Printf, TiesGoToEvenOnTheExactValue) {
  EXPECT_EQ(format_f(0.125, 2), "0.12");  // exact tie
  EXPECT_EQ(format_f(0.375, 2), "0.38");  // exact tie
  EXPECT_EQ(format_f(2.675, 2), "2.67");  // stored just below the tie
  EXPECT_EQ(format_f(2.5, 0), "2");
  EXPECT_EQ(format_f(-0.001, 2), "-0.00");
  EXPECT_EQ(format_e(1500.0, 1), "1.5e+03");
  EXPECT_EQ(format_g(100.0, 3, true), "100.");
  EXPECT_EQ(format_g(9.99, 2, true), "10.");
  EXPECT_EQ(format_g(1e5, 1, true), "1.e+05");
}

TEST(Printf, IgnoresTheProcessLocale) {
  // A decimal-comma locale, where one exists on this machine, must not leak in.
  const char* old = std::setlocale(LC_ALL, nullptr);
  // A later setlocale call may overwrite the text behind the returned pointer, so the name is
  // copied first.
  const std::string saved = old ? old : "C";
  bool switched = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"}) {
    if (std::setlocale(LC_ALL, name)) {
      switched = true;
      break;
    }
  }
  EXPECT_EQ(format_f(1.5, 2), "1.50");
  EXPECT_EQ(format_g(0.25, 6), "0.25");
  EXPECT_EQ(shortest(2.5), "2.5");
  double out = 0;
  EXPECT_TRUE(parse_double("2.5", out));
  EXPECT_EQ(out, 2.5);
  // The locale belongs to the whole process, so leaving it switched would reach the tests that run
  // after this one. The checks above use EXPECT, which lets a failing run get here too.
  if (switched) std::setlocale(LC_ALL, saved.c_str());
}

TEST(RoundTo, MatchesGoldenTable) {
  const auto rows = golden::read_tsv("round.tsv");
  ASSERT_GT(rows.size(), 1000u);
  for (const auto& row : rows) {
    const double x = golden::from_bits(row[0]);
    const int n = std::stoi(row[1]);
    const double expected = golden::from_bits(row[2]);
    // Comparing bits tells -0.0 from 0.0, which EXPECT_EQ on the doubles would take as equal.
    EXPECT_EQ(golden::bits_of(round_to(x, n)), golden::bits_of(expected))
        << "round(" << shortest(x) << ", " << n << ") expected " << shortest(expected) << " got "
        << shortest(round_to(x, n));
  }
}

TEST(RoundTo, NonFiniteAndOverflow) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(round_to(std::nan(""), 2)));
  EXPECT_EQ(round_to(inf, 2), inf);
  EXPECT_EQ(round_to(-inf, -2), -inf);
  // The largest double rounded to 1e307 (1.8e308) goes past the range:
  // infinity, not garbage.
  EXPECT_EQ(round_to(1.7976931348623157e308, -307), inf);
  // 1.797 units of 1e308 round to 2, and 2e308 has no finite double.
  EXPECT_EQ(round_to(-1.7976931348623157e308, -308), -inf);
  // Here 179.77 units of 1e306 round to 180, and even 1.80e308 is just past the largest double.
  EXPECT_EQ(round_to(1.7976931348623157e308, -306), inf);
}

TEST(IntegerText, PlainDecimal) {
  EXPECT_EQ(integer_text(0), "0");
  EXPECT_EQ(integer_text(-12), "-12");
  EXPECT_EQ(integer_text(1000000), "1000000");
  // The smallest value has no positive counterpart in long long, so negating it before writing the
  // digits would overflow.
  EXPECT_EQ(integer_text(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

TEST(IntegerText, GroupedByThrees) {
  struct Case {
    long long n;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {-1234, "-1,234"},  // the sign is no digit of the first group
      {-123, "-123"},
      {10001, "10,001"},
      {370000, "370,000"},
      {std::numeric_limits<long long>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(grouped_integer(c.n), c.text) << c.n;
}

TEST(ParseDouble, WholeTextOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // A number out of range is accepted and becomes infinity or zero, but the words inf, infinity
  // and nan are refused. So are a leading plus, blanks on either side, a decimal comma and an
  // exponent without digits.
  const Case cases[] = {
      {"2.5", true, 2.5},    {"-0.125", true, -0.125}, {"1e-5", true, 1e-5},
      {"1E3", true, 1000.0}, {"1e400", true, inf},     {"-1e400", true, -inf},
      {"1e-400", true, 0.0}, {"0.1", true, 0.1},       {"", false, 0},
      {"1,5", false, 0},     {"2.5 ", false, 0},       {" 2.5", false, 0},
      {"abc", false, 0},     {"1e", false, 0},         {"inf", false, 0},
      {"-nan", false, 0},    {"infinity", false, 0},   {"+1", false, 0},
  };
  for (const auto& c : cases) {
    // No row expects -7, so finding it afterwards proves that a refusal wrote nothing.
    double out = -7;
    EXPECT_EQ(parse_double(c.text, out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out, c.value) << c.text;
    } else {
      EXPECT_EQ(out, -7) << "left unchanged on refusal: " << c.text;
    }
  }
  double out = 1;
  ASSERT_TRUE(parse_double("-1e-400", out));
  // Underflow keeps the sign: the result is negative zero, which needs signbit to be seen.
  EXPECT_TRUE(out == 0 && std::signbit(out));
}

TEST(FixedColumn, OneNumberOfDecimalsPerColumn) {
  struct Case {
    std::vector<double> values;
    // Where least is above most, most wins: the row with 4 and 2 prints 812.53.
    int significant, least, most;
    int decimals;
    std::vector<std::string> texts;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The expected decimals are the significant digits less one, less the decimal exponent of the
  // largest finite value, held between least and most; zeros that all texts share at the end then
  // go, even below least. For 1234.56 that is 5 - 1 - 3 = 1. For 812.5 it is 2, giving 812.50 and
  // 0.00, and the shared last zero goes, leaving 1.
  const std::vector<Case> cases{
      // Movements in mm: the largest keeps 5 digits, capped at 3 decimals.
      {{0.005119, 0.05119, 0.1181, 0.47241}, 5, 0, 3, 3, {"0.005", "0.051", "0.118", "0.472"}},
      // Depths every 0.5 m: the zeros all share go.
      {{0, 0.5, 1.0, 19.5, 20}, 5, 0, 3, 1, {"0.0", "0.5", "1.0", "19.5", "20.0"}},
      // Counts and whole forces print no point.
      {{1, 12, 500}, 5, 0, 10, 0, {"1", "12", "500"}},
      // Forces: 5 digits of the largest, smaller ones with the same decimals.
      {{1234.56, 0.2, -3.14159}, 5, 0, 2, 1, {"1234.6", "0.2", "-3.1"}},
      {{800, 0.00067168}, 5, 0, 2, 0, {"800", "0"}},
      {{812.5, 0.00067168}, 5, 0, 2, 1, {"812.5", "0.0"}},
      // The largest magnitude's exponent after rounding: 99999.5 is 100000.
      {{99999.5}, 5, 0, 3, 0, {"100000"}},
      {{9.99996, 0.251}, 5, 0, 6, 3, {"10.000", "0.251"}},
      // Never an exponent, nor a signed zero.
      {{1e20, -1e-13}, 5, 0, 3, 0, {"100000000000000000000", "0"}},
      {{0.00012345, -0.00000001}, 5, 0, 10, 8, {"0.00012345", "-0.00000001"}},
      {{-0.0004, 0.5}, 4, 0, 3, 1, {"0.0", "0.5"}},
      {{-0.0}, 5, 0, 3, 0, {"0"}},
      // At least some decimals, whatever the magnitude: forces of 1 to 2.
      {{20000.4, 12.25}, 5, 1, 2, 1, {"20000.4", "12.2"}},
      {{20000, 12}, 5, 1, 2, 0, {"20000", "12"}},
      {{812.534}, 5, 4, 2, 2, {"812.53"}},
      // Nothing but zeros, and values that are not numbers.
      {{0, 0}, 5, 0, 3, 0, {"0", "0"}},
      {{inf, 2.5, std::nan("")}, 5, 0, 3, 1, {"inf", "2.5", "nan"}},
      {{}, 5, 0, 3, 0, {}},
  };
  for (const Case& c : cases) {
    const FixedColumn column = fixed_column(c.values, c.significant, c.least, c.most);
    EXPECT_EQ(column.decimals, c.decimals) << c.texts.size();
    EXPECT_EQ(column.texts, c.texts);
  }
}

TEST(FixedColumn, DecimalsGivenOutright) {
  // With the count given, shared zeros stay, as in 12.00. A value that rounds to zero loses its
  // sign here, whereas format_f writes -0.001 as -0.00.
  EXPECT_EQ(fixed_decimals({3.5, 0.125, -0.001, 12}, 2).texts,
            (std::vector<std::string>{"3.50", "0.12", "0.00", "12.00"}));
  // A negative count works as none: 7.25 becomes 7.
  EXPECT_EQ(fixed_decimals({7.25}, -1).texts, std::vector<std::string>{"7"});
}
