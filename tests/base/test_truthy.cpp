#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "base/json.h"

namespace {

using tarvex::base::Json;
using tarvex::base::truthy;

TEST(Truthy, FlagsAsStored) {
  struct Case {
    Json value;
    bool expected;
  };
  const Case cases[] = {
      {Json(), false},
      {Json(false), false},
      {Json(true), true},
      {Json(0), false},
      {Json(-3), true},
      {Json(0u), false},
      {Json(0.0), false},
      {Json(-0.0), false},
      {Json(0.5), true},
      {Json(std::numeric_limits<double>::quiet_NaN()), true},
      {Json(""), false},  // an empty text is false, not just an empty table
      {Json("0"), true},
      {Json::array(), false},
      {Json::array({0}), true},
      {Json::object(), false},
      {Json::object({{"a", false}}), true},
  };
  for (const auto& c : cases) EXPECT_EQ(truthy(c.value), c.expected) << c.value.dump();
}

}  // namespace

namespace {

TEST(TolerantReading, MissingOrOtherKindsFallBack) {
  const Json object = {{"name", "Pile"}, {"count", 3}, {"none", nullptr}};
  EXPECT_EQ(tarvex::base::child(object, "count"), Json(3));
  EXPECT_TRUE(tarvex::base::child(object, "absent").is_null());
  EXPECT_TRUE(tarvex::base::child(Json::array({1}), "count").is_null());  // not an object

  EXPECT_EQ(tarvex::base::text_or(object, "name", "x"), "Pile");
  EXPECT_EQ(tarvex::base::text_or(object, "count", "x"), "x");  // a number is no text
  EXPECT_EQ(tarvex::base::text_or(object, "none", "x"), "x");
  EXPECT_EQ(tarvex::base::text_or(object, "absent"), "");
  EXPECT_EQ(tarvex::base::text_or(Json("text"), "name", "x"), "x");
}

}  // namespace
