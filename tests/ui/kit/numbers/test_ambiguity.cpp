// Thousands-grouped numbers, judged for a given locale's separators.
#include <gtest/gtest.h>

#include <string>

#include <QLocale>

#include "ui/kit/common/numbers.h"
#include "ui/kit/numbers/default_locale.h"

using namespace tarvex::ui;

namespace {

struct Row {
  const char* text;
  bool ambiguous;
};

}  // namespace

TEST(Ambiguity, DecimalCommaWithPointGroups) {
  const QLocale de(QStringLiteral("de_DE"));
  ASSERT_EQ(de.decimalPoint(), QStringLiteral(","));
  ASSERT_EQ(de.groupSeparator(), QStringLiteral("."));
  const Row rows[] = {
      {"200.000", true},     {"1.234.567", true},
      {"-1.500", true},                          // the sign is outside the token
      {"0.000", true},       {"2*1.000", true},  // one of its numbers is grouped
      {"(1+2.500)/3", true}, {" 200.000 ", true},
      {"1.5", false},        {"12.34", false},
      {"1.2345", false},     {"1234.567", false},
      {"1.000.00", false},   {"1.500e3", false},  // the exponent belongs to the token
      {"1.000,5", false},                         // unreadable, but not grouped
      {"1,000", false},                           // a decimal comma here
      {"1,000,000", false},  {"2,5", false},
      {"", false},           {"abc", false},
  };
  for (const Row& row : rows) EXPECT_EQ(ambiguous_number(row.text, de), row.ambiguous) << row.text;
}

TEST(Ambiguity, DecimalPointWithCommaGroups) {
  const QLocale us(QStringLiteral("en_US"));
  ASSERT_EQ(us.decimalPoint(), QStringLiteral("."));
  ASSERT_EQ(us.groupSeparator(), QStringLiteral(","));
  const Row rows[] = {
      {"1,000", true},    {"12,345,678", true}, {"-1,000", true},
      {"2^1,000", true},  {"1,5", false},      // read as 1.5
      {"1,2345", false},  {"1,000.5", false},  // unreadable, but not grouped
      {"1,000e2", false}, {"1.000", false},    // the program's own display writes such numbers
      {"200.000", false}, {"1.234.567", false},
  };
  for (const Row& row : rows) EXPECT_EQ(ambiguous_number(row.text, us), row.ambiguous) << row.text;
}

TEST(Ambiguity, NothingForOtherSeparatorPairs) {
  // French groups with a narrow no-break space, Swiss German with an
  // apostrophe, Egyptian Arabic has its own signs for both.
  for (const char* name : {"fr_FR", "de_CH", "ar_EG"}) {
    const QLocale locale(QString::fromLatin1(name));
    for (const char* text : {"200.000", "1.234.567", "1,000", "12,345,678", "2*1.000", "2^1,000"})
      EXPECT_FALSE(ambiguous_number(text, locale)) << name << " " << text;
  }
}

TEST(Ambiguity, WholeTextForOneNumber) {
  const QLocale de(QStringLiteral("de_DE"));
  const QLocale us(QStringLiteral("en_US"));
  EXPECT_TRUE(scalar_number_ambiguous(" 200.000\t", de));
  EXPECT_TRUE(scalar_number_ambiguous("+1.500", de));
  EXPECT_TRUE(scalar_number_ambiguous("-1,500", us));
  EXPECT_FALSE(scalar_number_ambiguous("2*1.000", de));  // more than one number
  EXPECT_FALSE(scalar_number_ambiguous("1234.000", de));
  EXPECT_FALSE(scalar_number_ambiguous("1.00", de));
  // Any decimal digit counts, not only 0 to 9.
  EXPECT_TRUE(scalar_number_ambiguous("\u0661.\u0662\u0663\u0664", de));
  EXPECT_FALSE(scalar_number_ambiguous("200.000", us));
}

TEST(Ambiguity, WithoutALocaleAsksTheDefaultOnEveryCall) {
  {
    tarvex::testing::DefaultLocale de("de_DE");
    EXPECT_TRUE(ambiguous_number("200.000"));
    EXPECT_FALSE(ambiguous_number("1,000"));
  }
  {
    tarvex::testing::DefaultLocale us("en_US");
    EXPECT_FALSE(ambiguous_number("200.000"));
    EXPECT_TRUE(ambiguous_number("1,000"));
  }
}

TEST(Ambiguity, DisplayPointOfALocale) {
  const std::pair<const char*, const char*> rows[] = {
      {"de_DE", ","}, {"fr_FR", ","}, {"en_US", "."},
      {"de_CH", "."}, {"C", "."},     {"ar_EG", "."},  // "٫" would not read back
      {"fa_IR", "."},
  };
  for (const auto& [name, point] : rows) {
    EXPECT_EQ(decimal_point_of(QLocale(QString::fromLatin1(name))), point) << name;
  }
}
