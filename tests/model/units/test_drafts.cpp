/*
 * Checks the round trip of a project document: convert turns the stored form into a draft in
 * display units, a test may edit it, and canonical_draft turns it back with the stored document as
 * baseline. Values the user did not touch must return with the same kind and bits, while edited
 * ones return converted. Test documents come from example_project, mostly through filled and
 * with_setting, and identical does the strict comparison. When the elevation setting changes under
 * a draft, reconverted_draft has to run before canonical_draft. The tests share no state; each
 * builds its own documents.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "model/drafts.h"
#include "model/examples.h"

namespace tarvex::model {
namespace {

// Exact identity of two documents: same kinds (10 is not 10.0), same bits of
// every floating-point number (0.0 is not -0.0), same key order.
::testing::AssertionResult identical(const Json& a, const Json& b, const std::string& path = "") {
  // Kinds are compared first because the library's own equality treats 10 and 10.0 as equal.
  // Everything below can then rely on both sides having the same kind.
  if (a.type() != b.type())
    return ::testing::AssertionFailure()
           << "kind differs at " << path << ": " << a.dump() << " vs " << b.dump();
  if (a.is_number_float()) {
    const double x = a.get<double>();
    const double y = b.get<double>();
    // Comparing bytes tells 0.0 from -0.0 and accepts two NaNs with the same bits; the == operator
    // would do the opposite in both cases.
    if (std::memcmp(&x, &y, sizeof x) != 0)
      return ::testing::AssertionFailure()
             << "bits differ at " << path << ": " << a.dump() << " vs " << b.dump();
    return ::testing::AssertionSuccess();
  }
  if (a.is_object()) {
    // Equal sizes are needed before the loop, which tests only the first iterator against its end
    // and advances both.
    if (a.size() != b.size())
      return ::testing::AssertionFailure() << "key count differs at " << path;
    auto ia = a.begin();
    auto ib = b.begin();
    for (; ia != a.end(); ++ia, ++ib) {
      if (ia.key() != ib.key())
        return ::testing::AssertionFailure()
               << "key order differs at " << path << ": " << ia.key() << " vs " << ib.key();
      // The path grows with each level, so a failure names its place, such as /cpt/0/depth.
      auto r = identical(*ia, *ib, path + "/" + ia.key());
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "length differs at " << path;
    for (std::size_t i = 0; i < a.size(); ++i) {
      auto r = identical(a[i], b[i], path + "/" + std::to_string(i));
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  // Strings, flags, integers and nulls arrive here, where plain equality is exact once the kinds
  // agree.
  if (a != b) return ::testing::AssertionFailure() << "value differs at " << path;
  return ::testing::AssertionSuccess();
}

// An example with every converted table filled, with awkward numbers: values
// that do not survive a unit or elevation round trip, integers, a null.
Json filled(const std::string& kind) {
  Json p = example_project(kind);
  p["pile"]["free_length"] = 1.7;
  // Integers are planted on purpose. Conversion turns numbers into floating point, so only a
  // comparison with the stored document can give back 2 rather than 2.0.
  p["water"]["depth"] = 2;
  p["capacity"]["increment"] = 0.1;
  p["sections"][0]["length"] = 10;
  p["sections"][0]["wall"] = 0.0127;
  p["sections"][0]["modulus_bottom"] = nullptr;
  p["materials"][0]["bottom"]["z_peak"] = 0.0035;
  p["loads"][0]["load"] = 1000;
  p["settlement"] = Json::array(
      {Json{{"depth", 0.3}, {"movement", 0.1}}, Json{{"depth", 7}, {"movement", 0.025}}});
  // The depth equals the surface elevation of 105.3 used by many tests, so its elevation is
  // exactly 0.
  p["modifiers"] = Json::array({Json{{"depth", 105.3}, {"shaft", 0.8}, {"tip", 1}}});
  p["load_test"] = Json::array({Json{{"movement", 0.0013}, {"load", 333.3}}});
  p["output_depths"].push_back(Json{{"depth", 0.3}});
  p["cpt"] = Json::array({Json{{"depth", 0.3}, {"qc", 5.3}, {"fs", 41.7}, {"u2", 0}},
                          Json{{"depth", 1.1}, {"qc", 7}, {"fs", 0.1}, {"u2", 12.9}}});
  // Curves nest a table of points inside each row, so conversion has to descend two levels. The
  // ids are text and must pass through unchanged.
  p["transfer"]["shaft_curves"] = Json::array(
      {Json{{"id", "a1b2c3d4e5f6"},
            {"depth", 5},
            {"points", Json::array({Json{{"movement", 0.001}, {"resistance", 10.1}},
                                    Json{{"movement", 0.01}, {"resistance", 25}}})}},
       Json{{"id", "0a1b2c3d4e5f"},
            {"depth", 12.7},
            {"points", Json::array({Json{{"movement", 0.0025}, {"resistance", 33.3}}})}}});
  p["transfer"]["tip_points"] = Json::array({Json{{"movement", 0.005}, {"resistance", 300.7}}});
  p["output_curve_offset"] = 0.3;
  return p;
}

// The surface is given in meters whatever the system, like every length in a stored document. The
// project is taken by value, so the caller's document stays as it was.
Json with_setting(Json p, const std::string& system, bool use, double surface) {
  p["options"]["units"] = system;
  p["options"]["use_elevation"] = use;
  p["options"]["surface_elevation"] = surface;
  return p;
}

// Runs 24 combinations: three kinds of project, plain or filled, two unit systems, elevations on
// or off. The surface is 0 when elevations are off.
TEST(Drafts, UnchangedDraftGivesBackTheStoredDocumentBitForBit) {
  for (const char* kind : {"driven", "drilled", "downdrag"}) {
    for (bool fill : {false, true}) {
      for (const char* system : {"SI", "US"}) {
        for (bool use : {false, true}) {
          const Json base = fill ? filled(kind) : example_project(kind);
          const Json stored = with_setting(base, system, use, use ? 105.3 : 0.0);
          const std::string name = std::string(kind) + (fill ? " filled " : " ") + system +
                                   (use ? " elevations" : " depths");
          // Kept aside to prove that convert leaves the stored document alone; the final
          // comparison would mean little if the original had shifted too.
          const Json copy = stored;
          const Json draft = convert(stored, system);
          EXPECT_TRUE(identical(stored, copy)) << name << ": convert changed its argument";
          // The draft really is in display units (so the round trip is not vacuous).
          EXPECT_FALSE(identical(draft, stored)) << name;
          EXPECT_EQ(draft["sections"][0]["diameter"].get<double>(),
                    stored["sections"][0]["diameter"].get<double>() * factor(system, "diameter"))
              << name;
          // No edit was made, so each value must come from the stored document and not from the
          // arithmetic of the way back.
          const Json back = canonical_draft(draft, system, stored);
          EXPECT_TRUE(identical(back, stored)) << name;
        }
      }
    }
  }
}

// Converting back without a baseline loses bits and kinds: the integer load 1000, for one, returns
// as 1000.0.
TEST(Drafts, PlainConversionBackIsNotExactWhichIsWhyTheBaselineMatters) {
  const Json stored = with_setting(filled("driven"), "US", true, 105.3);
  const Json plain_back = convert(convert(stored, "US"), "US", false);
  EXPECT_FALSE(identical(plain_back, stored));
}

TEST(Drafts, EditedValueComesBackConverted) {
  const Json stored = with_setting(filled("driven"), "US", false, 0.0);
  Json draft = convert(stored, "US");
  // The stored integer 10 is shown as 10 * 3.280839895013123 feet.
  EXPECT_EQ(draft["sections"][0]["length"].get<double>(), 32.80839895013123);
  draft["sections"][0]["length"] = 60.0;
  const Json back = canonical_draft(draft, "US", stored);
  // Two checks of one number: an edit of 60 ft is divided by the factor with no further rounding
  // step, and that quotient is exactly the double 18.288.
  EXPECT_EQ(back["sections"][0]["length"].get<double>(), 60.0 / 3.280839895013123);
  EXPECT_EQ(back["sections"][0]["length"].get<double>(), 18.288);
  // Everything else untouched.
  Json expected = stored;
  // Starting from the stored document and changing one field shows that the edit disturbed no
  // neighbor.
  expected["sections"][0]["length"] = 18.288;
  EXPECT_TRUE(identical(back, expected));
}

// Depth 0.3 under a surface of 105.3 is shown as 105.0, and 105.3 - 105.0 gives
// 0.29999999999999716. The stored row is shown as 105.0 as well, so canonical_draft sees no edit
// and returns 0.3.
TEST(Drafts, WorkedExampleElevationRow) {
  Json stored = with_setting(filled("driven"), "SI", true, 105.3);
  stored["settlement"] = Json::array({Json{{"depth", 0.3}, {"movement", 0.01}}});
  const Json draft = convert(stored, "SI");
  EXPECT_EQ(draft["settlement"][0]["depth"].get<double>(), 105.0);
  const Json plain = convert(draft, "SI", false);
  EXPECT_EQ(plain["settlement"][0]["depth"].get<double>(), 0.29999999999999716);
  const Json back = canonical_draft(draft, "SI", stored);
  EXPECT_EQ(back["settlement"][0]["depth"].get<double>(), 0.3);
}

// The unit counterpart: 0.1 m becomes 0.32808398950131235 ft and returns as 0.10000000000000002,
// one representable step away from the stored value.
TEST(Drafts, WorkedExampleUnitRoundTrip) {
  Json stored = with_setting(filled("driven"), "US", false, 0.0);
  stored["sections"][0]["length"] = 0.1;
  const Json draft = convert(stored, "US");
  EXPECT_EQ(draft["sections"][0]["length"].get<double>(), 0.32808398950131235);
  EXPECT_EQ(convert(draft, "US", false)["sections"][0]["length"].get<double>(),
            0.10000000000000002);
  EXPECT_EQ(canonical_draft(draft, "US", stored)["sections"][0]["length"].get<double>(), 0.1);
  // The eight-ULP rule alone keeps it too (no baseline can be shown).
  Json unshowable = stored;
  // Without this table convert throws NotFoundError, so the baseline has no display form to
  // compare the draft with.
  unshowable.erase("cpt");
  EXPECT_EQ(canonical_draft(draft, "US", unshowable)["sections"][0]["length"].get<double>(), 0.1);
}

// A diameter of 0.6 is shown as 600.0 and a tip movement of 0.005 as 5.0, while lengths, loads and
// resistances keep their value. Even an unscaled integer changes kind: length 10 becomes 10.0. A
// null stays null.
TEST(Drafts, SiDraftScalesOnlyMillimeterFieldsAndMakesFloats) {
  Json stored = with_setting(filled("driven"), "SI", false, 0.0);
  stored["sections"][0]["diameter"] = 0.6;
  const Json draft = convert(stored, "SI");
  EXPECT_TRUE(identical(draft["sections"][0]["diameter"], Json(600.0)));
  EXPECT_TRUE(identical(draft["loads"][0]["load"], Json(1000.0)));
  EXPECT_TRUE(identical(draft["sections"][0]["length"], Json(10.0)));
  EXPECT_TRUE(identical(draft["loads"][0]["tip_movement"], Json(2.0)));
  EXPECT_TRUE(identical(draft["transfer"]["tip_points"][0]["movement"], Json(5.0)));
  EXPECT_TRUE(identical(draft["transfer"]["tip_points"][0]["resistance"], Json(300.7)));
  EXPECT_TRUE(identical(draft["solver"], stored["solver"]));  // integers outside the map stay
  EXPECT_TRUE(identical(draft["sections"][0]["modulus_bottom"], Json()));
}

// The stored label says SI but the draft is asked for in US, so the system argument decides the
// units, not the label. These three numbers survive the plain way back in value, though the
// integers return as floating point.
TEST(Drafts, UsDraftAndBack) {
  Json stored = with_setting(filled("driven"), "SI", false, 0.0);
  stored["sections"][0]["diameter"] = 0.6;
  const Json draft = convert(stored, "US");
  EXPECT_EQ(draft["sections"][0]["length"].get<double>(), 32.80839895013123);
  EXPECT_EQ(draft["sections"][0]["diameter"].get<double>(), 23.62204724409449);
  EXPECT_EQ(draft["loads"][0]["load"].get<double>(), 224.8089430997105);
  EXPECT_EQ(draft["options"]["units"], "SI");  // never relabelled
  const Json back = convert(draft, "US", false);
  EXPECT_TRUE(identical(back["sections"][0]["length"], Json(10.0)));
  EXPECT_TRUE(identical(back["sections"][0]["diameter"], Json(0.6)));
  EXPECT_TRUE(identical(back["loads"][0]["load"], Json(1000.0)));
}

// An elevation is the surface minus the depth: 105.3 - 0.3 = 105.0 for the sounding and 105.3 - 5
// = 100.3 for the curve. The water depth stays a depth of 2.0 even with elevations on.
TEST(Drafts, ElevationRowsWithSurface105_3) {
  Json stored = with_setting(filled("driven"), "SI", true, 105.3);
  stored["water"]["depth"] = 2.0;
  const Json draft = convert(stored, "SI");
  EXPECT_EQ(draft["cpt"][0]["depth"].get<double>(), 105.0);
  EXPECT_EQ(draft["modifiers"][0]["depth"].get<double>(), 0.0);
  // EXPECT_EQ holds -0.0 equal to 0.0, so the sign needs a check of its own.
  EXPECT_FALSE(std::signbit(draft["modifiers"][0]["depth"].get<double>()));
  EXPECT_EQ(draft["water"]["depth"].get<double>(), 2.0);
  EXPECT_EQ(draft["transfer"]["shaft_curves"][0]["depth"].get<double>(), 100.3);
  EXPECT_EQ(draft["output_depths"][0]["depth"].get<double>(), 105.3);
  EXPECT_EQ(draft["options"]["surface_elevation"].get<double>(), 105.3);
  // Section lengths and layer thicknesses stay lengths.
  EXPECT_EQ(draft["layers"][0]["thickness"], stored["layers"][0]["thickness"]);

  // The elevation map works in display units: the US surface is 105.3 m in ft.
  const Json us = convert(with_setting(filled("driven"), "US", true, 105.3), "US");
  // Surface and depth are each scaled to feet before the subtraction. Subtracting in meters and
  // scaling the result could differ in the last bits, and this comparison is exact.
  EXPECT_EQ(us["cpt"][0]["depth"].get<double>(),
            below_surface(105.3 * 3.280839895013123, 0.3 * 3.280839895013123));
}

// An explicit setting wins over the one in the document's options. Switched off, its surface of
// 50.0 has no effect and depth 0.3 stays 0.3; switched on, the row shows 50 - 0.3 = 49.7.
TEST(Drafts, ElevationSettingOverridesTheProjectsOwn) {
  const Json stored = with_setting(filled("driven"), "SI", true, 105.3);
  const Json as_depths = convert(stored, "SI", true, ElevationSetting{false, 50.0});
  EXPECT_EQ(as_depths["cpt"][0]["depth"].get<double>(), 0.3);
  EXPECT_EQ(as_depths["transfer"]["shaft_curves"][0]["depth"].get<double>(), 5.0);
  const Json at_50 = convert(stored, "SI", true, ElevationSetting{true, 50.0});
  EXPECT_EQ(at_50["cpt"][0]["depth"].get<double>(), 49.7);
  // The way back with an explicit setting.
  const Json back = convert(at_50, "SI", false, ElevationSetting{true, 50.0});
  // The same subtraction serves both directions. The expected value is computed rather than
  // written as 0.3, because rounding need not return exactly that.
  EXPECT_EQ(back["cpt"][0]["depth"].get<double>(), below_surface(50.0, 49.7));
}

TEST(Drafts, NullsAndMissingFieldsStay) {
  Json stored = with_setting(filled("driven"), "US", false, 0.0);
  stored["cpt"][0]["u2"] = nullptr;
  stored["cpt"][1].erase("fs");
  // Both directions run on the same document: a null must not turn into 0, and an absent key must
  // not be created.
  for (bool to_display : {true, false}) {
    const Json out = convert(stored, "US", to_display);
    EXPECT_TRUE(out["cpt"][0]["u2"].is_null());
    EXPECT_FALSE(out["cpt"][1].contains("fs"));
  }
}

// A value of the wrong kind gives WrongTypeError and an absent part gives NotFoundError. The
// exception tested here is output_movements, which may be absent and is then not created.
TEST(Drafts, Failures) {
  const Json stored = with_setting(filled("driven"), "SI", false, 0.0);
  Json text_field = stored;
  text_field["sections"][0]["length"] = "10";
  EXPECT_THROW(convert(text_field, "SI"), WrongTypeError);

  Json no_movements = stored;
  no_movements.erase("output_movements");
  const Json out = convert(no_movements, "US");
  EXPECT_FALSE(out.contains("output_movements"));

  // Each listed part is removed from a fresh copy, so one failure cannot hide another.
  for (const char* key :
       {"pile", "options", "water", "capacity", "sections", "materials", "layers", "loads",
        "settlement", "modifiers", "load_test", "output_depths", "cpt", "transfer"}) {
    Json missing = stored;
    missing.erase(key);
    EXPECT_THROW(convert(missing, "SI"), NotFoundError) << key;
  }
  Json no_points = stored;
  // The requirement also holds for tables nested inside transfer, not just for those at the top.
  no_points["transfer"]["shaft_curves"][0].erase("points");
  EXPECT_THROW(convert(no_points, "SI"), NotFoundError);
  Json no_tip = stored;
  no_tip["transfer"].erase("tip_points");
  EXPECT_THROW(convert(no_tip, "SI"), NotFoundError);

  Json not_table = stored;
  // An empty object is refused as well; it does not pass for a table without rows.
  not_table["cpt"] = Json::object();
  EXPECT_THROW(convert(not_table, "SI"), WrongTypeError);
  Json not_row = stored;
  not_row["layers"][0] = 3.0;
  EXPECT_THROW(convert(not_row, "SI"), WrongTypeError);
  // Elevations are switched on here so that text is also tried on the path that subtracts from the
  // surface.
  Json text_elevation = with_setting(filled("driven"), "SI", true, 10.0);
  text_elevation["cpt"][0]["depth"] = "1";
  EXPECT_THROW(convert(text_elevation, "SI"), WrongTypeError);
  EXPECT_THROW(convert(Json::array(), "SI"), WrongTypeError);
}

// A flag of true counts as 1, and the wall is shown in millimeters, so the draft holds 1000.0.
TEST(Drafts, FlagsInConvertedFieldsCountAsNumbers) {
  Json stored = with_setting(filled("driven"), "SI", false, 0.0);
  stored["sections"][0]["wall"] = true;
  const Json draft = convert(stored, "SI");
  EXPECT_TRUE(identical(draft["sections"][0]["wall"], Json(1000.0)));
  // A stored flag whose draft value became a number comes back as the number.
  EXPECT_TRUE(identical(canonical_draft(draft, "SI", stored)["sections"][0]["wall"], Json(1.0)));
}

TEST(Drafts, RowsAndKeysAddedOrRemoved) {
  const Json stored = with_setting(filled("driven"), "US", false, 0.0);
  const double lf = 3.280839895013123;

  Json appended = convert(stored, "US");
  appended["cpt"].push_back(Json{{"depth", 10.0}, {"qc", 1.0}, {"fs", 1.0}, {"u2", 1.0}});
  Json back = canonical_draft(appended, "US", stored);
  // The stored table has two rows, so the row at index 2 has no counterpart and is simply divided
  // by the factor.
  EXPECT_EQ(back["cpt"][2]["depth"].get<double>(), 10.0 / lf);
  EXPECT_TRUE(identical(back["cpt"][0], stored["cpt"][0]));

  // Deleting the first row: the second is compared with the stored first row.
  Json deleted = convert(stored, "US");
  // Rows are matched by position, not by content.
  deleted["cpt"].erase(0);
  back = canonical_draft(deleted, "US", stored);
  ASSERT_EQ(back["cpt"].size(), 1u);
  // The expected value repeats the multiplication and the division, since the way back returns
  // their result and not the stored 1.1.
  EXPECT_EQ(back["cpt"][0]["depth"].get<double>(), 1.1 * lf / lf);
  EXPECT_TRUE(identical(back["cpt"][0]["qc"], Json(7.0)));  // the stored 7 was at another row

  Json keys = convert(stored, "US");
  // A key outside the conversion map keeps its value in either direction, so 1.5 is not scaled.
  // The removed key must not be restored from the baseline.
  keys["cpt"][0]["extra"] = 1.5;
  keys["cpt"][0].erase("u2");
  back = canonical_draft(keys, "US", stored);
  EXPECT_TRUE(identical(back["cpt"][0]["extra"], Json(1.5)));
  EXPECT_FALSE(back["cpt"][0].contains("u2"));
}

// With no display form of the baseline, a converted value gives way to the stored one only when
// the two lie within eight representable steps. The movement 0.1 passes, and the integer length 10
// regains its kind; the elevation row is too far off.
TEST(Drafts, UnshowableBaselineKeepsOnlyValuesWithinEightUlps) {
  Json stored = with_setting(filled("driven"), "SI", true, 105.3);
  stored["settlement"] = Json::array({Json{{"depth", 0.3}, {"movement", 0.1}}});
  const Json draft = convert(stored, "SI");
  Json baseline = stored;
  // Removing a required table makes convert fail on the baseline, though its other tables can
  // still be matched field by field.
  baseline.erase("modifiers");  // the baseline cannot be shown
  const Json back = canonical_draft(draft, "SI", baseline);
  EXPECT_EQ(back["settlement"][0]["depth"].get<double>(), 0.29999999999999716);  // 51 ULPs
  EXPECT_TRUE(identical(back["settlement"][0]["movement"], Json(0.1)));
  EXPECT_TRUE(identical(back["sections"], stored["sections"]));
}

// Infinity and NaN in a draft must come through as they are, even though the baseline holds
// ordinary numbers at those places.
TEST(Drafts, NonFiniteValuesAreNeverSwappedForStoredOnes) {
  const double inf = std::numeric_limits<double>::infinity();
  Json stored = with_setting(filled("driven"), "SI", false, 0.0);
  Json draft = convert(stored, "SI");
  draft["pile"]["free_length"] = inf;
  draft["sections"][0]["length"] = std::nan("");
  Json back = canonical_draft(draft, "SI", stored);
  EXPECT_EQ(back["pile"]["free_length"].get<double>(), inf);
  EXPECT_TRUE(std::isnan(back["sections"][0]["length"].get<double>()));

  // A non-finite baseline number does not swallow a finite edit.
  Json odd = stored;
  // Only the baseline is infinite; the draft is made from the ordinary document. A closeness test
  // that accepted infinity would return it instead of the edited 3.0.
  odd["water"]["depth"] = inf;
  Json edited = convert(stored, "SI");
  edited["water"]["depth"] = 3.0;
  back = canonical_draft(edited, "SI", odd);
  EXPECT_TRUE(identical(back["water"]["depth"], Json(3.0)));
}

TEST(Drafts, ReconvertedDraftAfterASurfaceChangeKeepsUnchangedRows) {
  // The options dialog moves a draft from one elevation setting to another;
  // rows the user did not touch still come back as stored.
  const Json stored = with_setting(filled("driven"), "US", true, 105.3);
  Json draft = convert(stored, "US");
  // Goes back to meters under the old surface first, then out again under the new one. The surface
  // in ElevationSetting is in meters, while the draft's own options hold it in feet, hence the
  // factor two lines below.
  const Json as_stored = convert(draft, "US", false, ElevationSetting{true, 105.3});
  draft = convert(as_stored, "US", true, ElevationSetting{true, 90.0});
  draft["options"]["surface_elevation"] = 90.0 * 3.280839895013123;
  const Json back = canonical_draft(draft, "US", stored);
  Json expected = stored;
  // The surface is the one real edit, so its returned value is copied into the expectation and
  // everything else must match the stored document.
  expected["options"]["surface_elevation"] = back["options"]["surface_elevation"];
  EXPECT_TRUE(identical(back, expected));
}

TEST(Drafts, ReconvertedDraftKeepsEveryDepthWhenTheSettingChangesInOneStep) {
  // A command changes the switch or the surface in a draft that still shows
  // its rows under the old setting; the commit reconverts before it converts
  // back, and every depth it did not touch comes back as stored.
  struct Case {
    const char* system;
    bool was_use;
    double was_surface;  // m
    bool use;
    double surface;  // display units
  };
  const Case cases[] = {
      {"SI", false, 0.0, true, 0.0},      // switched on at a surface of 0
      {"SI", true, 100.0, true, 110.0},   // the surface moved up
      {"SI", true, 105.3, true, -7.25},   // and down, below sea level
      {"SI", true, 105.3, false, 105.3},  // switched off
      {"US", false, 12.5, true, 300.0},   // switched on and moved at once
      {"US", true, 105.3, true, 90.0},    // moved in feet
      {"US", true, 105.3, false, 0.0},    // switched off, the surface cleared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + (c.was_use ? " on " : " off ") +
                 std::to_string(c.was_surface) + (c.use ? " -> on " : " -> off ") +
                 std::to_string(c.surface));
    const Json stored = with_setting(filled("driven"), c.system, c.was_use, c.was_surface);
    Json draft = convert(stored, c.system);
    // Only the options change; the rows still show values under the old setting, which is the
    // state reconverted_draft is made for.
    draft["options"]["use_elevation"] = c.use;
    draft["options"]["surface_elevation"] = c.surface;
    // The inner call uses the stored document to learn the old setting and moves the rows to the
    // new one; the outer call then reads them under the setting they now follow.
    const Json back = canonical_draft(reconverted_draft(draft, c.system, stored), c.system, stored);
    for (const char* table : {"settlement", "modifiers", "output_depths", "cpt"})
      EXPECT_TRUE(identical(back[table], stored[table])) << table;
    EXPECT_TRUE(identical(back["transfer"], stored["transfer"]));
    EXPECT_EQ(back["options"]["use_elevation"], c.use);
    // Without the reconversion the rows would move with the setting.
    const Json moved = canonical_draft(draft, c.system, stored);
    // With the surface raised from 100 to 110, depth 0.3 is shown as 99.7; read under 110 it would
    // become a depth of about 10.3.
    EXPECT_FALSE(identical(moved["cpt"], stored["cpt"]));
  }
}

TEST(Drafts, ReconvertedDraftReadsEditedRowsUnderTheOldSetting) {
  const Json stored = with_setting(filled("driven"), "SI", true, 100.0);
  Json draft = convert(stored, "SI");
  draft["options"]["surface_elevation"] = 110.0;
  draft["cpt"][1]["depth"] = 96.0;  // typed as an elevation under the surface of 100
  const Json back = canonical_draft(reconverted_draft(draft, "SI", stored), "SI", stored);
  // 100 - 96 = 4. Read under the new surface of 110, the same entry would have become 14.
  EXPECT_EQ(back["cpt"][1]["depth"], 4.0);
  EXPECT_TRUE(identical(back["cpt"][0], stored["cpt"][0]));
}

// With nothing to move, the draft must come back bit for bit, edited row included, because a
// needless round trip could alter last digits.
TEST(Drafts, ReconvertedDraftUnderTheSameSettingIsTheDraft) {
  for (const bool use : {false, true}) {
    const Json stored = with_setting(filled("downdrag"), "US", use, 105.3);
    Json draft = convert(stored, "US");
    draft["cpt"][0]["depth"] = 1.0;
    // With elevations off the surface places nothing.
    if (!use) draft["options"]["surface_elevation"] = 7.0;
    EXPECT_TRUE(identical(reconverted_draft(draft, "US", stored), draft));
  }
}

}  // namespace
}  // namespace tarvex::model
