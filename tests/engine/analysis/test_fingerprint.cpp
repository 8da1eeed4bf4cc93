/*
 * Tests the project digest from several sides: against golden digests on disk, against a canonical
 * text spelled out by hand, and by changing one thing in a project to see whether the digest
 * moves. Each kind in the golden list also names a stored JSON file and a built example, and both
 * must give the same digest. The later tests edit copies of the driven example, so one change
 * never carries over into the next.
 */
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "../support/examples_fixed.h"
#include "base/errors.h"
#include "base/json.h"
#include "engine/analysis/fingerprint.h"
#include "support/files.h"

namespace tarvex::engine {
namespace {

using tarvex::testing::read_bytes;

using base::Json;

const std::string DATA = std::string(TARVEX_TEST_DATA) + "/engine/analysis/";

// Digests made by an independent tool from the committed example files.
std::map<std::string, std::string> golden_digests() {
  std::map<std::string, std::string> out;
  // The text is read as pairs split by any white space, so line breaks carry no meaning. A kind
  // listed twice keeps its last digest.
  std::istringstream in(read_bytes(DATA + "fingerprints.txt"));
  std::string kind, digest;
  while (in >> kind >> digest) out[kind] = digest;
  return out;
}

TEST(Fingerprint, ExamplesMatchGoldenDigests) {
  const auto golden = golden_digests();
  // Without this count an empty list would run the loop zero times and pass.
  ASSERT_EQ(golden.size(), 3u);
  for (const auto& [kind, digest] : golden) {
    SCOPED_TRACE(kind);
    const Json stored = base::read_json(read_bytes(DATA + "example_" + kind + ".json"));
    EXPECT_EQ(fingerprint(stored), digest);
    // The example builders still make the committed projects.
    EXPECT_EQ(fingerprint(testing::fixed_example(kind)), digest);
  }
}

TEST(Fingerprint, CanonicalTextOfSmallDocument) {
  Json p = base::read_json(
      R"({"z": 1, "options": {"units": "US", "mode": "combined", "b": [2, 2.0, 1e-05, 1e16]},)"
      R"( "_blank": true, "info": {"x": 1}, "report": {}, "a": "Lehm \u00fc / \ud83d\ude00"})");
  // Keys come out sorted and without spaces, and units, _blank, info and report are gone. Numbers
  // keep their type, so 2 and 2.0 differ, while 1e16 is written as 1e+16. Letters outside ASCII
  // stay as lower-case escapes, the emoji as a surrogate pair.
  EXPECT_EQ(fingerprint_text(p),
            R"({"a":"Lehm \u00fc / \ud83d\ude00","options":{"b":[2,2.0,1e-05,1e+16],)"
            R"("mode":"combined"},"z":1})");
  const std::string digest = fingerprint(p);
  ASSERT_EQ(digest.size(), 64u);
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(Fingerprint, ExcludedKeysDoNotCount) {
  const Json base_project = testing::fixed_example("driven");
  const std::string digest = fingerprint(base_project);
  struct Change {
    const char* what;
    void (*apply)(Json&);
  };
  // The NaN in info passes because that branch is dropped before its numbers matter; the same
  // value in a counted field throws.
  const Change unchanged[] = {
      {"info", [](Json& p) { p["info"]["name"] = "Another name"; }},
      {"info NaN", [](Json& p) { p["info"]["x"] = std::numeric_limits<double>::quiet_NaN(); }},
      {"report",
       [](Json& p) {
         p["report"] = Json::object({{"charts", false}});
       }},
      {"_blank", [](Json& p) { p["_blank"] = true; }},
      {"_blank removed", [](Json& p) { p.erase("_blank"); }},
      {"units", [](Json& p) { p["options"]["units"] = "US"; }},
      {"use_elevation", [](Json& p) { p["options"]["use_elevation"] = true; }},
      {"surface_elevation", [](Json& p) { p["options"]["surface_elevation"] = 12.5; }},
  };
  for (const Change& c : unchanged) {
    SCOPED_TRACE(c.what);
    Json p = base_project;
    c.apply(p);
    EXPECT_EQ(fingerprint(p), digest);
  }
  // The type and the order of values count as well as their size: an integer in place of a float,
  // two swapped rows, or a new key holding only null each give another digest.
  const Change changed[] = {
      {"mode", [](Json& p) { p["options"]["mode"] = "capacity"; }},
      {"layer thickness", [](Json& p) { p["layers"][0]["thickness"] = 8.5; }},
      {"load", [](Json& p) { p["loads"][0]["load"] = 801.0; }},
      {"int for float", [](Json& p) { p["layers"][0]["thickness"] = 8; }},
      {"rows swapped", [](Json& p) { std::swap(p["loads"][0], p["loads"][1]); }},
      {"version", [](Json& p) { p["version"] = 3; }},
      {"new option", [](Json& p) { p["options"]["extra"] = nullptr; }},
  };
  for (const Change& c : changed) {
    SCOPED_TRACE(c.what);
    Json p = base_project;
    c.apply(p);
    EXPECT_NE(fingerprint(p), digest);
  }
}

TEST(Fingerprint, KeyOrderDoesNotCountAndProjectIsUntouched) {
  const Json a = base::read_json(
      R"({"options": {"mode": "capacity", "units": "SI"}, "b": {"x": 1, "y": [1, 2]}})");
  const Json b = base::read_json(
      R"({"b": {"y": [1, 2], "x": 1}, "options": {"units": "US", "mode": "capacity"}})");
  EXPECT_EQ(fingerprint(a), fingerprint(b));
  const Json before = a;
  fingerprint(a);
  EXPECT_EQ(a, before);
  // Both options are still there, so units was left out of the digest without being erased from
  // the caller's project.
  EXPECT_EQ(a["options"].size(), 2u);
}

TEST(Fingerprint, RefusesNonFiniteAndMissingOptions) {
  Json p = testing::fixed_example("driven");
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    Json q = p;
    q["materials"][1]["phi"] = bad;
    EXPECT_THROW(fingerprint(q), InputError);
    // Starting again from p removes the bad phi, so that mode_factor alone must cause the second
    // throw.
    q = p;
    q["options"]["mode_factor"] = bad;
    EXPECT_THROW(fingerprint(q), InputError);
  }
  Json q = p;
  q["options"]["surface_elevation"] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_NO_THROW(fingerprint(q));

  q = p;
  q.erase("options");
  EXPECT_THROW(fingerprint(q), NotFoundError);
  q["options"] = Json::array();
  EXPECT_THROW(fingerprint(q), WrongTypeError);
}

}  // namespace
}  // namespace tarvex::engine
