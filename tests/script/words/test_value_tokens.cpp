#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "base/json.h"
#include "script/value_tokens.h"

using tarvex::base::Json;
using tarvex::script::row_key;
using tarvex::script::token_of;

namespace {

const std::optional<std::string> NONE = std::nullopt;

Json infinite_load() {
  Json row = Json::parse(R"({"id": "x", "name": "Test"})");
  row["load"] = std::numeric_limits<double>::infinity();
  return row;
}

}  // namespace

TEST(Token, Values) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<Json, std::optional<std::string>> cases[] = {
      {true, "true"},  // never 1 or 0
      {false, "false"},
      {7, "7"},
      {-3, "-3"},
      {Json(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
      {2.0, "2.0"},
      {0.1, "0.1"},
      {100000.0, "100000.0"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {0.00000025, "2.5e-07"},
      {1e16, "1e+16"},
      {std::nextafter(1e16, 0.0), "9999999999999998.0"},
      {1.2345678901234568e+17, "1.2345678901234568e+17"},  // all seventeen digits
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::quiet_NaN(), NONE},
      {inf, NONE},
      {-inf, NONE},
      {"Soft clay", "\"Soft clay\""},
      {"API", "\"API\""},  // a plain word is quoted too
      {"say \"hi\"", "'say \"hi\"'"},
      {"it's \"x\"", "\"it's \"'\"'\"x\"'\"'"},  // both kinds: quoted runs without a gap
      {"\"", "'\"'"},
      {"'\"", "\"'\"'\"'"},
      {" blanks ", "\" blanks \""},
      {"", "\"\""},
      {"C:\\My projects\\pile a.tvxp", "\"C:\\My projects\\pile a.tvxp\""},
      {"a\nb", "\"a\nb\""},
      {Json::array({"API", "USACE"}), "API,USACE"},
      {Json::array({"API", "Revised Lambda"}), "\"API,Revised Lambda\""},
      {Json::array({"it's"}), "\"it's\""},
      {Json::array({"#1"}), "\"#1\""},  // bare, it would start a note
      {Json::array({"a=b"}), "\"a=b\""},
      {Json::array({"x\xC2\xA0y"}), "\"x\xC2\xA0y\""},
      {Json::array({"a,b"}), NONE},
      {Json::array({"say \"x\""}), NONE},
      {Json::array({" API"}), NONE},  // the reader would trim it
      {Json::array({""}), NONE},      // or drop it
      {Json::array(), "\"\""},
      {Json::array({"API", 1}), NONE},
      {nullptr, NONE},
      {Json::object(), NONE},
      {Json::object({{"gamma", 18.0}}), NONE},
  };
  for (const auto& [value, token] : cases) EXPECT_EQ(token_of(value), token) << value.dump();
}

TEST(RowKey, Rows) {
  const Json draft = Json::parse(R"({
    "materials": [
      {"id": "m1", "name": "Sand"},
      {"id": "m2", "name": "Soft clay"},
      {"id": "m2", "name": "Shadowed"}
    ]})");
  const struct {
    std::string table;
    Json row;
    std::optional<std::string> arguments;
  } cases[] = {
      // A pile section: every field but id, in the row's order.
      {"sections",
       Json::parse(
           R"({"id": "a1b2", "name": "Upper", "length": 10.0, "shape": "Pipe", "diameter": 610.0,
           "wall": 12.7, "segments": 4, "tapered": false})"),
       "name=\"Upper\" length=10.0 shape=\"Pipe\" diameter=610.0 wall=12.7 segments=4 "
       "tapered=false"},
      // A curve: name and depth, not its points.
      {"shaft_curves", Json::parse(R"({"id": "c1", "name": "t-z 1", "depth": 5.0,
           "points": [{"movement": 0.0, "resistance": 0.0}, {"movement": 5.0, "resistance": 40.0}]})"),
       "name=\"t-z 1\" depth=5.0"},
      // A material: its nested bottom record (non-zero) is left out.
      {"materials",
       Json::parse(
           R"({"id": "m3", "name": "Stiff clay", "family": "Clay", "gamma": 19.0, "su_top": 50.0,
           "bottom": {"gamma": 20.0, "su_remolded": 12.0}, "n60": 0})"),
       "name=\"Stiff clay\" family=\"Clay\" gamma=19.0 su_top=50.0 n60=0"},
      // A layer: its material by the quoted name of the first material with the id.
      {"layers", Json::parse(R"({"id": "l1", "thickness": 4.0, "material_id": "m2"})"),
       "thickness=4.0 material=\"Soft clay\""},
      {"layers", Json::parse(R"({"id": "l2", "thickness": 4.0, "material_id": "gone"})"), NONE},
      // A text with both quote kinds is spelled too.
      {"loads", Json::parse(R"({"id": "x", "name": "it's \"big\"", "load": 1200.0})"),
       "name=\"it's \"'\"'\"big\"'\"' load=1200.0"},
      {"loads", infinite_load(), NONE},  // not finite
      // material_id is a reference only in layers.
      {"sections", Json::parse(R"({"material_id": "m2"})"), "material_id=\"m2\""},
      {"output_depths", Json::parse(R"({"id": "d", "points": []})"),
       ""},  // nothing left: the empty text
      {"settings", Json::parse(R"({"methods": ["API", "Revised Lambda"]})"),
       "methods=\"API,Revised Lambda\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(row_key(c.table, c.row, draft), c.arguments) << c.row.dump();
  }
  EXPECT_EQ(row_key("layers", Json::parse(R"({"material_id": "m1"})"), Json::object()), NONE);
}
