/*
 * Loads expected documents from fixture files and compares them with built ones in a recursive
 * walk that reports the path of a difference. Built documents carry random identifiers, so they go
 * through strip_ids first, which checks them and writes the placeholder the fixtures hold.
 * Differences are raised as test assertions, so these functions belong inside a running test.
 */
#pragma once
// Helpers shared by the document tests: exact comparison (kinds, key order,
// bit-equal floats) and identifier checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "model/project.h"

namespace tarvex::model::testing {

inline bool is_identifier(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() != 12) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Compares kinds, key order and values; floats must be bit-equal.
inline void expect_same(const Json& actual, const Json& expected, const std::string& path = "") {
  const std::string where = path.empty() ? "/" : path;
  // A failed ASSERT returns from this call alone, so the caller still compares the siblings of a
  // mismatched value.
  ASSERT_EQ(actual.type_name(), std::string(expected.type_name())) << "at " << where;
  if (expected.is_object()) {
    std::vector<std::string> actual_keys, expected_keys;
    for (auto it = actual.begin(); it != actual.end(); ++it) actual_keys.push_back(it.key());
    for (auto it = expected.begin(); it != expected.end(); ++it) expected_keys.push_back(it.key());
    // Must hold before the recursion, since at() throws on a key that actual lacks.
    ASSERT_EQ(actual_keys, expected_keys) << "keys at " << where;
    for (auto it = expected.begin(); it != expected.end(); ++it)
      expect_same(actual.at(it.key()), it.value(), path + "/" + it.key());
  } else if (expected.is_array()) {
    ASSERT_EQ(actual.size(), expected.size()) << "rows at " << where;
    for (std::size_t i = 0; i < expected.size(); ++i)
      expect_same(actual[i], expected[i], path + "/" + std::to_string(i));
  } else if (expected.is_number_float()) {
    // The type name is "number" for integers and floats alike, so an actual 1 against an expected
    // 1.0 passes the first check and is caught here.
    ASSERT_EQ(actual.is_number_float(), true) << "at " << where;
    const double a = actual.get<double>(), e = expected.get<double>();
    // Comparing bytes tells 0.0 from -0.0 and lets a NaN match the same NaN, neither of which ==
    // does.
    EXPECT_EQ(0, std::memcmp(&a, &e, sizeof a)) << "at " << where << ": " << a << " != " << e;
  } else if (expected.is_number_integer()) {
    EXPECT_EQ(actual.get<long long>(), expected.get<long long>()) << "at " << where;
  } else {
    EXPECT_EQ(actual, expected) << "at " << where;
  }
}

inline Json load_fixture(const std::string& name) {
  std::ifstream in(std::string(TARVEX_TEST_DATA) + "/model/document/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // A file that failed to open leaves the text empty, and parsing empty text throws, which fails
  // the test.
  return Json::parse(text.str());
}

// Checks every row identifier and every layer's reference, then replaces
// them with "<id>" so the document can be compared with a fixture.
inline Json strip_ids(Json doc) {
  std::set<std::string> material_ids;
  for (Json& row : doc["materials"]) {
    EXPECT_TRUE(is_identifier(row["id"])) << row["id"];
    // Gathered before the overwrite below, because the layers are checked against these ids at the
    // end; a repeated id makes the set smaller than the row count.
    material_ids.insert(row["id"].get<std::string>());
    row["id"] = "<id>";
  }
  EXPECT_EQ(material_ids.size(), doc["materials"].size()) << "material ids repeat";
  for (Json& row : doc["sections"]) {
    EXPECT_TRUE(is_identifier(row["id"])) << row["id"];
    row["id"] = "<id>";
  }
  for (Json& row : doc["transfer"]["shaft_curves"]) {
    EXPECT_TRUE(is_identifier(row["id"])) << row["id"];
    row["id"] = "<id>";
  }
  for (Json& row : doc["layers"]) {
    EXPECT_TRUE(material_ids.count(row["material_id"].get<std::string>()))
        << "layer names no material";
    row["material_id"] = "<id>";
  }
  return doc;
}

}  // namespace tarvex::model::testing
