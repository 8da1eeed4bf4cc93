// Rows kept out of a record are written exactly as the record with its arrays
// in place would be, a row at a time.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/row_arrays.h"

using namespace tarvex::base;

namespace {

struct Point {
  double x;
  std::string label;
};

Json point_json(const Point& p) { return Json{{"x", p.x}, {"label", p.label}}; }
const char* point_non_finite(const Point& p) { return non_finite_name(p.x); }

std::vector<Point> points(int n) {
  std::vector<Point> out;
  for (int i = 0; i < n; ++i) out.push_back({0.1 * i, "p\xC3\xA9" + std::to_string(i)});
  return out;
}

std::vector<std::string> pieces_of(const Json& record, const RowArrays& kept) {
  std::vector<std::string> pieces;
  write_export_line(
      record, [&](std::string_view piece) { pieces.emplace_back(piece); },
      [&](const Json& placeholder) -> const DeferredItems& { return kept.at(placeholder); });
  return pieces;
}

}  // namespace

TEST(RowArrays, KeptRowsWriteTheTextOfTheWholeRecord) {
  RowArrays kept;
  Json record = Json::object();
  record["empty"] = kept.keep<Point>({}, &point_json, &point_non_finite);
  record["one"] = kept.keep(points(1), &point_json, &point_non_finite);
  record["nested"] = Json::array({Json{{"rows", kept.keep(points(3), &point_json, &point_non_finite)}, {"n", 3}},
                                  kept.keep(points(2), &point_json, &point_non_finite)});
  record["many"] = kept.keep(points(20000), &point_json, &point_non_finite);
  record["nan"] = std::numeric_limits<double>::quiet_NaN();

  const std::vector<std::string> pieces = pieces_of(record, kept);
  std::string joined;
  for (const std::string& p : pieces) {
    EXPECT_FALSE(p.empty());
    EXPECT_LT(p.size(), 2 * (std::size_t{1} << 16));
    joined += p;
  }
  Json tree = record;
  kept.build(tree);
  EXPECT_EQ(joined, write_export_line(tree));
  EXPECT_GT(pieces.size(), 4u);
  EXPECT_EQ(tree["empty"], Json::array());
  EXPECT_EQ(tree["many"].size(), 20000u);
  EXPECT_EQ(tree["nested"][0]["rows"][2]["x"], 0.2);
}

TEST(RowArrays, AnythingButItsPlaceholdersIsRefused) {
  RowArrays kept;
  const Json placeholder = kept.keep(points(2), &point_json, &point_non_finite);
  EXPECT_EQ(kept.at(placeholder).size(), 2u);

  RowArrays two;
  two.keep(points(1), &point_json, &point_non_finite);
  const Json second = two.keep(points(1), &point_json, &point_non_finite);  // index 1: beyond kept's one array
  const Json foreign[] = {Json::binary({1, 2, 3}), Json::binary({0, 0, 0, 0, 0, 0, 0, 0}, 7),
                          Json::binary({0, 0, 0, 0, 0, 0, 0, 0}), Json::array(), second};
  for (const Json& value : foreign) EXPECT_THROW(kept.at(value), tarvex::WrongTypeError) << value.dump();
  // Without a lookup a placeholder is no JSON value, as before.
  EXPECT_THROW(write_export_line(Json{{"rows", placeholder}}), tarvex::WrongTypeError);
}
