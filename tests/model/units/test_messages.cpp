/*
 * Checks the text that messages show for numbers and counts: message_number with its format spec,
 * decimal_point, and counted_text with its singular and plural. The display point comes from a
 * provider that stays installed until it is replaced, so a test that installs one must remove it
 * before it ends, or later tests would format with its point. DecimalPoint ties that removal to a
 * scope. The expected strings are compared whole, so a change in rounding or exponent form fails a
 * row.
 */
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "model/messages.h"

namespace tarvex::model {
namespace {

// Installs a display decimal point for one test and removes it afterwards.
class DecimalPoint {
 public:
  explicit DecimalPoint(std::string point) {
    // The lambda holds its own copy of the text, since the constructor's argument is gone by the
    // time a number is formatted.
    set_decimal_point_provider([point] { return point; });
  }
  ~DecimalPoint() { set_decimal_point_provider(nullptr); }
};

struct NumberCase {
  double value;
  const char* spec;
  const char* expected;
};

TEST(MessageNumber, WorkedTableWithThePointOfNoInterface) {
  const double inf = std::numeric_limits<double>::infinity();
  // Twelve significant digits decide the form: 123456789012 has twelve and stays whole,
  // 1234567890123 has thirteen and turns to an exponent. Exact halves go to the even neighbour, so
  // 2.5 gives 2 and 3.5 gives 4. Negative zero and negative NaN lose their sign.
  const NumberCase cases[] = {
      {0.1 + 0.2, ".12g", "0.3"},
      {123456789012.0, ".12g", "123456789012"},
      {1234567890123.0, ".12g", "1.23456789012e+12"},
      {0.0001, ".12g", "0.0001"},
      {0.00001, ".12g", "1e-05"},
      {5, ".12g", "5"},
      {-0.0, ".12g", "0"},
      {-0.0, ".0f", "0"},
      {2.5, ".0f", "2"},
      {3.5, ".0f", "4"},
      {inf, ".12g", "inf"},
      {-inf, ".12g", "-inf"},
      {std::nan(""), ".12g", "nan"},
      {-std::nan(""), ".12g", "nan"},
      {32.808, ".12g", "32.808"},
      {32808.0, ".0f", "32808"},
  };
  EXPECT_EQ(decimal_point(), ".");
  for (const auto& c : cases) {
    EXPECT_EQ(message_number(c.value, c.spec), c.expected) << c.value << " " << c.spec;
  }
  EXPECT_EQ(message_number(0.1 + 0.2), "0.3");
}

TEST(MessageNumber, CommaProviderReplacesEveryPointButNoOtherText) {
  DecimalPoint comma(",");
  EXPECT_EQ(decimal_point(), ",");
  EXPECT_EQ(message_number(32.808), "32,808");
  EXPECT_EQ(message_number(10000.0), "10000");
  EXPECT_EQ(message_number(1234567890123.0), "1,23456789012e+12");
  EXPECT_EQ(message_number(10.0, ".4f"), "10,0000");
  EXPECT_EQ(message_number(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(message_number(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(message_number(std::nan("")), "nan");
}

TEST(MessageNumber, EmptyOrFailingProviderMeansPoint) {
  {
    DecimalPoint empty("");
    EXPECT_EQ(decimal_point(), ".");
    EXPECT_EQ(message_number(32.808), "32.808");
  }
  // Installed without the DecimalPoint guard, so this provider has to be removed by hand below.
  set_decimal_point_provider([]() -> std::string { throw std::runtime_error("no interface"); });
  EXPECT_EQ(decimal_point(), ".");
  EXPECT_EQ(message_number(2.5), "2.5");
  set_decimal_point_provider(nullptr);
  EXPECT_EQ(decimal_point(), ".");
}

TEST(MessageNumber, UnknownSpecIsRefused) {
  EXPECT_THROW(message_number(1.0, "x"), InputError);
  EXPECT_THROW(message_number(1.0, ".g"), InputError);
}

struct CountCase {
  long long n;
  const char* plural;
  const char* expected;
};

TEST(CountedText, IntegerCounts) {
  // Of these counts 1 alone takes the singular; -1 does not. An empty plural means the singular
  // with an s added.
  const CountCase cases[] = {
      {1, "", "1 layer"},        {0, "", "0 layers"},
      {2, "", "2 layers"},       {-1, "", "-1 layers"},
      {1000, "", "1000 layers"}, {3, "layerz", "3 layerz"},
      {1, "layerz", "1 layer"},  {1000000, "", "1000000 layers"},
  };
  for (const auto& c : cases) EXPECT_EQ(counted_text(c.n, "layer", c.plural), c.expected);
  EXPECT_EQ(counted_text(3, "analysis", "analyses"), "3 analyses");
  EXPECT_EQ(counted_text(1, "analysis", "analyses"), "1 analysis");
  EXPECT_EQ(counted_text(std::size_t{2}, "record"), "2 records");
  EXPECT_EQ(counted_text(1u, "record"), "1 record");
}

// A floating-point count keeps every digit it needs, so 0.1 + 0.2 is long here where
// message_number gives 0.3. The value 1.0 still takes the singular.
TEST(CountedText, FloatingPointCountsKeepTheirOwnForm) {
  EXPECT_EQ(counted_text(1.0, "layer"), "1.0 layer");
  EXPECT_EQ(counted_text(2.5, "layer"), "2.5 layers");
  EXPECT_EQ(counted_text(0.1 + 0.2, "layer"), "0.30000000000000004 layers");
}

TEST(CountedText, IgnoresTheDisplayDecimalPoint) {
  DecimalPoint comma(",");
  EXPECT_EQ(counted_text(2.5, "layer"), "2.5 layers");
}

}  // namespace
}  // namespace tarvex::model
