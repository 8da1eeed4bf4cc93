#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/examples_fixed.h"
#include "../support/profile_run.h"
#include "base/json.h"
#include "engine/analysis/notes.h"
#include "engine/capacity/lambda_history.h"
#include "engine/profile/profile.h"

namespace tarvex::engine {
namespace {

using base::Json;

Json empty_result() { return {{"warnings", Json::array()}}; }

Json capacity_warnings(const Json& p, const std::vector<std::string>& notes = {},
                       CarriedRowsFn carried = nullptr) {
  testing::ProfileRun profile(p);
  for (const std::string& key : notes) profile.laws.notes.add(key);
  Json result = empty_result();
  add_capacity_warnings(result, p, profile, carried);
  return result;
}

// The warning that starts with prefix, or "" when there is none.
std::string find(const Json& result, const std::string& prefix) {
  for (const Json& w : result["warnings"])
    if (w.get<std::string>().rfind(prefix, 0) == 0) return w.get<std::string>();
  return {};
}

Json project(std::vector<std::string> methods) {
  Json p = testing::fixed_example("driven");
  p["capacity"]["methods"] = methods;
  return p;
}

const char* AUTO_PLUG = "Automatic plug: the remoulded clay strength";
const char* CPT_PLUG = "CPT methods (NGI/ICP/Fugro/UWA): an open pipe on automatic plug";
const char* kFhwa = "FHWA coefficients left at 0";
const char* kUsace = "USACE coefficients left at 0";
const char* USACE_SHIFT = "USACE critical depth in SPT sand";
const char* kK0 = "Sand K left blank uses";
const char* FUGRO_SHAFT = "Fugro compression shaft";
const char* TOE = "Tip averaging radius is None";
const char* ETA = "ICP sand: the CPT modulus correlation";
const char* SENSITIVITY = "ICP clay law: where su is below";
const char* kNgi = "NGI clay with a blank or low PI";
const char* DELTA = "ICP clay law (ICP / UWA / Fugro)";
const char* LAMBDA = "Revised Lambda: more than 25%";
const char* CARRIED = "Revised Lambda: from ";
const char* CPT_UPLIFT = "Uplift with ";
const char* ESTIMATE = ": no CPT readings; qc is estimated";
// Readings the option leaves out are named as such, not as no readings.
const char* NOT_IN_USE =
    ": the CPT readings are not in use (the CPT data option, options.cpt, is off); qc is "
    "estimated";

struct Edge {
  const char* what;
  std::vector<std::string> methods;
  void (*apply)(Json&);
  const char* prefix;
  bool present;
};

void open_pipe(Json& p, const char* tip) {
  p["pile"]["tip"] = tip;
  p["sections"][0]["shape"] = "Pipe";
}

TEST(CapacityWarnings, OnAndOffEdges) {
  const Edge edges[] = {
      {"automatic plug",
       {"API"},
       [](Json& p) { open_pipe(p, "Open \u00b7 automatic plug"); },
       AUTO_PLUG,
       true},
      {"plugged", {"API"}, [](Json& p) { open_pipe(p, "Open \u00b7 plugged"); }, AUTO_PLUG, false},
      {"CPT on automatic plug",
       {"NGI"},
       [](Json& p) { open_pipe(p, "Open \u00b7 automatic plug"); },
       CPT_PLUG,
       true},
      {"API on automatic plug",
       {"API"},
       [](Json& p) { open_pipe(p, "Open \u00b7 automatic plug"); },
       CPT_PLUG,
       false},
      {"CPT, closed end", {"ICP"}, [](Json&) {}, CPT_PLUG, false},
      {"FHWA", {"FHWA"}, [](Json&) {}, kFhwa, true},
      {"no FHWA", {"API", "USACE"}, [](Json&) {}, kFhwa, false},
      {"USACE", {"USACE"}, [](Json&) {}, kUsace, true},
      {"no USACE", {"API"}, [](Json&) {}, kUsace, false},
      {"Fugro without toe averaging", {"Fugro"}, [](Json&) {}, TOE, true},
      {"Fugro averaging 1.5 D",
       {"Fugro"},
       [](Json& p) { p["capacity"]["tip_average"] = 1.5; },
       TOE,
       false},
      {"API without toe averaging", {"API"}, [](Json&) {}, TOE, false},
      {"Fugro near the toe reads as published", {"Fugro"}, [](Json&) {}, FUGRO_SHAFT, false},
      {"NGI, clay PI 10", {"NGI"}, [](Json& p) { p["materials"][0]["pi"] = 10.0; }, kNgi, true},
      {"NGI, clay PI 10.5", {"NGI"}, [](Json& p) { p["materials"][0]["pi"] = 10.5; }, kNgi, false},
      {"API, clay PI 0", {"API"}, [](Json&) {}, kNgi, false},
      {"ICP, clay delta blank",
       {"ICP"},
       [](Json& p) { p["materials"][0]["delta"] = 0.0; },
       DELTA,
       true},
      {"UWA, clay delta null",
       {"UWA"},
       [](Json& p) { p["materials"][0]["delta"] = nullptr; },
       DELTA,
       true},
      {"NGI alone, clay delta blank",
       {"NGI"},
       [](Json& p) { p["materials"][0]["delta"] = 0.0; },
       DELTA,
       false},
      {"ICP, clay delta entered", {"ICP"}, [](Json&) {}, DELTA, false},
      {"Revised Lambda, 12 of 20 m sand", {"Revised Lambda"}, [](Json&) {}, LAMBDA, true},
      {"Revised Lambda, exactly a quarter sand",
       {"Revised Lambda"},
       [](Json& p) {
         p["layers"][0]["thickness"] = 15.0;
         p["layers"][1]["thickness"] = 10.0;
       },
       LAMBDA,
       false},
      {"Revised Lambda, sand below the tip only",
       {"Revised Lambda"},
       [](Json& p) {
         p["layers"][0]["thickness"] = 20.0;
         p["layers"][1]["thickness"] = 5.0;
       },
       LAMBDA,
       false},
      {"API, sand profile", {"API"}, [](Json&) {}, LAMBDA, false},
      {"CPT uplift factor",
       {"NGI", "ICP"},
       [](Json& p) { p["loading"]["direction"] = "Uplift"; },
       CPT_UPLIFT,
       true},
      {"CPT, option off with readings",
       {"NGI"},
       [](Json& p) {
         p["cpt"] = Json::array({{{"depth", 0.0}, {"qc", 5.0}, {"fs", 0.0}}});
       },
       NOT_IN_USE,
       true},
      {"CPT, option off with readings: not the note of no readings",
       {"NGI"},
       [](Json& p) {
         p["cpt"] = Json::array({{{"depth", 0.0}, {"qc", 5.0}, {"fs", 0.0}}});
       },
       ESTIMATE,
       false},
      {"CPT, option on, every qc 0",
       {"NGI"},
       [](Json& p) {
         p["options"]["cpt"] = true;
         p["cpt"] = Json::array({{{"depth", 0.0}, {"qc", 0.0}, {"fs", 0.0}}});
       },
       ESTIMATE,
       true},
      {"CPT, option on with readings",
       {"NGI"},
       [](Json& p) {
         p["options"]["cpt"] = true;
         p["cpt"] = Json::array({{{"depth", 0.0}, {"qc", 5.0}, {"fs", 0.0}}});
       },
       ESTIMATE,
       false},
  };
  for (const Edge& e : edges) {
    SCOPED_TRACE(e.what);
    Json p = project(e.methods);
    e.apply(p);
    const Json result = capacity_warnings(p);
    const bool cpt_note = std::string(e.prefix) == ESTIMATE || std::string(e.prefix) == NOT_IN_USE;
    const bool found =
        cpt_note ? find(result, "NGI" + std::string(e.prefix)) != "" : find(result, e.prefix) != "";
    EXPECT_EQ(found, e.present) << result["warnings"].dump(1);
  }
}

TEST(CapacityWarnings, NoteRecordsAndTexts) {
  const Json result = capacity_warnings(project({"FHWA", "USACE", "Fugro", "NGI", "ICP"}));
  const std::string fhwa = find(result, kFhwa);
  EXPECT_NE(fhwa.find("(su < 38.3042 kPa)"), std::string::npos);
  EXPECT_EQ(result["note_quantities"][fhwa]["values"],
            Json::parse(R"([[38.30420718426868, "stress"]])"));
  EXPECT_NE(result["note_quantities"][fhwa]["template"].get<std::string>().find("(su < {0})"),
            std::string::npos);
  EXPECT_EQ(find(result, kUsace),
            "USACE coefficients left at 0: sand Nq from the Terzaghi-Peck chart (0-50 deg; 56 at "
            "36 deg, 68 at 38 deg), K from the layer K0 (0.8 when blank), critical depth 10/15/20 "
            "B by friction angle, B the toe diameter (of equal perimeter for a section that is "
            "not round).");
  EXPECT_EQ(
      find(result, "Fugro/NGI/ICP: no CPT readings"),
      "Fugro/NGI/ICP: no CPT readings; qc is estimated from the layer SPT N60 (qc = 2.8 N pa with "
      "the overburden correction of Clausen et al. 2005).");
}

TEST(CapacityWarnings, UsaceNoteBeforeCriticalDepthShift) {
  Json p = project({"USACE"});
  p["materials"][1]["phi"] = 0.0;
  p["materials"][1]["n60"] = 20.0;
  const Json result = capacity_warnings(p);
  const Json& w = result["warnings"];
  ASSERT_GE(w.size(), 2u);
  EXPECT_EQ(w[0].get<std::string>().rfind(kUsace, 0), 0u);
  EXPECT_EQ(w[1].get<std::string>().rfind(USACE_SHIFT, 0), 0u);
}

TEST(CapacityWarnings, ClayNamesOnceSortedInReachAndBraced) {
  Json p = project({"NGI", "ICP"});
  Json clay = p["materials"][0];
  Json other = clay;
  other["id"] = "m-other";
  other["name"] = "Alpha {B}";
  Json deep = clay;
  deep["id"] = "m-deep";
  deep["name"] = "Deep clay";
  p["materials"].push_back(other);
  p["materials"].push_back(deep);
  // Soft clay 0-4, Alpha 4-6, Soft clay 6-8, sand 8-25, deep clay 25-30 (out of reach).
  p["layers"] = Json::array({{{"thickness", 4.0}, {"material_id", clay["id"]}},
                             {{"thickness", 2.0}, {"material_id", "m-other"}},
                             {{"thickness", 2.0}, {"material_id", clay["id"]}},
                             {{"thickness", 17.0}, {"material_id", p["materials"][1]["id"]}},
                             {{"thickness", 5.0}, {"material_id", "m-deep"}}});
  for (Json& m : p["materials"]) m["delta"] = 0.0;
  const Json result = capacity_warnings(p);
  const std::string ngi = find(result, kNgi);
  EXPECT_EQ(ngi,
            "NGI clay with a blank or low PI (<= 10 %): no normally consolidated friction below "
            "psi = 0.25 (NGI-05), and PI is taken as 12 % for 0.25 < psi < 1: Alpha {B}, Soft "
            "clay.");
  EXPECT_TRUE(result["note_quantities"][ngi]["template"].get<std::string>().ends_with(
      ": Alpha {{B}}, Soft clay."));
  // Plain warning: names are not braced.
  EXPECT_TRUE(
      find(result, DELTA).ends_with("(ICP-05 procedure, step E5) for: Alpha {B}, Soft clay."));
}

TEST(CapacityWarnings, DomainGuardNotesAndCarriedRows) {
  Json p = project({"Revised Lambda"});
  p["pile"]["free_length"] = 2.5;
  p["sections"][0]["length"] = 22.5;
  bool asked = false;
  const Json result = capacity_warnings(p, {"icp_sensitivity", "icp_eta"}, [&](CapacityRun&) {
    asked = true;
    return std::vector<double>{12.5, 13.0};
  });
  EXPECT_TRUE(asked);
  const Json& w = result["warnings"];
  ASSERT_EQ(w.size(), 4u) << w.dump(1);
  EXPECT_EQ(w[0].get<std::string>().rfind(ETA, 0), 0u);
  EXPECT_EQ(w[1].get<std::string>().rfind(SENSITIVITY, 0), 0u);
  EXPECT_EQ(w[2].get<std::string>().rfind(LAMBDA, 0), 0u);
  EXPECT_EQ(w[3].get<std::string>().rfind("Revised Lambda: from 10 m the lambda-II", 0), 0u);
  EXPECT_TRUE(w[3].get<std::string>().ends_with("(2 capacity row(s))."));

  // Without Revised Lambda the history is never asked for.
  asked = false;
  capacity_warnings(project({"API"}), {}, [&](CapacityRun&) {
    asked = true;
    return std::vector<double>{};
  });
  EXPECT_FALSE(asked);
}

TEST(CapacityWarnings, Order) {
  Json p = project({"FHWA", "USACE", "Fugro", "NGI", "ICP", "Revised Lambda", "API"});
  open_pipe(p, "Open \u00b7 automatic plug");
  p["materials"][1]["k0"] = 0.0;
  p["materials"][0]["delta"] = 0.0;
  p["loading"]["direction"] = "Compression";
  const Json result =
      capacity_warnings(p, {"icp_eta"}, [](CapacityRun&) { return std::vector<double>{5.0}; });
  const std::vector<std::string> order{
      AUTO_PLUG, CPT_PLUG, kFhwa, kUsace,  kK0, ETA, kNgi, DELTA, LAMBDA, CARRIED,
      TOE,       "Fugro/NGI/ICP: no CPT readings"};
  const Json& w = result["warnings"];
  ASSERT_EQ(w.size(), order.size()) << w.dump(1);
  for (std::size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(w[i].get<std::string>().rfind(order[i], 0), 0u) << i << ": " << w[i];
}

TEST(SettlementWarnings, CoverageAndSignedLoading) {
  Json p = testing::fixed_example("driven");
  Json result = empty_result();
  add_settlement_warnings(result, p);
  add_mesh_warning(result, false);
  EXPECT_EQ(result, empty_result());

  p["loading"]["direction"] = "Signed";
  p["capacity"]["uplift_factor"] = 1;
  add_settlement_warnings(result, p);
  EXPECT_EQ(result, empty_result());

  p["capacity"]["uplift_factor"] = 0.8;
  p["transfer"]["shaft_source"] = "Manual";
  Json points = Json::array(
      {{{"movement", 0.0}, {"resistance", 0.0}}, {{"movement", 0.01}, {"resistance", 50.0}}});
  p["transfer"]["shaft_curves"] =
      Json::array({{{"id", "a"}, {"name", "a"}, {"depth", 2.0}, {"points", points}}});
  add_settlement_warnings(result, p);
  add_mesh_warning(result, true);
  ASSERT_EQ(result["warnings"].size(), 3u);
  EXPECT_EQ(result["warnings"][0].get<std::string>().rfind("Manual shaft t-z curves", 0), 0u);
  EXPECT_EQ(result["warnings"][1],
            "Signed loading: the uplift shaft factor (0.8) is not applied; t-z curves are "
            "symmetric in tension and compression. Choose Uplift to apply it.");
  EXPECT_EQ(result["warnings"][2], "Mesh refined locally to resolve stiff shaft springs.");
  EXPECT_EQ(result["note_quantities"].size(), 2u);
}

}  // namespace
}  // namespace tarvex::engine

namespace tarvex::engine {
namespace {

TEST(CapacityWarnings, CarriedRowsFromTheProfileHistory) {
  Json p = testing::fixed_example("driven");
  p["capacity"]["methods"] = {"Revised Lambda"};
  p["capacity"]["increment"] = 1.0;
  testing::ProfileRun own(p);
  Json by_history = empty_result();
  add_capacity_warnings(by_history, p, own);
  testing::ProfileRun other(p);
  const std::vector<double> rows = lambda_history(other).carried;
  Json given = empty_result();
  add_capacity_warnings(given, p, other, [&](CapacityRun&) { return rows; });
  EXPECT_EQ(by_history, given);
  EXPECT_EQ(find(by_history, LAMBDA) != "", true);
}

}  // namespace
}  // namespace tarvex::engine
