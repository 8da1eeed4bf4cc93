#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/json.h"
#include "script/values.h"

using tarvex::base::Json;
using tarvex::script::num;

TEST(Num, Numbers) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<Json, std::string> cases[] = {
      {0.0001, "0.0001"},  // lower edge of the general form
      {-2.5, "-2.5"},
      {22.0, "22"},  // trailing zeros and point dropped
      {0.5, "0.5"},
      {0.000123456789, "0.000123457"},
      {1234567.0, "1.23457e+06"},  // exponent form from 1e6 on
      {999999.5, "1e+06"},         // rounds up into the exponent form
      {9999999.4, "1e+07"},        // stays in the general branch
      {1e7, "1.0000e+07"},
      {12345678.0, "1.2346e+07"},
      {0.00001, "1.0000e-05"},
      {0.0000999999, "1.0000e-04"},  // rounding does not change the branch
      {-0.00001, "-1.0000e-05"},
      {1e300, "1.0000e+300"},
      {0.0, "0"},
      {-0.0, "0"},
      {Json(100), "100"},
      {Json(0), "0"},
      {Json(12345678901), "1.2346e+10"},
      {Json(std::uint64_t{18446744073709551615u}), "1.8447e+19"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {inf, "inf"},
      {-inf, "-inf"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(num(value), text) << value.dump();
}

TEST(Num, OtherValues) {
  const std::pair<Json, std::string> cases[] = {
      // As the command language takes them back; no value shows nothing.
      {true, "true"},
      {false, "false"},
      {nullptr, ""},
      {"abc", "abc"},
      {"", ""},
      {"1.50", "1.50"},  // a text is never reformatted
      {Json::array({"API", "USACE"}), "[\"API\", \"USACE\"]"},
      {Json::object({{"a", 1}}), "{\"a\": 1}"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(num(value), text) << value.dump();
}
