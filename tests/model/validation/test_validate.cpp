// The checks that judge sections, pile head, materials, layers, options and
// capacity methods.
#include <cmath>
#include <limits>

#include "validation_support.h"

namespace tarvex::model {
namespace {

using testing::all;
using testing::Case;
using testing::erase;
using testing::run_cases;
using testing::set;

// NaN compares false with every number, itself included. A range check written as "value is above
// the limit" would therefore let it through, so it needs cases of its own.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// This is the baseline for the tables below. Their rows start from these same examples, so a
// finding raised by an unedited example would also turn up in rows that expect none.
TEST(Validate, ExamplesHaveNoFindings) {
  for (const char* kind : {"driven", "drilled", "downdrag"}) {
    // Names the example in a failure message; without it the three passes of the loop would look
    // alike.
    SCOPED_TRACE(kind);
    EXPECT_EQ(validate(example_project(kind)), Findings{});
  }
}

// Validation must only read: a check that filled in a default or clamped a value while judging it
// would fail here.
TEST(Validate, DoesNotChangeTheProject) {
  Json p = example_project("downdrag");
  // A length of -1 makes the project faulty, so the paths that report findings run too. NaN would
  // not serve here, because it never equals itself and the comparison at the end would fail on an
  // untouched project.
  p["sections"][0]["length"] = -1.0;
  // The copy is taken after the edit, so the comparison covers what validation did and not the
  // edit itself.
  const Json before = p;
  (void)validate(p);
  EXPECT_EQ(p, before);
}

// Builds a section from the example's first row, so modulus, material and wall stay valid and only
// the geometry varies. A bottom diameter of 0 means a straight section: two rows of 0.6 with
// bottom 0 pass as equal in width, so the 0 is not taken as the width at the joint. Lengths and
// diameters are in metres.
Json section_row(double length, double diameter, double diameter_bottom = 0.0,
                 const char* shape = "Circular") {
  Json s = example_project()["sections"][0];
  s["length"] = length;
  s["diameter"] = diameter;
  s["diameter_bottom"] = diameter_bottom;
  s["shape"] = shape;
  return s;
}

// Starts from the example's first material, so fields that are not overwritten keep their example
// values, n60 included. A case that depends on one of those must set it itself. The id must differ
// from those of the example, or the uniqueness check would add a finding.
Json extra_material(const char* id, const char* name, double gamma) {
  Json m = example_project()["materials"][0];
  m["id"] = id;
  m["name"] = name;
  m["gamma"] = gamma;
  return m;
}

// Shared because shortening or removing the pile also lifts its tip above the example's output
// depths. With no sections, a zero length or a free length of 20 on a 20 m pile, this finding
// follows the one under test and comes last.
const Finding OUTPUT_BEYOND_TIP{"output",
                                "Output depths must lie between ground level and the pile tip."};

// The general limit is inclusive: 1e12 passes and 2e12 does not. The finding's group follows the
// path, so /loads gives loads, /solver gives options, and /version and /report give analysis.
// Section dimensions have tighter limits of their own, so a diameter of 2e12 gets the geometry
// message only. That limit is 100 m, shown as 100000 mm, or as 100 / 0.0254 = 3937 in under US
// units.
TEST(Validate, WalkAndEarlyEnd) {
  // A row holds a label, the example to start from, the edit and the expected findings. NaN does
  // not end validation: the length limit still reports it, while the check for a positive length
  // stays silent. A too large number does end it, which is why the last row expects one finding
  // despite a negative length and an empty material list. The solver row uses an integer, so the
  // limit must hold for integers as well as floating values.
  run_cases({
      {"NaN length: walk finding then the geometry limit only",
       "driven",
       set("/sections/0/length", NaN),
       {{"analysis", "Non-finite value: /sections/0/length"},
        {"sections", "Section 1: the length cannot exceed 10000 m."}}},
      {"load of 2e12",
       "driven",
       set("/loads/0/load", 2e12),
       {{"loads", "Number too large at /loads/0/load (limit 1e+12)."}}},
      {"load of exactly 1e12", "driven", set("/loads/0/load", 1e12), {}},
      {"diameter of 2e12: only the geometry finding",
       "driven",
       set("/sections/0/diameter", 2e12),
       {{"sections", "Section 1: the diameter cannot exceed 100000 mm."}}},
      {"diameter of 2e12 in US units",
       "driven",
       all({set("/sections/0/diameter", 2e12), set("/options/units", "US")}),
       {{"sections", "Section 1: the diameter cannot exceed 3937 in."}}},
      {"solver increments",
       "driven",
       set("/solver/increments", 2000000000000LL),
       {{"options", "Number too large at /solver/increments (limit 1e+12)."}}},
      {"version",
       "driven",
       set("/version", 2e12),
       {{"analysis", "Number too large at /version (limit 1e+12)."}}},
      {"a huge number stops every later check",
       "driven",
       all({set("/report/extra", 5e12), set("/sections/0/length", -5.0),
            set("/materials", Json::array())}),
       {{"analysis", "Number too large at /report/extra (limit 1e+12)."}}},
  });
}

// Pins the row limit from both sides: exactly 10000 rows pass and one more fails.
TEST(Validate, CptRowCount) {
  Json rows = Json::array();
  // Depths run from 0 to 9.999 in steps of 0.001, so they keep rising and the row count is the
  // only thing that can be objected to.
  for (int i = 0; i < 10000; ++i) rows.push_back(testing::cpt_row(0.001 * i, 1.0));
  Json p = example_project();
  p["cpt"] = rows;
  EXPECT_EQ(validate(p), Findings{});
  // Row 10001 continues the series at 0.001 * 10000 = 10.0, so the finding comes from the count
  // and not from a repeated or falling depth.
  p["cpt"].push_back(testing::cpt_row(10.0, 1.0));
  EXPECT_EQ(validate(p), (Findings{{"options", "CPT data is limited to 10000 rows per project."}}));
}

TEST(Validate, Sections) {
  // Length and modulus share one message, so a row with both wrong would still be described by it.
  // Length must always be positive. Modulus matters in combined mode or when Revised Lambda is
  // selected; capacity mode with API alone accepts 0.
  const Finding length_modulus{"sections", "Section 1: length and modulus must be positive."};
  // Bounds are strict for pipes: with a diameter of 0.6, a wall of 0.3 fails and so does 0. The
  // last row fixes the order of findings within a section and puts the pile-wide ones after them.
  // There the top diameter is -0.5, so a bottom of 0.2 counts as widening, and the length of -1
  // also brings in the free length and output findings.
  run_cases({
      {"no sections",
       "driven",
       set("/sections", Json::array()),
       {{"sections", "Add at least one pile section."}, OUTPUT_BEYOND_TIP}},
      {"no sections, negative free length",
       "driven",
       all({set("/sections", Json::array()), set("/pile/free_length", -1.0)}),
       {{"sections", "Add at least one pile section."},
        {"sections",
         "A pile head below the ground surface (negative free length) is available in Settlement "
         "mode only."},
        OUTPUT_BEYOND_TIP}},
      {"zero length",
       "driven",
       set("/sections/0/length", 0.0),
       {length_modulus, OUTPUT_BEYOND_TIP}},
      {"modulus 0, capacity mode, API only",
       "driven",
       all({set("/sections/0/modulus", 0.0), set("/options/mode", "capacity")}),
       {}},
      {"modulus 0, combined mode", "driven", set("/sections/0/modulus", 0.0), {length_modulus}},
      {"modulus 0, capacity mode with Revised Lambda",
       "driven",
       all({set("/sections/0/modulus", 0.0), set("/options/mode", "capacity"),
            set("/capacity/methods", {"API", "Revised Lambda"})}),
       {length_modulus}},
      {"negative bottom modulus",
       "driven",
       set("/sections/0/modulus_bottom", -1.0),
       {{"sections",
         "Section 1: modulus at the section bottom must be zero (constant) or positive."}}},
      {"row without modulus_bottom and diameter_bottom",
       "driven",
       all({erase("/sections/0/modulus_bottom"), erase("/sections/0/diameter_bottom")}),
       {}},
      {"taper equal to the top diameter", "driven", set("/sections/0/diameter_bottom", 0.6), {}},
      {"taper wider than the top",
       "driven",
       set("/sections/0/diameter_bottom", 0.7),
       {{"sections",
         "Section 1: a tapered section must narrow downward (bottom diameter not above the "
         "top)."}}},
      {"negative taper: c only",
       "driven",
       all({set("/sections/0/shape", "Pipe"), set("/sections/0/diameter_bottom", -0.1)}),
       {{"sections", "Section 1: the bottom diameter cannot be negative."}}},
      {"pipe taper to twice the wall",
       "driven",
       all({set("/sections/0/shape", "Pipe"), set("/sections/0/diameter_bottom", 0.024)}),
       {{"sections", "Section 1: the bottom diameter must exceed twice the wall thickness."}}},
      {"taper on a rectangle is not read",
       "driven",
       all({set("/sections/0/shape", "Rectangular"), set("/sections/0/diameter_bottom", -5.0)}),
       {}},
      {"two straight sections of one diameter",
       "driven",
       set("/sections", {section_row(10.0, 0.6), section_row(10.0, 0.6)}),
       {}},
      {"straight section below a narrowing one",
       "driven",
       set("/sections", {section_row(10.0, 0.6, 0.5), section_row(10.0, 0.6)}),
       {{"sections",
         "Section 2: the pile cannot widen downward (wider than the bottom of section 1)."}}},
      {"third section wider than the second",
       "driven",
       set("/sections",
           {section_row(5.0, 0.6), section_row(5.0, 0.5), section_row(10.0, 0.5 + 2e-9)}),
       {{"sections",
         "Section 3: the pile cannot widen downward (wider than the bottom of section 2)."}}},
      {"wider within 1e-9 m passes",
       "driven",
       set("/sections", {section_row(10.0, 0.6), section_row(10.0, 0.6 + 5e-10)}),
       {}},
      {"unknown pile material",
       "driven",
       set("/sections/0/material", "Wood"),
       {{"sections", "Section 1: unknown pile material (use Concrete, Steel, Timber, Other)."}}},
      {"unknown Nordlund type",
       "driven",
       set("/sections/0/nordlund_type", "Auger"),
       {{"sections", "Section 1: unknown Nordlund pile type."}}},
      {"unknown shape",
       "driven",
       set("/sections/0/shape", "Oval"),
       {{"sections", "Section 1: unknown section shape."}}},
      {"zero diameter",
       "driven",
       set("/sections/0/diameter", 0.0),
       {{"sections", "Section 1: dimensions must be positive."}}},
      {"user defined shape needs no diameter",
       "driven",
       all({set("/sections/0/shape", "User defined"), set("/sections/0/diameter", 0.0)}),
       {}},
      {"rectangle without width",
       "driven",
       all({set("/sections/0/shape", "Rectangular"), set("/sections/0/width", 0.0)}),
       {{"sections", "Section 1: width must be positive."}}},
      {"pipe wall of half the diameter",
       "driven",
       all({set("/sections/0/shape", "Pipe"), set("/sections/0/wall", 0.3)}),
       {{"sections", "Section 1: pipe wall must be between 0 and half the diameter."}}},
      {"pipe wall of 0",
       "driven",
       all({set("/sections/0/shape", "Pipe"), set("/sections/0/wall", 0.0)}),
       {{"sections", "Section 1: pipe wall must be between 0 and half the diameter."}}},
      {"H section without perimeter",
       "driven",
       all({set("/sections/0/shape", "H section"), set("/sections/0/perimeter", 0.0)}),
       {{"sections", "Section 1: supply area and contact perimeter."}}},
      {"every check of one row, in order",
       "driven",
       all({set("/sections/0/shape", "Pipe"), set("/sections/0/length", -1.0),
            set("/sections/0/modulus_bottom", -1.0), set("/sections/0/diameter", -0.5),
            set("/sections/0/diameter_bottom", 0.2), set("/sections/0/material", "Wood"),
            set("/sections/0/nordlund_type", "x")}),
       {length_modulus,
        {"sections",
         "Section 1: modulus at the section bottom must be zero (constant) or positive."},
        {"sections",
         "Section 1: a tapered section must narrow downward (bottom diameter not above the top)."},
        {"sections", "Section 1: unknown pile material (use Concrete, Steel, Timber, Other)."},
        {"sections", "Section 1: unknown Nordlund pile type."},
        {"sections", "Section 1: dimensions must be positive."},
        {"sections", "Section 1: pipe wall must be between 0 and half the diameter."},
        {"sections", "Free length must be shorter than the total pile length."},
        OUTPUT_BEYOND_TIP}},
  });
}

// Free length must stay strictly below the total, so 20 on a 20 m pile fails. A negative value
// puts the head below ground, which passes in settlement mode and is refused in both capacity and
// combined mode.
TEST(Validate, PileHeadAndBatter) {
  // The upper end is open: 89.9 passes and 90, a horizontal pile, does not.
  const Finding batter{"sections", "Batter must be between 0 and 90 degrees from vertical."};
  const Finding head{"sections",
                     "A pile head below the ground surface (negative free length) is available in "
                     "Settlement mode only."};
  // Batter shortens the vertical reach of the pile: 20 m at 89.9 degrees goes down only 20 *
  // cos(89.9) = about 0.035 m. Clearing the output depths keeps them from falling below such a tip
  // and adding a finding to the batter cases.
  const auto no_output = set("/output_depths", Json::array());
  run_cases({
      {"free length equal to the total",
       "driven",
       set("/pile/free_length", 20.0),
       {{"sections", "Free length must be shorter than the total pile length."},
        OUTPUT_BEYOND_TIP}},
      {"negative free length in settlement mode", "drilled", set("/pile/free_length", -1.0), {}},
      {"negative free length in capacity mode",
       "driven",
       all({set("/pile/free_length", -1.0), set("/options/mode", "capacity")}),
       {head}},
      {"negative free length in combined mode", "driven", set("/pile/free_length", -1.0), {head}},
      {"batter 89.9", "driven", all({set("/pile/batter", 89.9), no_output}), {}},
      {"batter 90", "driven", all({set("/pile/batter", 90.0), no_output}), {batter}},
      {"batter -1", "driven", all({set("/pile/batter", -1.0), no_output}), {batter}},
  });
}

// Values are judged only for materials the pile can reach, while identifiers must be unique and
// layers must name an existing material. When the second material takes the first one's id, layer
// 2 loses its material, hence the second finding. Friction angle is in [0, 90), so 90 itself
// fails. Negative resistances of one row share a single message.
TEST(Validate, Materials) {
  // A unit weight of 0 in the second material, Dense sand, is the probe for reach: the finding
  // appears only if the sand is judged.
  auto sand_gamma0 = set("/materials/1/gamma", 0.0);
  // Shortens the pile to 8 m so that its tip ends above the sand. The output depths are cleared
  // because the example's may lie below the new tip. In settlement mode the sand is then passed
  // over; in capacity mode, averaging the toe resistance extends the reach below the tip and
  // brings the sand back in.
  auto tip_at_8 = all({set("/sections/0/length", 8.0), set("/output_depths", Json::array())});
  run_cases({
      {"no materials",
       "driven",
       set("/materials", Json::array()),
       {{"materials", "Define a soil material."},
        {"assign", "Layer 1: assign an existing soil material."},
        {"assign", "Layer 2: assign an existing soil material."}}},
      {"repeated identifier",
       "driven",
       [](Json& p) { p["materials"][1]["id"] = p["materials"][0]["id"]; },
       {{"materials", "Soil material identifiers must be unique."},
        {"assign", "Layer 2: assign an existing soil material."}}},
      {"sand in reach without unit weight",
       "driven",
       sand_gamma0,
       {{"materials", "Dense sand: unit weight must be positive."}}},
      {"sand below the reach in settlement mode", "drilled", all({sand_gamma0, tip_at_8}), {}},
      {"sand just in reach in capacity mode with toe averaging",
       "driven",
       all({sand_gamma0, tip_at_8, set("/options/mode", "capacity"),
            set("/capacity/tip_average", 1.0)}),
       {{"materials", "Dense sand: unit weight must be positive."}}},
      {"friction angle 90",
       "driven",
       set("/materials/0/phi", 90.0),
       {{"materials", "Soft clay: friction angle must be in [0, 90)."}}},
      {"negative friction angle",
       "driven",
       set("/materials/0/phi", -1.0),
       {{"materials", "Soft clay: friction angle must be in [0, 90)."}}},
      {"negative tip limit",
       "driven",
       set("/materials/1/tip_limit", -1.0),
       {{"materials", "Dense sand: resistance values cannot be negative."}}},
      {"the checks of one row, in order",
       "driven",
       all({set("/materials/0/gamma", -1.0), set("/materials/0/phi", 95.0),
            set("/materials/0/su_top", -2.0)}),
       {{"materials", "Soft clay: unit weight must be positive."},
        {"materials", "Soft clay: friction angle must be in [0, 90)."},
        {"materials", "Soft clay: resistance values cannot be negative."}}},
      {"a graded bottom is not judged here",
       "driven",
       all({set("/materials/0/gradient", true), set("/materials/0/bottom/gamma", -5.0)}),
       {}},
      {"an unused material is passed over",
       "driven",
       [](Json& p) { p["materials"].push_back(extra_material("aaaaaaaaaaaa", "Loose", 0.0)); },
       {}},
      {"an unused material is judged when there are no layers",
       "driven",
       [](Json& p) {
         // No layer names this id, so the unit weight of 0 would go unnoticed as long as the
         // project has layers.
         p["materials"].push_back(extra_material("aaaaaaaaaaaa", "Loose", 0.0));
         // With no layers, nothing can mark a material as unused, so the whole list is judged. The
         // material finding comes before the geometry one.
         p["layers"] = Json::array();
       },
       {{"materials", "Loose: unit weight must be positive."},
        {"geometry", "Add the soil layer geometry."}}},
  });
}

// The example profile is 25 m deep and must reach the tip. A tip 1e-10 m deeper is taken as
// rounding and passes, 0.1 m deeper fails. Setting the first layer to zero thickness also raises
// the bottom of the profile above the 20 m tip, hence two findings. Water depth is judged even
// when the water table is switched off.
TEST(Validate, LayersAndWater) {
  run_cases({
      {"no layers",
       "driven",
       set("/layers", Json::array()),
       {{"geometry", "Add the soil layer geometry."}}},
      {"zero thickness",
       "driven",
       set("/layers/0/thickness", 0.0),
       {{"geometry", "Layer 1: thickness must be positive."},
        {"geometry", "The soil profile must reach the pile tip."}}},
      {"a layer below the reach naming no material",
       "driven",
       [](Json& p) {
         // The new layer lies below 25 m, under a pile of 20 m. Depth excuses a material's values
         // from being judged, but it does not excuse a layer from naming an existing material.
         p["layers"].push_back(Json{{"thickness", 5.0}, {"material_id", "nope"}});
       },
       {{"assign", "Layer 3: assign an existing soil material."}}},
      {"profile ending at the tip", "driven", set("/sections/0/length", 25.0), {}},
      {"tip 1e-10 m below the profile", "driven", set("/sections/0/length", 25.0000000001), {}},
      {"tip 0.1 m below the profile",
       "driven",
       set("/sections/0/length", 25.1),
       {{"geometry", "The soil profile must reach the pile tip."}}},
      {"negative water depth, water table off",
       "driven",
       all({set("/water/enabled", false), set("/water/depth", -1.0)}),
       {{"geometry", "Water table depth cannot be negative."}}},
  });
}

// Capacity settings are judged in capacity and combined mode and left alone in settlement mode.
// The exception is the uplift factor, which settlement mode checks when the loading direction is
// Uplift and then reports under loads. The safety factor must exceed 1 even when the design method
// is LRFD.
TEST(Validate, OptionsAndCapacity) {
  // Raised for ICP or NGI when there is neither an N60 above 0 nor a CPT reading in use. Readings
  // count only with the CPT option on. One positive N60 is enough, and a missing n60 counts as
  // none.
  const Finding offshore{
      "options", "The selected offshore methods need CPT readings or SPT N60 in the soil layers."};
  // One finding covers phi_tip, phi_shaft and uplift_factor however many are out of range. The
  // interval (0, 1] has no slack at the top: 1 passes and 1.0000001 fails.
  const Finding factors{"capacity", "Resistance and uplift factors must be in (0, 1]."};
  // Raised for an empty list and also when one entry is unknown, even beside a valid one such as
  // API.
  const Finding no_method{"capacity", "Select at least one supported capacity method."};
  // An empty method list raises this too, since the reference cannot be among the selected
  // methods. The lists in the other cases keep API, the example's reference, to avoid it.
  const Finding reference{"capacity", "The reference method must also be selected for comparison."};
  // Both materials must be cleared, since a single N60 left over would satisfy the offshore check.
  const auto no_spt = all({set("/materials/0/n60", 0.0), set("/materials/1/n60", 0.0)});
  run_cases({
      {"unknown mode and units: one finding",
       "driven",
       all({set("/options/mode", "foo"), set("/options/units", "metric")}),
       {{"options", "Select a supported analysis mode and unit system."}}},
      {"drilled shaft outside settlement mode",
       "drilled",
       set("/options/mode", "combined"),
       {{"options", "Drilled shafts use Settlement mode in this version."}}},
      {"capacity mode, no methods",
       "driven",
       all({set("/options/mode", "capacity"), set("/capacity/methods", Json::array())}),
       {no_method, reference}},
      {"settlement mode, no methods", "drilled", set("/capacity/methods", Json::array()), {}},
      {"an unknown method", "driven", set("/capacity/methods", {"API", "Magic"}), {no_method}},
      {"reference not selected", "driven", set("/capacity/reference", "FHWA"), {reference}},
      {"offshore without data",
       "driven",
       all({no_spt, set("/capacity/methods", {"API", "ICP"})}),
       {offshore}},
      {"offshore with one SPT value",
       "driven",
       all({no_spt, set("/capacity/methods", {"API", "ICP"}), set("/materials/1/n60", 5.0)}),
       {}},
      {"offshore with SPT in a material no layer uses",
       "driven",
       [&](Json& p) {
         // Runs first, so the only N60 above 0 is the one on the spare material added below.
         no_spt(p);
         p["capacity"]["methods"] = {"API", "NGI"};
         Json m = extra_material("aaaaaaaaaaaa", "Spare", 18.0);
         // Set explicitly, because the copied row brings the example's own n60. The search for SPT
         // values looks at every material, unlike the value checks, so a material that no layer
         // uses still satisfies it.
         m["n60"] = 5.0;
         p["materials"].push_back(m);
       },
       {}},
      {"offshore with a material without n60",
       "driven",
       all({no_spt, erase("/materials/0/n60"), set("/capacity/methods", {"API", "NGI"})}),
       {offshore}},
      {"offshore with a CPT reading in use",
       "driven",
       all({no_spt, set("/capacity/methods", {"API", "ICP"}), set("/options/cpt", true),
            set("/cpt", {testing::cpt_row(0.0, 2.0)})}),
       {}},
      {"offshore with readings but the CPT option off",
       "driven",
       all({no_spt, set("/capacity/methods", {"API", "ICP"}),
            set("/cpt", {testing::cpt_row(0.0, 2.0)})}),
       {offshore}},
      {"API and FHWA never need CPT data",
       "driven",
       all({no_spt, set("/capacity/methods", {"API", "FHWA"})}),
       {}},
      {"safety factor 1",
       "driven",
       set("/capacity/safety_factor", 1.0),
       {{"capacity", "ASD safety factor must be greater than 1."}}},
      {"safety factor 1 under LRFD",
       "driven",
       all({set("/capacity/safety_factor", 1.0), set("/capacity/design", "LRFD")}),
       {{"capacity", "ASD safety factor must be greater than 1."}}},
      {"safety factor 1.01", "driven", set("/capacity/safety_factor", 1.01), {}},
      {"phi_tip 1", "driven", set("/capacity/phi_tip", 1.0), {}},
      {"phi_tip 0", "driven", set("/capacity/phi_tip", 0.0), {factors}},
      {"phi_tip 1.2", "driven", set("/capacity/phi_tip", 1.2), {factors}},
      {"phi_tip 1.0000001", "driven", set("/capacity/phi_tip", 1.0000001), {factors}},
      {"two factors out of range: one finding",
       "driven",
       all({set("/capacity/phi_shaft", 0.0), set("/capacity/uplift_factor", 2.0)}),
       {factors}},
      {"capacity factors are not judged in settlement mode",
       "drilled",
       all({set("/capacity/phi_tip", 0.0), set("/capacity/safety_factor", 0.5)}),
       {}},
      {"settlement mode, uplift with factor 0",
       "drilled",
       all({set("/loading/direction", "Uplift"), set("/capacity/uplift_factor", 0.0)}),
       {{"loads", "The uplift shaft reduction factor must be in (0, 1]."}}},
      {"settlement mode, compression with factor 0",
       "drilled",
       set("/capacity/uplift_factor", 0.0),
       {}},
  });
}

}  // namespace
}  // namespace tarvex::model
